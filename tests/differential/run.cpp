// Plays the inputs through the platform layer of this build and compares two
// builds' results.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/module_paths.h"
#include "host/registry.h"
#include "plugin/platform/platform.h"
#include "sdk/command_line.h"
#include "tests/differential/probe.h"

namespace fs = std::filesystem;
namespace platform = fenwarp::platform;

namespace fwprobe {
namespace {

constexpr const char* kProbeKey = "Software\\FenwarpProbe";

// The platform layer takes paths in Windows form; under Wine a Unix path
// lives on drive Z:.
std::string PlatformPath(const fs::path& path) { return host::ModuleFormPath(path.string()); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream s(line);
  std::string w;
  while (s >> w) out.push_back(w);
  return out;
}

// The arguments when the program name, too, follows the rules of the other
// arguments (backslashes before quotes, "" inside quotes).
std::vector<std::string> SplitWithPlainProgramName(const std::string& line) {
  if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) return sdk::SplitCommandLine(line);
  std::vector<std::string> args = sdk::SplitCommandLine("x " + line);
  args.erase(args.begin());
  if (args.empty()) args.push_back("");
  return args;
}

std::string Encoded(const std::vector<std::string>& args) {
  std::string out = std::to_string(args.size());
  for (const std::string& a : args) out += " " + Hex(a);
  return out;
}

// Wine's runtime splits the program name (argv[0]) by the rules of the other
// arguments, where Windows's treats backslashes there as plain characters and
// every quote as opening or closing a quoted part (docs/platform.md). A
// difference is that note when Wine's answer is exactly what those rules give.
bool WineProgramNameNote(const fs::path& folder, const std::string& id, const std::string& windows) {
  if (id[0] != 'c') return false;
  std::string line, bytes;
  std::istringstream in(ReadAll(folder / "lines.txt"));
  std::size_t n = std::stoul(id.substr(1));
  for (std::size_t i = 0; i <= n && std::getline(in, line); ++i) {
  }
  return Unhex(line, &bytes) && Encoded(SplitWithPlainProgramName(bytes)) == windows;
}

// A field of an .ops line: null ("-") or bytes.
bool Arg(const std::string& field, bool* null, std::string* bytes) {
  *null = field == "-";
  return *null || Unhex(field, bytes);
}

// The answer and the whole buffer, with a guard byte after it that no call
// may touch.
std::string ReadResult(const std::string& section, const std::string& key, bool nullDefault, const std::string& fallback,
                       std::uint32_t size, const std::string& file) {
  std::vector<char> buffer(size + 1, '\xAA');
  std::uint32_t n = platform::ReadProfileString(section.c_str(), key.c_str(), nullDefault ? nullptr : fallback.c_str(),
                                                buffer.data(), size, file.c_str());
  return std::to_string(n) + " " + Hex(std::string(buffer.data(), buffer.size()));
}

// The file's bytes, or "-" when no file is there.
std::string FileBytes(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) ? Hex(ReadAll(path)) : "-";
}

bool Writable(const fs::path& path, bool writable) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_write, writable ? fs::perm_options::add : fs::perm_options::remove, ec);
  return !ec;
}

// Puts what the case names where its two files go: a copy of the input
// (read-only when asked), nothing, a folder, or nothing in a missing folder.
void Place(const std::string& place, const std::string& bytes, const fs::path& path) {
  if (place == "missing" || place == "nofolder") return;
  if (place == "folder") {
    fs::create_directories(path);
    return;
  }
  std::ofstream(path, std::ios::binary) << bytes;
  if (place == "readonly") Writable(path, false);
}

