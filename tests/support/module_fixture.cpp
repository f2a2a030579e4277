#include "support/module_fixture.h"

namespace fwtest {

std::string Describe(const host::Host& h) {
  std::string out;
  for (const auto& r : const_cast<host::Host&>(h).transcript().Records())
    out += host::Transcript::ToJson(r).dump() + "\n";
  return out;
}

}  // namespace fwtest
