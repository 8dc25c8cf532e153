// Calls down into core/, which the layers allow.
int qm_call_probe_core();
int qm_call_probe_screen() { return 1; }
int qm_call_probe_screen_user() { return qm_call_probe_core(); }
