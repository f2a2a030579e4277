// SVG through emf2svg, a converter written elsewhere: a second opinion on
// every file the host writes.
#include <emf2svg.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/emf/emf.h"
#include "host/emf/records.h"

namespace host::emf {

bool ToSvg(const std::string& emfPath, const std::string& svgPath, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(emfPath, &bytes, error)) return false;
  // emf2svg trusts its input; only a stream that parses is handed over.
  if (!ParseRecords(bytes.data(), bytes.size(), nullptr, error)) return false;

  char nameSpace[] = "";
  generatorOptions options{};
  options.nameSpace = nameSpace;
  options.svgDelimiter = true;
  char* out = nullptr;
  std::size_t outLength = 0;
  int converted = emf2svg(reinterpret_cast<char*>(bytes.data()), bytes.size(), &out, &outLength, &options);
  std::unique_ptr<char, void (*)(void*)> owned(out, &std::free);
  if (!converted || !out) {
    *error = "emf2svg cannot convert '" + emfPath + "'";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(svgPath.c_str(), "wb"), &std::fclose);
  if (!f || std::fwrite(out, 1, outLength, f.get()) != outLength || std::fflush(f.get()) != 0) {
    *error = "cannot write '" + svgPath + "'";
    return false;
  }
  return true;
}

}  // namespace host::emf
