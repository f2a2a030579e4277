// The inputs of the differential run: hand-picked cases first, then
// generated ones from a seed, so that any difference can be replayed.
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

struct ProfileCase {
  std::string file;
  bool normal = false;  // in the form a rewrite gives: the bytes after a write must agree
  std::vector<Read> reads;
  std::string writeSection;
  Text writeKey, writeValue;
};

template <std::size_t N>
std::string B(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Cases worth keeping whatever the generator does: each once showed a
// difference or sits on an edge of the rules.
std::vector<ProfileCase> HandPicked() {
  std::vector<ProfileCase> cases;
  auto add = [&](std::string file, std::vector<Read> reads, std::string ws = "General", Text wk = T("Key"),
                 Text wv = T("new")) {
    cases.push_back({std::move(file), false, std::move(reads), std::move(ws), std::move(wk), std::move(wv)});
  };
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
  add("\xEF\xBB\xBF[General]\r\nKey=1\r\n", {{10, "General", "Key", T("d")}});
  add(B("\xFF\xFE[\0G\0]\0\r\0\n\0K\0e\0y\0=\0""7\0\r\0\n\0"), {{10, "G", "Key", T("d")}}, "G");
  add("[Gen]eral]\r\nKey=1\r\n", {{10, "Gen]eral", "Key", T("d")}, {10, "Gen", "Key", T("d")}});
  add("[General\r\nKey=1\r\n", {{10, "General", "Key", T("d")}}, "General", T("Key"), Null());
  add("[General]\r\nKey=1\x1a\r\n", {{10, "General", "Key", T("d")}});
  add("[General]\r\nKey=1\r\n", {{10, "General", "Key", T("d")}}, "General", Null(), Null());
  add(B("[General]\r\nKey=\"\t\0\" \"\r\nExport\0Type=1\r\n"),
      {{10, "General", "Key", T("d")}, {10, "General", "Export", T("d")}});
  // A key to delete in a later section of the same name.
  add("[General]\r\nA=1\r\n[Other]\r\n[general]\r\nKey=2\r\n", {{10, "General", "Key", T("d")}}, "General",
      T("Key"), Null());
  return cases;
}

std::string Pick(std::mt19937& rng, const std::vector<std::string>& pool) {
  return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
}
bool Chance(std::mt19937& rng, int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }
int Between(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

const std::vector<std::string> kSections = {"General", "general", "Other", "Sec 2", "GENERAL"};
const std::vector<std::string> kKeys = {"EmbAppType", "embapptype", "Key", "k2", "a b", "ExportType"};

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

std::string Blanks(std::mt19937& rng) {
  static const std::vector<std::string> pool = {"", "", "", " ", "\t", "  "};
  return Pick(rng, pool);
}

ProfileCase Generated(std::mt19937& rng) {
  ProfileCase c;
  c.normal = Chance(rng, 20);
  static const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
  int mode = Between(rng, 0, 4);  // one kind of line end each, or a mix
  std::vector<std::string> lines;
  int count = Between(rng, 0, 12);
  for (int i = 0; i < count; ++i) {
    if (c.normal) {
      if (i == 0 || Chance(rng, 25))
        lines.push_back("[" + Pick(rng, kSections) + "]");
      else
        lines.push_back(Pick(rng, kKeys) + "=" + Value(rng, true));
      continue;
    }
    int kind = Between(rng, 0, 19);
    std::string line;
    if (kind < 4) {
      line = Blanks(rng) + "[" + Blanks(rng) + Pick(rng, kSections) + Blanks(rng) + (Chance(rng, 90) ? "]" : "") +
             (Chance(rng, 10) ? "x]" : "") + Blanks(rng);
    } else if (kind < 14) {
      line = Blanks(rng) + Pick(rng, kKeys) + Blanks(rng) + "=" + Blanks(rng) + Value(rng, false) + Blanks(rng);
    } else if (kind < 15) {
      line = ";" + Pick(rng, kKeys) + "=1";
    } else if (kind < 16) {
      line = Blanks(rng);
    } else if (kind < 17) {
      line = Pick(rng, kKeys);
    } else if (kind < 18) {
      line = Pick(rng, kKeys) + "=" + std::string(static_cast<std::size_t>(Between(rng, 200, 3000)), 'L');
    } else {
      line = Pick(rng, kKeys) + "=" + Value(rng, false);
      static const std::vector<std::string> odd = {std::string(1, '\0'), "\x1a", "\xe9", "\xff", "\x01"};
      line.insert(static_cast<std::size_t>(Between(rng, 0, static_cast<int>(line.size()))), Pick(rng, odd));
    }
    lines.push_back(line);
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    bool last = i + 1 == lines.size();
    if (last && !c.normal && Chance(rng, 30)) break;
    text += c.normal ? "\r\n" : mode < 3 ? ends[static_cast<std::size_t>(mode)] : Pick(rng, ends);
  }
  // Text behind a byte-order mark is converted to the narrow code page, which
  // is UTF-8 on Linux and the ANSI one on Windows: such files hold ASCII only.
  bool ascii = true;
  for (unsigned char ch : text) ascii = ascii && ch < 0x80;
  if (!c.normal && ascii) {
    int bom = Between(rng, 0, 19);
    if (bom == 0) text = "\xEF\xBB\xBF" + text;
    if (bom == 1 || bom == 2) {
      // UTF-16 of the ASCII text (other bytes pass as their own numbers).
      std::string wide = bom == 1 ? "\xFF\xFE" : "\xFE\xFF";
      for (char ch : text) {
        if (bom == 1) wide += ch, wide += '\0';
        else wide += '\0', wide += ch;
      }
      text = wide;
    }
  }
  c.file = text;
  int reads = Between(rng, 1, 4);
  static const std::vector<std::string> defaults = {"", "dflt", "\"q\"", "ab  ", "'x'", "0123456789abcdef", "\"0123456789\""};
  for (int i = 0; i < reads; ++i) {
    std::uint32_t size = Chance(rng, 50) ? 10u : 256u;
    c.reads.push_back({size, Pick(rng, kSections), Pick(rng, kKeys), Chance(rng, 10) ? Null() : T(Pick(rng, defaults))});
  }
  c.writeSection = Pick(rng, kSections);
  c.writeKey = Chance(rng, 5) ? Null() : T(Pick(rng, kKeys));
  c.writeValue = Chance(rng, 10) ? Null() : T(Value(rng, c.normal));
  return c;
}

struct RegistryCase {
  std::uint32_t type;
  std::string bytes;
};

std::vector<RegistryCase> RegistryCases(std::mt19937& rng, std::size_t count) {
  std::vector<RegistryCase> cases = {
      {1, B("a\0")}, {1, "a"}, {1, ""}, {1, B("\0")}, {1, std::string(255, 's') + '\0'}, {1, std::string(256, 's')},
      {1, std::string(255, 's')}, {1, std::string(256, 's') + '\0'}, {2, "%x%"}, {7, B("a\0b\0\0")}, {3, ""},
      {3, B("\0\0\0")}, {4, "\x01\x02\x03\x04"}, {4, "\x01\x02"}, {0, "zz"}, {11, std::string(8, '\x7f')},
      {1, B("a\0b")}, {1, "\xe9\xfc\xdf\x80"}, {1, std::string(300, 't')}, {3, std::string(257, '\x00')},
  };
  static const std::uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x40, 0x12345};
  for (std::size_t i = 0; i < count; ++i) {
    RegistryCase c;
    c.type = types[std::uniform_int_distribution<std::size_t>(0, std::size(types) - 1)(rng)];
    int length = Chance(rng, 20) ? Between(rng, 250, 262) : Between(rng, 0, 20);
    bool text = c.type == 1 || c.type == 2 || c.type == 7;
    for (int k = 0; k < length; ++k) {
      int b = text && Chance(rng, 90) ? Between(rng, 0x20, 0x7e) : Between(rng, 0, 255);
      c.bytes += static_cast<char>(b);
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
    std::string ops = std::string("normal ") + (c.normal ? "1" : "0") + "\n";
    for (const Read& r : c.reads)
      ops += "R " + std::to_string(r.size) + " " + Hex(r.section) + " " + Hex(r.key) + " " + Field(r.fallback) + "\n";
    ops += "W " + Hex(c.writeSection) + " " + Field(c.writeKey) + " " + Field(c.writeValue) + "\n";
    if (!WriteFile(fs::path(folder) / "profile" / (std::string(name) + ".ini"), c.file) ||
        !WriteFile(fs::path(folder) / "profile" / (std::string(name) + ".ops"), ops))
      return *error = "cannot write the profile cases", false;
  }

  std::string registry;
  for (const RegistryCase& c : RegistryCases(rng, count / 4)) registry += std::to_string(c.type) + " " + Hex(c.bytes) + "\n";
  std::string lines;
  for (const std::string& l : CommandLines(rng, count / 2)) lines += Hex(l) + "\n";
  if (!WriteFile(fs::path(folder) / "registry.txt", registry) || !WriteFile(fs::path(folder) / "lines.txt", lines))
    return *error = "cannot write the registry values or the command lines", false;
  return true;
}

}  // namespace fwprobe
