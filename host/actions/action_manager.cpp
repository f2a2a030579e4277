/*
 * Plays an action, given by its id, on the current host's documents and answers a result code with
 * a JSON detail. Perform wraps the entries for lookup by key and type, and PerformOn picks the
 * operation. A refusal carries its reason under "refused". Saving records the path and writer on
 * the document, which a later save in place relies on; exporting leaves that record alone.
 */
#include "host/actions/action_manager.h"

#include <filesystem>
#include <fstream>

#include "host/documents/codes.h"
#include "host/documents/documents.h"
#include "host/documents/files.h"
#include "host/file_formats.h"
#include "host/module_paths.h"
#include "sdk/codes.h"

namespace host {

// Takes the highest byte first, so 0x6E616D65 gives "name". The result is four characters long
// whatever the key, zero bytes included.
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
    // A boolean is held in the integer member, and any value but 0 counts as true.
    case ParamEntry::Type::Boolean: j["type"] = "boolean"; j["value"] = e.integer != 0; break;
    case ParamEntry::Type::String: j["type"] = "string"; j["value"] = e.text; break;
    case ParamEntry::Type::Unicode: j["type"] = "unicode"; j["value"] = e.text; break;
    case ParamEntry::Type::Raw: j["type"] = "raw"; j["value"] = e.raw; break;
  }
  return j;
}

// The ledger is asked before the cast, so a handle that is not a live parameter block of the
// current host gives null and is not read through.
const ActionManager::Block* ActionManager::Find(const void* ref) const {
  Host* host = Host::CurrentOrNull();
  if (ref == nullptr || host == nullptr || !host->ledger().IsAlive(ObjectKind::ParamBlock, ref)) return nullptr;
  return static_cast<const Block*>(ref);
}

namespace {

constexpr const char* kNativeWriter = "Adobe Illustrator Any Format Writer";

// The parameters of one play, by key.
class Params {
 public:
  explicit Params(const std::vector<ParamEntry>* entries) : entries_(entries) {}
  // The array of five characters holds a four-letter key and its terminator, so a literal of
  // another length does not compile.
  const ParamEntry* Find(const char (&key)[5], ParamEntry::Type type) const { return Find(sdk::FourCC(key), type); }
  const ParamEntry* Find(std::int32_t key, ParamEntry::Type type) const {
    if (entries_ == nullptr) return nullptr;
    // Both key and type must match: a "wdth" given as an integer is not found when a real is asked
    // for. Among duplicates the first wins.
    for (const ParamEntry& e : *entries_)
      if (e.key == key && e.type == type) return &e;
    return nullptr;
  }
  const std::string* Text(const char (&key)[5], ParamEntry::Type type) const {
    const ParamEntry* e = Find(key, type);
    return e ? &e->text : nullptr;
  }
  // A flag that is missing or stored under another type reads as false.
  bool Flag(const char (&key)[5]) const {
    const ParamEntry* e = Find(key, ParamEntry::Type::Boolean);
    return e != nullptr && e->integer != 0;
  }

