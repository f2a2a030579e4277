// The host's documents: artwork (paths with straight and curved segments,
// fill and stroke colours, art types), a selection per document, the list of
// open documents (index 0 the newest), the current document and the clipboard.
//
// A run fills the model from code or data (DocumentSpec, JSON) before it plays
// messages; the host's suites and actions change it the way a user's commands
// would. Documents and artwork stay allocated until the host goes, so a handle
// is never reused and one used after its document closed is always caught.
//
// Ledger: only documents opened at the module's request (new, open) are
// counted, as ObjectKind::Document, and leave it when closed. Documents the run
// set up belong to the host and the user; nothing makes the module close them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/emf/emf.h"
#include "host/host.h"
#include "sdk/abi.h"

namespace host {

class Document;

// One artwork. Its geometry is what the host's writers draw; only path and
// compound-path art has ink.
struct Art {
  std::int16_t type = 2;  // sdk::art_type
  std::string name;
  emf::PathArt path;
  bool selected = false;
  Document* document = nullptr;  // null once its document has closed
};

// Artwork as a run describes it.
struct ArtSpec {
  std::int16_t type = 2;
  std::string name;
  emf::PathArt path;
  bool selected = false;
};

struct DocumentSpec {
  std::string title = "Untitled-1";
  float width = 612;
  float height = 792;
  std::vector<ArtSpec> art;
};

class Document {
 public:
  std::string title;
  float width = 612;
  float height = 792;
  bool modified = false;
  std::string filePath;              // where it was opened from or last saved to
  nlohmann::json settings = nlohmann::json::object();  // other values it was made with
  std::vector<Art*> art;             // in paint order
  bool open = true;
  bool ownedByModule = false;        // opened at the module's request: in the ledger

  std::vector<Art*> Selected() const;
  // The painted geometry, in paint order; `selectedOnly` for the selection.
  std::vector<emf::PathArt> Paths(bool selectedOnly = false) const;
  DocumentSpec ToSpec() const;
};

class Documents : public Component {
 public:
  // A new document, listed first and made current. `byModule` puts it in the
  // ledger.
  Document& Open(const DocumentSpec& spec, bool byModule = false);
  // Closes `doc`; the current document becomes the newest remaining one.
  void Close(Document& doc);
  void Activate(Document& doc) { current_ = &doc; }

  Document* current() const { return current_; }
  // Open documents, newest first.
  const std::vector<Document*>& list() const { return list_; }
  Document* Nth(std::int32_t index) const;

  // Appends copies of `art` to `doc`; `select` replaces the selection with it.
  void AddArt(Document& doc, const std::vector<ArtSpec>& art, bool select);
  // Adds one artwork to `doc` as described, its selection included, the way a
  // run builds a large drawing: piece by piece, never holding a second copy.
  void Append(Document& doc, ArtSpec art);

  // The clipboard: copies of the artwork last copied.
  std::vector<ArtSpec>& clipboard() { return clipboard_; }
  bool clipboardFilled() const { return clipboardFilled_; }
  void SetClipboard(std::vector<ArtSpec> art) {
    clipboard_ = std::move(art);
    clipboardFilled_ = true;
  }

  // Handle checks: live documents and artwork the host gave out.
  Document* FindDocument(const void* handle) const;
  Art* FindArt(const void* handle) const;  // art of an open document
  bool WasDocument(const void* handle) const;
  bool WasArt(const void* handle) const;

 private:
  std::deque<std::unique_ptr<Document>> documents_;  // every document ever opened
  std::deque<Art> art_;                              // every artwork ever made
  std::vector<Document*> list_;
  Document* current_ = nullptr;
  std::vector<ArtSpec> clipboard_;
  bool clipboardFilled_ = false;
};

// Built-in sample drawings, by name: "three shapes" (a red Bézier blob, a green
// rectangle, a blue triangle; nothing selected), "empty".
bool SampleDrawing(const std::string& name, DocumentSpec* spec);
std::vector<std::string> SampleDrawingNames();

// Plain shapes, for runs that describe artwork in code.
ArtSpec Rectangle(double left, double top, double right, double bottom, emf::Colour fill);
ArtSpec Polygon(const std::vector<emf::Point>& points, emf::Colour fill);
// A closed curve through `points`, each segment a cubic Bézier.
ArtSpec Blob(const std::vector<emf::Point>& points, emf::Colour fill);

// The JSON form of a drawing (format: docs/host-documents.md). FromJson
// answers false with `error` set for a description it cannot use.
nlohmann::json ToJson(const DocumentSpec& spec);
bool FromJson(const nlohmann::json& j, DocumentSpec* spec, std::string* error);

}  // namespace host
