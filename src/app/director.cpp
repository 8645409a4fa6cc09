// Frame director and device-ready start-up. Until the renderer's device is wired in, the
// program brings up no device and reports it.
#include "app/app.h"
#include "app/app_internal.h"

bool RunFrame() { return true; }
void StartGpu() {}
void ShutdownAll() {}
