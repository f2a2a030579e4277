/*
 * Turns the JSON text of a scenario into a Scenario and refuses what it does not know, naming the
 * place. ParseScenario first parses the text into a JSON tree, then walks the tree through one
 * reader per key, most of which wrap their object in Fields. A reader that finds a mistake throws
 * Problem, and ParseScenario turns the first one into a single error line and false. Texts meant
 * for the module are converted from UTF-8 to its narrow text on the way; names such as step
 * selectors stay as they are.
 */
#include "scenario.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "host/embroidery_apps.h"
#include "host/native_text.h"
#include "host/operations.h"

namespace fwhost {
namespace {

using nlohmann::json;

// Deeper than any real scenario needs, and shallow enough that parsing and
// playing stay far from the end of the stack: each nested step is played
// from inside a host call of the step around it.
constexpr int kMaxJsonDepth = 100;
constexpr int kMaxStepNesting = 16;

// The scenario's JSON nests deeper than kMaxJsonDepth.
struct TooDeep {};

// One problem in a scenario, with its place ("setup.apps[1].bit").
struct Problem : std::runtime_error {
  // The top level has an empty place, and its messages then start without a stray colon.
  Problem(const std::string& place, const std::string& what)
      : std::runtime_error((place.empty() ? std::string() : place + ": ") + what) {}
};

std::string TypeName(const json& j) { return j.type_name(); }

// A JSON object whose fields must all be known.
class Fields {
 public:
  // Refusing unknown keys turns a misspelt field into an error; it would otherwise be ignored and
  // its default used in silence. Only a reference to the JSON is kept, so the tree must outlive
  // this object.
  Fields(const json& j, std::string place, std::set<std::string> known) : j_(j), place_(std::move(place)) {
    if (!j.is_object()) throw Problem(place_, "expected an object, found " + TypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key())) throw Problem(place_, "unknown field '" + it.key() + "'");
  }
  // A null counts as absent, so "title": null reads the same as no title at all. Readers for which
  // null has a meaning of its own ask HasNull.
  bool Has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }
  bool HasNull(const char* key) const { return j_.contains(key) && j_.at(key).is_null(); }
  // Call this only after Has or HasNull: for a missing key the library throws its own exception,
  // and the error line would then lack the place.
  const json& At(const char* key) const { return j_.at(key); }
  std::string Place(const char* key) const { return place_.empty() ? key : place_ + "." + key; }

  // The text stays UTF-8 as written; fields the module will hold go through NativeText or
  // NativeFromUtf8 instead.
  std::string String(const char* key, std::string fallback = {}) const {
    if (!Has(key)) return fallback;
    if (!At(key).is_string()) throw Problem(Place(key), "expected a string, found " + TypeName(At(key)));
    return At(key).get<std::string>();
  }
  // A text the module will hold: a string, converted once from UTF-8 to the
  // module's narrow text (the ANSI code page on Windows), or {"bytes": [...]}
  // taken exactly as given.
  std::string NativeText(const char* key) const {
    // There is no fallback here, so callers check Has first, or let RequiredString do it where a
    // plain string is wanted.
    const json& v = At(key);
    if (v.is_string()) return host::NativeFromUtf8(v.get<std::string>());
    // The size test refuses an object with other keys beside "bytes", as Fields would.
    if (v.is_object() && v.size() == 1 && v.contains("bytes") && v.at("bytes").is_array()) {
      std::string bytes;
      for (const json& b : v.at("bytes")) {
        if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() > 255)
          throw Problem(Place(key) + ".bytes", "expected byte values 0..255");
        // A value of 228 becomes the single byte 0xE4 with no conversion, and a 0 is kept inside
        // the string rather than ending it.
        bytes += static_cast<char>(b.get<int>());
      }
      return bytes;
    }
    throw Problem(Place(key), "expected a string or {\"bytes\": [...]}, found " + TypeName(v));
  }
  std::string RequiredString(const char* key) const {
    if (!Has(key)) throw Problem(place_, "missing field '" + std::string(key) + "'");
    return String(key);
  }
  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!At(key).is_boolean()) throw Problem(Place(key), "expected true or false, found " + TypeName(At(key)));
    return At(key).get<bool>();
  }
  // A number written with a fraction is refused even when it is whole: 1 passes and 1.0 does not.
  long long Integer(const char* key, long long fallback) const {
    if (!Has(key)) return fallback;
    if (!At(key).is_number_integer()) throw Problem(Place(key), "expected an integer, found " + TypeName(At(key)));
    return At(key).get<long long>();
  }
  const json& Array(const char* key) const {
    // Static because a reference to it is returned. A missing list thus reads as an empty one and
    // callers can loop without asking; those that must tell the two apart ask Has themselves.
    static const json empty = json::array();
    if (!Has(key)) return empty;
    if (!At(key).is_array()) throw Problem(Place(key), "expected an array, found " + TypeName(At(key)));
    return At(key);
  }
  // A code has no fallback: a caller for which it is optional, such as ParseStep with "expect",
  // asks Has before calling.
  Code CodeField(const char* key) const {
    Code c = 0;
    if (!Has(key)) throw Problem(place_, "missing field '" + std::string(key) + "'");
    if (!ParseCode(At(key), &c)) throw Problem(Place(key), "expected a code: a number or four characters");
    return c;
  }

 private:
  const json& j_;
  std::string place_;
};

