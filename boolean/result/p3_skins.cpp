// The skins of one operand volume (iss310): its edges classed as free, seam or inner edges,
// its faces flooded across the inner edges into skins numbered after those of the volumes
// already done, and, on the last call of a pass, the seam cleaned where a skin meets itself.
//
// Takes the volume's records; writes EdgeSkinTable words 1 to 3, FaceSkinTable words 1 and 2,
// SkinRecord words 3 to 5 and uses the SkinWorkList as its list of edges.  The cleaning
// changes twins and equivalence rings of the work data base, which stay for later phases.

#include <cstdlib>

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace p3;

constexpr I4 kStepList = 1;
constexpr I4 kStepRing = 3;
constexpr I4 kBrokenRing = 462;
constexpr I4 kListRefused = 1;
constexpr I4 kPositionable = 2;  // DOM flag of a domain that can be positioned against

I4 classOf(I4 a) {
  const AreRecord& e = wb::are(a);
  const I4 twin = e.I4AJUM;
  if (!liveEdge(twin) || wb::are(twin).I4AS1 == -1) return kFreeEdge;
  bool seam = false;
  forEachRingEdge(a, [&](I4 x) {
    if (wb::are(x).I4AJUM > 0) seam = true;
    return !seam;
  });
  return seam ? kSeamEdge : kInnerEdge;
}

// The edges of a face loop by loop; false when a loop's ring is broken (a next edge of 0 or
// out of range, or a ring longer than ARE).
template <class Visit>
bool faceEdges(I4 face, Visit&& visit) {
  const I4 nLoo = wb::looTable().NBX, nAre = wb::areTable().NBX;
  I4 loop = wb::fac(face).I4FLPR;
  for (I4 loops = 0; loop > 0; ++loops) {
    if (loop > nLoo || loops >= nLoo) return false;
    const I4 first = wb::loo(loop).I4LAPR;
    if (first < 1 || first > nAre) return false;
    for (I4 edge = first, steps = 0;; ++steps) {
      if (steps >= nAre) return false;
      visit(edge);
      const I4 next = wb::are(edge).I4ASUI;
      if (next == first) break;
      if (next < 1 || next > nAre) return false;
      edge = next;
    }
    loop = wb::loo(loop).I4LSUI;
  }
  return true;
}

class SkinBuilder {
 public:
  SkinBuilder(WorkAreaBlock& block, I4 side, I4 volume, I4& skinCount)
      : t_(block), side_(side), volume_(volume), skins_(skinCount) {}

  // 0, or the step of a failure with its IER.
  I4 run(I4& ier) {
    I4 edges = 0;
    const FixedTables before(t_);  // the walk takes no table
    bt::walkVolumeEdges(volume_, false, [&](I4 a) {
      before.edge(a).cls = classOf(a);
      ++edges;
      return true;
    });
    if (!growWorkList(t_.block(), edges + 1)) {
      ier = kListRefused;
      return kStepList;
    }
    // From here on no table is taken or grown.
    const FixedTables f(t_);
    const I4 nDom = wb::domTable().NBX, nFac = wb::facTable().NBX;
    I4 sign = 1;
    I4 d = wb::vol(volume_).I4VPR;
    for (I4 steps = 0; d >= 1 && d <= nDom && steps < nDom; ++steps, d = wb::dom(d).I4DSUI, sign = -1) {
      I4 face = wb::dom(d).I4DFPR;
      if (face < 1) {
        trace::failure(-1, "I4DFPR=0;");
        continue;
      }
      for (I4 faces = 0; face >= 1 && face <= nFac && faces < nFac; ++faces, face = wb::fac(face).I4FSUI) {
        // a face flooded into a skin had every edge of its loops walked and given that skin
        if (f.face(face).skin != 0) continue;
        bool broken = false;
        const bool whole = faceEdges(face, [&](I4 a) {
          if (!broken && f.edge(a).skin == 0 && !seed(f, a, sign)) broken = true;
        });
        if (!whole || broken) {
          ier = kBrokenRing;
          return kStepRing;
        }
      }
    }
    return 0;
  }

 private:
  // A new skin from edge a, flooded across the inner edges; false on a broken ring.
  bool seed(const FixedTables& t, I4 a, I4 sign) {
    const I4 n = ++skins_;
    const I4 face = wb::are(a).I4ANF;
    Skin& s = t.skin(n);
    s.side = sign * std::abs(side_);
    s.firstFace = face;
    s.firstEdge = 0;
    t.face(face).skin = n;
    I4 listed = 0, lastFace = face, lastEdge = 0;
    auto list = [&](I4 x) {
      if (listed >= t.workRoom()) return false;
      t.edge(x).skin = n;
      t.work(++listed) = x;
      return true;
    };
    bool ok = true;
    if (!faceEdges(face, [&](I4 x) { ok = ok && list(x); }) || !ok) return false;
    for (I4 i = 1; i <= listed; ++i) {
      const I4 x = t.work(i);
      EdgeSkin& ex = t.edge(x);
      if (ex.cls == kInnerEdge) {
        ex.cls = kCrossedEdge;
        const I4 twin = wb::are(x).I4AJUM;
        if (!liveEdge(twin)) continue;
        t.edge(twin).cls = kCrossedEdge;
        const I4 g = wb::are(twin).I4ANF;
        if (!wb::exists(Entity::FAC, g) || t.face(g).skin != 0) continue;
        t.face(g).skin = n;
        t.face(lastFace).next = g;
        lastFace = g;
        if (!faceEdges(g, [&](I4 y) { ok = ok && (t.edge(y).skin != 0 || list(y)); }) || !ok) return false;
      } else if (ex.cls == kFreeEdge || ex.cls == kSeamEdge) {
        if (lastEdge == 0)
          s.firstEdge = x;
        else
          t.edge(lastEdge).next = x;
        lastEdge = x;
      }
    }
    return true;
  }

