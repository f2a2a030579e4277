// Reading on Linux: the independent record parser.
#include "host/emf/emf.h"
#include "host/emf/records.h"

namespace host::emf {

bool Read(const std::string& path, Summary* summary, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  return ParseRecords(bytes.data(), bytes.size(), summary, error);
}

}  // namespace host::emf
