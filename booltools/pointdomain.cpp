// A point against a domain of the work data base by ray casting (istpdo, istpdo1): lines
// through the point in a few directions, the crossings of each with the domain's faces
// counted behind the point; one line against one face (istxpf) and a parameter point
// against a face's uv box (isgptv).

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/faces.h"
#include "booltools/rayfaces.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kUndecided = 99;
constexpr I4 kDisagreement = -9999;
constexpr I4 kAgreementMode = -666;  // IER on entry
constexpr I4 kNear = 88;
constexpr R8 kTiny = 1e-15;
constexpr R8 kShortSquared = 0.25;  // a direction shorter than 0.5 before normalisation
constexpr I4 kCrossingKind = -40;   // 40-byte entries
constexpr I4 kPlane = 4;            // support type
constexpr I4 kUvCurve = 1;          // piece kind: a curve in its support's parameters

// The fixed directions, single-precision constants widened.
constexpr R4 kDirections[4][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.9f}, {1.0f, 2.0f, 3.0f}};
constexpr R8 kReplacement[3] = {3.0, 2.0, 1.0};

R8 dot(const R8* a, const R8* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

RayCrossing& crossing(V area, const WorkAreaDescriptor& table, I4 k) {
  return *reinterpret_cast<RayCrossing*>(static_cast<std::byte*>(area) +
                                         (I8(table.start) + k - 2) * I8(sizeof(RayCrossing)));
}

rec::LineHitRecord lineHit(const I4* descriptor, I4 k) {
  return rec::load<rec::LineHitRecord>(blk::dataWord(I8(descriptor[1]) + I8(rec::LineHitRecord::kWords) * (k - 1)));
}

// The boxes of a face that a line is tested against; a box without a record (a plane's
// support box) is the one istvxy answers.  0, or 1 with the IER.
I4 faceBoxes(I4 face, XyzRecord& xyz, VuvBox& uv, I4& ier) {
  xyz = XyzRecord{};
  uv = VuvBox{};
  if (wb::fac(face).I4FVUV == 0 || wb::fac(face).I4FXYZ == 0)
    if (istvxy(face, 3, xyz, uv, ier) != 0) return 1;
  I4 xyzPosition = 0, uvPosition = 0;
  isglenc(wb::fac(face).I4FXYZ, wb::fac(face).I4FVUV, xyzPosition, uvPosition, ier);
  if (xyzPosition != 0) std::memcpy(&xyz, blk::dataWord(xyzPosition), sizeof xyz);
  if (uvPosition != 0) std::memcpy(&uv, blk::dataWord(uvPosition), sizeof uv);
  return 0;
}

// The direction normalised; one shorter than 0.5 becomes (3, 2, 1) normalised.
void normalised(R8* d) {
  if (devor(d) < kShortSquared) {
    std::memcpy(d, kReplacement, sizeof kReplacement);
    devor(d);
  }
}

// The decision of one ray.
struct Ray {
  bool decided = false;
  I4 parity = 1;  // +1, -1, or 0 on a face
};

// One ray through the point of the domain: 0, or the IER of a failing istxpf.
class RayCaster {
 public:
  // The tables of the rays are the RayFaces' when one lives, else the caster's own.
  RayCaster(WorkAreaDescriptor* area, R8 tolerance, const R8* point, I4 domain)
      : area_(area),
        tolerance_(tolerance),
        point_(point),
        domain_(domain),
        keeper_(bt::RayFaces::current()),
        table_(keeper_ != nullptr ? keeper_->crossings : ownTable_),
        lines_(keeper_ != nullptr ? keeper_->lines : ownLines_) {}
  ~RayCaster() {
    if (ownTable_.handle != 0) detes(ownTable_.handle);
  }

  I4 cast(const R8* direction, Ray& ray, I4& face, I4* cells, R8* fractions) {
    ray = Ray{};
    I4 total = 0;
    bool behind = false, ahead = false;
    R8 tBehind = 0, tAhead = 0;
    I4 sideBehind = 0, sideAhead = 0;
    const I4 nFac = wb::facTable().NBX;
    std::vector<bt::RayFaces::Face>* kept = keeper_ != nullptr ? keeper_->of(domain_) : nullptr;
    const bt::RayFaces::Line line(point_, direction);
    std::size_t index = 0;  // of the face in the kept ones
    I4 f = wb::dom(domain_).I4DFPR;
    for (I4 steps = 0; f >= 1 && f <= nFac && steps < nFac; ++steps, f = wb::fac(f).I4FSUI, ++index) {
      bt::RayFaces::Face* known = nullptr;
      if (kept != nullptr) {
        if (index < kept->size() && (*kept)[index].face == f)
          known = &(*kept)[index];
        else
          kept->resize(index);  // the chain changed here: its faces are kept again as met
      }
      if (known != nullptr && bt::RayFaces::surelyMisses(*known, line)) continue;  // no crossing
      I4 degenerate = 0, boundary = 0, ier = 0;
      if (lines_.cross(area_, point_, direction, f, crossingArea(), table_, degenerate, boundary, known, kept, ier) !=
          0)
        return ier;
      if (degenerate != 0 || boundary != 0) return 0;  // abandoned: the next ray decides
      for (I4 k = 1; k <= table_.count; ++k) {
        const RayCrossing& c = crossing(crossingArea(), table_, k);
        ++total;
        if (std::fabs(c.t) < tolerance_) {
          face = f;
          cells[0] = c.iu;
          cells[1] = c.iv;
          fractions[0] = c.u;
          fractions[1] = c.v;
          ray.decided = true;
          ray.parity = 0;
          return 0;
        }
        if (std::fabs(c.t) < 10 * tolerance_) near_ = true;
        if (c.t < 0) {
          ray.parity = -ray.parity;
          if (!behind || c.t > tBehind) {
            behind = true;
            tBehind = c.t;
            sideBehind = c.side;
          }
        } else if (c.t > 0 && (!ahead || c.t < tAhead)) {
          ahead = true;
          tAhead = c.t;
          sideAhead = c.side;
        }
      }
    }
    if (total % 2 != 0) return 0;
    if (wb::vol(wb::dom(domain_).I4DVO).I4VPR != domain_) {  // a cavity: its faces look inward
      sideBehind = -sideBehind;
      sideAhead = -sideAhead;
    }
    if (ray.parity == 1 && (!behind || sideBehind == 1) && (!ahead || sideAhead == 1))
      ray.decided = true;
    else if (ray.parity == -1 && behind && ahead && sideBehind == -1 && sideAhead == -1)
      ray.decided = true;
    return 0;
  }

  bool near() const { return near_; }

 private:
  static V crossingArea() { return blk::data().base; }

  WorkAreaDescriptor* area_;
  R8 tolerance_;
  const R8* point_;
  I4 domain_;
  bt::RayFaces* keeper_;
  WorkAreaDescriptor ownTable_{};
  bt::FaceLines ownLines_;
  WorkAreaDescriptor& table_;
  bt::FaceLines& lines_;
  bool near_ = false;
};

// The body of istpdo and istpdo1.
I4 pointInDomain(WorkAreaDescriptor* area, R8 tolerance, const R8* point, const R8* callerDirection, I4 domain,
                 I4& result, I4& face, I4* cells, R8* fractions, I4& ier) {
  const bool agreement = ier == kAgreementMode;
  ier = 0;
  result = kUndecided;
  if (!wb::exists(Entity::DOM, domain) || !wb::exists(Entity::VOL, wb::dom(domain).I4DVO)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(2, ier), "ISTPDO;");
    return 1;
  }
  R8 directions[5][3];
  I4 rays = 0;
  if (callerDirection != nullptr) {
    R8* d = directions[rays++];
    std::memcpy(d, callerDirection, 3 * sizeof(R8));
    const bool smallX = std::fabs(d[0]) < kTiny, smallY = std::fabs(d[1]) < kTiny, smallZ = std::fabs(d[2]) < kTiny;
    if (int(smallX) + int(smallY) + int(smallZ) >= 2) d[smallX ? 0 : 1] = R8(0.1f);  // off the axis
  }
  for (const auto& fixed : kDirections) {
    R8* d = directions[rays++];
    for (int k = 0; k < 3; ++k) d[k] = fixed[k];
  }
  RayCaster caster(area, tolerance, point, domain);
  I4 agreed = 0;  // the first decided non-zero answer of the agreement mode
  bool anyDecided = false;
  I4 last = 0;
  for (I4 r = 0; r < rays; ++r) {
    normalised(directions[r]);
    Ray ray;
    if (const I4 e = caster.cast(directions[r], ray, face, cells, fractions); e != 0) {
      ier = e;
      result = kUndecided;
      trace::failure(trace::stepHundred(1, ier), "ISTPDO;");
      return 1;
    }
    if (!ray.decided) continue;
    anyDecided = true;
    last = ray.parity;
    if (!agreement) break;
    if (ray.parity != 0) {
      if (agreed == 0) {
        agreed = ray.parity;
      } else if (ray.parity != agreed) {
        result = kDisagreement;
        return 0;
      }
    }
  }
  // In the agreement mode the last decided ray answers, not a last ray left undecided.
  if (anyDecided) result = caster.near() ? kNear * last : last;
  return 0;
}

