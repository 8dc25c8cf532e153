// A library with a weak definition: the weak-symbol check must reject it.
__attribute__((weak)) int weak_probe_placeholder() { return 0; }
inline int weak_probe_inline() { return 1; }
int weak_probe_user() { return weak_probe_inline() + weak_probe_placeholder(); }