// Item("steps", 1) gives "steps[1]", counted from 0 as in the JSON array.
std::string Item(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// An application of the catalogue, by its bit or its label.
int AppBit(const json& j, const std::string& place) {
  const host::EmbroideryApp* app = nullptr;
  // The parser stores whole numbers from 0 up as unsigned, so a negative one enters neither branch
  // and ends in the error below.
  if (j.is_number_unsigned()) {
    std::uint64_t bit = j.get<std::uint64_t>();
    // Compared before the cast, since 4294967297 would otherwise shrink to 1 and could match the
    // wrong application.
    if (bit <= UINT32_MAX) app = host::EmbroideryAppByBit(static_cast<std::uint32_t>(bit));
  } else if (j.is_string()) {
    app = host::EmbroideryAppByLabel(j.get<std::string>());
  }
  if (app != nullptr) return static_cast<int>(app->bit);
  // The message lists what the catalogue holds at the moment, so it needs no upkeep when a row is
  // added.
  std::string bits, labels;
  for (const host::EmbroideryApp& row : host::kEmbroideryApps) {
    bits += std::to_string(row.bit) + ", ";
    labels += std::string(labels.empty() ? "" : ", ") + "\"" + row.label + "\"";
  }
  // Takes off the ", " left after the last number.
  bits.erase(bits.size() - 2);
  throw Problem(place, "expected an application: " + bits + " or one of " + labels);
}

// Reads a step in its short form, a single word, or as an object, and calls itself for the steps
// nested in it. The nesting argument is 0 for a top-level step and grows by one with each level.
Step ParseStep(const json& j, const std::string& place, int nesting = 0) {
  Step step;
  step.place = place;
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s == "startup" || s == "shutdown" || s == "about") {
      step.caller = "SP Interface";
      step.selector = s == "startup" ? "Startup" : s == "shutdown" ? "Shutdown" : "About";
    } else if (s == "unload") {
      step.kind = Step::Unload;
    } else if (s == "reload") {
      step.kind = Step::Reload;
    } else {
      throw Problem(place, "unknown step '" + s + "' (startup, shutdown, about, unload, reload, or an object)");
    }
    // The short form has no "expect", so the run logs the step's result without judging it.
    return step;
  }
  Fields f(j, place, {"message", "choose", "occurrence", "expect", "nested", "during"});
  // The two answers are equal both when neither field is given and when both are, so one
  // comparison refuses either mistake.
  if (f.Has("message") == f.Has("choose"))
    throw Problem(place, "a step object needs exactly one of 'message' or 'choose'");
  if (f.Has("message")) {
    const json& m = f.At("message");
    if (!m.is_array() || m.size() != 2 || !m[0].is_string() || !m[1].is_string())
      throw Problem(f.Place("message"), "expected [caller, selector]");
    step.caller = m[0].get<std::string>();
    step.selector = m[1].get<std::string>();
    if (f.Has("occurrence")) throw Problem(f.Place("occurrence"), "only a 'choose' step picks an occurrence");
  } else {
    step.kind = Step::Choose;
    // Converted because the run looks the item up among the host's menu texts, which are in the
    // module's narrow text.
    step.item = host::NativeFromUtf8(f.RequiredString("choose"));
    long long occurrence = f.Integer("occurrence", 1);
    if (occurrence < 1) throw Problem(f.Place("occurrence"), "expected 1 or more: which item of that text");
    // Counted from 1, so leaving it out picks the first item of that text. The test above has to
    // come before the cast, which would turn a negative number into a huge one.
    step.occurrence = static_cast<std::size_t>(occurrence);
  }
  if (f.Has("expect")) step.expect = f.CodeField("expect");
  const json& nested = f.Array("nested");
  // With a limit of 16, a step at level 16 is still accepted as long as it has no nested steps of
  // its own. An empty list passes at any level.
  if (!nested.empty() && nesting == kMaxStepNesting)
    throw Problem(f.Place("nested"), "steps nested more than " + std::to_string(kMaxStepNesting) + " deep");
  // Places grow with the recursion, as in "steps[1].nested[0]", and the run reports each nested
  // step under that name.
  for (std::size_t i = 0; i < nested.size(); ++i)
    step.nested.push_back(ParseStep(nested[i], Item(f.Place("nested"), i), nesting + 1));
  step.during = f.String("during");
  // The run hooks the nested steps to the host call named here, so without a name they could never
  // be played.
  if (!step.nested.empty() && step.during.empty())
    throw Problem(place, "nested steps need 'during': the host call after which they are played");
  return step;
}

