// The inputs of the differential run: hand-picked cases first, then
// generated ones from a seed, so that any difference can be replayed.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/differential/probe.h"

namespace fs = std::filesystem;

namespace fwprobe {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = "x";
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool Unhex(const std::string& hex, std::string* bytes) {
  bytes->clear();
  if (hex.empty() || hex[0] != 'x' || hex.size() % 2 != 1) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  for (std::size_t i = 1; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

namespace {

// A string or a null pointer, as the platform calls take them.
struct Text {
  bool null = false;
  std::string bytes;
};
Text Null() { return {true, {}}; }
Text T(std::string s) { return {false, std::move(s)}; }
std::string Field(const Text& t) { return t.null ? "-" : Hex(t.bytes); }

struct Read {
  std::uint32_t size;
  std::string section, key;
  Text fallback;
};

// The key is always given: the platform layer refuses a null one.
struct Write {
  std::string section, key;
  Text value;
};

// What stands where the file would be when the calls are made.
enum class Place { kFile, kMissing, kReadOnly, kFolder, kNoFolder };
const char* const kPlaceNames[] = {"file", "missing", "readonly", "folder", "nofolder"};

struct ProfileCase {
  std::string file;
  std::vector<Read> reads;
  std::vector<Write> writes;
  Place place = Place::kFile;
  bool sameBytes = false;  // both sides are known to leave the same bytes
};

template <std::size_t N>
std::string B(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// The module's own sequence: the three keys of its record, in its order.
std::vector<Write> ModuleWrites(const std::string& emb, const std::string& type, const std::string& optimise) {
  return {{"General", "EmbAppType", T(emb)}, {"General", "ExportType", T(type)},
          {"General", "OptimiseCurves", T(optimise)}};
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string wide;
  for (char ch : ascii) {
    if (bigEndian) wide += '\0', wide += ch;
    else wide += ch, wide += '\0';
  }
  return wide;
}

// Cases worth keeping whatever the generator does: each once showed a
// difference or sits on an edge of the rules.
std::vector<ProfileCase> HandPicked() {
  std::vector<ProfileCase> cases;
  auto add = [&](std::string file, std::vector<Read> reads, std::string ws = "General", std::string wk = "Key",
                 Text wv = T("new")) {
    cases.push_back({std::move(file), std::move(reads), {{std::move(ws), std::move(wk), std::move(wv)}}});
  };
  // A case outside the rewritten form whose write both sides are known to
  // turn into the same bytes.
  auto same = [&]() { cases.back().sameBytes = true; };
  // A lone CR among LF lines ends a line too.
  add("[General]\nA=1\rKey=2\nB=3\n", {{10, "General", "Key", T("d")}, {10, "General", "A", T("d")}});
  add("[General]\r\nA=1\r\rKey=2\r\n", {{10, "General", "Key", T("d")}, {10, "General", "A", T("d")}});
  add("[General]\rA=1\nKey=2\r", {{10, "General", "Key", T("d")}, {10, "General", "A", T("d")}});
  // A quoted value longer than the buffer.
  add("[General]\r\nKey=\"abcdefghijkl\"\r\n", {{10, "General", "Key", T("d")}, {256, "General", "Key", T("d")}});
  add("[General]\r\nKey=\"abcdefgh\"\r\n", {{10, "General", "Key", T("d")}, {9, "General", "Key", T("d")}});
  add("[General]\r\nKey='abcdefghi'\r\n", {{10, "General", "Key", T("d")}, {11, "General", "Key", T("d")}});
  add("[General]\r\n", {{10, "General", "Key", T("\"abcdefghijk\"")}, {4, "General", "Key", T("'ab'")}});
  // NULs, Ctrl-Z, byte-order marks, brackets.
  add(B("[General]\r\nKey=a\0b\r\nX=1\r\n"), {{10, "General", "Key", T("d")}, {10, "General", "X", T("d")}});
  same();
  add("\xEF\xBB\xBF[General]\r\nKey=1\r\n", {{10, "General", "Key", T("d")}});
  add(B("\xFF\xFE[\0G\0]\0\r\0\n\0K\0e\0y\0=\0""7\0\r\0\n\0"), {{10, "G", "Key", T("d")}}, "G");
  add("[Gen]eral]\r\nKey=1\r\n", {{10, "Gen]eral", "Key", T("d")}, {10, "Gen", "Key", T("d")}});
  same();
  add("[General\r\nKey=1\r\n", {{10, "General", "Key", T("d")}}, "General", "Key", Null());
  add("[General]\r\nKey=1\x1a\r\n", {{10, "General", "Key", T("d")}});
  same();
  add(B("[General]\r\nKey=\"\t\0\" \"\r\nExport\0Type=1\r\n"),
      {{10, "General", "Key", T("d")}, {10, "General", "Export", T("d")}});
  // A key to delete in a later section of the same name.
  add("[General]\r\nA=1\r\n[Other]\r\n[general]\r\nKey=2\r\n", {{10, "General", "Key", T("d")}}, "General",
      "Key", Null());
  // A UTF-16 file written back.
  add("\xFF\xFE" + Utf16("[General]\r\nKey=1\r\n", false), {{10, "General", "Key", T("d")}});
  add("\xFE\xFF" + Utf16("[General]\r\nA=1\r\n", true), {{10, "General", "A", T("d")}});
  // The module's first start: no file, then its three keys.
  const std::vector<Read> record = {
      {10, "General", "EmbAppType", T("")}, {10, "General", "ExportType", T("")}, {10, "General", "OptimiseCurves", T("")}};
  cases.push_back({"", record, ModuleWrites("0", "0", "1"), Place::kMissing});
  cases.push_back({"\xEF\xBB\xBF[General]\r\nExportType=1\r\n", record, ModuleWrites("4", "2", "0")});
  cases.push_back({"\xFF\xFE" + Utf16("[General]\r\nOptimiseCurves=0\r\n", false), record, ModuleWrites("8", "1", "1")});
  // Saves that cannot be made.
  cases.push_back({"[General]\r\nEmbAppType=2\r\n", record, ModuleWrites("1", "0", "1"), Place::kReadOnly});
  cases.push_back({"", record, ModuleWrites("1", "0", "1"), Place::kFolder});
  cases.push_back({"", record, ModuleWrites("1", "0", "1"), Place::kNoFolder});
  return cases;
}

std::string Pick(std::mt19937& rng, const std::vector<std::string>& pool) {
  return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
}
bool Chance(std::mt19937& rng, int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }
int Between(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

const std::vector<std::string> kSections = {"General", "general", "Other", "Sec 2", "GENERAL"};
const std::vector<std::string> kKeys = {"EmbAppType", "embapptype", "Key", "k2", "a b", "ExportType", "OptimiseCurves"};

std::string Value(std::mt19937& rng, bool plain) {
  static const std::vector<std::string> parts = {"1", "0", "abc", "x y", "\"", "'", ";", "=", " ", "\t", "\\", "[", "]"};
  std::string v;
  int pieces = Between(rng, 0, 5);
  for (int i = 0; i < pieces; ++i) v += Pick(rng, parts);
  if (plain) {
    std::string out;
    for (char c : v)
      if (c != ' ' && c != '\t' && c != ';' && c != '=' && c != '[' && c != '"' && c != '\'') out += c;
    return out;
  }
  switch (Between(rng, 0, 9)) {
    case 0: return "\"" + v + "\"";
    case 1: return "'" + v + "'";
    case 2: return "\"" + v;
    case 3: return std::string(static_cast<std::size_t>(Between(rng, 8, 300)), 'v');
    case 4: return "\"" + std::string(static_cast<std::size_t>(Between(rng, 7, 12)), 'q') + "\"";
    default: return v;
  }
}

// Blanks around names and values; \v, \f, 0x85 and 0xA0 are blanks to some
// character classes and not to others.
std::string Blanks(std::mt19937& rng, bool odd) {
  static const std::vector<std::string> pool = {"", "", "", " ", "\t", "  "};
  static const std::vector<std::string> oddPool = {"\v", "\f", "\x85", "\xA0", " \v", "\f\t"};
  return odd && Chance(rng, 30) ? Pick(rng, oddPool) : Pick(rng, pool);
}

std::string Number(std::mt19937& rng) {
  static const std::vector<std::string> pool = {"0", "1", "2", "4", "8", "-1", "12", "1234567895"};
  return Pick(rng, pool);
}

// A section's line with what may follow its closing bracket.
std::string SectionLine(std::mt19937& rng, bool odd) {
  std::string name = Pick(rng, kSections);
  std::string line = Blanks(rng, odd) + "[" + Blanks(rng, odd) + name + Blanks(rng, odd) + (Chance(rng, 90) ? "]" : "");
  switch (Between(rng, 0, 9)) {
    case 0: line += "x]"; break;
    case 1: line += Pick(rng, {"tail", " ;note", "=1", "]"}); break;
    case 2: line = Blanks(rng, odd) + "[[" + name + "]]"; break;
    default: break;
  }
  return line + Blanks(rng, odd);
}

// Lines in the form a rewrite gives, after a long first section, so that
// the file passes 64 KiB before the keys the calls look for.
std::string LargeText(std::mt19937& rng) {
  std::string text = "[Junk]\r\n";
  int width = Between(rng, 20, 3000);
  for (int i = 0; text.size() < 66000; ++i)
    text += "k" + std::to_string(i) + "=" + std::string(static_cast<std::size_t>(width), 'v') + "\r\n";
  text += "[General]\r\nEmbAppType=" + Number(rng) + "\r\nKey=" + Value(rng, true) + "\r\n";
  return text;
}

// A byte-order mark where a file should not have one, or UTF-16 that lacks
// one, around ASCII text.
std::string OddMark(std::mt19937& rng, const std::string& text) {
  switch (Between(rng, 0, 5)) {
    // Not behind blanks or empty lines at the start, which a rewrite drops,
    // making the mark a real one.
    case 0: return Pick(rng, {"x", ";c\r\n", "[General]\r\n"}) + "\xEF\xBB\xBF" + text;
    case 1: return "\xEF\xBB\xBF\xEF\xBB\xBF" + text;
    case 2: return "\xFF\xFE" + Utf16(text, false) + Pick(rng, {"x", std::string(1, '\0'), "\r"});
    case 3: return Utf16(text, Chance(rng, 50));
    case 4: return "\xFF\xFE\xFF\xFE" + Utf16(text, false);
    default: return "\xFE\xFF" + Utf16(text, true) + "\n";
  }
}

ProfileCase Generated(std::mt19937& rng) {
  ProfileCase c;
  // In the form a rewrite gives (apart from a byte-order mark), or anything.
  bool normal = Chance(rng, 25);
  bool oddBlanks = !normal && Chance(rng, 20);
  static const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
  int mode = Between(rng, 0, 4);  // one kind of line end each, or a mix
  std::vector<std::string> lines;
  int count = Between(rng, 0, 12);
  for (int i = 0; i < count; ++i) {
    if (normal) {
      if (i == 0 || Chance(rng, 25))
        lines.push_back("[" + Pick(rng, kSections) + "]");
      else
        lines.push_back(Pick(rng, kKeys) + "=" + (Chance(rng, 50) ? Number(rng) : Value(rng, true)));
      continue;
    }
    int kind = Between(rng, 0, 20);
    std::string line;
    if (kind < 4) {
      line = SectionLine(rng, oddBlanks);
    } else if (kind < 14) {
      line = Blanks(rng, oddBlanks) + Pick(rng, kKeys) + Blanks(rng, oddBlanks) + "=" + Blanks(rng, oddBlanks) +
             Value(rng, false) + Blanks(rng, oddBlanks);
    } else if (kind < 15) {
      line = ";" + Pick(rng, kKeys) + "=1";
    } else if (kind < 16) {
      line = Blanks(rng, oddBlanks);
    } else if (kind < 17) {
      line = Pick(rng, kKeys);
    } else if (kind < 18) {
      line = Pick(rng, kKeys) + "=" + std::string(static_cast<std::size_t>(Between(rng, 200, 3000)), 'L');
    } else if (kind < 20) {
      line = Pick(rng, kKeys) + "=" + Value(rng, false);
      static const std::vector<std::string> odd = {std::string(1, '\0'), "\x1a", "\xe9", "\xff", "\x01"};
      line.insert(static_cast<std::size_t>(Between(rng, 0, static_cast<int>(line.size()))), Pick(rng, odd));
    } else {
      // A NUL where no key is: in a section's line, a comment, a blank line
      // or a line of its own.
      std::string nul(1, '\0');
      line = Pick(rng, {"[" + Pick(rng, kSections) + nul + "]", "[" + Pick(rng, kSections) + "]" + nul, ";" + nul + "c",
                        " " + nul, nul, nul + nul + "[General]"});
    }
    lines.push_back(line);
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    bool last = i + 1 == lines.size();
    if (last && !normal && Chance(rng, 30)) break;
    text += normal ? "\r\n" : mode < 3 ? ends[static_cast<std::size_t>(mode)] : Pick(rng, ends);
  }
  if (Chance(rng, 2)) text = LargeText(rng) + text;
  // Text behind a byte-order mark is converted to the narrow code page, which
  // is UTF-8 on Linux and the ANSI one on Windows: such files hold ASCII only.
  bool ascii = true;
  for (unsigned char ch : text) ascii = ascii && ch < 0x80;
  if (ascii) {
    int bom = Between(rng, 0, 19);
    if (bom == 0) text = "\xEF\xBB\xBF" + text;
    if (bom == 1) text = "\xFF\xFE" + Utf16(text, false);
    if (bom == 2) text = "\xFE\xFF" + Utf16(text, true);
    if (bom == 3 && !normal) text = OddMark(rng, text);
  }
  c.file = text;
  int reads = Between(rng, 1, 4);
  static const std::vector<std::string> defaults = {"", "dflt", "\"q\"", "ab  ", "'x'", "0123456789abcdef", "\"0123456789\""};
  for (int i = 0; i < reads; ++i) {
    std::uint32_t size = Chance(rng, 50) ? 10u : 256u;
    c.reads.push_back({size, Pick(rng, kSections), Pick(rng, kKeys), Chance(rng, 10) ? Null() : T(Pick(rng, defaults))});
  }
  if (Chance(rng, 25)) {
    c.writes = ModuleWrites(Number(rng), Number(rng), Number(rng));
  } else {
    for (int i = Between(rng, 1, 2); i > 0; --i)
      c.writes.push_back({Pick(rng, kSections), Pick(rng, kKeys), Chance(rng, 10) ? Null() : T(Value(rng, normal))});
  }
  switch (Between(rng, 0, 39)) {
    case 0: c.place = Place::kReadOnly; break;
    case 1: c.place = Place::kFolder; break;
    case 2: c.place = Place::kNoFolder; break;
    case 3: case 4: c.place = Place::kMissing; break;
    default: break;
  }
  return c;
}

// How a value is stored: through the narrow API under its own name, through
// the wide one (its bytes ASCII text, widened), or as the key's unnamed
// default value.
enum class Stored { kNarrow, kWide, kDefault };
const char* const kStoredNames[] = {"narrow", "wide", "default"};

struct RegistryCase {
  std::uint32_t type;
  std::string bytes;
  Stored how = Stored::kNarrow;
};

std::vector<RegistryCase> RegistryCases(std::mt19937& rng, std::size_t count) {
  std::vector<RegistryCase> cases = {
      {1, B("a\0")}, {1, "a"}, {1, ""}, {1, B("\0")}, {1, std::string(255, 's') + '\0'}, {1, std::string(256, 's')},
      {1, std::string(255, 's')}, {1, std::string(256, 's') + '\0'}, {2, "%x%"}, {7, B("a\0b\0\0")}, {3, ""},
      {3, B("\0\0\0")}, {4, "\x01\x02\x03\x04"}, {4, "\x01\x02"}, {0, "zz"}, {11, std::string(8, '\x7f')},
      {1, B("a\0b")}, {1, "\xe9\xfc\xdf\x80"}, {1, std::string(300, 't')}, {3, std::string(257, '\x00')},
      {1, B("D:\\Emb\0"), Stored::kDefault},
      {1, B("C:\\Program Files\\Emb\0"), Stored::kWide}, {1, "C:\\Emb"}, {1, std::string(255, 'w') + '\0', Stored::kWide},
      {1, std::string(256, 'w'), Stored::kWide}, {7, B("a\0b\0\0"), Stored::kWide}, {2, "%x%", Stored::kWide},
      {1, "", Stored::kWide}, {1, B("\0"), Stored::kWide},
  };
  static const std::uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x40, 0x12345};
  for (std::size_t i = 0; i < count; ++i) {
    RegistryCase c;
    c.type = types[std::uniform_int_distribution<std::size_t>(0, std::size(types) - 1)(rng)];
    bool text = c.type == 1 || c.type == 2 || c.type == 7;
    if (text && Chance(rng, 25)) c.how = Stored::kWide;
    int length = Chance(rng, 20) ? Between(rng, 250, 262) : Between(rng, 0, 20);
    for (int k = 0; k < length; ++k) {
      bool printable = c.how == Stored::kWide || (text && Chance(rng, 90));
      c.bytes += static_cast<char>(printable ? Between(rng, 0x20, 0x7e) : Between(rng, 0, 255));
    }
    if (text && Chance(rng, 50)) c.bytes += '\0';
    cases.push_back(c);
  }
  return cases;
}

std::vector<std::string> CommandLines(std::mt19937& rng, std::size_t count) {
  std::vector<std::string> lines = {
      R"(C:\a"b c"\x.exe y)",
      R"("C:\x.exe"tail y)",
      R"("C:\Emb Apps\App.exe" "C:\Emb Apps\Images\ai_export.emf" -opt -direct)",
      R"(p "C:\dir\" x a\\b a\\\"b "c d\\" "")",
      R"(p "say ""hi""" x"y z"w)",
      R"(p a"""b c)",
      R"(p """")",
      R"(p """""" x)",
      R"(  p	a  )",
      R"(C:\a\"b c)",
      R"(p \\\\"a b" c)",
      R"(p "a b)",
      R"("p q)",
      R"(p "")",
      R"(p a\ b\\)",
  };
  static const std::vector<std::string> pieces = {"a", "b c", "\"", "\\", "\\\\", "\\\"", " ", "\t", "x.exe", "C:", "é", "''"};
  for (std::size_t i = 0; i < count; ++i) {
    std::string line;
    int n = Between(rng, 1, 12);
    for (int k = 0; k < n; ++k) line += Pick(rng, pieces);
    lines.push_back(line);
  }
  return lines;
}

// True when a rewrite of the whole file from what was read of it (Wine's
// way) gives back its bytes: behind any one byte-order mark, lines of
// "[name]", "name=value" or "name" ending in CR LF, nothing around names and
// values, no empty line, printable ASCII only.
bool InRewrittenForm(const std::string& file) {
  std::string text;
  if (file.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = file.substr(3);
  } else if (file.compare(0, 2, "\xFF\xFE") == 0 || file.compare(0, 2, "\xFE\xFF") == 0) {
    bool big = file[0] == '\xFE';
    if (file.size() % 2 != 0) return false;
    for (std::size_t i = 2; i < file.size(); i += 2) {
      char hi = big ? file[i] : file[i + 1], lo = big ? file[i + 1] : file[i];
      if (hi != '\0') return false;
      text += lo;
    }
  } else {
    text = file;
  }
  if (text.empty()) return true;
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
    for (unsigned char ch : line)
      if (ch < 0x20 || ch > 0x7e) return false;
    if (line[0] == '[') {
      if (line.size() < 3 || line.find_first_of("[]", 1) != line.size() - 1 || line[1] == ' ' ||
          line[line.size() - 2] == ' ')
        return false;
      continue;
    }
    std::size_t eq = line.find('=');
    if (eq == 0) return false;
    if (eq != std::string::npos && (line[eq - 1] == ' ' || (eq + 1 < line.size() && line[eq + 1] == ' '))) return false;
  }
  return true;
}

// True when the write keeps a file in the rewritten form in that form.
bool KeepsRewrittenForm(const Write& w) {
  if (w.value.null) return true;
  std::size_t start = 0;
  while (start < w.value.bytes.size() && std::isspace(static_cast<unsigned char>(w.value.bytes[start]))) ++start;
  return InRewrittenForm("[" + w.section + "]\r\n" + w.key + "=" + w.value.bytes.substr(start) + "\r\n");
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

}  // namespace

bool Generate(const std::string& folder, std::uint32_t seed, std::size_t count, std::string* error) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(fs::path(folder) / "profile", ec);
  if (ec) return *error = "cannot make " + folder + ": " + ec.message(), false;
  std::mt19937 rng(seed);

  std::vector<ProfileCase> profiles = HandPicked();
  for (std::size_t i = 0; i < count; ++i) profiles.push_back(Generated(rng));
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const ProfileCase& c = profiles[i];
    char name[32];
    std::snprintf(name, sizeof name, "%05zu", i);
    // Whether both sides must leave the same bytes after each write: a
    // refused write leaves whatever was there; a file in the rewritten form
    // (or none) stays in it as long as the lines written are in it too.
    bool refused = c.place != Place::kFile && c.place != Place::kMissing;
    bool form = c.place == Place::kMissing || InRewrittenForm(c.file);
    std::string ops = "same";
    for (const Write& w : c.writes) {
      ops += c.sameBytes || refused || form ? " 1" : " 0";
      form = form && KeepsRewrittenForm(w);
    }
    ops += "\n";
    ops += std::string("place ") + kPlaceNames[static_cast<int>(c.place)] + "\n";
    for (const Read& r : c.reads)
      ops += "R " + std::to_string(r.size) + " " + Hex(r.section) + " " + Hex(r.key) + " " + Field(r.fallback) + "\n";
    for (const Write& w : c.writes)
      ops += "W " + Hex(w.section) + " " + Hex(w.key) + " " + Field(w.value) + "\n";
    if (!WriteFile(fs::path(folder) / "profile" / (std::string(name) + ".ini"), c.file) ||
        !WriteFile(fs::path(folder) / "profile" / (std::string(name) + ".ops"), ops))
      return *error = "cannot write the profile cases", false;
  }

  std::string registry;
  for (const RegistryCase& c : RegistryCases(rng, count / 4))
    registry += std::string(kStoredNames[static_cast<int>(c.how)]) + " " + std::to_string(c.type) + " " + Hex(c.bytes) + "\n";
  std::string lines;
  for (const std::string& l : CommandLines(rng, count / 2)) lines += Hex(l) + "\n";
  if (!WriteFile(fs::path(folder) / "registry.txt", registry) || !WriteFile(fs::path(folder) / "lines.txt", lines))
    return *error = "cannot write the registry values or the command lines", false;
  return true;
}

}  // namespace fwprobe
