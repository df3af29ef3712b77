// Position of a skin against a volume (iss325): test points of the skin from its safest
// places first (iss32c: vertices away from the seam, middles of inner edges, points inside
// faces, points beside edges), a box pre-test per domain (iss327), and the ray test of the
// toolkit (istpdo1) along the support's normal; a strict rule that skips answers on or near
// the volume's boundary, then a lenient one.
//
// Reads the SkinTable, FaceSkinTable and EdgeSkinTable; writes the coincident partner of a
// face (FaceSkinTable word 3); lends the SkinWorkList to the ray test.  Face boxes are cached
// in the XYZ list on first use.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace p3;

constexpr I4 kStageMiddles = -1, kStageInside = -2, kStageBeside = -3, kStageDone = 0;
constexpr I4 kPositionable = 2;
constexpr I4 kUndecided = 99, kNear = 88, kDisagreement = -9999, kCheckingMode = -666;

// iss325 steps
constexpr I4 kStepVertex = 1, kStepIterator = 2, kStepVolume = 3, kStepSurface = 4, kStepRay = 5, kStepNormal = 6;

// The next edge of a face after `edge` (0: its first), through its loops; 0 at the end.
I4 nextFaceEdge(I4 face, I4& loop, I4 edge) {
  I4 next = edge;
  if (isblva(face, loop, next, next) != 0) return 0;
  return next;
}

bool vertexAwayFromSeam(const Tables& t, I4 v) {
  if (t.edge(wb::pnt(v).I4PARE).cls > 0) return false;
  bool away = true;
  bt::walkRing(v, [&](I4 m) {
    if (t.edge(wb::pnt(m).I4PARE).cls > 0) away = false;
    return away;
  });
  return away;
}

// The next point of the current stage in the current face; false when the face has no more.
bool nextInFace(const Tables& t, TestPoint& p) {
  const I4 face = p.face;
  if (p.stage == kStageInside) {
    if (p.edge != 0) return false;
    p.edge = -1;
    I4 ier = 0;
    if (istppu(face, 0, p.cells[0], p.cells[1], p.parameters[0], p.parameters[1], ier) != 0 || ier != 0)
      return false;
    p.fon = faceFon(face);
    return true;
  }
  const I4 nAre = wb::areTable().NBX;
  for (I4 steps = 0; steps <= nAre; ++steps) {
    const I4 x = nextFaceEdge(face, p.loop, p.edge < 0 ? 0 : p.edge);
    if (x < 1 || x > nAre) return false;
    p.edge = x;
    const AreRecord& a = wb::are(x);
    if (p.stage > 0) {
      const I4 next = a.I4ASUI;
      if (t.edge(x).cls != kCrossedEdge || !liveEdge(next) || t.edge(next).cls != kCrossedEdge) continue;
      const I4 v = a.I2ASNS == 1 ? a.I4AEX2 : a.I4AEX1;
      if (!wb::exists(Entity::PNT, v) || !vertexAwayFromSeam(t, v)) continue;
      p.stage = v;
      p.fon = a.I4AS1;
      return true;
    }
    if (p.stage == kStageMiddles) {
      if (t.edge(x).cls != kCrossedEdge) continue;
      std::int8_t tooShort = 0;
      I4 ier = 0;
      const I4 first = liveEdge(x) && wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
      const I4 second = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
      if (isgmpp(a.I4AZM, first, second, 2, -0.5, blk::TOL(1), p.cells, p.parameters, tooShort, ier) != 0 ||
          ier != 0 || (tooShort & 1) != 0)
        continue;
      p.fon = a.I4AS1;
      return true;
    }
    // beside an edge
    I4 ier = 0;
    if (istppu(face, x, p.cells[0], p.cells[1], p.parameters[0], p.parameters[1], ier) != 0 || ier != 0) continue;
    p.fon = faceFon(face);
    return true;
  }
  return false;
}

I4 nextStage(I4 stage) {
  if (stage > 0) return kStageMiddles;
  if (stage == kStageMiddles) return kStageInside;
  if (stage == kStageInside) return kStageBeside;
  return kStageDone;
}