// The support element is a plane with its zone 2, as istping's loop test reads it.
bool isPlane(I4 support) {
  I4 pointer = 0, ier = 0, address = 0, length = 0, type = 0, subtype = 0;
  if (giucnz(support, pointer, ier) != 0 || adres1(pointer, 2, address, length) != 0) return false;
  lectyp(pointer, type, subtype);
  return type == kPlane;
}

}  // namespace

namespace bt {

RayFaces::Face RayFaces::make(I4 face, const XyzRecord& xyz, const VuvBox& uv) {
  Face f;
  f.face = face;
  f.xyz = xyz;
  f.uv = uv;
  const R8 lo[3] = {xyz.xmin, xyz.ymin, xyz.zmin}, hi[3] = {xyz.xmax, xyz.ymax, xyz.zmax};
  for (int k = 0; k < 3; ++k) {
    f.centre[k] = 0.5 * (lo[k] + hi[k]);
    f.half[k] = 0.5 * std::fabs(hi[k] - lo[k]);
    f.size += std::fabs(f.centre[k]) + f.half[k];
  }
  return f;
}

RayFaces::Line::Line(const R8* point, const R8* direction) {
  pointSize = 0.0;
  R8 sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    p[k] = point[k];
    d[k] = direction[k];
    magnitude[k] = std::fabs(direction[k]);
    pointSize += std::fabs(point[k]);
    sum += magnitude[k];
  }
  margin = 1e-9 * sum;
}