// ---- the readers of the setup's keys, one each ----

std::vector<AppSetup> ParseApps(const json& apps) {
  std::vector<AppSetup> out;
  for (std::size_t i = 0; i < apps.size(); ++i) {
    std::string place = Item("setup.apps", i);
    Fields a(apps[i], place, {"app", "folder", "standin", "appPath"});
    // Tested here because At on a missing key would give an error line without the place.
    if (!a.Has("app")) throw Problem(place, "missing field 'app'");
    AppSetup app;
    app.bit = AppBit(a.At("app"), a.Place("app"));
    if (a.Has("folder")) app.folder = a.NativeText("folder");
    app.standin = a.Bool("standin", true);
    if (a.Has("appPath")) app.appPath = a.NativeText("appPath");
    out.push_back(app);
  }
  return out;
}

RegistryValue ParseRegistryValue(const json& j, const std::string& place) {
  Fields r(j, place, {"key", "value", "string", "terminator", "dword", "bytes"});
  RegistryValue v;
  if (!r.Has("key")) throw Problem(place, "missing field 'key'");
  v.key = r.NativeText("key");
  // Without a name the entry sets AppPath, the value in which an application's folder is found.
  v.value = r.Has("value") ? r.NativeText("value") : "AppPath";
  // Each Has counts as 0 or 1. More than one kind of data is refused, but none at all is accepted
  // and leaves the data fields as they start.
  int kinds = r.Has("string") + r.Has("dword") + r.Has("bytes");
  if (kinds > 1) throw Problem(place, "give one of 'string', 'dword' or 'bytes'");
  if (r.Has("string")) v.text = r.NativeText("string");
  v.terminator = r.Bool("terminator", true);
  // Only the low 32 bits are kept, so -1 gives 4294967295.
  if (r.Has("dword")) v.dword = static_cast<std::uint32_t>(r.Integer("dword", 0));
  if (r.Has("bytes")) {
    std::vector<std::uint8_t> bytes;
    for (const json& b : r.Array("bytes")) {
      if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() > 255)
        throw Problem(r.Place("bytes"), "expected byte values 0..255");
      bytes.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    v.bytes = bytes;
  }
  return v;
}

std::vector<RegistryValue> ParseRegistry(const json& registry) {
  std::vector<RegistryValue> out;
  for (std::size_t i = 0; i < registry.size(); ++i)
    out.push_back(ParseRegistryValue(registry[i], Item("setup.registry", i)));
  return out;
}