// The body of iss32c.
void nextPoint(const Tables& t, I4 skin, TestPoint& p) {
  const I4 nFac = wb::facTable().NBX;
  for (I4 rounds = 0; p.stage != kStageDone && rounds < 4 * (nFac + 1); ++rounds) {
    if (p.face == 0) {
      p.face = t.skin(skin).firstFace;
      p.loop = 0;
      p.edge = 0;
      if (!wb::exists(Entity::FAC, p.face)) {
        p.stage = kStageDone;
        return;
      }
    }
    if (nextInFace(t, p)) return;
    p.face = t.face(p.face).next;
    p.loop = 0;
    p.edge = 0;
    if (p.face == 0) p.stage = nextStage(p.stage);
  }
  p.stage = kStageDone;
}

// The xyz box of a face, computed and cached when missing.
I4 faceBox(I4 face, XyzRecord& box, I4& ier) {
  VuvBox uv{};
  if (wb::fac(face).I4FXYZ < 1 && istvxy(face, 1, box, uv, ier) != 0) return 1;
  I4 xyz = 0, vuv = 0;
  isglenc(wb::fac(face).I4FXYZ, 0, xyz, vuv, ier);
  if (xyz != 0) std::memcpy(&box, blk::dataWord(xyz), sizeof box);
  return 0;
}

// The box of a domain's faces widened by TOL(1).
I4 domainBox(I4 domain, XyzRecord& box, I4& ier) {
  box = {1e20f, -1e20f, 1e20f, -1e20f, 1e20f, -1e20f};
  const I4 nFac = wb::facTable().NBX;
  I4 f = wb::dom(domain).I4DFPR;
  for (I4 steps = 0; f >= 1 && f <= nFac && steps < nFac; ++steps, f = wb::fac(f).I4FSUI) {
    XyzRecord b{};
    if (faceBox(f, b, ier) != 0) return 1;
    widen(box, b);
  }
  const R4 w = R4(blk::TOL(1));
  box = {box.xmin - w, box.xmax + w, box.ymin - w, box.ymax + w, box.zmin - w, box.zmax + w};
  return 0;
}

bool beyond(const XyzRecord& a, const XyzRecord& b) {
  return a.xmin > b.xmax || a.xmax < b.xmin || a.ymin > b.ymax || a.ymax < b.ymin || a.zmin > b.zmax ||
         a.zmax < b.zmin;
}

class SkinPosition {
 public:
  SkinPosition(WorkAreaBlock& block, I4 skin, I4 volume, bool checking)
      : block_(block), t_(block), skin_(skin), volume_(volume), checking_(checking) {}

  // 0, or the step of a failure (ier set); ier -9999 when the checking mode was contradicted.
  I4 run(I4& result, I4& ier) {
    result = 0;
    const I4 first = wb::vol(volume_).I4VPR;
    if (!wb::exists(Entity::DOM, first) || wb::dom(first).kind != kPositionable) return 0;
    I4 faces = 0;
    forEachSkinFace(t_, skin_, [&](I4) { return ++faces < 2; });
    single_ = faces == 1;
    for (int rule = 0; rule < 2; ++rule) {
      lenient_ = rule == 1;
      metDoubt_ = false;
      TestPoint p;
      I4 beside = 0;  // single-face skins: the edges of the first loop taken so far
      for (;;) {
        bool have = false;
        if (single_ && p.stage == kStageInside) {
          have = besidePoint(p, beside);
          if (!have) break;
        } else {
          I4 e = 0;
          if (iss32c(block_, skin_, p.face, p.loop, p.edge, p.stage, p.fon, p.cells, p.parameters, e) != 0) {
            ier = e;
            return kStepIterator;
          }
          if (p.stage == kStageDone || (!single_ && p.stage == kStageBeside)) break;
          if (single_ && p.stage == kStageInside) continue;
          have = true;
        }
        if (!have) continue;
        bool decided = false;
        if (const I4 step = test(p, result, decided, ier); step != 0 || ier == kDisagreement) return step;
        if (decided) return 0;
      }
      if (lenient_ || !metDoubt_) break;
      result = 0;
    }
    return 0;
  }