bool FacePolygons::addEdge(const AreRecord& a, I4& support) {
  const I4 piece = a.I4AZM;
  const IsgLists& l = wb::isgLists;
  if (!wb::listHas(l.ZBL, piece) || wb::zbl(piece).I2ZTYP != kUvCurve) return false;
  const ZblRecord& z = wb::zbl(piece);
  if (support != 0 && z.IZFON != support) return false;  // the loop on one support
  support = z.IZFON;
  const I4 first = wb::pnt(a.I4AEX1).I4PEXT, second = wb::pnt(a.I4AEX2).I4PEXT;
  if (!wb::listHas(l.EXT, first) || !wb::listHas(l.EXT, second)) return false;
  const ExtRecord& s = wb::ext(first);
  const ExtRecord& e = wb::ext(second);
  // one arc, run from the first end to the second: the stretch the edge's curve reader gives
  if (s.I4ENZ != piece || e.I4ENZ != piece || s.I2EARC != 1 || e.I2EARC != 1 || !(s.EWPARM < e.EWPARM)) return false;
  const std::byte* curve = wb::curveRecord(z);
  if (rec::load<rec::CurveHead>(curve).arcs != 1) return false;
  const I4 w = rec::arcWord(curve, 1);
  if (w == 0) return false;
  const std::byte* arc = rec::word(curve, w);
  const auto head = rec::load<rec::UvArc>(arc);
  if (head.header.order != 2 || head.header.length < rec::UvArc::words(2) || head.iu != 1 || head.iv != 1)
    return false;
  const R8 u0 = rec::f64w(arc, rec::UvArc::uWord(1)), u1 = rec::f64w(arc, rec::UvArc::uWord(2));
  const R8 v0 = rec::f64w(arc, rec::UvArc::vWord(2, 1)), v1 = rec::f64w(arc, rec::UvArc::vWord(2, 2));
  const R8 t[2] = {s.EWPARM, e.EWPARM};
  const bool backwards = a.I2ASNS == -1;
  for (int k = 0; k < 2; ++k) {
    const R8 at = t[backwards ? 1 - k : k];
    const R8 u = at == 0 ? u0 : at == 1 ? u0 + u1 : u0 + at * u1, v = at == 0 ? v0 : at == 1 ? v0 + v1 : v0 + at * v1;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    const std::size_t n = corners_.size();
    if (n >= first_ + 2 && corners_[n - 2] == u && corners_[n - 1] == v) continue;  // the last corner again
    corners_.push_back(u);
    corners_.push_back(v);
  }
  return true;
}

