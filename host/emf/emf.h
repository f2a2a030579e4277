// Enhanced Metafiles: what the host's EMF writer puts on disk, and a reader
// that tells what a file holds. Writing goes through the GDI metafile API
// (gdi32 on Windows, libEMF on Linux), so both builds write real EMF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::emf {

struct Point {
  double x = 0;
  double y = 0;
};

// One anchor of a path: the point and its two Bézier handles. A straight
// segment has handles equal to the anchors it joins.
struct Anchor {
  Point p;
  Point in;   // handle towards the previous anchor
  Point out;  // handle towards the next anchor
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct PathArt {
  std::vector<Anchor> anchors;
  bool closed = true;
  bool filled = true;
  Colour fill;
  bool stroked = false;
  Colour stroke;
  double strokeWidth = 1;
};

struct Bounds {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Writes `art` in document coordinates (points, y growing downwards) as an
// EMF file. False with `error` set on failure.
//
// The file keeps the document's coordinates: one logical unit is 1/kUnitsPerPoint
// of a point, the origin is the document's origin, and the mapping to the
// reference device is anisotropic so that a point measures a point when the
// file is played. The frame is the tight box of the art (strokes included)
// in 0.01 mm, the header's bounds the same box in reference-device pixels. Each painted path is one BEGINPATH..ENDPATH bracket, drawn with
// a solid brush of its fill colour (one brush per filled path, made in art
// order) and a solid pen of its stroke colour and width; a path with neither
// fill nor stroke leaves no ink and is not written. Coordinates that are not
// finite or lie beyond kMaxCoordinate points are refused.
constexpr int kUnitsPerPoint = 100;
constexpr double kMaxCoordinate = 1.0e6;
bool Write(const std::string& path, const std::vector<PathArt>& art, std::string* error);
// The same for art that lives elsewhere (a document's), which it does not copy.
bool Write(const std::string& path, const std::vector<const PathArt*>& art, std::string* error);

// What an EMF file holds, read back through GDI (Windows) or an independent
// record parser (Linux).
struct Size {
  std::int32_t cx = 0, cy = 0;
};
struct Summary {
  std::uint32_t records = 0;     // every record, header and EOF included
  std::uint32_t paths = 0;       // BEGINPATH records
  Bounds bounds;                 // the header's bounds, in device units
  Bounds frame;                  // the header's frame, in 0.01 mm
  Size device;                   // reference device size in pixels ...
  Size millimeters;              // ... and in millimetres
  std::vector<Colour> fills;     // colours of the solid brushes created, in order
};
bool Read(const std::string& path, Summary* summary, std::string* error);

// Converts with emf2svg (a reader nobody here wrote). Native build only; on
// Windows answers false with `error` explaining.
bool ToSvg(const std::string& emfPath, const std::string& svgPath, std::string* error);

}  // namespace host::emf
