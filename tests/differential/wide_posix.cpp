// The Linux registry holds the bytes the narrow calls read, so a value the
// wide API wrote is its text as it reads narrow: its own ASCII bytes, and a
// terminator after a string that was written without one, since the
// narrow read of such a string counts one.
#include <string>
#include <vector>

#include "host/registry.h"
#include "tests/differential/probe.h"

namespace fwprobe {

bool SetWideValue(host::ScopedRegistry& registry, const std::string& key, const std::string& name, std::uint32_t type,
                  const std::string& ascii) {
  std::vector<unsigned char> bytes(ascii.begin(), ascii.end());
  bool text = type == 1 || type == 2 || type == 7;
  if (text && !bytes.empty() && bytes.back() != 0) bytes.push_back(0);
  return registry.SetBytes(key, name, type, bytes);
}

}  // namespace fwprobe
