// Writes argv[1..] to "<argv[0]>.args", one argument per line, through a
// temporary file renamed at the end so that a reader never sees half of it.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr) return 2;
  std::string out = std::string(argv[0]) + ".args";
  std::string part = out + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (f == nullptr) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  if (std::fclose(f) != 0) return 1;
  std::remove(out.c_str());
  return std::rename(part.c_str(), out.c_str()) == 0 ? 0 : 1;
}
