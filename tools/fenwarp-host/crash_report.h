// What fenwarp-host says when its process crashes, most often in the module
// it drives: on the Windows builds an unhandled exception (an access
// violation, say) or an abort (std::terminate too) is reported on standard
// error, with the exception, the module it happened in and the offset there,
// and the stack's frames named from each module's debug information where it
// has any; then the process ends with kExitCrashed. A crash can so be read
// under Wine without a debugger. The Linux build leaves crashes to gdb and
// the sanitizers.
#pragma once

namespace fwhost {

// Installs the report for the rest of the process's life. A sweep's child
// process puts its own exception filter in place of it (host/win32/sweep_run.cpp).
void InstallCrashReport();

}  // namespace fwhost