std::vector<FormatSetup> ParseFormats(const json& list) {
  std::vector<FormatSetup> formats;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields ff(list[i], Item("setup.formats", i), {"name", "extension"});
    FormatSetup fs;
    // An explicit null leaves the name as FormatSetup starts it, for a format without a name.
    // Leaving the field out is still an error, so that a forgotten name is noticed.
    if (!ff.HasNull("name")) fs.name = ff.RequiredString("name");
    fs.extension = ff.RequiredString("extension");
    formats.push_back(fs);
  }
  return formats;
}

std::vector<SuiteId> ParseWithhold(const json& withhold) {
  std::vector<SuiteId> out;
  for (std::size_t i = 0; i < withhold.size(); ++i) {
    Fields w(withhold[i], Item("setup.withhold", i), {"suite", "version"});
    // A suite given without a version gets version 0.
    out.push_back({w.RequiredString("suite"), static_cast<std::int32_t>(w.Integer("version", 0))});
  }
  return out;
}

std::vector<std::string> ParseMenuGroups(const json& groups) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const json& g = groups[i];
    if (!g.is_string()) throw Problem(Item("setup.menuGroups", i), "expected a group name");
    out.push_back(g.get<std::string>());
  }
  return out;
}

ArtSetup ParseArt(const json& j, const std::string& place) {
  Fields a(j, place, {"shape", "at", "fill", "selected"});
  ArtSetup as;
  as.shape = a.RequiredString("shape");
  for (const json& n : a.Array("at")) {
    if (!n.is_number()) throw Problem(a.Place("at"), "expected numbers");
    as.at.push_back(n.get<double>());
  }
  if (as.shape == "rectangle") {
    if (as.at.size() != 4) throw Problem(a.Place("at"), "a rectangle needs [x, y, width, height]");
  } else if (as.shape == "polygon" || as.shape == "blob") {
    // Three points are six numbers, and an odd count would leave the last x without its y: 7
    // numbers are refused, 8 make four points.
    if (as.at.size() < 6 || as.at.size() % 2 != 0)
      throw Problem(a.Place("at"), "a " + as.shape + " needs at least three points [x1, y1, x2, y2, x3, y3, ...]");
  } else {
    throw Problem(a.Place("shape"), "unknown shape '" + as.shape + "' (rectangle, polygon, blob)");
  }
  as.fill = a.String("fill", "#000000");
  // Only checks the form, hence the null in place of a result; the text itself is what ArtSetup
  // keeps.
  if (!ParseColour(as.fill, nullptr)) throw Problem(a.Place("fill"), "expected a colour \"#rrggbb\"");
  as.selected = a.Bool("selected", false);
  return as;
}

DocumentSetup ParseDocument(const json& j, const std::string& place) {
  Fields d(j, place, {"title", "sample", "art", "selected"});
  DocumentSetup doc;
  if (d.Has("title")) doc.title = d.String("title");
  if (d.Has("sample")) doc.sample = d.String("sample");
  const json& art = d.Array("art");
  for (std::size_t k = 0; k < art.size(); ++k) doc.art.push_back(ParseArt(art[k], Item(d.Place("art"), k)));
  for (const json& n : d.Array("selected")) {
    // Checks the type alone; the number is taken as it stands and not compared with the art read
    // above.
    if (!n.is_number_integer()) throw Problem(d.Place("selected"), "expected art indices");
    doc.selected.push_back(n.get<int>());
  }
  return doc;
}

std::vector<DocumentSetup> ParseDocuments(const json& docs) {
  std::vector<DocumentSetup> out;
  for (std::size_t i = 0; i < docs.size(); ++i) out.push_back(ParseDocument(docs[i], Item("setup.documents", i)));
  return out;
}

