// The Linux build reports no crash of its own: a crash there ends the process
// with the signal, for gdb and the sanitizers to show (docs/debugging.md).
#include "crash_report.h"

namespace fwhost {

void InstallCrashReport() {}

}  // namespace fwhost
