/*
 * Formats the thread's last error, which later system calls may overwrite.
 */
#include "host/emf/gdi.h"

namespace host::emf::gdi {

std::string LastErrorNote() { return " (system error " + std::to_string(GetLastError()) + ")"; }

}  // namespace host::emf::gdi