DialogAction ParseDialogAction(const json& a, const std::string& place) {
  const char* usage = "expected one of {\"select\": [list item, entry text or id]}, {\"radio\": item}, "
                      "{\"toggle\": item}, {\"press\": item}";
  // With exactly one member, begin() is the whole action: its key is the kind and its value the
  // argument. The order of several actions comes from the list around them.
  if (!a.is_object() || a.size() != 1) throw Problem(place, usage);
  DialogAction action;
  action.kind = a.begin().key();
  const json& v = a.begin().value();
  if (action.kind == "select") {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !(v[1].is_string() || v[1].is_number_integer()))
      throw Problem(place + ".select", "expected [list item, entry text or id]");
    action.item = v[0].get<int>();
    // An entry can be named by its text or by its number; the JSON type decides which of the two
    // fields is filled.
    if (v[1].is_string()) action.entryText = host::NativeFromUtf8(v[1].get<std::string>());
    else action.entryId = v[1].get<int>();
  } else if (action.kind == "radio" || action.kind == "toggle" || action.kind == "press") {
    if (!v.is_number_integer()) throw Problem(place + "." + action.kind, "expected an item identifier");
    action.item = v.get<int>();
  } else {
    throw Problem(place, "unknown dialog action '" + action.kind + "'");
  }
  return action;
}

std::map<std::string, std::vector<DialogAction>> ParseDialogs(const json& dialogs) {
  if (!dialogs.is_object()) throw Problem("setup.dialogs", "expected an object: dialog name -> actions");
  std::map<std::string, std::vector<DialogAction>> out;
  for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
    std::string place = "setup.dialogs." + it.key();
    if (!it.value().is_array()) throw Problem(place, "expected a list of actions");
    std::vector<DialogAction> actions;
    // The list order is kept, and the place counts along with it, as in "setup.dialogs.NAME[0]".
    for (std::size_t i = 0; i < it.value().size(); ++i) actions.push_back(ParseDialogAction(it.value()[i], Item(place, i)));
    out[it.key()] = actions;
  }
  return out;
}

std::map<int, std::vector<std::string>> ParseStringLists(const json& lists) {
  if (!lists.is_object()) throw Problem("setup.stringLists", "expected an object: list id -> entries");
  std::map<int, std::vector<std::string>> out;
  for (auto it = lists.begin(); it != lists.end(); ++it) {
    std::string place = "setup.stringLists." + it.key();
    int id = 0;
    // JSON keys are always strings, so the number has to be read out of the text. stoi throws when
    // it finds no number or one beyond an int; ParseScenario does not catch those types, so they
    // are turned into a Problem here.
    try {
      id = std::stoi(it.key());
    } catch (...) {
      throw Problem(place, "a list id is a number");
    }
    std::vector<std::string> entries;
    if (!it.value().is_array()) throw Problem(place, "expected a list of strings");
    for (const json& e : it.value()) {
      if (!e.is_string()) throw Problem(place, "expected a list of strings");
      entries.push_back(host::NativeFromUtf8(e.get<std::string>()));
    }
    out[id] = entries;
  }
  return out;
}

FaultSetup ParseFault(const json& j, const std::string& place) {
  Fields ff(j, place, {"op", "nth", "always", "call", "from", "code"});
  FaultSetup fs;
  fs.code = ff.CodeField("code");
  // Bool is used for "always" so that "always": false counts as not given, while the other three
  // count by being there.
  int kinds = ff.Has("nth") + ff.Bool("always", false) + ff.Has("call") + ff.Has("from");
  if (kinds != 1) throw Problem(place, "give exactly one of 'nth', 'always', 'call' or 'from'");
  if (ff.Has("call")) fs.kind = FaultSetup::Call, fs.k = static_cast<std::uint64_t>(ff.Integer("call", 0));
  if (ff.Has("from")) fs.kind = FaultSetup::From, fs.k = static_cast<std::uint64_t>(ff.Integer("from", 0));
  if (ff.Has("nth")) fs.kind = FaultSetup::Nth, fs.k = static_cast<std::uint64_t>(ff.Integer("nth", 0));
  if (ff.Bool("always", false)) fs.kind = FaultSetup::Always;
  // The kinds Call and From are described by k alone, so only these two need the name of an
  // operation.
  if (fs.kind == FaultSetup::Nth || fs.kind == FaultSetup::Always) {
    fs.op = ff.RequiredString("op");
    // A misspelt name would match no call and the fault would never fire.
    if (!host::CanFail(fs.op))
      throw Problem(ff.Place("op"), "the host has no operation '" + fs.op + "' that can fail (docs/scenarios.md lists them)");
  }
  return fs;
}