void RunProfiles(const fs::path& folder, const fs::path& work, std::ostream& out) {
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(folder / "profile"))
    if (e.path().extension() == ".ini") inputs.push_back(e.path());
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& ini : inputs) {
    std::string id = "p" + ini.stem().string();
    std::string bytes = ReadAll(ini);
    std::istringstream ops(ReadAll(fs::path(ini).replace_extension(".ops")));
    std::vector<bool> sameBytes;  // per write: both sides must leave the same bytes
    std::string place = "file";
    std::vector<std::vector<std::string>> reads;
    std::string line;
    int r = 0, writes = 0;
    fs::path readCopy, writeCopy;
    while (std::getline(ops, line)) {
      std::vector<std::string> w = Words(line);
      if (!w.empty() && w[0] == "same")
        for (std::size_t i = 1; i < w.size(); ++i) sameBytes.push_back(w[i] == "1");
      if (w.size() == 2 && w[0] == "place") {
        place = w[1];
        fs::path dir = place == "nofolder" ? work / "absent" : work;
        readCopy = dir / (id + ".r.ini"), writeCopy = dir / (id + ".w.ini");
        Place(place, bytes, readCopy);
        Place(place, bytes, writeCopy);
      }
      if (w.size() == 5 && w[0] == "R") {
        std::string section, key, fallback;
        bool n1, n2, nullDefault;
        if (!Arg(w[2], &n1, &section) || !Arg(w[3], &n2, &key) || !Arg(w[4], &nullDefault, &fallback)) continue;
        reads.push_back(w);
        out << id << ".r" << r++ << " "
            << ReadResult(section, key, nullDefault, fallback, static_cast<std::uint32_t>(std::stoul(w[1])),
                          PlatformPath(readCopy))
            << "\n";
      }
      if (w.size() == 4 && w[0] == "W") {
        std::string section, key, value;
        bool n1, n2, nullValue;
        if (!Arg(w[1], &n1, &section) || !Arg(w[2], &n2, &key) || !Arg(w[3], &nullValue, &value)) continue;
        std::string before = FileBytes(writeCopy);
        bool same = static_cast<std::size_t>(writes) < sameBytes.size() && sameBytes[writes];
        bool ok = platform::WriteProfileString(section.c_str(), key.c_str(), nullValue ? nullptr : value.c_str(),
                                               PlatformPath(writeCopy).c_str());
        std::string n = std::to_string(writes++);
        out << id << ".w" << n << " " << (ok ? "ok" : "refused " + std::to_string(platform::LastError())) << "\n";
        // A rewrite of the whole file (Wine) and an edit of one line
        // (Windows, the substitute) agree byte for byte only on a file that
        // is already in the rewritten form; otherwise what reads back counts.
        // But a write that leaves the file as it was must leave it so on both
        // sides: its result has a name of its own, which the other side's
        // result lacks when that side changed the file.
        std::string after = FileBytes(writeCopy);
        if (same)
          out << id << ".bytes" << n << " " << after << "\n";
        else if (after == before)
          out << id << ".kept" << n << " as it was\n";
        else
          out << id << ".bytes~" << n << " " << after << "\n";
        int k = 0;
        for (const auto& rw : reads) {
          std::string s2, k2, f2;
          bool a, b, c;
          Arg(rw[2], &a, &s2), Arg(rw[3], &b, &k2), Arg(rw[4], &c, &f2);
          // A rewrite also ends each value at a NUL it holds.
          out << id << (same || bytes.find('\0') == std::string::npos ? ".after" : ".after~") << n << "." << k++
              << " " << ReadResult(s2, k2, c, f2, 256, PlatformPath(writeCopy)) << "\n";
        }
        out << id << ".written" << n << " " << ReadResult(section, key, false, "<none>", 256, PlatformPath(writeCopy))
            << "\n";
      }
    }
    if (place == "readonly") Writable(readCopy, true), Writable(writeCopy, true);
  }
}

