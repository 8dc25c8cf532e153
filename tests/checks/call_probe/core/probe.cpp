// Calls up into screen/: the call check must refuse it.
int qm_call_probe_screen();
int qm_call_probe_core() { return qm_call_probe_screen() + 1; }