bool FacePolygons::read(I4 face) {
  state_ = State::Other;
  corners_.clear();
  counts_.clear();
  corners_.reserve(32);  // a face of a few loops of a few edges at one taking
  if (!wb::exists(Entity::FAC, face)) return false;
  const I4 nLoo = wb::looTable().NBX, nAre = wb::areTable().NBX;
  I4 loop = wb::fac(face).I4FLPR;
  if (loop < 1) return false;
  I4 plane = 0;  // the support found to be a plane (the loops' edges', and so their last edge's)
  for (I4 k = 1; loop > 0; ++k) {
    if (loop > nLoo || k > nLoo) return false;
    first_ = corners_.size();
    I4 n = 0, support = 0;
    const I4 first = wb::loo(loop).I4LAPR;
    // the loop's edges as istping walks them, from its first until it comes back or ends
    for (I4 e = first; e >= 1 && (n == 0 || e != first); ++n) {
      if (e > nAre || n >= nAre) return false;
      const AreRecord& a = wb::are(e);
      if (!wb::exists(Entity::PNT, a.I4AEX1) || !wb::exists(Entity::PNT, a.I4AEX2) || !addEdge(a, support))
        return false;
      if (support != plane && !isPlane(support)) return false;  // known at the loop's first edge
      plane = support;
      e = a.I4ASUI;
    }
    if (n == 0) return false;
    std::size_t corners = (corners_.size() - first_) / 2;
    // the last corner the first again: the polygon closes by itself
    if (corners > 1 && corners_[first_] == corners_[corners_.size() - 2] &&
        corners_[first_ + 1] == corners_[corners_.size() - 1]) {
      corners_.resize(corners_.size() - 2);
      --corners;
    }
    counts_.push_back(I4(corners));
    loop = wb::loo(loop).I4LSUI;
  }
  state_ = State::Polygons;
  return true;
}

I4 FacePolygons::place(R8 u, R8 v) const {
  if (state_ != State::Polygons) return 0;
  const R8 at[2] = {u, v};
  const R8 margin = 2 * blk::TOL(2) + 1e-9 * (std::fabs(u) + std::fabs(v));
  std::size_t from = 0;
  I4 answer = 1;
  for (std::size_t k = 0; k < counts_.size(); ++k) {
    I4 found[2] = {0, 0};
    const I4 side = kpolpt(at, corners_.data() + from, 2, 2, counts_[k], found, margin);
    if (side == 0) return 0;  // near a side: istping's own walk decides
    from += 2 * std::size_t(counts_[k]);
    const bool enclosed = found[0] != 0;
    if (k == 0 && !enclosed) return 1;  // outside the outer loop
    if (k == 0) answer = -1;
    else if (enclosed) return 1;  // in a hole
  }
  return answer;
}