std::vector<FaultSetup> ParseFaults(const json& faults) {
  std::vector<FaultSetup> out;
  for (std::size_t i = 0; i < faults.size(); ++i) out.push_back(ParseFault(faults[i], Item("setup.faults", i)));
  return out;
}

// Fills the setup part of a Scenario that ParseScenario has just reset. Lists without a Has test
// are simply empty when missing.
void ParseSetup(const json& j, Scenario* s) {
  Fields f(j, "setup", {"apps", "registry", "settingsFile", "formats", "readOnlyExports", "withhold", "menuGroups",
                        "documents", "dialogs", "stringLists", "faults"});
  s->apps = ParseApps(f.Array("apps"));
  s->registry = ParseRegistry(f.Array("registry"));
  if (f.Has("settingsFile")) s->settingsFile = f.NativeText("settingsFile");
  // The Has test keeps a missing list apart from an empty one: without it, Array would answer an
  // empty list and overwrite what a fresh Scenario holds.
  if (f.Has("formats")) s->formats = ParseFormats(f.Array("formats"));
  s->readOnlyExports = f.Bool("readOnlyExports", false);
  s->withhold = ParseWithhold(f.Array("withhold"));
  s->menuGroups = ParseMenuGroups(f.Array("menuGroups"));
  s->documents = ParseDocuments(f.Array("documents"));
  if (f.Has("dialogs")) s->dialogs = ParseDialogs(f.At("dialogs"));
  if (f.Has("stringLists")) s->stringLists = ParseStringLists(f.At("stringLists"));
  s->faults = ParseFaults(f.Array("faults"));
}

void ParseExpect(const json& j, Expectations* e) {
  Fields f(j, "expect", {"alive", "alerts", "dialogs", "filesExist", "settingsFile", "commandLine"});
  if (f.Has("alive")) {
    const json& alive = f.At("alive");
    if (!alive.is_object()) throw Problem("expect.alive", "expected an object: kind -> count");
    for (auto it = alive.begin(); it != alive.end(); ++it) {
      if (!it.value().is_number_unsigned()) throw Problem("expect.alive." + it.key(), "expected a count");
      // The count is an upper limit: with 2 here, two or fewer left alive pass and three are a
      // problem. Check allows 0 of a kind that is not listed.
      e->alive[it.key()] = it.value().get<std::size_t>();
    }
  }
  // An empty list demands that no alert is shown, while a missing field leaves alerts unchecked.
  // The same holds for "dialogs" below.
  if (f.Has("alerts")) {
    std::vector<std::string> alerts;
    for (const json& a : f.Array("alerts")) {
      if (!a.is_string()) throw Problem("expect.alerts", "expected alert texts");
      alerts.push_back(host::NativeFromUtf8(a.get<std::string>()));
    }
    e->alerts = alerts;
  }
  if (f.Has("dialogs")) {
    std::vector<std::string> dialogs;
    for (const json& d : f.Array("dialogs")) {
      if (!d.is_string()) throw Problem("expect.dialogs", "expected dialog names");
      dialogs.push_back(d.get<std::string>());
    }
    e->dialogs = dialogs;
  }
  for (const json& p : f.Array("filesExist")) {
    if (!p.is_string()) throw Problem("expect.filesExist", "expected paths");
    // Kept as written, placeholders included; Check expands them and looks for the file under the
    // work folder.
    e->filesExist.push_back(host::NativeFromUtf8(p.get<std::string>()));
  }
  if (f.Has("settingsFile")) e->settingsFile = f.NativeText("settingsFile");
  // Three cases: null means that no application may start, a text means exactly one start with
  // that command line, and a missing field leaves starts unchecked.
  if (f.HasNull("commandLine")) e->noApplicationStarted = true;
  if (f.Has("commandLine")) e->commandLine = f.NativeText("commandLine");
}

