// A scenario file: the set-up of one run of the host and the steps it plays.
// Its texts are UTF-8; those the module will hold (folders, registry names
// and values, the settings file, string lists, expected alerts, files and
// command lines) are converted once, when parsed, to the module's narrow text
// (host/native_text.h), or given as exact bytes.
// Parsing is strict: an unknown field or step, a value of the wrong type, or
// a missing file is one error naming the problem and its place, before
// anything runs. The format is described in docs/scenarios.md.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fwhost {

// A code as a scenario writes it: a number, or four characters ("PARM").
using Code = std::int32_t;

struct AppSetup {
  int bit = 0;                          // 1, 2, 4 or 8
  std::string folder;                   // relative to the work folder unless absolute
  bool standin = true;                  // copy the stand-in application there
  std::optional<std::string> appPath;   // "AppPath" as stored, when not the folder itself
};

struct RegistryValue {
  std::string key;
  std::string value;
  std::optional<std::string> text;      // a string value
  bool terminator = true;               // stored with its terminating zero
  std::optional<std::uint32_t> dword;   // a DWORD value
  std::optional<std::vector<std::uint8_t>> bytes;  // a binary value
};

struct FormatSetup {
  std::optional<std::string> name;      // null: the host answers a null name
  std::string extension;
};

struct SuiteId {
  std::string name;
  std::int32_t version = 0;
};

struct FaultSetup {
  enum Kind { Call, From, Nth, Always } kind = Always;
  std::string op;                       // for Nth and Always: "Op" or "Suite:Op"
  std::uint64_t k = 0;                  // for Call, From and Nth
  Code code = 0;
};

struct ArtSetup {
  std::string shape;                    // "rectangle", "polygon", "blob"
  std::vector<double> at;               // rectangle: x, y, w, h; others: x1, y1, x2, y2, ...
  std::string fill = "#000000";
  bool selected = false;
};

struct DocumentSetup {
  std::optional<std::string> title;     // default: the sample's, else the host's
  std::optional<std::string> sample;    // a built-in drawing
  std::vector<ArtSetup> art;
  std::vector<int> selected;            // indices into the drawing's art
};

// One thing the user does in a dialog, on the item with identifier `item`.
struct DialogAction {
  std::string kind;                     // "select", "radio", "toggle", "press"
  int item = 0;
  std::optional<std::string> entryText; // select: the entry by its text ...
  int entryId = 0;                      // ... or by its identifier
};

struct Step {
  enum Kind { Message, Choose, Unload, Reload } kind = Message;
  std::string caller, selector;         // Message
  std::string item;                     // Choose: the menu item's text ...
  std::size_t occurrence = 1;           // ... and which item of that text, from 1
  std::optional<Code> expect;           // the result the step must answer
  std::vector<Step> nested;             // Message/Choose: steps played inside it
  std::string during;                   // ... right after the module's call of this op
  std::string place;                    // "steps[3]" for messages
};

struct Expectations {
  std::map<std::string, std::size_t> alive;  // ledger kind -> count allowed after the run
  std::optional<std::vector<std::string>> alerts;
  std::optional<std::vector<std::string>> dialogs;  // names of the dialogs shown, in order
  std::vector<std::string> filesExist;
  std::optional<std::string> settingsFile;    // exact text of the settings file afterwards
  // The command line the stand-in application received; a null value in the
  // file (`noApplicationStarted`) says that no application may start.
  std::optional<std::string> commandLine;
  bool noApplicationStarted = false;
};

struct Scenario {
  std::string path;                     // the file, for messages
  std::string description;
  std::vector<AppSetup> apps;
  std::vector<RegistryValue> registry;
  std::optional<std::string> settingsFile;
  std::optional<std::vector<FormatSetup>> formats;
  bool readOnlyExports = false;         // every file the host's export writes is left read-only
  std::vector<SuiteId> withhold;
  std::vector<std::string> menuGroups;
  std::vector<DocumentSetup> documents;
  std::map<std::string, std::vector<DialogAction>> dialogs;
  std::map<int, std::vector<std::string>> stringLists;
  std::vector<FaultSetup> faults;
  std::vector<Step> steps;
  Expectations expect;
};

// Parses `text` (the content of `path`). On failure answers false and one line
// in `error`: "<path>:<line>:<column>: ..." for bad JSON, "<path>: <place>: ..."
// for a bad field, e.g. "examples/x.json: steps[2]: unknown step 'frob'".
bool ParseScenario(const std::string& path, const std::string& text, Scenario* out, std::string* error);
bool LoadScenario(const std::string& path, Scenario* out, std::string* error);

// "#rrggbb" as three bytes (`rgb` may be null to only check).
bool ParseColour(const std::string& text, std::uint8_t rgb[3]);

// "PARM" or 1346458189 or -108 as a code.
bool ParseCode(const nlohmann::json& value, Code* out);

}  // namespace fwhost