  Tables t_;
  I4 side_, volume_;
  I4& skins_;
};

// The position of a point inside face f against domain d: +-1, or 0 when it cannot tell.
I4 sideOfFace(WorkAreaBlock& block, I4 f, I4 d) {
  TestPoint p;
  I4 ier = 0;
  if (istppu(f, 0, p.cells[0], p.cells[1], p.parameters[0], p.parameters[1], ier) != 0 || ier != 0) return 0;
  p.fon = faceFon(f);
  p.stage = -2;
  R8 point[3];
  if (evaluate(p, point, nullptr, ier) != 0) return 0;
  I4 result = 0, face = 0, cells[2] = {0, 0};
  R8 fractions[2] = {0.0, 0.0};
  ier = 0;
  const I4 failed = withRayArea(block, [&](WorkAreaDescriptor* area) {
    return istpdo(area, bd::booleanTolerance(), point, d, result, face, cells, fractions, ier);
  });
  if (failed != 0 || ier != 0) return 0;
  return result == 1 || result == -1 ? result : 0;
}

I4 domainOfEdge(I4 e) {
  const I4 f = wb::are(e).I4ANF;
  return wb::exists(Entity::FAC, f) ? wb::fac(f).I4FDOM : 0;
}

// Does t follow e in skin k's boundary-edge chain?
bool follows(const Tables& t, I4 e, I4 x) {
  const I4 n = wb::areTable().NBX;
  I4 y = t.edge(e).next;
  for (I4 steps = 0; y >= 1 && y <= n && steps < n; ++steps, y = t.edge(y).next)
    if (y == x) return true;
  return false;
}

void setAside(const Tables& t, I4 k, I4 e) {
  leaveChain(t, k, e);
  leaveRing(e);
  wb::are(e).I2AZT = -1;
}

// The seam of every skin built so far cleaned where a skin meets itself.
void cleanSeam(WorkAreaBlock& block, I4 skinCount) {
  Tables t(block);
  // Self-twinned seam edges.
  for (I4 k = 1; k <= skinCount; ++k) {
    forEachBoundaryEdge(t, k, [&](I4 e) {
      if (wb::are(e).I2AZT == -1) return true;
      const I4 twin = wb::are(e).I4AJUM;
      if (!liveEdge(twin) || t.edge(twin).skin != k || e >= twin) return true;
      if (wb::are(e).I4ANF < 1 || wb::are(twin).I4ANF < 1) return true;
      I4 degenerate = 1, ier = 0;
      if (istdgn(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, blk::TOL(1), 0, degenerate, ier) != 0 || ier != 0)
        degenerate = 1;
      const I4 d = domainOfEdge(e);
      if (!wb::exists(Entity::DOM, d) || wb::dom(d).kind != kPositionable) return true;
      if (degenerate == 0) {
        forEachRingEdge(e, [&](I4 r) {
          const I4 tr = wb::are(r).I4AJUM;
          if (domainOfEdge(r) == d || !liveEdge(tr)) return true;
          const I4 fr = wb::are(r).I4ANF, ft = wb::are(tr).I4ANF;
          if (fr < 1 || ft < 1) return true;
          const I4 a = sideOfFace(block, fr, d), b = sideOfFace(block, ft, d);
          if (a != 0 && b != 0 && a != b) trace::failure(-tr, "ISS310_BY_PASS_9006;");
          return false;
        });
      }
      if (follows(t, e, twin)) {
        setAside(t, k, e);
        setAside(t, k, twin);
      }
      return true;
    });
  }
  // Skins that touch themselves along a seam.
  for (I4 k = 1; k <= skinCount; ++k) {
    forEachBoundaryEdge(t, k, [&](I4 e) {
      if (wb::are(e).I2AZT == -1 || !hasRing(e)) return true;
      I4 e2 = 0;
      forEachRingEdge(e, [&](I4 x) {
        if (wb::are(x).I4AEQU == x) wb::are(x).I4AEQU = e;
        if (t.edge(x).skin == k && follows(t, e, x)) {
          e2 = x;
          return false;
        }
        return true;
      });
      if (e2 == 0) return true;
      const I4 a = wb::are(e).I4AJUM, b = wb::are(e2).I4AJUM;
      setAside(t, k, e);
      setAside(t, k, e2);
      wb::are(e).I4AJUM = e2;
      wb::are(e2).I4AJUM = e;
      if (liveEdge(a) && liveEdge(b) && a != e2 && b != e) {
        wb::are(a).I4AJUM = b;
        wb::are(b).I4AJUM = a;
        const I4 ka = t.edge(a).skin;
        leaveChain(t, ka, a);
        leaveChain(t, ka, b);
        wb::are(a).I2AZT = -1;
        wb::are(b).I2AZT = -1;
      }
      return true;
    });
  }
}

}  // namespace

extern "C" {

I4 iss310(WorkAreaBlock& block, I side, cI volume, I skinCount, I ier) {
  ier = 0;
  const bool last = side < 0;
  side = std::abs(side);
  I4 step = 0;
  if (!wb::exists(Entity::VOL, volume)) {
    ier = ier::kIndexOutOfRange;
    step = kStepRing;
  } else {
    SkinBuilder builder(block, side, volume, skinCount);
    step = builder.run(ier);
  }
  if (step != 0) {
    trace::failure(trace::stepHundred(step, ier), "ISS310;");
    return 1;
  }
  if (last) cleanSeam(block, skinCount);
  return 0;
}

}  // extern "C"
