// "AI Document Suite" 10, "AI Document List Suite" 5, "AI Art Set Suite" 6 and
// "AI Art Suite" 13 over the host's document model (host/documents/).
#include <algorithm>
#include <deque>

#include "host/documents/codes.h"
#include "host/documents/documents.h"
#include "host/documents/files.h"
#include "host/suites/catalog.h"
#include "host/suites/string_suites.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace host {
namespace {

// Lets a module create, open, walk and close documents, and gather their art into sets. Document
// and art handles are addresses that are looked up in the Documents component before use, while
// art sets are stored here and checked against the host's ledger. Some calls work on the current
// document, others on the handle they are given. Closing a document also affects the art sets:
// counting or indexing a set first drops art that no longer has a document.
constexpr const char* kDoc = sdk::DocumentSuite::kName;
constexpr const char* kList = sdk::DocumentListSuite::kName;
constexpr const char* kSets = sdk::ArtSetSuite::kName;
constexpr const char* kArt = sdk::ArtSuite::kName;

Documents& Docs(HostCall& call) { return call.host().Get<Documents>(); }

// The handle is the object's address, and a null pointer becomes a null handle.
sdk::DocumentHandle HandleOf(Document* doc) { return reinterpret_cast<sdk::DocumentHandle>(doc); }
sdk::ArtHandle HandleOf(Art* art) { return reinterpret_cast<sdk::ArtHandle>(art); }

// Looks the handle up instead of casting it, so a closed document is not touched. When it answers
// null the misuse has been reported, and the caller only returns an error.
Document* LiveDocument(HostCall& call, sdk::DocumentHandle handle) {
  Document* doc = Docs(call).FindDocument(handle);
  if (doc == nullptr)
    call.Misuse(Docs(call).WasDocument(handle) ? "document used after it was closed"
                                               : "handle is not a document the host gave out");
  return doc;
}

// ---- Document suite -----------------------------------------------------------

sdk::Err FWAPI GetDocument(sdk::DocumentHandle* document) {
  HostCall call(kDoc, "GetDocument");
  if (call.fault()) return call.Return(*call.fault());
  // Only a missing out pointer is refused. Having no current document is no error here: the module
  // gets a null handle together with kNoErr.
  if (document == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  *document = HandleOf(Docs(call).current());
  return call.Return(sdk::kNoErr, {{"document", HandleName(*document)}});
}

sdk::Err FWAPI SetDocumentModified(std::int32_t modified) {
  HostCall call(kDoc, "SetDocumentModified", {{"modified", modified}});
  if (call.fault()) return call.Return(*call.fault());
  Document* doc = Docs(call).current();
  if (doc == nullptr) return call.Return(kNoDocumentErr);
  // Any value other than 0 counts as modified, -1 included.
  doc->modified = modified != 0;
  return call.Return(sdk::kNoErr, {{"document", HandleName(doc)}});
}

// ---- Document list suite ---------------------------------------------------------

// The presets every new document starts from.
void FillPresets(sdk::NewDocumentSettings* settings) {
  // Overwrites the size and the eight host fields, whatever the record held. The title is left to
  // the caller.
  settings->width = 612;
  settings->height = 792;
  for (int i = 0; i < 8; ++i) settings->hostFields[i] = i == 0 ? 1 : 0;  // colour model 1 (RGB)
}

sdk::Err FWAPI ListNew(sdk::UnicodeStringRef title, sdk::NewDocumentSettings* settings, std::int32_t dialog,
                       sdk::DocumentHandle* document) {
  HostCall call(kList, "New", {{"title", HandleName(title)}, {"settings", settings != nullptr}, {"dialog", dialog}});
  if (call.fault()) return call.Return(*call.fault());
  auto text = StringText(call, title);
  // Both arguments are looked at before the call is refused, so a null out pointer is reported
  // even when the title is bad too.
  if (!text || document == nullptr) {
    if (document == nullptr) call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  DocumentSpec spec;
  spec.title = text->empty() ? "Untitled-1" : *text;
  // Settings are optional; without them the size stays at DocumentSpec's own default.
  if (settings != nullptr) {
    // Written as !(x > 0), the test refuses 0, negative sizes and, for a floating-point size, NaN
    // as well, which x <= 0 would let through. No document has been opened at this point.
    if (!(settings->width > 0) || !(settings->height > 0)) return call.Return(sdk::kParmErr);
    spec.width = settings->width;
    spec.height = settings->height;
  }
  Document& doc = Docs(call).Open(spec, true);
  *document = HandleOf(&doc);
  return call.Return(sdk::kNoErr, {{"document", HandleName(&doc)}, {"width", doc.width}, {"height", doc.height}});
}

sdk::Err FWAPI ListGetPresetSettings(sdk::UnicodeStringRef name, sdk::NewDocumentSettings* settings) {
  HostCall call(kList, "GetPresetSettings", {{"name", HandleName(name)}});
  if (call.fault()) return call.Return(*call.fault());
  auto text = StringText(call, name);
  if (!text || settings == nullptr) {
    if (settings == nullptr) call.Misuse("null settings record");
    return call.Return(sdk::kCantErr);
  }
  // The name does not choose the numbers: any readable name gets the same presets, and it matters
  // only for the title below.
  FillPresets(settings);
  // A title the record already holds is its maker's and stays; an empty one
  // gets the name, as a new string the module owns.
  if (settings->title == nullptr) settings->title = NewString(*text);
  return call.Return(sdk::kNoErr, {{"title", HandleName(settings->title)}, {"width", settings->width},
                                   {"height", settings->height}});
}

sdk::Err FWAPI ListOpen(sdk::FilePathRef path, std::int32_t colorModel, std::int32_t dialog, std::int32_t forceCopy,
                        sdk::DocumentHandle* document) {
  HostCall call(kList, "Open", {{"path", HandleName(path)}, {"colorModel", colorModel}, {"dialog", dialog},
                                {"forceCopy", forceCopy}});
  if (call.fault()) return call.Return(*call.fault());
  auto text = PathText(call, path);
  if (!text || document == nullptr) {
    if (document == nullptr) call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  DocumentSpec spec;
  // Relies on success being 0. If the file cannot be read, no document is opened and *document
  // stays unwritten.
  if (sdk::Err err = ReadDrawing(*text, &spec)) return call.Return(err, {{"text", *text}});
  Document& doc = Docs(call).Open(spec, true);
  // Set after opening because the spec describes the drawing, not where it came from. ListNew has
  // no path to set.
  doc.filePath = *text;
  *document = HandleOf(&doc);
  return call.Return(sdk::kNoErr, {{"document", HandleName(&doc)}, {"text", *text}});
}

sdk::Err FWAPI ListGetNthDocument(sdk::DocumentHandle* document, std::int32_t index) {
  HostCall call(kList, "GetNthDocument", {{"index", index}});
  if (call.fault()) return call.Return(*call.fault());
  if (document == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  Document* doc = Docs(call).Nth(index);
  // Nth decides which indexes exist. For one that does not, the out pointer is left alone.
  if (doc == nullptr) return call.Return(kNoDocumentErr);
  *document = HandleOf(doc);
  return call.Return(sdk::kNoErr, {{"document", HandleName(doc)}, {"title", doc->title}});
}

sdk::Err FWAPI ListActivate(sdk::DocumentHandle document, std::int32_t bringToFront) {
  HostCall call(kList, "Activate", {{"document", HandleName(document)}, {"bringToFront", bringToFront}});
  if (call.fault()) return call.Return(*call.fault());
  Document* doc = LiveDocument(call, document);
  if (doc == nullptr) return call.Return(sdk::kCantErr);
  Docs(call).Activate(*doc);
  return call.Return(sdk::kNoErr);
}

sdk::Err FWAPI ListClose(sdk::DocumentHandle document) {
  HostCall call(kList, "Close", {{"document", HandleName(document)}});
  if (call.fault()) return call.Return(*call.fault());
  Document* doc = LiveDocument(call, document);
  if (doc == nullptr) return call.Return(sdk::kCantErr);
  // doc must not be used after this line, which is why nothing about the document is recorded in
  // the answer.
  Docs(call).Close(*doc);
  return call.Return(sdk::kNoErr);
}

// ---- Art sets -----------------------------------------------------------------------

struct ArtSets : Component {
  // A deque keeps its elements in place when one is added at the end. The handles are the
  // addresses of these vectors, so a container that moves them would break sets already given out.
  std::deque<std::vector<Art*>> store;  // never freed while the host lives
};

// Casts the handle only after the ledger has confirmed it; a null answer means the misuse has been
// reported.
std::vector<Art*>* LiveSet(HostCall& call, sdk::ArtSetHandle set) {
  Ledger& ledger = call.host().ledger();
  if (!ledger.IsAlive(ObjectKind::ArtSet, set)) {
    call.Misuse(ledger.WasRetired(ObjectKind::ArtSet, set) ? "art set used after it was disposed of"
                                                            : "handle is not an art set the host gave out");
    return nullptr;
  }
  return reinterpret_cast<std::vector<Art*>*>(set);
}

// An artwork whose document closed is dropped from every set that listed it.
void Prune(std::vector<Art*>& set) {
  // Reads a->document, so an Art must stay allocated after its document closes, with that pointer
  // set to null. Later art moves forward: in a set of a, b, c, losing b moves c from index 2 to 1.
  set.erase(std::remove_if(set.begin(), set.end(), [](const Art* a) { return a->document == nullptr; }), set.end());
}

sdk::Err FWAPI NewArtSet(sdk::ArtSetHandle* set) {
  HostCall call(kSets, "NewArtSet");
  if (call.fault()) return call.Return(*call.fault());
  if (set == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  auto& store = call.host().Get<ArtSets>().store;
  store.emplace_back();
  *set = reinterpret_cast<sdk::ArtSetHandle>(&store.back());
  // From here on LiveSet accepts the handle.
  call.host().ledger().Add(ObjectKind::ArtSet, *set, "art set");
  return call.Return(sdk::kNoErr, {{"set", HandleName(*set)}});
}

sdk::Err FWAPI DisposeArtSet(sdk::ArtSetHandle* set) {
  // The handle is read for the record before the null check below, hence the test on set.
  HostCall call(kSets, "DisposeArtSet", {{"set", set ? HandleName(*set) : "no address"}});
  if (call.fault()) return call.Return(*call.fault());
  if (set == nullptr) {
    call.Misuse("null address");
    return call.Return(sdk::kCantErr);
  }
  // Nothing to give back: answered, not a misuse.
  if (*set == nullptr) return call.Return(sdk::kNoErr);
  if (LiveSet(call, *set) == nullptr) return call.Return(sdk::kCantErr);
  // The vector stays in the store and only the ledger changes, so another copy of the handle can
  // still be reported as disposed of. The caller's own variable is then cleared, and passing it
  // again is answered as nothing to give back.
  call.host().ledger().Remove(ObjectKind::ArtSet, *set);
  *set = nullptr;
  return call.Return(sdk::kNoErr);
}

sdk::Err FWAPI CountArtSet(sdk::ArtSetHandle set, std::int32_t* count) {
  HostCall call(kSets, "CountArtSet", {{"set", HandleName(set)}});
  if (call.fault()) return call.Return(*call.fault());
  auto* s = LiveSet(call, set);
  if (s == nullptr || count == nullptr) return call.Return(sdk::kCantErr);
  // Pruned before counting, so the count fits the indexes that IndexArtSet accepts at this moment.
  Prune(*s);
  *count = static_cast<std::int32_t>(s->size());
  return call.Return(sdk::kNoErr, {{"count", *count}});
}

sdk::Err FWAPI IndexArtSet(sdk::ArtSetHandle set, std::int32_t index, sdk::ArtHandle* art) {
  HostCall call(kSets, "IndexArtSet", {{"set", HandleName(set)}, {"index", index}});
  if (call.fault()) return call.Return(*call.fault());
  auto* s = LiveSet(call, set);
  if (s == nullptr || art == nullptr) return call.Return(sdk::kCantErr);
  Prune(*s);
  // Valid indexes run from 0 to size - 1, measured after pruning. If a document closes after the
  // module counted, an index that was good may now answer kParmErr. The negative test comes first
  // because the cast would turn -1 into a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= s->size()) return call.Return(sdk::kParmErr);
  *art = HandleOf((*s)[static_cast<std::size_t>(index)]);
  return call.Return(sdk::kNoErr, {{"art", HandleName(*art)}});
}

sdk::Err FWAPI SelectedArtSet(sdk::ArtSetHandle set) {
  HostCall call(kSets, "SelectedArtSet", {{"set", HandleName(set)}});
  if (call.fault()) return call.Return(*call.fault());
  auto* s = LiveSet(call, set);
  if (s == nullptr) return call.Return(sdk::kCantErr);
  Document* doc = Docs(call).current();
  // Left before the assignment below, so the set keeps its contents when there is no document.
  // Otherwise the selection replaces what the set held; nothing is merged.
  if (doc == nullptr) return call.Return(kNoDocumentErr);
  *s = doc->Selected();
  return call.Return(sdk::kNoErr, {{"count", s->size()}});
}

sdk::Err FWAPI AddArtToArtSet(sdk::ArtSetHandle set, sdk::ArtHandle art) {
  HostCall call(kSets, "AddArtToArtSet", {{"set", HandleName(set)}, {"art", HandleName(art)}});
  if (call.fault()) return call.Return(*call.fault());
  auto* s = LiveSet(call, set);
  if (s == nullptr) return call.Return(sdk::kCantErr);
  // Art is looked up among the host's own, so a set never takes in a pointer the host does not
  // know.
  Art* a = Docs(call).FindArt(art);
  if (a == nullptr) {
    call.Misuse(Docs(call).WasArt(art) ? "art of a closed document" : "handle is not art the host gave out");
    return call.Return(sdk::kCantErr);
  }
  // No test for duplicates: art added twice is counted twice and has two indexes.
  s->push_back(a);
  return call.Return(sdk::kNoErr);
}

// ---- Art ------------------------------------------------------------------------

sdk::Err FWAPI GetArtType(sdk::ArtHandle art, std::int16_t* type) {
  HostCall call(kArt, "GetArtType", {{"art", HandleName(art)}});
  if (call.fault()) return call.Return(*call.fault());
  Art* a = Docs(call).FindArt(art);
  if (a == nullptr || type == nullptr) {
    // If both arguments are wrong, the null out pointer is the one reported. The art is asked
    // about only when type is good.
    call.Misuse(type == nullptr              ? "null out pointer"
                : Docs(call).WasArt(art) ? "art of a closed document"
                                         : "handle is not art the host gave out");
    return call.Return(sdk::kCantErr);
  }
  *type = a->type;
  return call.Return(sdk::kNoErr, {{"type", *type}});
}

// These four tables are filled by position and must follow the order of the structs in
// sdk/document_suites.h.
const sdk::DocumentSuite kDocumentSuite = {GetDocument, SetDocumentModified};
const sdk::DocumentListSuite kDocumentListSuite = {ListNew,            ListGetPresetSettings, ListOpen,
                                                   ListGetNthDocument, ListActivate,          ListClose};
const sdk::ArtSetSuite kArtSetSuite = {NewArtSet,      DisposeArtSet,  CountArtSet,
                                       IndexArtSet,    SelectedArtSet, AddArtToArtSet};
const sdk::ArtSuite kArtSuite = {GetArtType};

}  // namespace

// Returns the address of a constant that lives as long as the program. The catalogue stores these
// functions by suite, so each must return the table of the suite it is listed under.
const void* DocumentSuiteTable() { return &kDocumentSuite; }
const void* DocumentListSuiteTable() { return &kDocumentListSuite; }
const void* ArtSetSuiteTable() { return &kArtSetSuite; }
const void* ArtSuiteTable() { return &kArtSuite; }

}  // namespace host
