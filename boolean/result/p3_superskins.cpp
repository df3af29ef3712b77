// Super skins (iss336): the kept skins joined into closed shells, two kept skins belonging
// together when they meet at a seam edge, the seam edges by which they meet paired through
// IAZT (the edge each will have as twin in the result).  iss32b is the neighbour search
// across an edge that the whole phase uses: through the twin, or along the equivalence ring
// for the edge of another volume running the other way (or the same way, or any).
//
// Writes SkinRecord words 1, 2 and 8, the SuperSkinTable, IAZT and I2AZT (0 free, 1 boundary
// of a skin being gathered, -2 examined without partner, -1 paired).

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

using namespace p3;

constexpr I4 kTwinMode = 1, kHookedTwinMode = 2;
constexpr I4 kStopAtFirst = 10;

struct Neighbour {
  I4 skin = 0, edge = 0;
};

class Gathering {
 public:
  Gathering(WorkAreaBlock& block, const KeepTable& k, I4& superCount, I4 skins)
      : block_(block), t_(block), k_(k), superCount_(superCount), skins_(skins) {}

  // 0, or the step of a failure with its IER.
  I4 run(I4& ier) {
    superCount_ = 0;
    for (I4 i = 1; i <= skins_; ++i) {
      Skin& s = t_.skin(i);
      s.superSkin = s.nextInSuper = s.flag = 0;
      forEachBoundaryEdge(t_, i, [](I4 e) {
        wb::are(e).I2AZT = 0;
        return true;
      });
    }
    if (!growWorkList(block_, skins_)) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    for (int sweep = 1; sweep <= 2; ++sweep)
      for (I4 i = 1; i <= skins_; ++i) {
        const Skin& s = t_.skin(i);
        if ((sweep == 1 && s.state >= kPaired) || s.superSkin != 0 || s.flag != 0) continue;
        const bool undecidedTool =
            k_.w2 == 0 && k_.w3 != 0 && operandOf(s) == 2 && s.keep == 0 && s.firstEdge == 0;
        if (s.keep <= 0 && !undecidedTool) continue;
        if (const I4 step = gather(i, ier); step != 0) return step;
      }
    return 0;
  }

 private:
  I4 gather(I4 seed, I4& ier) {
    const I4 n = ++superCount_;
    t_.super(n) = SuperSkin{seed, 0};
    t_.skin(seed).flag = 1;
    t_.work(1) = seed;
    listed_ = 1;
    forEachBoundaryEdge(t_, seed, [](I4 e) {
      wb::are(e).I2AZT = 1;
      return true;
    });
    I4 previous = 0;
    for (I4 q = 1; q <= listed_; ++q) {
      const I4 s = t_.work(q);
      if (t_.skin(s).flag != 1) continue;
      Skin& member = t_.skin(s);
      member.superSkin = n;
      member.nextInSuper = 0;
      if (previous != 0) t_.skin(previous).nextInSuper = s;
      previous = s;
      member.flag = -1;
      seen_.member = 0;
      I4 step = 0;
      bool withdrawn = false;
      forEachBoundaryEdge(t_, s, [&](I4 e) {
        if (wb::are(e).I2AZT < 0) return true;
        if (k_.w1 != 0 && k_.w2 != 0) {
          Census c;
          if (const I4 e2 = census(t_, 2, e, c); e2 != 0) {
            ier = e2;
            step = 4;
            return false;
          }
          if (c.p() != 2 && c.p() != 4) {
            trace::failure(e, "ARETE KO;");
            trace::failure(c.code(), "VOIS +-0;");
            if (t_.edge(e).next == 0 && s == seed) {
              withdraw(n, seed);
              withdrawn = true;
              return false;
            }
          }
        }
        wb::are(e).I2AZT = -2;
        Neighbour p;
        if ((step = partner(s, e, p, ier)) != 0) return false;
        if (p.skin > 0 && liveEdge(p.edge)) join(n, s, e, p);
        return true;
      });
      if (step != 0) return step;
      if (withdrawn) return 0;
    }
    return 0;
  }

  // The seed's super skin taken back: the skins queued for it are free again, and the
  // pairings made with the seed's edges undone.
  void withdraw(I4 n, I4 seed) {
    --superCount_;
    t_.super(n).firstSkin = 0;
    t_.skin(seed).superSkin = 0;
    t_.skin(seed).flag = -1;
    for (I4 q = 2; q <= listed_; ++q) {
      Skin& s = t_.skin(t_.work(q));
      if (s.flag == 1) s.flag = 0;
      if (s.superSkin == n) s.superSkin = 0;
    }
    forEachBoundaryEdge(t_, seed, [](I4 e) {
      const I4 p = wb::are(e).IAZT;
      if (liveEdge(p) && wb::are(p).IAZT == e) {
        wb::are(p).IAZT = 0;
        wb::are(p).I2AZT = 0;
      }
      wb::are(e).IAZT = 0;
      return true;
    });
    listed_ = 0;
  }

