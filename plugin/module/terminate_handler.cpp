// What std::terminate calls in the shipped module: abort, as the C runtime
// does. The runtime's own default handler prints the uncaught exception's
// type, and so links in the C++ name demangler, a sixth of the module, for a
// message no user of a plug-in ever sees. A definition here is chosen by the
// linker over the runtime's: no code runs for it when the module loads.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler();
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