// Line and column of a byte offset, for JSON syntax errors.
std::string LineColumn(const std::string& text, std::size_t offset) {
  // Both count from 1, and columns count bytes rather than characters. In a text of "{", a line
  // break and two spaces, offset 3 gives 2:2. An offset past the end stops at the end.
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line, column = 1;
    else ++column;
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

bool ParseColour(const std::string& text, std::uint8_t rgb[3]) {
  if (text.size() != 7 || text[0] != '#') return false;
  // Collected here first, so the caller's array is untouched when a later digit turns out wrong.
  std::uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (int k = 1; k <= 2; ++k) {
      // Skips the "#": for i = 1 these are characters 3 and 4, so "#00A651" gives A and 6 there,
      // which makes 10 * 16 + 6 = 166.
      char c = text[static_cast<std::size_t>(i * 2 + k)];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out[i] = static_cast<std::uint8_t>(v);
  }
  // A caller that only wants the check passes null, as ParseArt does.
  if (rgb) for (int i = 0; i < 3; ++i) rgb[i] = out[i];
  return true;
}

bool ParseCode(const nlohmann::json& value, Code* out) {
  if (value.is_number_integer()) {
    long long v = value.get<long long>();
    // The range covers both ways of writing 32 bits: -1 and 4294967295 pass and give the same
    // code.
    if (v < INT32_MIN || v > UINT32_MAX) return false;
    *out = static_cast<Code>(static_cast<std::uint32_t>(v));
    return true;
  }
  // Four bytes, not four characters: a letter outside ASCII takes more than one in UTF-8.
  if (value.is_string() && value.get<std::string>().size() == 4) {
    const std::string s = value.get<std::string>();
    std::uint32_t c = 0;
    // The first character ends up in the top byte, so "PARM" becomes 0x5041524D. The loop variable
    // is unsigned because a negative char would be widened with ones and spoil the bytes already
    // shifted up.
    for (unsigned char ch : s) c = c << 8 | ch;
    *out = static_cast<Code>(c);
    return true;
  }
  return false;
}

// On false, *error holds one line that begins with the path, and *out may be partly filled, so it
// is not to be used.
bool ParseScenario(const std::string& path, const std::string& text, Scenario* out, std::string* error) {
  *out = Scenario{};
  out->path = path;
  json j;
  // The library counts the bytes of a syntax error from 1 and LineColumn from 0, hence the minus
  // one. The part of its message up to the first colon is cut, as the position is already given.
  try {
    // The depth is checked while the text is being read, so parsing stops at the first level too
    // many. Answering true keeps the value in the tree.
    j = json::parse(text, [](int depth, json::parse_event_t, json&) {
      if (depth > kMaxJsonDepth) throw TooDeep{};
      return true;
    });
  } catch (const json::parse_error& e) {
    *error = path + ":" + LineColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON (" +
             std::string(e.what()).substr(std::string(e.what()).find(':') + 2) + ")";
    return false;
  } catch (const json::out_of_range&) {
    // Its message quotes the whole number, which may be any length.
    *error = path + ": not valid JSON (a number beyond the range of a double)";
    return false;
  } catch (const TooDeep&) {
    *error = path + ": not valid JSON (nested more than " + std::to_string(kMaxJsonDepth) + " levels deep)";
    return false;
  }
  // The text is valid JSON from here on, so errors name a field instead of a line. Exceptions of
  // the library itself are caught too, for a read that no reader checked beforehand.
  try {
    Fields f(j, "", {"description", "setup", "steps", "expect"});
    out->description = f.String("description");
    if (f.Has("setup")) ParseSetup(f.At("setup"), out);
    // The field must be there, but an empty list is accepted and gives a run of set-up and checks
    // alone.
    if (!f.Has("steps")) throw Problem("", "missing field 'steps'");
    const json& steps = f.Array("steps");
    for (std::size_t i = 0; i < steps.size(); ++i) out->steps.push_back(ParseStep(steps[i], Item("steps", i)));
    if (f.Has("expect")) ParseExpect(f.At("expect"), &out->expect);
  } catch (const Problem& p) {
    *error = path + ": " + p.what();
    return false;
  } catch (const json::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

bool LoadScenario(const std::string& path, Scenario* out, std::string* error) {
  // Binary mode keeps line ends as they are in the file, so the byte offsets of syntax errors fit
  // it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the scenario file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The path is passed on only to be stored and to head the error lines; the text has already been
  // read.
  return ParseScenario(path, text.str(), out, error);
}

}  // namespace fwhost
