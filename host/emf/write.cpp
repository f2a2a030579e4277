// The EMF writer: the same GDI calls on both builds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "host/emf/emf.h"
#include "host/emf/gdi.h"

namespace host::emf {
namespace {

// A point is 1/72 inch and an inch is 2540 hundredths of a millimetre, so this is about 35.28.
constexpr double kHundredthsMmPerPoint = 2540.0 / 72.0;

// `empty` lets the first point set all four sides. Without it the initial zeros would pull the
// origin into every box.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
  void Add(double x, double y) {
    if (empty) {
      left = right = x;
      top = bottom = y;
      empty = false;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// ArtBox and Write both ask this, so a path that is not drawn does not widen the frame either. It
// also guarantees the first anchor that ArtBox and DrawPath read without a check.
bool Painted(const PathArt& a) { return !a.anchors.empty() && (a.filled || a.stroked); }

// One cubic segment per pair of neighbouring anchors, and one back to the
// first anchor when the path is closed (`closing`).
template <typename Fn>
void ForEachSegment(const PathArt& a, Fn fn) {
  const auto& v = a.anchors;
  // Three anchors on a closed path give the segments 0-1, 1-2 and 2-0, the last with `closing`
  // true. A single anchor gives none, closed or not.
  for (std::size_t i = 1; i < v.size(); ++i) fn(v[i - 1].p, v[i - 1].out, v[i].in, v[i].p, false);
  if (a.closed && v.size() > 1) fn(v.back().p, v.back().out, v.front().in, v.front().p, true);
}

double Cubic(double p0, double p1, double p2, double p3, double t) {
  double u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Parameters in (0,1) where one coordinate of the cubic has an extremum.
std::vector<double> Extrema(double p0, double p1, double p2, double p3) {
  // These are the coefficients of the derivative divided by 3: a*t*t + b*t + c. For the values 0,
  // 1, 1, 0 they are a = 0, b = -2 and c = 1, so the one root is t = 0.5, where Cubic gives 0.75.
  double a = p3 - 3 * p2 + 3 * p1 - p0, b = 2 * (p2 - 2 * p1 + p0), c = p1 - p0;
  std::vector<double> roots;
  // With `a` near zero the derivative is linear and dividing by 2a would blow up. If `b` vanishes
  // too, the derivative is constant and there is no turning point to find.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) roots.push_back(-c / b);
  } else {
    double d = b * b - 4 * a * c;
    if (d >= 0) {
      double s = std::sqrt(d);
      roots.push_back((-b + s) / (2 * a));
      roots.push_back((-b - s) / (2 * a));
    }
  }
  // The negated test also drops a NaN, which fails both comparisons. The ends 0 and 1 are not
  // needed, because ArtBox adds the anchors itself.
  roots.erase(std::remove_if(roots.begin(), roots.end(), [](double t) { return !(t > 0 && t < 1); }),
              roots.end());
  return roots;
}

// The tight box of what the art paints, strokes included.
Box ArtBox(const std::vector<const PathArt*>& art) {
  Box box;
  for (const PathArt* each : art) {
    const PathArt& a = *each;
    if (!Painted(a)) continue;
    Box own;
    // Segments add only their end point, so the first anchor goes in separately; for a path of one
    // anchor it is the whole box.
    own.Add(a.anchors.front().p.x, a.anchors.front().p.y);
    ForEachSegment(a, [&](Point p0, Point p1, Point p2, Point p3, bool) {
      own.Add(p3.x, p3.y);
      std::vector<double> ts = Extrema(p0.x, p1.x, p2.x, p3.x);
      std::vector<double> ty = Extrema(p0.y, p1.y, p2.y, p3.y);
      ts.insert(ts.end(), ty.begin(), ty.end());
      // Each root belongs to one coordinate, but the whole point is added. That cannot make the
      // box too large, since the point lies on the curve.
      for (double t : ts) own.Add(Cubic(p0.x, p1.x, p2.x, p3.x, t), Cubic(p0.y, p1.y, p2.y, p3.y, t));
    });
    // Half the stroke lies on either side of the path: with a width of 4, a box from 10 to 20
    // grows to 8 to 22.
    double grow = a.stroked ? a.strokeWidth / 2 : 0;
    box.Add(own.left - grow, own.top - grow);
    box.Add(own.right + grow, own.bottom + grow);
  }
  return box;
}

bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// Write calls this before it creates the file, so refused art leaves nothing on disk. The limit
// also protects the later conversions: 1,000,000 points are 100,000,000 logical units, well inside
// a 32-bit LONG.
bool CheckArt(const std::vector<const PathArt*>& art, std::string* error) {
  for (std::size_t i = 0; i < art.size(); ++i) {
    const auto& a = *art[i];
    bool ok = !a.stroked || (Usable(a.strokeWidth) && a.strokeWidth >= 0);
    for (const auto& k : a.anchors)
      for (double v : {k.p.x, k.p.y, k.in.x, k.in.y, k.out.x, k.out.y}) ok = ok && Usable(v);
    if (!ok) {
      *error = "art " + std::to_string(i) + " has a coordinate or stroke width that is not finite or lies beyond " +
               std::to_string(static_cast<long long>(kMaxCoordinate)) + " points";
      return false;
    }
  }
  return true;
}

// Rounds to the nearest logical unit: 0.126 points become 13 units, not 12.
POINT Logical(Point p) {
  return POINT{static_cast<LONG>(std::lround(p.x * kUnitsPerPoint)), static_cast<LONG>(std::lround(p.y * kUnitsPerPoint))};
}

COLORREF Ref(Colour c) { return RGB(c.r, c.g, c.b); }

// Owner of the metafile being recorded: closes it and lets go of the
// finished handle, whether recording went through or not.
class Recorder {
 public:
  Recorder(const std::string& path, const RECT& frame) {
    // The API expects two strings parted by a null and ended by two; the literal's own terminator
    // supplies the last one.
    static const char kDescription[] = "Fenwarp host\0Artwork\0";
    dc_ = CreateEnhMetaFileA(HDC{}, path.c_str(), &frame, kDescription);
  }
  ~Recorder() { Finish(); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  HDC dc() const { return dc_; }
  // Clears `dc_` before looking at the result, so the destructor does not close the context again
  // after an explicit call. DeleteEnhMetaFile frees only the handle; the file on disk stays.
  bool Finish() {
    if (dc_ == HDC{}) return false;
    HENHMETAFILE done = CloseEnhMetaFile(dc_);
    dc_ = HDC{};
    if (done == HENHMETAFILE{}) return false;
    DeleteEnhMetaFile(done);
    return true;
  }

 private:
  HDC dc_ = HDC{};
};

// Points to device pixels of the reference device through the window and
// viewport extents, reduced so that the products stay in range.
bool MapPoints(HDC dc) {
  // A point covers 25.4/72 mm, and both factors are scaled by ten to stay whole. For a device 480
  // mm and 1920 pixels wide, wx is 34560000 and vx 487680, which reduce to 9000 and 127: 9000
  // units are 90 points, or 31.75 mm, and that is 127 pixels.
  std::int64_t wx = 720LL * kUnitsPerPoint * GetDeviceCaps(dc, HORZSIZE);
  std::int64_t wy = 720LL * kUnitsPerPoint * GetDeviceCaps(dc, VERTSIZE);
  std::int64_t vx = 254LL * GetDeviceCaps(dc, HORZRES);
  std::int64_t vy = 254LL * GetDeviceCaps(dc, VERTRES);
  if (wx <= 0 || wy <= 0 || vx <= 0 || vy <= 0) return false;
  std::int64_t gx = std::gcd(wx, vx), gy = std::gcd(wy, vy);
  wx /= gx, vx /= gx, wy /= gy, vy /= gy;
  // The extents are passed as int, so a ratio that stays too large after the reduction is refused
  // rather than cut off.
  if (std::max({wx, wy, vx, vy}) > INT32_MAX) return false;
  // The mapping mode must come first, because GDI ignores extents set while a fixed mode such as
  // the default is in force.
  return SetMapMode(dc, MM_ANISOTROPIC) != 0 &&
         SetWindowExtEx(dc, static_cast<int>(wx), static_cast<int>(wy), nullptr) &&
         SetViewportExtEx(dc, static_cast<int>(vx), static_cast<int>(vy), nullptr) &&
         SetPolyFillMode(dc, WINDING) != 0;
}

// The header's bounds: the art's box in pixels of the reference device,
// inclusive. GDI keeps these itself, but Wine's metafile driver maps the
// bounds of filled and stroked paths from logical to device units twice, so
// the writer puts the box it knows into the finished file.
bool PutBounds(const std::string& path, const Box& box, double pxPerPointX, double pxPerPointY) {
  // Rounds outwards so that no part of the box is lost: 10.2 to 20.1 pixels become 10 to 21.
  std::int32_t v[4] = {static_cast<std::int32_t>(std::floor(box.left * pxPerPointX)),
                       static_cast<std::int32_t>(std::floor(box.top * pxPerPointY)),
                       static_cast<std::int32_t>(std::ceil(box.right * pxPerPointX)),
                       static_cast<std::int32_t>(std::ceil(box.bottom * pxPerPointY))};
  std::uint8_t bytes[16];
  // Stores the values little-endian on any machine: i / 4 picks the value and i % 4 its byte. The
  // unsigned cast keeps the shift well defined for negative values.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v[i / 4]) >> (8 * (i % 4)));
  // "r+b" changes the file in place, where "wb" would empty it. The bounds start at byte 8, after
  // the type and size of the header record.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return false;
  bool ok = std::fseek(f, 8, SEEK_SET) == 0 && std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
  // fclose stands first so that the file is closed even after a failed write, and an error while
  // flushing still counts.
  return std::fclose(f) == 0 && ok;
}

bool SamePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Expects a path that Painted accepts. The two SelectedObject locals must outlive the fill or
// stroke call at the end, since that call paints with whatever is selected then.
bool DrawPath(HDC dc, const PathArt& a) {
  HGDIOBJ brush = a.filled ? static_cast<HGDIOBJ>(CreateSolidBrush(Ref(a.fill))) : GetStockObject(NULL_BRUSH);
  gdi::SelectedObject selectedBrush(dc, brush, a.filled);
  int width = static_cast<int>(std::lround(a.strokeWidth * kUnitsPerPoint));
  HGDIOBJ pen = a.stroked ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, width, Ref(a.stroke))) : GetStockObject(NULL_PEN);
  gdi::SelectedObject selectedPen(dc, pen, a.stroked);
  if (!selectedBrush.ok() || !selectedPen.ok()) return false;

  POINT start = Logical(a.anchors.front().p);
  bool ok = BeginPath(dc) && MoveToEx(dc, start.x, start.y, nullptr);
  ForEachSegment(a, [&](Point p0, Point p1, Point p2, Point p3, bool closing) {
    if (!ok) return;
    // Both handles lying on their own anchors make the segment straight, so a line record replaces
    // the curve.
    if (SamePoint(p0, p1) && SamePoint(p2, p3)) {
      if (closing) return;  // CloseFigure draws the straight way back
      POINT to = Logical(p3);
      ok = LineTo(dc, to.x, to.y);
    } else {
      POINT curve[3] = {Logical(p1), Logical(p2), Logical(p3)};
      ok = PolyBezierTo(dc, curve, 3);
    }
  });
  // Needed even after a curved way back to the start: it joins the two ends of the stroke, which
  // would otherwise be capped separately.
  if (ok && a.closed) ok = CloseFigure(dc);
  ok = ok && EndPath(dc);
  if (!ok) return false;
  // One call must do both, because FillPath and StrokePath each discard the path they paint.
  if (a.filled && a.stroked) return StrokeAndFillPath(dc);
  return a.filled ? FillPath(dc) : StrokePath(dc);
}

}  // namespace

bool Write(const std::string& path, const std::vector<PathArt>& art, std::string* error) {
  // Collects pointers only; they stay valid because `art` outlives the call.
  std::vector<const PathArt*> each;
  each.reserve(art.size());
  for (const PathArt& a : art) each.push_back(&a);
  return Write(path, each, error);
}

bool Write(const std::string& path, const std::vector<const PathArt*>& art, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (!CheckArt(art, error)) return false;

  // Nothing painted: a one-point frame at the origin keeps the file valid.
  Box box = ArtBox(art);
  // Remembered here because the next line gives `box` a size, and PutBounds must still be skipped
  // when nothing was painted.
  const bool painted = !box.empty;
  if (!painted) box = Box{0, 0, 1, 1, false};
  RECT frame{static_cast<LONG>(std::floor(box.left * kHundredthsMmPerPoint)),
             static_cast<LONG>(std::floor(box.top * kHundredthsMmPerPoint)),
             static_cast<LONG>(std::ceil(box.right * kHundredthsMmPerPoint)),
             static_cast<LONG>(std::ceil(box.bottom * kHundredthsMmPerPoint))};
  // A box without width or height, such as one point at the origin, would give an empty frame;
  // this keeps at least 0.01 mm each way.
  frame.right = std::max(frame.right, frame.left + 1);
  frame.bottom = std::max(frame.bottom, frame.top + 1);

  Recorder recorder(path, frame);
  if (recorder.dc() == HDC{}) {
    *error = "cannot create the EMF file '" + path + "'" + gdi::LastErrorNote();
    return false;
  }
  bool ok = MapPoints(recorder.dc());
  if (!ok) *error = "the reference device refused the point mapping";
  // Taken now because Finish closes the context, while PutBounds needs these figures afterwards.
  const double pxPerPointX = 25.4 / 72 * GetDeviceCaps(recorder.dc(), HORZRES) / GetDeviceCaps(recorder.dc(), HORZSIZE);
  const double pxPerPointY = 25.4 / 72 * GetDeviceCaps(recorder.dc(), VERTRES) / GetDeviceCaps(recorder.dc(), VERTSIZE);
  for (std::size_t i = 0; ok && i < art.size(); ++i) {
    if (!Painted(*art[i])) continue;
    ok = DrawPath(recorder.dc(), *art[i]);
    if (!ok) *error = "GDI refused to record art " + std::to_string(i) + gdi::LastErrorNote();
  }
  // Finish runs after a failed recording too, so that the file is closed before it is removed. The
  // test of `ok` keeps the earlier, more exact message.
  if (!recorder.Finish() && ok) {
    ok = false;
    *error = "cannot finish the EMF file '" + path + "'" + gdi::LastErrorNote();
  }
  // Must follow Finish: closing the metafile writes the header, and would overwrite bounds put
  // there earlier.
  if (ok && painted && !PutBounds(path, box, pxPerPointX, pxPerPointY)) {
    ok = false;
    *error = "cannot complete the header of '" + path + "'";
  }
  if (!ok) std::remove(path.c_str());  // a half-recorded file is no picture
  return ok;
}

}  // namespace host::emf