 private:
  // The stage -2 of a single-face skin: the points beside the 1st, (k+1)th, (2k+1)th ...
  // edges of its first loop, k a quarter of the loop's edges (at least 1).
  bool besidePoint(TestPoint& p, I4& taken) {
    const I4 face = t_.skin(skin_).firstFace;
    const I4 loop = wb::fac(face).I4FLPR;
    if (!wb::exists(Entity::LOO, loop)) return false;
    const I4 nAre = wb::areTable().NBX;
    const I4 firstEdge = wb::loo(loop).I4LAPR;
    I4 n = 0;
    for (I4 x = firstEdge; liveEdge(x) && n <= nAre;) {
      ++n;
      x = wb::are(x).I4ASUI;
      if (x == firstEdge) break;
    }
    const I4 k = n / 4 > 0 ? n / 4 : 1;
    for (; taken * k < n; ++taken) {
      I4 x = firstEdge;
      for (I4 i = 0; i < taken * k && liveEdge(x); ++i) x = wb::are(x).I4ASUI;
      if (!liveEdge(x)) return false;
      I4 ier = 0;
      if (istppu(face, x, p.cells[0], p.cells[1], p.parameters[0], p.parameters[1], ier) != 0 || ier != 0) continue;
      p.face = face;
      p.edge = x;
      p.fon = faceFon(face);
      p.stage = kStageInside;
      ++taken;
      return true;
    }
    return false;
  }

  // One test point against the domains of the volume.
  I4 test(TestPoint& p, I4& result, bool& decided, I4& ier) {
    R8 point[3], normal[3];
    const bool insideFace = p.stage == kStageInside || p.stage == kStageBeside;
    const I4 testFace = p.face;
    if (const I4 e = evaluate(p, point, normal, ier); e != 0) return e == 1 ? kStepVertex : e == 2 ? kStepSurface : kStepNormal;
    const I4 nDom = wb::domTable().NBX;
    I4 d = wb::vol(volume_).I4VPR;
    for (I4 steps = 0; d >= 1 && d <= nDom && steps < nDom; ++steps, d = wb::dom(d).I4DSUI) {
      const bool firstDomain = d == wb::vol(volume_).I4VPR;
      I4 a = 0, e = 0;
      if (iss327(block_, skin_, point, d, a, e) != 0) {
        ier = e;
        return kStepRay;
      }
      I4 face = 0, cells[2] = {0, 0};
      R8 fractions[2] = {0.0, 0.0};
      if (a == 0) {
        e = checking_ ? kCheckingMode : 0;
        const I4 failed = withRayArea(block_, [&](WorkAreaDescriptor* area) {
          return istpdo1(area, bd::booleanTolerance(), point, normal, d, a, face, cells, fractions, e);
        });
        if (failed != 0 || e != 0) {
          ier = e;
          return kStepRay;
        }
        if (a == kDisagreement) {
          ier = kDisagreement;
          return 0;
        }
      }
      if (a == kUndecided) return 0;
      if (a == 0 || std::abs(a) == kNear) {
        if (!lenient_) {
          metDoubt_ = true;
          return 0;
        }
        if (a == 0) {
          result = 0;
          if (insideFace) return partner(testFace, normal, face, cells, fractions, ier);
          return 0;
        }
        a = a > 0 ? 1 : -1;
      }
      if (a == 1) {
        if (firstDomain) {
          result = 1;
          decided = true;
          return 0;
        }
        continue;
      }
      if (!firstDomain) {
        result = 2;
        decided = true;
        return 0;
      }
    }
    result = -1;
    decided = true;
    return 0;
  }

  // The face a lenient 0 was found on becomes the test face's partner, signed by the
  // relative orientation of their outward normals.
  I4 partner(I4 testFace, const R8* normal, I4 found, const I4* cells, const R8* fractions, I4& ier) {
    if (!wb::exists(Entity::FAC, found)) return 0;
    TestPoint q;
    q.stage = kStageInside;
    q.fon = faceFon(found);
    std::memcpy(q.cells, cells, sizeof q.cells);
    std::memcpy(q.parameters, fractions, sizeof q.parameters);
    R8 point[3], other[3];
    if (const I4 e = evaluate(q, point, other, ier); e != 0) return e == 3 ? kStepNormal : kStepSurface;
    const R8 dot = normal[0] * other[0] + normal[1] * other[1] + normal[2] * other[2];
    const R8 value = dot * wb::fac(testFace).I2FOR * wb::fac(found).I2FOR;
    t_.face(testFace).partner = value > 0 ? found : -found;
    return 0;
  }

