#include "host/emf/gdi.h"

namespace host::emf::gdi {

// The Linux build's messages carry no system error number.
std::string LastErrorNote() { return std::string(); }

}  // namespace host::emf::gdi