// Code, size and the whole buffer with the byte after it, which no query may
// touch.
std::string QueryResult(platform::RegistryKey key, const char* name) {
  // The native probe runs under AddressSanitizer: a buffer of exactly the
  // offered size shows any write past it at once.
  std::vector<unsigned char> exact(256);
  std::uint32_t size = static_cast<std::uint32_t>(exact.size());
  platform::QueryValue(key, name, exact.data(), &size);
  unsigned char buffer[257];
  std::memset(buffer, 0xAA, sizeof buffer);
  size = 256;
  std::int32_t status = platform::QueryValue(key, name, buffer, &size);
  std::string out = std::to_string(status) + " " + std::to_string(size);
  if (status == 0) out += " " + Hex(std::string(reinterpret_cast<char*>(buffer), sizeof buffer));
  std::uint32_t needed = 0;
  status = platform::QueryValue(key, name, nullptr, &needed);
  return out + " / " + std::to_string(status) + " " + std::to_string(needed);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void RunRegistry(const fs::path& folder, const fs::path& work, std::ostream& out) {
  std::istringstream in(ReadAll(folder / "registry.txt"));
  struct Value {
    std::string how;
    std::uint32_t type;
    std::string bytes;
  };
  std::vector<Value> values;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> w = Words(line);
    Value v;
    if (w.size() != 3 || !Unhex(w[2], &v.bytes)) continue;
    v.how = w[0];
    v.type = static_cast<std::uint32_t>(std::stoul(w[1]));
    values.push_back(v);
  }
  host::ScopedRegistry registry((work / "registry").string());
  registry.CreateKey(kProbeKey);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    std::string name = v.how == "default" ? "" : "v" + std::to_string(i);
    if (v.how == "wide")
      SetWideValue(registry, kProbeKey, name, v.type, v.bytes);
    else
      registry.SetBytes(kProbeKey, name, v.type, std::vector<unsigned char>(v.bytes.begin(), v.bytes.end()));
  }
  platform::RegistryKey key = nullptr;
  std::int32_t opened = platform::OpenUserKey(kProbeKey, &key);
  out << "g.open " << opened << "\n";
  if (opened != 0) return;
  // One name past the last is a missing value; each is asked for in its own
  // case and in upper case.
  for (std::size_t i = 0; i <= values.size(); ++i) {
    std::string name = "v" + std::to_string(i);
    out << "g" << i << " " << QueryResult(key, name.c_str()) << "\n";
    out << "g" << i << ".case " << QueryResult(key, Upper(name).c_str()) << "\n";
  }
  // The unnamed default value, by a null name and by an empty one.
  out << "gd.null " << QueryResult(key, nullptr) << "\n";
  out << "gd.empty " << QueryResult(key, "") << "\n";
  platform::CloseKey(key);
}

