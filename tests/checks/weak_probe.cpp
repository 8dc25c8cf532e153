// A library for the weak-symbol check's own test.  Every definition here is ordinary; the test
// weakens weak_probe_placeholder in a copy of the library (objcopy), which the check must
// reject, while the inline function (weak in its own COMDAT section) must pass.
extern "C" int weak_probe_placeholder() { return 0; }
inline int weak_probe_inline() { return 1; }
int weak_probe_user() { return weak_probe_inline() + weak_probe_placeholder(); }
