#include "host/actions/action_manager.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "host/documents/codes.h"
#include "host/documents/documents.h"
#include "host/documents/files.h"
#include "host/file_formats.h"
#include "host/module_paths.h"
#include "host/suites/catalog.h"
#include "host/suites/string_suites.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"

namespace host {

std::string KeyText(std::int32_t key) {
  auto k = static_cast<std::uint32_t>(key);
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((k >> shift) & 0xFF);
  return s;
}

nlohmann::json EntryJson(const ParamEntry& e) {
  nlohmann::json j = {{"key", KeyText(e.key)}};
  switch (e.type) {
    case ParamEntry::Type::Integer: j["type"] = "integer"; j["value"] = e.integer; break;
    case ParamEntry::Type::Real: j["type"] = "real"; j["value"] = e.real; break;
    case ParamEntry::Type::Boolean: j["type"] = "boolean"; j["value"] = e.integer != 0; break;
    case ParamEntry::Type::String: j["type"] = "string"; j["value"] = e.text; break;
    case ParamEntry::Type::Unicode: j["type"] = "unicode"; j["value"] = e.text; break;
    case ParamEntry::Type::Raw: j["type"] = "raw"; j["value"] = e.raw; break;
  }
  return j;
}

const ActionManager::Block* ActionManager::Find(const void* ref) const {
  Host* host = Host::CurrentOrNull();
  if (ref == nullptr || host == nullptr || !host->ledger().IsAlive(ObjectKind::ParamBlock, ref)) return nullptr;
  return static_cast<const Block*>(ref);
}

namespace {

constexpr const char* kSuite = sdk::ActionManagerSuite::kName;
constexpr const char* kNativeWriter = "Adobe Illustrator Any Format Writer";

ActionManager& Actions(HostCall& call) { return call.host().Get<ActionManager>(); }

nlohmann::json EntriesJson(const std::vector<ParamEntry>& entries) {
  nlohmann::json j = nlohmann::json::array();
  for (const ParamEntry& e : entries) j.push_back(EntryJson(e));
  return j;
}

ActionManager::Block* LiveBlock(HostCall& call, sdk::ActionParamBlockRef ref) {
  Ledger& ledger = call.host().ledger();
  if (!ledger.IsAlive(ObjectKind::ParamBlock, ref)) {
    call.Misuse(ledger.WasRetired(ObjectKind::ParamBlock, ref) ? "parameter block used after it was disposed of"
                                                                : "handle is not a parameter block the host gave out");
    return nullptr;
  }
  return reinterpret_cast<ActionManager::Block*>(ref);
}

sdk::Err FWAPI NewParamBlock(sdk::ActionParamBlockRef* block) {
  HostCall call(kSuite, "NewParamBlock");
  if (call.fault()) return call.Return(*call.fault());
  if (block == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  auto& blocks = Actions(call).blocks();
  blocks.emplace_back();
  *block = reinterpret_cast<sdk::ActionParamBlockRef>(&blocks.back());
  call.host().ledger().Add(ObjectKind::ParamBlock, *block, "parameter block");
  return call.Return(sdk::kNoErr, {{"block", HandleName(*block)}});
}

sdk::Err FWAPI DisposeParamBlock(sdk::ActionParamBlockRef block) {
  HostCall call(kSuite, "DisposeParamBlock", {{"block", HandleName(block)}});
  if (call.fault()) return call.Return(*call.fault());
  // The module offers a block it never got back too; that is answered.
  if (block == nullptr) return call.Return(sdk::kParmErr);
  if (LiveBlock(call, block) == nullptr) return call.Return(sdk::kCantErr);
  call.host().ledger().Remove(ObjectKind::ParamBlock, block);
  return call.Return(sdk::kNoErr);
}

// Puts `entry` into the block; a key put again keeps its place, takes the new value.
sdk::Err Put(const char* op, sdk::ActionParamBlockRef block, ParamEntry entry,
             const std::function<bool(HostCall&, ParamEntry&)>& read = nullptr) {
  HostCall call(kSuite, op, {{"block", HandleName(block)}, {"key", KeyText(entry.key)}});
  if (call.fault()) return call.Return(*call.fault());
  if (block == nullptr) return call.Return(sdk::kParmErr);  // no block to put into: answered
  ActionManager::Block* b = LiveBlock(call, block);
  if (b == nullptr) return call.Return(sdk::kCantErr);
  if (read && !read(call, entry)) return call.Return(sdk::kCantErr);
  nlohmann::json recorded = EntryJson(entry);
  for (ParamEntry& e : b->entries)
    if (e.key == entry.key) {
      e = entry;
      return call.Return(sdk::kNoErr, {{"entry", recorded}, {"replaced", true}});
    }
  b->entries.push_back(entry);
  return call.Return(sdk::kNoErr, {{"entry", recorded}});
}

sdk::Err FWAPI SetInteger(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t value) {
  ParamEntry e;
  e.key = key;
  e.integer = value;
  return Put("SetInteger", block, e);
}

sdk::Err FWAPI SetReal(sdk::ActionParamBlockRef block, std::int32_t key, float value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Real;
  e.real = value;
  return Put("SetReal", block, e);
}

sdk::Err FWAPI SetBoolean(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Boolean;
  e.integer = value;
  return Put("SetBoolean", block, e, [value](HostCall& call, ParamEntry&) {
    if (value == 0 || value == 1) return true;
    call.Misuse("boolean that is neither 0 nor 1");
    return false;
  });
}

sdk::Err FWAPI SetString(sdk::ActionParamBlockRef block, std::int32_t key, const char* value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::String;
  return Put("SetString", block, e, [value](HostCall& call, ParamEntry& entry) {
    if (value == nullptr) {
      call.Misuse("null text");
      return false;
    }
    entry.text = value;
    return true;
  });
}

sdk::Err FWAPI SetUnicodeString(sdk::ActionParamBlockRef block, std::int32_t key, sdk::UnicodeStringRef value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Unicode;
  return Put("SetUnicodeString", block, e, [value](HostCall& call, ParamEntry& entry) {
    auto text = StringText(call, value);
    if (!text) return false;
    entry.text = *text;  // copied: the module may release its string at once
    return true;
  });
}

sdk::Err FWAPI SetRawData(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t size, const void* data) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Raw;
  return Put("SetRawData", block, e, [size, data](HostCall& call, ParamEntry& entry) {
    if (size < 0 || (size > 0 && data == nullptr)) {
      call.Misuse("raw data with a negative size or no bytes");
      return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    entry.raw.assign(bytes, bytes + size);
    return true;
  });
}

// ---- Playing ----------------------------------------------------------------

// The parameters of one play, by key.
class Params {
 public:
  explicit Params(const std::vector<ParamEntry>* entries) : entries_(entries) {}
  const ParamEntry* Find(const char (&key)[5], ParamEntry::Type type) const { return Find(sdk::FourCC(key), type); }
  const ParamEntry* Find(std::int32_t key, ParamEntry::Type type) const {
    if (entries_ == nullptr) return nullptr;
    for (const ParamEntry& e : *entries_)
      if (e.key == key && e.type == type) return &e;
    return nullptr;
  }
  const std::string* Text(const char (&key)[5], ParamEntry::Type type) const {
    const ParamEntry* e = Find(key, type);
    return e ? &e->text : nullptr;
  }
  bool Flag(const char (&key)[5]) const {
    const ParamEntry* e = Find(key, ParamEntry::Type::Boolean);
    return e != nullptr && e->integer != 0;
  }

 private:
  const std::vector<ParamEntry>* entries_;
};

struct Outcome {
  sdk::Err result = sdk::kNoErr;
  nlohmann::json detail = nlohmann::json::object();
};

Outcome Fail(sdk::Err code, const std::string& why) { return Outcome{code, {{"refused", why}}}; }

Outcome NewDocument(Documents& docs, const Params& p) {
  DocumentSpec spec;
  if (const std::string* title = p.Text("name", ParamEntry::Type::Unicode)) spec.title = *title;
  if (const ParamEntry* w = p.Find("wdth", ParamEntry::Type::Real)) spec.width = w->real;
  if (const ParamEntry* h = p.Find("heit", ParamEntry::Type::Real)) spec.height = h->real;
  if (!(spec.width > 0) || !(spec.height > 0)) return Fail(kParameterErr, "document size is not positive");
  Document& doc = docs.Open(spec, true);
  // Kept as given: what they mean is the host's business, not the model's.
  for (std::int32_t key : {sdk::FourCC("colr"), sdk::FourCC("rulr"), sdk::FourCC("rast"), sdk::FourCC("pxpr")})
    if (const ParamEntry* e = p.Find(key, ParamEntry::Type::Integer)) doc.settings[KeyText(key)] = e->integer;
  return Outcome{sdk::kNoErr, {{"document", HandleName(&doc)}, {"title", doc.title}}};
}

Outcome SaveTo(Document& doc, const std::string& path, const std::string& writer) {
  std::string detail;
  if (sdk::Err err = WriteDrawing(doc, path, writer, &detail)) return Fail(err, detail);
  doc.filePath = path;
  doc.settings["writer"] = writer;
  doc.modified = false;
  return Outcome{sdk::kNoErr, {{"wrote", detail}, {"path", path}}};
}

Outcome SaveInPlace(Document& doc) {
  if (doc.filePath.empty()) return Fail(kFileErr, "the document has never been saved");
  std::string writer = doc.settings.value("writer", std::string(kNativeWriter));
  return SaveTo(doc, doc.filePath, writer);
}

Outcome WriteEmpty(const std::string& path, const std::string& writer) {
  if (Host::Current().Get<FileFormats>().FindByName(writer) == nullptr)
    return Fail(kUnknownFormatErr, "no writer named \"" + writer + "\"");
  std::ofstream out(RealFilePath(path), std::ios::binary | std::ios::trunc);
  out.close();
  if (!out) return Fail(kFileErr, "cannot write " + path);
  return Outcome{sdk::kNoErr, {{"wrote", "nothing (empty exports)"}, {"path", path}}};
}

// The file an export wrote, left read-only (no write permission on Linux,
// the read-only attribute on Windows).
Outcome LeftReadOnly(Outcome written, const std::string& path) {
  if (written.result != sdk::kNoErr) return written;
  std::error_code ec;
  using std::filesystem::perms;
  std::filesystem::permissions(RealFilePath(path), perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove, ec);
  if (ec) return Fail(kFileErr, "cannot make " + path + " read-only: " + ec.message());
  written.detail["readOnly"] = true;
  return written;
}

Outcome Export(Documents& docs, bool emptyExports, const std::string& name, const std::string& writer) {
  if (emptyExports) return WriteEmpty(name, writer);
  std::string detail;
  if (sdk::Err err = WriteDrawing(*docs.current(), name, writer, &detail)) return Fail(err, detail);
  return Outcome{sdk::kNoErr, {{"wrote", detail}, {"path", name}, {"document", HandleName(docs.current())}}};
}

Outcome Perform(Documents& docs, bool emptyExports, bool readOnlyExports, const std::string& id, const Params& p) {
  Document* current = docs.current();
  const std::string* name = p.Text("name", ParamEntry::Type::Unicode);
  if (id == "adobe_newDocument") return NewDocument(docs, p);
  if (id == "adobe_openDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    DocumentSpec spec;
    if (sdk::Err err = ReadDrawing(*name, &spec)) return Fail(err, "cannot open " + *name);
    Document& doc = docs.Open(spec, true);
    doc.filePath = *name;
    return Outcome{sdk::kNoErr, {{"document", HandleName(&doc)}, {"title", doc.title}}};
  }
  if (current == nullptr) return Fail(kNoDocumentErr, "no document open");
  if (id == "adobe_saveDocument") return SaveInPlace(*current);
  if (id == "adobe_saveDocumentAs" || id == "adobe_exportDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    const std::string* writer = p.Text("frmt", ParamEntry::Type::String);
    if (id == "adobe_saveDocumentAs") return SaveTo(*current, *name, writer ? *writer : kNativeWriter);
    if (writer == nullptr) return Fail(kParameterErr, "no 'frmt'");
    Outcome written = Export(docs, emptyExports, *name, *writer);
    return readOnlyExports ? LeftReadOnly(std::move(written), *name) : written;
  }
  if (id == "adobe_closeDocument") {
    std::vector<Document*> closing = p.Flag("all.") ? docs.list() : std::vector<Document*>{current};
    for (Document* doc : closing) {
      if (p.Flag("save")) {
        Outcome saved = SaveInPlace(*doc);
        if (saved.result != sdk::kNoErr) return saved;
      }
      docs.Close(*doc);
    }
    return Outcome{sdk::kNoErr, {{"closed", closing.size()}}};
  }
  if (id == "adobe_placeDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    DocumentSpec spec;
    if (sdk::Err err = ReadDrawing(*name, &spec)) return Fail(err, "cannot place " + *name);
    docs.AddArt(*current, spec.art, true);
    return Outcome{sdk::kNoErr, {{"placed", spec.art.size()}}};
  }
  if (id == "adobe_copy") {
    std::vector<ArtSpec> copied;
    for (const Art* a : current->Selected()) copied.push_back(ArtSpec{a->type, a->name, a->path, false});
    if (copied.empty()) return Fail(kNothingSelectedErr, "nothing selected");
    docs.SetClipboard(std::move(copied));
    return Outcome{sdk::kNoErr, {{"copied", docs.clipboard().size()}}};
  }
  if (id == "adobe_paste") {
    if (!docs.clipboardFilled()) return Fail(kClipboardEmptyErr, "nothing on the clipboard");
    docs.AddArt(*current, docs.clipboard(), true);
    return Outcome{sdk::kNoErr, {{"pasted", docs.clipboard().size()}, {"document", HandleName(current)}}};
  }
  return Fail(kUnknownActionErr, "unknown action");
}

sdk::Err FWAPI PlayActionEvent(const char* actionId, std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
  nlohmann::json args = {{"action", actionId ? actionId : ""}, {"dialogMode", dialogMode},
                         {"block", HandleName(block)}};
  ActionManager::Block* b = nullptr;
  Host& host = Host::Current();
  if (block != nullptr && host.ledger().IsAlive(ObjectKind::ParamBlock, block)) {
    b = reinterpret_cast<ActionManager::Block*>(block);
    args["entries"] = EntriesJson(b->entries);
  }
  HostCall call(kSuite, "PlayActionEvent", args);
  ActionManager::Play play;
  play.actionId = actionId ? actionId : "";
  play.dialogMode = dialogMode;
  play.withBlock = block != nullptr;
  if (b != nullptr) play.entries = b->entries;
  auto record = [&](sdk::Err result, nlohmann::json out) {
    play.result = result;
    Actions(call).mutablePlays().push_back(play);
    return call.Return(result, std::move(out));
  };
  if (call.fault()) return record(*call.fault(), {});
  if (actionId == nullptr) {
    call.Misuse("null action ID");
    return record(sdk::kCantErr, {});
  }
  if (block != nullptr && b == nullptr) {
    LiveBlock(call, block);  // records why
    return record(sdk::kCantErr, {});
  }
  const ActionManager& actions = Actions(call);
  Outcome outcome = Perform(call.host().Get<Documents>(), actions.emptyExports, actions.readOnlyExports, play.actionId,
                            Params(b ? &b->entries : nullptr));
  return record(outcome.result, outcome.detail);
}

const sdk::ActionManagerSuite kTable = {NewParamBlock, DisposeParamBlock, SetInteger,     SetReal,
                                        SetBoolean,    SetString,         SetUnicodeString, SetRawData,
                                        PlayActionEvent};

}  // namespace

const void* ActionManagerSuiteTable() { return &kTable; }

}  // namespace host