 private:
  const std::vector<ParamEntry>* entries_;
};

ActionOutcome Fail(sdk::Err code, const std::string& why) { return ActionOutcome{code, {{"refused", why}}}; }

ActionOutcome NewDocument(Documents& docs, const Params& p) {
  DocumentSpec spec;
  if (const std::string* title = p.Text("name", ParamEntry::Type::Unicode)) spec.title = *title;
  if (const ParamEntry* w = p.Find("wdth", ParamEntry::Type::Real)) spec.width = w->real;
  if (const ParamEntry* h = p.Find("heit", ParamEntry::Type::Real)) spec.height = h->real;
  // Written as a negated comparison so that NaN is refused too; it comes before Open, so a refused
  // size leaves no new document.
  if (!(spec.width > 0) || !(spec.height > 0)) return Fail(kParameterErr, "document size is not positive");
  Document& doc = docs.Open(spec, true);
  // Kept as given: what they mean is the host's business, not the model's.
  for (std::int32_t key : {sdk::FourCC("colr"), sdk::FourCC("rulr"), sdk::FourCC("rast"), sdk::FourCC("pxpr")})
    if (const ParamEntry* e = p.Find(key, ParamEntry::Type::Integer)) doc.settings[KeyText(key)] = e->integer;
  return ActionOutcome{sdk::kNoErr, {{"document", HandleName(&doc)}, {"title", doc.title}}};
}

ActionOutcome SaveTo(Document& doc, const std::string& path, const std::string& writer) {
  std::string detail;
  // The document's path, writer and modified mark change only after the write succeeds; a failed
  // save leaves them as they were.
  if (sdk::Err err = WriteDrawing(doc, path, writer, &detail)) return Fail(err, detail);
  doc.filePath = path;
  doc.settings["writer"] = writer;
  doc.modified = false;
  return ActionOutcome{sdk::kNoErr, {{"wrote", detail}, {"path", path}}};
}

ActionOutcome SaveInPlace(Document& doc) {
  if (doc.filePath.empty()) return Fail(kFileErr, "the document has never been saved");
  // A document that was opened from a file has a path but may have no recorded writer; the native
  // one is used then.
  std::string writer = doc.settings.value("writer", std::string(kNativeWriter));
  return SaveTo(doc, doc.filePath, writer);
}

ActionOutcome WriteEmpty(const std::string& path, const std::string& writer) {
  // The writer is looked up even though nothing is drawn, so an unknown format is refused before
  // the file is created or truncated.
  if (Host::Current().Get<FileFormats>().FindByName(writer) == nullptr)
    return Fail(kUnknownFormatErr, "no writer named \"" + writer + "\"");
  std::ofstream out(RealFilePath(path), std::ios::binary | std::ios::trunc);
  // Closing before the test lets one check catch both a failed open and a failed close.
  out.close();
  if (!out) return Fail(kFileErr, "cannot write " + path);
  return ActionOutcome{sdk::kNoErr, {{"wrote", "nothing (empty exports)"}, {"path", path}}};
}

// The file an export wrote, left read-only (no write permission on Linux,
// the read-only attribute on Windows).
ActionOutcome LeftReadOnly(ActionOutcome written, const std::string& path) {
  if (written.result != sdk::kNoErr) return written;
  std::error_code ec;
  using std::filesystem::perms;
  // Only the write bits are taken away; the other permissions stay.
  std::filesystem::permissions(RealFilePath(path), perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove, ec);
  if (ec) return Fail(kFileErr, "cannot make " + path + " read-only: " + ec.message());
  written.detail["readOnly"] = true;
  return written;
}

// Needs a current document unless exports are empty; PerformOn has checked that by the time it
// calls.
ActionOutcome Export(Documents& docs, bool emptyExports, const std::string& name, const std::string& writer) {
  if (emptyExports) return WriteEmpty(name, writer);
  std::string detail;
  if (sdk::Err err = WriteDrawing(*docs.current(), name, writer, &detail)) return Fail(err, detail);
  return ActionOutcome{sdk::kNoErr, {{"wrote", detail}, {"path", name}, {"document", HandleName(docs.current())}}};
}

ActionOutcome PerformOn(Documents& docs, bool emptyExports, bool readOnlyExports, const std::string& id,
                        const Params& p) {
  Document* current = docs.current();
  const std::string* name = p.Text("name", ParamEntry::Type::Unicode);
  if (id == "adobe_newDocument") return NewDocument(docs, p);
  if (id == "adobe_openDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    DocumentSpec spec;
    if (sdk::Err err = ReadDrawing(*name, &spec)) return Fail(err, "cannot open " + *name);
    Document& doc = docs.Open(spec, true);
    doc.filePath = *name;
    return ActionOutcome{sdk::kNoErr, {{"document", HandleName(&doc)}, {"title", doc.title}}};
  }
  // Creating and opening come before this check because they work with no document. Everything
  // below needs one, so with none open even an unknown id gets this answer.
  if (current == nullptr) return Fail(kNoDocumentErr, "no document open");
  if (id == "adobe_saveDocument") return SaveInPlace(*current);
  if (id == "adobe_saveDocumentAs" || id == "adobe_exportDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    const std::string* writer = p.Text("frmt", ParamEntry::Type::String);
    if (id == "adobe_saveDocumentAs") return SaveTo(*current, *name, writer ? *writer : kNativeWriter);
    if (writer == nullptr) return Fail(kParameterErr, "no 'frmt'");
    ActionOutcome written = Export(docs, emptyExports, *name, *writer);
    return readOnlyExports ? LeftReadOnly(std::move(written), *name) : written;
  }
  if (id == "adobe_closeDocument") {
    // A separate vector is walked, so closing a document can't disturb the loop.
    std::vector<Document*> closing = p.Flag("all.") ? docs.list() : std::vector<Document*>{current};
    for (Document* doc : closing) {
      if (p.Flag("save")) {
        ActionOutcome saved = SaveInPlace(*doc);
        // The first failed save stops the loop. If the second of three documents was never saved,
        // the first is already closed and the other two stay open.
        if (saved.result != sdk::kNoErr) return saved;
      }
      docs.Close(*doc);
    }
    return ActionOutcome{sdk::kNoErr, {{"closed", closing.size()}}};
  }
  if (id == "adobe_placeDocument") {
    if (name == nullptr) return Fail(kParameterErr, "no 'name'");
    DocumentSpec spec;
    if (sdk::Err err = ReadDrawing(*name, &spec)) return Fail(err, "cannot place " + *name);
    docs.AddArt(*current, spec.art, true);
    return ActionOutcome{sdk::kNoErr, {{"placed", spec.art.size()}}};
  }
  if (id == "adobe_copy") {
    std::vector<ArtSpec> copied;
    for (const Art* a : current->Selected()) copied.push_back(ArtSpec{a->type, a->name, a->path, false});
    // Refused before the clipboard is set, so an empty selection keeps what was copied earlier.
    if (copied.empty()) return Fail(kNothingSelectedErr, "nothing selected");
    docs.SetClipboard(std::move(copied));
    // Counted from the clipboard, since the local vector has been moved from.
    return ActionOutcome{sdk::kNoErr, {{"copied", docs.clipboard().size()}}};
  }
  if (id == "adobe_paste") {
    if (!docs.clipboardFilled()) return Fail(kClipboardEmptyErr, "nothing on the clipboard");
    docs.AddArt(*current, docs.clipboard(), true);
    return ActionOutcome{sdk::kNoErr, {{"pasted", docs.clipboard().size()}, {"document", HandleName(current)}}};
  }
  return Fail(kUnknownActionErr, "unknown action");
}

}  // namespace

ActionOutcome ActionManager::Perform(const std::string& id, const std::vector<ParamEntry>* entries) const {
  return PerformOn(Host::Current().Get<Documents>(), emptyExports, readOnlyExports, id, Params(entries));
}

}  // namespace host
