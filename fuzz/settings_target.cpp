#include "settings_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "host/embroidery_apps.h"
#include "host/folders.h"
#include "host/host.h"
#include "host/registry.h"
#include "plugin/platform/platform.h"
#include "plugin/settings/settings.h"
#include "plugin/shell/globals.h"
#include "plugin/shell/suites.h"

namespace fwfuzz {
namespace {

// ---- The model: the profile rules, written from their description ----------

bool Plain(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (!(data[i] == '\t' || data[i] == '\r' || data[i] == '\n' || (data[i] >= 0x20 && data[i] < 0x7F))) return false;
  // A byte-order mark is not plain text; neither is "\xEF..." (not printable).
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The value of `key` in the first section named `section`, or "" (the
// default) when the section, the key or its "=" is missing. Lines end at CR
// or LF. A value in one pair of matching quotes loses its opening quote, is
// cut to `size` - 1 characters, and then loses its closing quote if the cut
// left it, or else its last character when the cut fell just before it.
std::string ModelRead(const std::string& text, const std::string& section, const std::string& key, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find_first_of("\r\n", pos);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  enum { Before, Inside, After } where = Before;
  std::string value;
  for (const std::string& raw : lines) {
    std::string line = Trim(raw);
    if (line.empty()) continue;
    std::size_t close = line.rfind(']');
    if (line[0] == '[' && close != std::string::npos && close > 0) {
      bool match = SameName(Trim(line.substr(1, close - 1)), section);
      if (where == Inside) where = After;
      if (where == Before && match) where = Inside;
      continue;
    }
    if (where != Inside) continue;
    std::size_t eq = line.find('=');
    if (!SameName(Trim(line.substr(0, eq)), key)) continue;
    if (eq != std::string::npos) value = Trim(line.substr(eq + 1));
    break;
  }
  bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  if (quoted) value.erase(0, 1);
  bool whole = value.size() <= size;  // the closing quote, or the character before it, goes
  if (value.size() > size - 1) value.resize(size - 1);
  if (quoted && whole && !value.empty()) value.pop_back();
  return value;
}

// A number as start-up reads it: blanks, a sign, digits; bounded to 32 bits.
std::int32_t ModelNumber(const std::string& text) {
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483648LL) v = -2147483648LL;
  return static_cast<std::int32_t>(v);
}

// ---- The system under test ----------------------------------------------------

struct World {
  host::Host host;
  host::ScopedRegistry registry;
  std::string file;
  World() {
    // Every application installed: the target is kept when it names one.
    for (const host::EmbroideryApp& app : host::kEmbroideryApps)
      registry.SetString(app.registryKey, "AppPath", "C:\\Apps");
    file = host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini");
  }
};

// One world for every input; it goes at the end of the process, or when the
// caller is done, and then gives the registry back as it found it (on Windows
// the registry outlives the process).
std::unique_ptr<World>& WorldSlot() {
  static std::unique_ptr<World> world;
  return world;
}

World& TheWorld() {
  std::unique_ptr<World>& world = WorldSlot();
  if (!world) world = std::make_unique<World>();
  return *world;
}

}  // namespace

void EndSettingsChecks() { WorldSlot().reset(); }

std::vector<std::string> CheckSettingsFile(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> problems;
  World& w = TheWorld();
  w.host.transcript().Clear();  // one input's calls at a time
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(w.file, std::ios::binary | std::ios::trunc) << bytes;

  // The reader straight, into buffers of exactly the asked size, so that a
  // write past the end is a sanitizer's finding.
  const char* keys[] = {"EmbAppType", "ExportType", "OptimiseCurves", "embapptype"};
  const bool plain = Plain(data, size);
  for (const char* key : keys) {
    for (std::uint32_t bufferSize : {1u, 2u, 10u, 64u}) {
      std::unique_ptr<char[]> buffer(new char[bufferSize]);
      std::memset(buffer.get(), 'X', bufferSize);
      std::uint32_t n =
          fenwarp::platform::ReadProfileString("General", key, "", buffer.get(), bufferSize, w.file.c_str());
      if (n >= bufferSize || buffer[n] != '\0') {
        problems.push_back(std::string(key) + ": answer " + std::to_string(n) + " does not fit a buffer of " +
                           std::to_string(bufferSize));
        continue;
      }
      if (!plain) continue;
      std::string expected = ModelRead(bytes, "General", key, bufferSize);
      if (expected != buffer.get())
        problems.push_back(std::string(key) + " in " + std::to_string(bufferSize) + " bytes: read \"" +
                           buffer.get() + "\", the rules give \"" + expected + "\"");
    }
  }

  // Start-up's reading of the three settings.
  fenwarp::PluginGlobals globals{};
  globals.embAppType = 0;
  globals.exportType = 0;
  globals.optimiseCurves = true;
  fenwarp::gGlobals = &globals;
  fenwarp::sBasic = w.host.BasicSuite();
  if (fenwarp::AcquireHostSuites(w.host.BasicSuite()) == 0) {
    try {
      fenwarp::LoadSettings();
    } catch (...) {
      problems.push_back("LoadSettings threw");
    }
  }
  fenwarp::ReleaseHostSuites(w.host.BasicSuite());
  fenwarp::gGlobals = nullptr;
  for (const std::string& m : w.host.misuses()) problems.push_back("misuse: " + m);
  if (plain) {
    std::string emb = ModelRead(bytes, "General", "EmbAppType", 10);
    std::string exp = ModelRead(bytes, "General", "ExportType", 10);
    std::string opt = ModelRead(bytes, "General", "OptimiseCurves", 10);
    std::int32_t wantEmb = emb.empty() ? 0 : ModelNumber(emb);
    if ((wantEmb & 0xF) == 0) wantEmb = 1;  // not an installed one: the lowest installed
    std::int32_t wantExport = exp.empty() ? 0 : ModelNumber(exp);
    bool wantOptimise = opt.empty() ? true : ModelNumber(opt) == 1;
    if (globals.embAppType != wantEmb)
      problems.push_back("embAppType " + std::to_string(globals.embAppType) + ", the rules give " + std::to_string(wantEmb));
    if (globals.exportType != wantExport)
      problems.push_back("exportType " + std::to_string(globals.exportType) + ", the rules give " +
                         std::to_string(wantExport));
    if (globals.optimiseCurves != wantOptimise)
      problems.push_back(std::string("optimiseCurves ") + (globals.optimiseCurves ? "true" : "false") +
                         ", the rules give " + (wantOptimise ? "true" : "false"));
  }
  return problems;
}

}  // namespace fwfuzz