  I4 search(I4 mode, I4 factor, I4 s, I4 e, Neighbour& p, I4& ier) {
    I4 e2 = 0;
    const I4 failed = iss32b(block_, mode, factor, s, e, p.skin, p.edge, e2);
    ier = e2;
    return failed;
  }

  I4 partner(I4 s, I4 e, Neighbour& p, I4& ier) {
    const I4 ringMode = 3 * k_.w3;
    Neighbour twin, ring;
    if (search(kTwinMode, 1, s, e, twin, ier) != 0) return 2;
    if (k_.w4 == 0 && twin.skin > 0 && (t_.skin(s).state >= kPaired || t_.skin(twin.skin).state >= kPaired)) {
      p = twin;
      return 0;
    }
    if (search(ringMode, 1, s, e, ring, ier) != 0) return 3;
    if (ring.skin > 0) {
      p = ring;
      return 0;
    }
    if (twin.skin > 0) {
      p = twin;
      return 0;
    }
    if (search(ringMode, 0, s, e, ring, ier) != 0) return 6;
    if (ring.skin == -1) {
      ier = ier::kIndexOutOfRange;
      return 7;
    }
    if (ring.skin > 0 && t_.skin(ring.skin).keep == 0) {
      p = ring;
      return 0;
    }
    if (search(kTwinMode, 0, s, e, twin, ier) != 0) return 8;
    if (twin.skin == -1) {
      ier = ier::kIndexOutOfRange;
      return 9;
    }
    if (twin.skin > 0 && t_.skin(twin.skin).keep == 0) p = twin;
    return 0;
  }

  void join(I4 n, I4 s, I4 e, const Neighbour& p) {
    wb::are(e).IAZT = p.edge;
    wb::are(p.edge).IAZT = e;
    wb::are(e).I2AZT = -1;
    wb::are(p.edge).I2AZT = -1;
    Skin& o = t_.skin(p.skin);
    if (o.flag == -1 || o.superSkin == n || listed_ >= t_.workRoom()) return;
    o.superSkin = n;
    o.flag = 1;
    t_.work(++listed_) = p.skin;
    if (seen_.member == s && seen_.super == n) {
      pairWithNew(p.skin);
      return;
    }
    seen_.super = n;
    seen_.member = s;
    seen_.firsts.clear();
    bool sound = true;
    I4 order = 0;
    forEachBoundaryEdge(t_, s, [&](I4 e2) {
      ++order;
      if (t_.edge(e2).skin != s) sound = false;
      if (wb::are(e2).I2AZT < 0 || !hasRing(e2)) return true;
      I4 e3 = 0;
      const std::size_t from = seen_.firsts.size();
      forEachRingEdge(e2, [&](I4 x) {
        const I4 j = t_.edge(x).skin;
        if (j > 0 && t_.skin(j).superSkin == n) e3 = x;
        const auto mine = seen_.firsts.begin() + std::ptrdiff_t(from);
        if (e3 == 0 && j > 0 && j <= t_.skinRoom() &&
            std::none_of(mine, seen_.firsts.end(), [&](const RingFirst& r) { return r.skin == j; }))
          seen_.firsts.push_back(RingFirst{j, order, e2, x});
        return e3 == 0;
      });
      if (e3 == 0) {
        wb::are(e2).I2AZT = 1;
        return true;
      }
      seen_.firsts.resize(from);
      pair(e2, e3);
      return true;
    });
    if (!sound) seen_.member = 0;  // walked afresh at every join
    std::sort(seen_.firsts.begin(), seen_.firsts.end(), [](const RingFirst& a, const RingFirst& b) {
      return a.skin != b.skin ? a.skin < b.skin : a.order < b.order;
    });
  }

  static void pair(I4 e2, I4 e3) {
    wb::are(e2).IAZT = e3;
    wb::are(e3).IAZT = e2;
    wb::are(e2).I2AZT = -1;
    wb::are(e3).I2AZT = -1;
  }