  WorkAreaBlock& block_;
  Tables t_;
  I4 skin_, volume_;
  bool checking_;
  bool single_ = false, lenient_ = false, metDoubt_ = false;
};

}  // namespace

const XyzRecord* DomainBoxes::find(I4 domain) const {
  const auto k = std::size_t(domain);
  return domain >= 1 && k < known_.size() && known_[k] ? &boxes_[k] : nullptr;
}

void DomainBoxes::keep(I4 domain, const XyzRecord& box) {
  if (domain < 1 || domain > wb::domTable().NBX) return;
  const auto k = std::size_t(domain);
  if (k >= known_.size()) {
    known_.resize(k + 1, false);
    boxes_.resize(k + 1);
  }
  boxes_[k] = box;
  known_[k] = true;
}

extern "C" {

I4 iss32c(WorkAreaBlock& block, cI skin, I face, I loop, I edge, I stage, I supportFon, I4* cells, R8* parameters,
          I ier) {
  ier = 0;
  Tables t(block);
  TestPoint p;
  p.face = face;
  p.loop = loop;
  p.edge = edge;
  p.stage = stage;
  p.fon = supportFon;
  std::memcpy(p.cells, cells, sizeof p.cells);
  std::memcpy(p.parameters, parameters, sizeof p.parameters);
  nextPoint(t, skin, p);
  face = p.face;
  loop = p.loop;
  edge = p.edge;
  stage = p.stage;
  supportFon = p.fon;
  std::memcpy(cells, p.cells, sizeof p.cells);
  std::memcpy(parameters, p.parameters, sizeof p.parameters);
  return 0;
}

I4 iss327(WorkAreaBlock& block, cI skin, const R8* point, cI domain, I result, I ier) {
  ier = 0;
  result = 0;
  Tables t(block);
  if (!wb::exists(Entity::DOM, domain)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(trace::stepHundred(1, ier), "ISS327;");
    return 1;
  }
  XyzRecord box{};
  DomainBoxes* const kept = DomainBoxes::current();
  if (const XyzRecord* k = kept != nullptr ? kept->find(domain) : nullptr) {
    box = *k;
  } else {
    if (domainBox(domain, box, ier) != 0) {
      trace::failure(trace::stepHundred(1, ier), "ISS327;");
      return 1;
    }
    if (kept != nullptr) kept->keep(domain, box);
  }
  const R4 x = R4(point[0]), y = R4(point[1]), z = R4(point[2]);
  if (x < box.xmin || x > box.xmax || y < box.ymin || y > box.ymax || z < box.zmin || z > box.zmax) {
    result = 1;
    return 0;
  }
  bool failed = false;
  forEachSkinFace(t, skin, [&](I4 g) {
    XyzRecord b{};
    if (faceBox(g, b, ier) != 0) {
      failed = true;
      return false;
    }
    if (beyond(b, box)) result = 1;
    return result == 0;
  });
  if (failed) {
    trace::failure(trace::stepHundred(1, ier), "ISS327;");
    result = 0;
    return 1;
  }
  return 0;
}

I4 iss325(WorkAreaBlock& block, cI skin, cI volume, I result, I ier) {
  const bool checking = ier == kCheckingMode;
  ier = 0;
  result = 0;
  I4 step = 0;
  if (!wb::exists(Entity::VOL, volume)) {
    ier = ier::kIndexOutOfRange;
    step = kStepVolume;
  } else {
    SkinPosition position(block, skin, volume, checking);
    step = position.run(result, ier);
  }
  if (step == 0) return ier == kDisagreement ? 1 : 0;
  trace::failure(trace::stepHundred(step, ier), "ISS325;");
  return 1;
}

}  // extern "C"
