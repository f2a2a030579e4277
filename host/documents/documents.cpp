/*
 * Keeps the host's open drawings and turns them into and out of plain descriptions. Documents and
 * artwork are stored in deques that only grow, and the open list, the current document and each
 * document's art list point into them. Closing marks entries instead of freeing them, so the Find
 * methods can refuse a stale handle that the Was methods still recognise. FromJson builds a
 * DocumentSpec that Open turns into a live document; ToSpec and ToJson lead back the other way.
 */
#include "host/documents/documents.h"

#include <algorithm>
#include <cmath>

#include "sdk/document_suites.h"

namespace host {

std::vector<Art*> Document::Selected() const {
  std::vector<Art*> out;
  for (Art* a : art)
    if (a->selected) out.push_back(a);
  return out;
}

// Copies the geometry out, so callers may keep it after the document changes. Groups and text are
// skipped even when selected, so the result can be shorter than Selected().
std::vector<emf::PathArt> Document::Paths(bool selectedOnly) const {
  std::vector<emf::PathArt> out;
  for (const Art* a : art) {
    if (selectedOnly && !a->selected) continue;
    if (a->type == sdk::art_type::kPath || a->type == sdk::art_type::kCompoundPath) out.push_back(a->path);
  }
  return out;
}

// Carries title, size and artwork only; the file path, settings and modified flag do not survive
// the trip through a spec.
DocumentSpec Document::ToSpec() const {
  DocumentSpec spec;
  spec.title = title;
  spec.width = width;
  spec.height = height;
  for (const Art* a : art) spec.art.push_back(ArtSpec{a->type, a->name, a->path, a->selected});
  return spec;
}

Document& Documents::Open(const DocumentSpec& spec, bool byModule) {
  documents_.push_back(std::make_unique<Document>());
  Document& doc = *documents_.back();
  doc.title = spec.title;
  doc.width = spec.width;
  doc.height = spec.height;
  doc.ownedByModule = byModule;
  AddArt(doc, spec.art, false);
  // AddArt gave every piece the same unselected state, so the flags are copied here. Matching by
  // index works because the document was empty before the call.
  for (std::size_t i = 0; i < spec.art.size(); ++i) doc.art[i]->selected = spec.art[i].selected;
  // AddArt marks a document modified when it adds anything; a freshly opened one must start
  // unmodified.
  doc.modified = false;
  list_.insert(list_.begin(), &doc);
  current_ = &doc;
  if (byModule) Host::Current().ledger().Add(ObjectKind::Document, &doc, "\"" + doc.title + "\"");
  return doc;
}

void Documents::Close(Document& doc) {
  doc.open = false;
  // The artwork stays in art_ with a null document, which is how FindArt tells closed art from
  // live art.
  for (Art* a : doc.art) a->document = nullptr;
  list_.erase(std::remove(list_.begin(), list_.end(), &doc), list_.end());
  // Must follow the erase, or the front of the list could still be the closing document. Closing
  // one that is not current leaves the current one alone.
  if (current_ == &doc) current_ = list_.empty() ? nullptr : list_.front();
  if (doc.ownedByModule) Host::Current().ledger().Remove(ObjectKind::Document, &doc);
}

Document* Documents::Nth(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= list_.size()) return nullptr;
  return list_[static_cast<std::size_t>(index)];
}

// With select set, the old selection is dropped even when the list is empty, though the modified
// flag then stays as it was.
void Documents::AddArt(Document& doc, const std::vector<ArtSpec>& art, bool select) {
  if (select)
    for (Art* a : doc.art) a->selected = false;
  for (const ArtSpec& s : art) {
    art_.push_back(Art{s.type, s.name, s.path, select, &doc});
    // Taking the address is sound because push_back on a deque leaves existing elements where they
    // are; a vector could move them and break every stored pointer.
    doc.art.push_back(&art_.back());
  }
  if (!art.empty()) doc.modified = true;
}