  // A later join of the same member: its boundary edges left unpaired had no ring edge in
  // the super skin, so only the new skin's edges can pair them now, each edge with the
  // first of them along its ring, in the order of the boundary chain.
  void pairWithNew(I4 skin) {
    const auto first = std::lower_bound(seen_.firsts.begin(), seen_.firsts.end(), skin,
                                        [](const RingFirst& r, I4 k) { return r.skin < k; });
    for (auto r = first; r != seen_.firsts.end() && r->skin == skin; ++r)
      if (wb::are(r->edge).I2AZT >= 0) pair(r->edge, r->first);
  }

  WorkAreaBlock& block_;
  Tables t_;
  KeepTable k_;
  I4& superCount_;
  I4 skins_;
  I4 listed_ = 0;
  // The first edge of each skin along the ring of each boundary edge of the member being
  // joined that its first join left unpaired; kept for its later joins.
  struct RingFirst {
    I4 skin, order, edge, first;
  };
  struct Seen {
    I4 super = 0, member = 0;
    std::vector<RingFirst> firsts;  // by skin, then in the order of the chain
  } seen_;
};

}  // namespace

extern "C" {

I4 iss32b(WorkAreaBlock& block, cI mode, cI factor, cI skin, cI edge, I neighbour, I neighbourEdge, I ier) {
  ier = 0;
  neighbour = neighbourEdge = 0;
  Tables t(block);
  I4 m = mode;
  bool first = false;
  if (m >= kStopAtFirst) {
    m -= kStopAtFirst;
    first = true;
  } else if (m <= -kStopAtFirst) {
    m += kStopAtFirst;
    first = true;
  }
  const bool twinMode = m == kTwinMode || m == kHookedTwinMode;
  const bool ringMode = m == 3 || m == -3 || m == 4;
  if (!twinMode && !ringMode) {
    ier = ier::kReadFailed;
    trace::failure(trace::stepHundred(1, ier), "ISS32B;");
    return 1;
  }
  if (!liveEdge(edge) || t.edge(edge).cls == kSetAside) return 0;
  auto qualifies = [&](I4 s) { return factor == 0 || (s > 0 && t.skin(s).keep * factor >= 1); };
  if (twinMode) {
    if (m == kHookedTwinMode && t.edge(edge).cls != kHookedFour) return 0;
    const I4 twin = wb::are(edge).I4AJUM;
    if (!liveEdge(twin) || wb::are(twin).I4AS1 == -1) return 0;
    const I4 s = t.edge(twin).skin;
    if (s < 1 || !(factor == 0 || t.skin(s).keep * factor > 0)) return 0;
    neighbour = s;
    neighbourEdge = twin;
    return 0;
  }
  const I4 own = t.edge(edge).skin > 0 ? operandOf(t.skin(t.edge(edge).skin)) : operandOf(t.skin(skin));
  const I4 volume = faceVolume(wb::are(edge).I4ANF);
  I4 counted = 0;
  I4 failed = 0;
  forEachRingEdge(edge, [&](I4 x) {
    if (passedOver(x)) return true;
    if (faceVolume(wb::are(x).I4ANF) == volume) return true;
    const I4 s = t.edge(x).skin;
    if (s > 0 && operandOf(t.skin(s)) == own) return true;
    bool match = m == 4;
    if (!match) {
      I4 answer = 0, e = 0;
      if (istdfa(2, edge, x, answer, e) != 0 || e != 0) {
        ier = e != 0 ? e : ier::kReadFailed;
        failed = 2;
        return false;
      }
      const I4 v = answer * wb::are(edge).I2ASNS * wb::are(x).I2ASNS;
      match = m == 3 ? v == -1 : v == 1;
    }
    if (!match || !qualifies(s)) return true;
    ++counted;
    neighbour = s;
    neighbourEdge = x;
    return !first;
  });
  if (failed != 0) {
    neighbour = neighbourEdge = 0;
    trace::failure(trace::stepHundred(failed, ier), "ISS32B;");
    return 1;
  }
  if (counted > 1) {
    neighbour = -1;
    neighbourEdge = counted;
  }
  return 0;
}

I4 iss336(WorkAreaBlock& block, const I4* table, I superCount, cI skinCount, const I4*, cI, const I4*, cI, cV,
          I remaining, I ier) {
  ier = 0;
  const KeepTable k{table[0], table[1], table[2], table[3]};
  Gathering g(block, k, superCount, skinCount);
  const I4 step = g.run(ier);
  Tables t(block);
  remaining = 0;
  for (I4 i = 1; i <= skinCount; ++i)
    if (t.skin(i).keep >= 0 && t.skin(i).superSkin == 0) ++remaining;
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS336;");
  return 1;
}

}  // extern "C"