I4 FaceLines::cross(WorkAreaDescriptor* area, const R8* point, const R8* direction, I4 face, V crossingArea,
                    WorkAreaDescriptor& crossings, I4& degenerate, I4& boundary, RayFaces::Face* known,
                    std::vector<RayFaces::Face>* keep, I4& ier) {
  ier = 0;
  degenerate = boundary = 0;
  crossings.count = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stageThousand(stage, ier), "ISTXPF;");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(6);
  }
  XyzRecord xyz{};
  VuvBox uv{};
  if (known != nullptr) {
    xyz = known->xyz;
    uv = known->uv;
  } else {
    if (faceBoxes(face, xyz, uv, ier) != 0) return failed(6);
    if (keep != nullptr) {
      keep->push_back(RayFaces::make(face, xyz, uv));
      known = &keep->back();
    }
  }
  I4 meets = 0;
  isglnv(point, direction, &xyz, meets, ier);
  if (ier != 0) return failed(4);
  if (meets == 0) return 0;

  if (isgxlf(point, direction, bt::faceSupport(face), blk::data().base, descriptor_, degenerate, ier) != 0)
    return failed(1);
  if (degenerate == 1) return 0;
  // The hits in the face's uv box and in the face, with their answers, in isgxlf's order.
  const I4 n = descriptor_[3];
  kept_.clear();
  // the face's polygons, kept with the face or read for this call
  FacePolygons& polygons = known != nullptr ? known->polygons : polygons_;
  if (known == nullptr) polygons_.forget();
  for (I4 k = 1; k <= n; ++k) {
    const rec::LineHitRecord h = lineHit(descriptor_, k);
    const I4 cells[2] = {h.iu, h.iv};
    const R8 fractions[2] = {h.u, h.v};
    I4 inBox = 0;
    if (isgptv(cells, fractions, uv, inBox, ier) != 0) return failed(5);
    if (inBox > 0) continue;
    I4 r = 0;
    if (h.iu == 1 && h.iv == 1) {
      if (polygons.state() == FacePolygons::State::Unread) polygons.read(face);
      r = polygons.place(h.u, h.v);
    }
    if (r == 0 && istping(-1, face, r, cells, fractions, area, ier) != 0) return failed(2);
    if (r <= 0) kept_.emplace_back(k, r);
  }
  const I4 count = I4(kept_.size());
  if (count > 0 && (crossings.handle == 0 || count > crossings.capacity)) {
    I4 start = crossings.start, handle = crossings.handle;
    if (altes(crossingArea, kCrossingKind, count, start, handle) != 0) {
      ier = ier::kAllocationRefused;
      return failed(3);
    }
    crossings.start = start;
    crossings.handle = handle;
    crossings.capacity = count;
  }
  for (I4 i = 1; i <= count; ++i) {
    const auto [k, r] = kept_[std::size_t(i - 1)];
    const rec::LineHitRecord h = lineHit(descriptor_, k);
    const I4 side = dot(direction, h.normal) * wb::fac(face).I2FOR * h.t > 0 ? -1 : 1;
    crossing(crossingArea, crossings, i) = RayCrossing{h.iu, h.iv, h.u, h.v, h.t, r == 0 ? 1 : 0, side};
    if (r == 0) boundary = 1;
  }
  crossings.count = count;
  return 0;
}

I4 FaceLines::cross(WorkAreaDescriptor* area, const R8* point, const R8* direction, I4 face, V crossingArea,
                    WorkAreaDescriptor& crossings, I4& degenerate, I4& boundary, I4& ier) {
  return cross(area, point, direction, face, crossingArea, crossings, degenerate, boundary, nullptr, nullptr, ier);
}

FaceLines::~FaceLines() {
  if (descriptor_[0] != 0) detes(descriptor_[0]);
}

RayFaces::~RayFaces() {
  if (crossings.handle != 0) detes(crossings.handle);
}

std::vector<RayFaces::Face>* RayFaces::of(I4 domain) {
  if (!wb::exists(Entity::DOM, domain)) return nullptr;
  const auto k = std::size_t(domain);
  if (k >= byDomain_.size()) byDomain_.resize(k + 1);
  return &byDomain_[k];
}

}  // namespace bt

extern "C" {

I4 isgptv(const I4* cells, const R8* fractions, const VuvBox& box, I answer, I ier) {
  ier = 0;
  const R8 u = cells[0] + fractions[0], v = cells[1] + fractions[1];
  const bool inside = u >= box.I2VUMN + box.VUMIN && u <= box.I2VUMX + box.VUMAX && v >= box.I2VVMN + box.VVMIN &&
                      v <= box.I2VVMX + box.VVMAX;
  answer = inside ? -1 : 1;
  return 0;
}

I4 istxpf(WorkAreaDescriptor* area, const R8* point, const R8* direction, cI face, V crossingArea,
          WorkAreaDescriptor& crossings, I degenerate, I boundary, I ier) {
  bt::FaceLines lines;
  return lines.cross(area, point, direction, face, crossingArea, crossings, degenerate, boundary, ier);
}

I4 istpdo(WorkAreaDescriptor* area, cR tolerance, const R8* point, cI domain, I result, I face, I4* cells,
          R8* fractions, I ier) {
  return pointInDomain(area, tolerance, point, nullptr, domain, result, face, cells, fractions, ier);
}

I4 istpdo1(WorkAreaDescriptor* area, cR tolerance, const R8* point, const R8* direction, cI domain, I result, I face,
           I4* cells, R8* fractions, I ier) {
  return pointInDomain(area, tolerance, point, direction, domain, result, face, cells, fractions, ier);
}

}  // extern "C"