// Unlike AddArt, leaves the modified flag and the selection of other artwork untouched.
void Documents::Append(Document& doc, ArtSpec art) {
  art_.push_back(Art{art.type, std::move(art.name), std::move(art.path), art.selected, &doc});
  doc.art.push_back(&art_.back());
}

// Only compares addresses and never reads through the handle, so a wild pointer can be passed.
// Null comes back both for a closed document and for an unknown handle; WasDocument separates the
// two.
Document* Documents::FindDocument(const void* handle) const {
  for (const auto& d : documents_)
    if (d.get() == handle) return d->open ? d.get() : nullptr;
  return nullptr;
}

bool Documents::WasDocument(const void* handle) const {
  for (const auto& d : documents_)
    if (d.get() == handle) return true;
  return false;
}

Art* Documents::FindArt(const void* handle) const {
  for (const Art& a : art_)
    if (&a == handle) return a.document != nullptr ? const_cast<Art*>(&a) : nullptr;
  return nullptr;
}

bool Documents::WasArt(const void* handle) const {
  for (const Art& a : art_)
    if (&a == handle) return true;
  return false;
}

// ---- Shapes -------------------------------------------------------------------

namespace {

// Both handles sit on the point itself, which makes the segment between two such anchors a
// straight line.
emf::Anchor Corner(double x, double y) {
  emf::Anchor a;
  a.p = a.in = a.out = emf::Point{x, y};
  return a;
}

}  // namespace

ArtSpec Polygon(const std::vector<emf::Point>& points, emf::Colour fill) {
  ArtSpec s;
  s.type = sdk::art_type::kPath;
  s.path.fill = fill;
  for (const emf::Point& p : points) s.path.anchors.push_back(Corner(p.x, p.y));
  return s;
}

ArtSpec Rectangle(double left, double top, double right, double bottom, emf::Colour fill) {
  return Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, fill);
}

ArtSpec Blob(const std::vector<emf::Point>& points, emf::Colour fill) {
  // Catmull-Rom handles: each anchor's handles lie along the line through its
  // neighbours, a sixth of the way, so the closed curve is smooth.
  ArtSpec s;
  s.type = sdk::art_type::kPath;
  s.path.fill = fill;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping: with 5 points, i = 0
    // gives (0 + 5 - 1) % 5 = 4, the last point. With no points the loop never runs, so there is
    // no modulo by zero.
    const emf::Point& prev = points[(i + n - 1) % n];
    const emf::Point& next = points[(i + 1) % n];
    const emf::Point& p = points[i];
    // For the sample blob's first point (100, 80), the neighbours are (80, 200) and (220, 60), so
    // dx is 140 / 6, about 23.3, and dy about -23.3. The out handle lands near (123.3, 56.7) and
    // the in handle near (76.7, 103.3).
    double dx = (next.x - prev.x) / 6, dy = (next.y - prev.y) / 6;
    emf::Anchor a;
    a.p = p;
    a.in = {p.x - dx, p.y - dy};
    a.out = {p.x + dx, p.y + dy};
    s.path.anchors.push_back(a);
  }
  return s;
}

// An unknown name answers false and leaves the spec as it was, which FromJson reports as an error.
bool SampleDrawing(const std::string& name, DocumentSpec* spec) {
  if (name == "empty") {
    *spec = DocumentSpec{};
    spec->title = "Empty";
    return true;
  }
  if (name == "three shapes") {
    DocumentSpec s;
    s.title = "Three shapes";
    ArtSpec blob = Blob({{100, 80}, {220, 60}, {260, 160}, {180, 250}, {80, 200}}, {220, 30, 30});
    blob.name = "red blob";
    ArtSpec rect = Rectangle(320, 80, 520, 240, {30, 160, 60});
    rect.name = "green rectangle";
    ArtSpec tri = Polygon({{300, 600}, {420, 380}, {540, 600}}, {30, 60, 200});
    tri.name = "blue triangle";
    s.art = {blob, rect, tri};
    *spec = s;
    return true;
  }
  return false;
}