void RunLines(const fs::path& folder, const fs::path& work, std::ostream& out) {
  std::istringstream in(ReadAll(folder / "lines.txt"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    std::string bytes;
    if (Unhex(line, &bytes)) lines.push_back(bytes);
  }
  std::vector<std::vector<std::string>> split = SplitLines(lines, PlatformPath(work));
  for (std::size_t i = 0; i < split.size(); ++i) {
    out << "c" << i << " " << Encoded(split[i]) << "\n";
  }
}

std::map<std::string, std::string> Results(const std::string& file) {
  std::map<std::string, std::string> out;
  std::istringstream in(ReadAll(file));
  std::string line;
  while (std::getline(in, line)) {
    std::size_t blank = line.find(' ');
    if (blank != std::string::npos) out[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return out;
}

// The input behind a result id, for the report.
std::string Input(const fs::path& folder, const std::string& id) {
  std::string bytes;
  auto nth = [&](const fs::path& file, std::size_t n) {
    std::istringstream in(ReadAll(file));
    std::string line;
    for (std::size_t i = 0; std::getline(in, line); ++i)
      if (i == n) return line;
    return std::string();
  };
  if (id[0] == 'p') {
    std::string stem = id.substr(1, id.find('.') - 1);
    std::string file = Hex(ReadAll(folder / "profile" / (stem + ".ini")));
    if (file.size() > 400) file = file.substr(0, 400) + "... (" + std::to_string(file.size() / 2) + " bytes)";
    return "file " + file + "\n    ops " +
           ReadAll(folder / "profile" / (stem + ".ops"));
  }
  if (id == "g.open" || id.compare(0, 2, "gd") == 0) return "the key's values (registry.txt)";
  std::size_t n = std::stoul(id.substr(1, id.find('.') - 1));
  if (id[0] == 'c' && Unhex(nth(folder / "lines.txt", n), &bytes)) return "line [" + bytes + "]";
  if (id[0] == 'g') return "value " + nth(folder / "registry.txt", n);
  return "";
}

}  // namespace

bool Run(const std::string& folder, const std::string& out, std::string* error) {
#ifdef _WIN32
  const char* build = "win32";
#else
  const char* build = "native";
#endif
  fs::path work = fs::path(folder) / (std::string("work-") + build);
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec) return *error = "cannot make " + work.string(), false;
  std::ofstream results(out, std::ios::binary | std::ios::trunc);
  RunProfiles(folder, work, results);
  RunRegistry(folder, work, results);
  RunLines(folder, work, results);
  if (!results.flush()) return *error = "cannot write " + out, false;
  return true;
}

int Compare(const std::string& folder, const std::string& native, const std::string& windows) {
  std::map<std::string, std::string> a = Results(native), b = Results(windows);
  int differences = 0;
  std::size_t compared = 0, rewritten = 0, rewrittenSame = 0, notes = 0;
  std::map<char, int> shown;
  auto report = [&](const std::string& id, std::string x, std::string y) {
    ++differences;
    if (++shown[id[0]] > 15) return;  // enough of each kind to see the pattern
    // Long results from a little before where they part.
    std::size_t at = std::mismatch(x.begin(), x.begin() + std::min(x.size(), y.size()), y.begin()).first - x.begin();
    if (std::max(x.size(), y.size()) > 300 && at > 100) {
      std::string cut = "... (from character " + std::to_string(at - 100) + ") ";
      x = cut + x.substr(at - 100, 300), y = cut + y.substr(at - 100, 300);
    }
    std::printf("DIFFERENT %s\n  native:  %s\n  windows: %s\n  input:   %s\n", id.c_str(), x.c_str(), y.c_str(),
                Input(folder, id).c_str());
  };
  // Wine keeps a file read-only through its permission bits alone, which
  // do not stop root: run as root, its writes go through where Windows
  // refuses them. The substitute refuses them for anyone.
#ifndef _WIN32
  const bool root = geteuid() == 0;
#else
  const bool root = false;
#endif
  std::map<std::string, bool> readOnly;
  auto isReadOnly = [&](const std::string& id) {
    std::string stem = id.substr(1, id.find('.') - 1);
    auto found = readOnly.find(stem);
    if (found != readOnly.end()) return found->second;
    bool yes = ReadAll(fs::path(folder) / "profile" / (stem + ".ops")).find("place readonly\n") != std::string::npos;
    return readOnly[stem] = yes;
  };
  std::size_t asRoot = 0;
  for (const auto& [id, value] : a) {
    auto other = b.find(id);
    if (other == b.end()) {
      report(id, value, "<missing>");
      continue;
    }
    if (root && id[0] == 'p' && isReadOnly(id)) {
      ++asRoot;
      continue;
    }
    if (id.find('~') != std::string::npos) {
      ++rewritten;
      rewrittenSame += other->second == value;
      continue;
    }
    ++compared;
    if (other->second == value) continue;
    if (WineProgramNameNote(folder, id, other->second))
      ++notes;
    else
      report(id, value, other->second);
  }
  for (const auto& [id, value] : b)
    if (a.count(id) == 0) report(id, "<missing>", value);
  std::printf("%zu results compared byte for byte (%zu results of a file Wine rewrites not compared, %zu of them "
              "the same anyway; %zu of a read-only file not compared as root), %zu program names split the Wine way, "
              "%d different\n",
              compared, rewritten, rewrittenSame, asRoot, notes, differences);
  if (a.empty() || b.empty()) {
    std::printf("a result file is empty\n");
    return differences + 1;
  }
  return differences;
}

}  // namespace fwprobe

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  // A child of the Windows splitting reports whatever its line was.
  if (std::getenv("FENWARP_PROBE_ARGS") != nullptr) return fwprobe::EchoArguments(argc, argv);
  if (args.size() == 4 && args[0] == "generate") {
    if (fwprobe::Generate(args[1], static_cast<std::uint32_t>(std::stoul(args[2])), std::stoul(args[3]), &error))
      return 0;
  } else if (args.size() == 3 && args[0] == "run") {
    if (fwprobe::Run(args[1], args[2], &error)) return 0;
  } else if (args.size() == 4 && args[0] == "compare") {
    return fwprobe::Compare(args[1], args[2], args[3]) == 0 ? 0 : 1;
  } else {
    error = "usage: fenwarp_platform_probe generate FOLDER SEED COUNT | run FOLDER RESULTS | compare FOLDER A B";
  }
  std::fprintf(stderr, "%s\n", error.c_str());
  return 2;
}