// Kept by hand: a drawing added to SampleDrawing must be added here too.
std::vector<std::string> SampleDrawingNames() { return {"three shapes", "empty"}; }

// ---- JSON -------------------------------------------------------------------

namespace {

using nlohmann::json;

json PointJson(const emf::Point& p) { return json::array({p.x, p.y}); }
json ColourJson(const emf::Colour& c) { return json::array({c.r, c.g, c.b}); }

// The point is written before the finite check, so it may hold new values even when the answer is
// false.
bool ReadPoint(const json& j, emf::Point* p) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  p->x = j[0].get<double>();
  p->y = j[1].get<double>();
  return std::isfinite(p->x) && std::isfinite(p->y);
}

// Channels must be JSON integers from 0 to 255, so 30.0 is refused. The colour is set only after
// all three pass.
bool ReadColour(const json& j, emf::Colour* c) {
  if (!j.is_array() || j.size() != 3) return false;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number_integer()) return false;
    v[i] = j[i].get<int>();
    if (v[i] < 0 || v[i] > 255) return false;
  }
  *c = emf::Colour{static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2])};
  return true;
}

// Null for a type without a name; ToJson then writes the bare number, which ReadType accepts, so
// such types survive a round trip.
const char* TypeName(std::int16_t type) {
  switch (type) {
    case sdk::art_type::kGroup: return "group";
    case sdk::art_type::kPath: return "path";
    case sdk::art_type::kCompoundPath: return "compound path";
    case sdk::art_type::kText: return "text";
  }
  return nullptr;
}

bool ReadType(const json& j, std::int16_t* type) {
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    // Checked before narrowing: 40000 would otherwise turn into -25536.
    if (v < INT16_MIN || v > INT16_MAX) return false;
    *type = static_cast<std::int16_t>(v);
    return true;
  }
  if (!j.is_string()) return false;
  // Each type listed must have a name in TypeName, because comparing a string with null is
  // undefined.
  for (std::int16_t t : {sdk::art_type::kGroup, sdk::art_type::kPath, sdk::art_type::kCompoundPath,
                         sdk::art_type::kText})
    if (j.get<std::string>() == TypeName(t)) {
      *type = t;
      return true;
    }
  return false;
}

// Each refusal uses the comma operator to set the error text and then return false. The artwork
// may be partly filled by then.
bool ReadArt(const json& j, ArtSpec* art, std::string* error) {
  if (!j.is_object()) return *error = "an artwork is not an object", false;
  if (j.contains("type") && !ReadType(j["type"], &art->type)) return *error = "unknown art type", false;
  art->name = j.value("name", std::string());
  art->selected = j.value("selected", false);
  emf::PathArt& p = art->path;
  p.closed = j.value("closed", true);
  // A missing fill and an explicit null both mean unfilled; ToJson writes null for that case.
  // Stroke works the same way.
  p.filled = j.contains("fill") && !j["fill"].is_null();
  if (p.filled && !ReadColour(j["fill"], &p.fill)) return *error = "fill is not [r, g, b]", false;
  p.stroked = j.contains("stroke") && !j["stroke"].is_null();
  if (p.stroked && !ReadColour(j["stroke"], &p.stroke)) return *error = "stroke is not [r, g, b]", false;
  if (j.contains("strokeWidth")) {
    // Written as a negated >= so that NaN is refused as well.
    if (!j["strokeWidth"].is_number() || !(j["strokeWidth"].get<double>() >= 0))
      return *error = "strokeWidth is not a number >= 0", false;
    p.strokeWidth = j["strokeWidth"].get<double>();
  }
  // value() returns a new object, and binding it to a const reference keeps it alive to the end of
  // the function. A missing list reads as empty.
  const json& anchors = j.value("anchors", json::array());
  if (!anchors.is_array()) return *error = "anchors is not a list", false;
  for (const json& a : anchors) {
    emf::Anchor anchor;
    if (a.is_array()) {
      if (!ReadPoint(a, &anchor.p)) return *error = "an anchor is not [x, y]", false;
      anchor.in = anchor.out = anchor.p;
    } else if (a.is_object() && a.contains("p")) {
      if (!ReadPoint(a["p"], &anchor.p)) return *error = "an anchor's p is not [x, y]", false;
      // Set before the optional handles are read, so one that is left out stays on the point and
      // that side has no curve.
      anchor.in = anchor.out = anchor.p;
      if (a.contains("in") && !ReadPoint(a["in"], &anchor.in)) return *error = "an anchor's in is not [x, y]", false;
      if (a.contains("out") && !ReadPoint(a["out"], &anchor.out))
        return *error = "an anchor's out is not [x, y]", false;
    } else {
      return *error = "an anchor is neither [x, y] nor {p, in, out}", false;
    }
    p.anchors.push_back(anchor);
  }
  return true;
}

}  // namespace

json ToJson(const DocumentSpec& spec) {
  json art = json::array();
  for (const ArtSpec& a : spec.art) {
    json anchors = json::array();
    for (const emf::Anchor& an : a.path.anchors)
      anchors.push_back({{"p", PointJson(an.p)}, {"in", PointJson(an.in)}, {"out", PointJson(an.out)}});
    json j = {{"name", a.name}, {"selected", a.selected}, {"closed", a.path.closed}, {"anchors", anchors}};
    if (const char* t = TypeName(a.type)) j["type"] = t;
    else j["type"] = a.type;
    j["fill"] = a.path.filled ? ColourJson(a.path.fill) : json(nullptr);
    j["stroke"] = a.path.stroked ? ColourJson(a.path.stroke) : json(nullptr);
    j["strokeWidth"] = a.path.strokeWidth;
    art.push_back(j);
  }
  return {{"title", spec.title}, {"width", spec.width}, {"height", spec.height}, {"art", art}};
}

// Works on a local spec and assigns it only at the end, so a refused description leaves the
// caller's spec unchanged. The order matters: the sample comes first, then title and size override
// it, then selection by name sees all the artwork.
bool FromJson(const json& j, DocumentSpec* spec, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!j.is_object()) return *error = "a document is not an object", false;
  DocumentSpec s;
  if (j.contains("sample")) {
    if (!j["sample"].is_string() || !SampleDrawing(j["sample"].get<std::string>(), &s))
      return *error = "unknown sample drawing", false;
  }
  if (j.contains("title")) {
    if (!j["title"].is_string()) return *error = "title is not text", false;
    s.title = j["title"].get<std::string>();
  }
  // The first letter of the key picks the field to set, so another key added here would need a
  // different test.
  for (const char* key : {"width", "height"}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_number() || !(j[key].get<double>() > 0)) return *error = std::string(key) + " is not > 0", false;
    (key[0] == 'w' ? s.width : s.height) = j[key].get<float>();
  }
  if (j.contains("art")) {
    if (!j["art"].is_array()) return *error = "art is not a list", false;
    for (const json& a : j["art"]) {
      ArtSpec art;
      if (!ReadArt(a, &art, error)) return false;
      // Added after any sample artwork, not in place of it: "three shapes" plus one entry gives
      // four, with the new one painted last.
      s.art.push_back(art);
    }
  }
  // Names of sample artwork to select, e.g. {"sample": "three shapes", "select": ["green rectangle"]}.
  if (j.contains("select")) {
    if (!j["select"].is_array()) return *error = "select is not a list of names", false;
    for (const json& name : j["select"]) {
      // Only the first artwork with the name is selected when several share it. An entry that is
      // not text matches nothing and is refused below.
      auto it = std::find_if(s.art.begin(), s.art.end(),
                             [&](const ArtSpec& a) { return name.is_string() && a.name == name.get<std::string>(); });
      if (it == s.art.end()) return *error = "select names no artwork", false;
      it->selected = true;
    }
  }
  *spec = s;
  return true;
}

}  // namespace host
