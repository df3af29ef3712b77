// Cleaning the cutting edges and boundary edges of a volume (iss115), over the cells of
// its edges and vertices: each face's cutting edges lose their twin rings, then the
// degenerate ones, the later copies in one edge cell and those equivalent to another edge
// of their face go; each boundary edge goes when degenerate, an edge followed by the same
// edge back goes with it (their twins becoming twins of each other), and the equivalences
// that only tie an edge to itself or to its twin are undone.
//
// The volume walk starts again after each deletion that may have cut it; every restart
// follows a deletion, so their number is bounded by the ARE count.

#include <algorithm>
#include <utility>
#include <vector>

#include "boolean/driver/driver.h"
#include "boolean/driver/seam.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace seam;

constexpr const char* kName = "ISS115;";
constexpr I4 kUnchain = -1;
constexpr I4 kStageDelete = 1, kStageDegenerate = 2, kStageTurn = 4, kStageLink = 5;

bool deleted(I4 e) { return !isEdge(e) || wb::are(e).I4ASUI < 0; }

class Cleaner {
 public:
  Cleaner(I4 volume, const I4* edgeCells, const I4* vertexCells, I4 mode, bool verbose)
      : volume_(volume), edgeCells_(edgeCells), vertexCells_(vertexCells), mode_(mode), verbose_(verbose) {}

  // 0, or the failing stage with IER set.
  I4 run(I4& ier) {
    I4 domain = 0, face = 0, loop = 0, cursor = 0, previousFace = 0;
    const I4 bound = wb::areTable().NBX + 1;
    I4 restarts = 0, steps = 0;
    while (restarts <= bound && steps <= 4 * wb::areTable().NBX + 4) {
      I4 next = 0;
      if (isblvo(volume_, domain, face, loop, cursor, next) != 0 || next < 1) return 0;
      ++steps;
      const I4 e = next;
      if (face != previousFace) {
        previousFace = face;
        if (const I4 s = cutting(face, ier); s != 0) return s;
      }
      Go go{};
      if (const I4 s = boundary(e, go, ier); s != 0) return s;
      if (go.restart) {
        cursor = 0;
        ++restarts;
        steps = 0;
      } else {
        cursor = go.at;
        if (go.at != e && isEdge(go.at)) {
          face = wb::are(go.at).I4ANF;
          loop = wb::are(go.at).I4ANL;
        }
      }
    }
    return 0;
  }

 private:
  struct Go {
    bool restart = false;
    I4 at = 0;
  };

  I4 edgeCell(I4 e) const { return edgeCells_[e - 1]; }
  I4 vertexCell(I4 p) const { return isPoint(p) ? vertexCells_[p - 1] : -p; }
  bool endsInOneCell(I4 e) const {
    const AreRecord& a = wb::are(e);
    return isPoint(a.I4AEX1) && isPoint(a.I4AEX2) && vertexCell(a.I4AEX1) == vertexCell(a.I4AEX2);
  }
  bool linkInRange(I4 x) const { return x >= 0 && x <= wb::areTable().NBX; }

  void say(const char* text, I4 a, I4 b = 0) const {
    if (!verbose_) return;
    if (b == 0)
      rt::writeFree(kOut, {text, a});
    else
      rt::writeFree(kOut, {text, a, b});
  }

  // Step 1: the cutting edges of face f.
  I4 cutting(I4 f, I4& ier) {
    cells_.clear();
    if (!isFace(f)) return 0;
    const I4 l = wb::fac(f).I4FCOU;
    if (!isLoop(l)) return 0;
    I4 c = wb::loo(l).I4LAPR;
    for (I4 steps = 0; c != 0 && steps <= 2 * wb::areTable().NBX + 2; ++steps) {
      if (!linkInRange(c) || c == 0) {
        ier = ier::kIndexOutOfRange;
        return kStageLink;
      }
      if (deleted(c)) return 0;
      const I4 next = wb::are(c).I4ASUI;
      dissolveTwins(c);
      if (endsInOneCell(c)) {
        I4 degenerate = 0;
        if (istdgn(c, wb::are(c).I4AEX1, wb::are(c).I4AEX2, blk::TOL(1), 1, degenerate, ier) != 0)
          return kStageDegenerate;
        if (degenerate != 0) {
          say(" ISS115 EFFACEMENT COUPANTE DEGENEREE", c);
          c = next != 0 && deleted(next) ? head(f, l) : next;
          continue;
        }
      }
      if (const I4 s = doubles(c, ier); s != 0) return s;
      if (const I4 s = sameFace(f, l, c, ier); s != 0) return s;
      if (!deleted(c) && wb::are(c).I4ANF == f) {
        c = wb::are(c).I4ASUI;
      } else if (next == 0 || !deleted(next)) {
        c = next;
      } else {
        c = head(f, l);
      }
    }
    return 0;
  }

  // The first cutting edge of f while l is still its loop of cutting edges.
  static I4 head(I4 f, I4 l) { return isLoop(l) && wb::fac(f).I4FCOU == l ? wb::loo(l).I4LAPR : 0; }

  // Step 1.1: c's twin ring dissolved, each member standing for itself when it stood for
  // nothing.
  static void dissolveTwins(I4 c) {
    AreRecord& a = wb::are(c);
    if (a.I4AJUM == 0) return;
    if (a.I4AEQU == 0) a.I4AEQU = c;
    p1::ShortList<16> twins;
    twinsOf(c, twins);
    for (const I4 x : twins) {
      AreRecord& r = wb::are(x);
      r.I4AJUM = 0;
      if (r.I4AEQU == 0) r.I4AEQU = x;
    }
    a.I4AJUM = 0;
  }

  // Step 1.3: later cutting edges in c's edge cell deleted.  The loop from its first look
  // on is taken once with each edge's next one in its cell; edges only leave it meanwhile.
  I4 doubles(I4 c, I4& ier) {
    const std::size_t at = cells_.loop == wb::are(c).I4ANL ? cells_.find(c) : kNone;
    if (at == kNone) return takeCells(c, ier);
    const I4 loop = cells_.loop;
    for (std::size_t p = cells_.nextSame[at]; p != kNone; p = cells_.nextSame[p]) {
      const I4 d = cells_.edges[p];
      if (deleted(d) || wb::are(d).I4ANL != loop) continue;
      say(" ISS115 EFFACEMENT COUPANTE DOUBLE", d, c);
      if (istdas(d, ier) != 0) return kStageDelete;
    }
    return 0;
  }

  // The loop taken from c on up to its end (or a deleted edge), c's doubles deleted on the way.
  I4 takeCells(I4 c, I4& ier) {
    cells_.clear();
    cells_.edges.push_back(c);
    I4 d = wb::are(c).I4ASUI;
    for (I4 steps = 0; d != 0 && steps <= 2 * wb::areTable().NBX + 2; ++steps) {
      if (!linkInRange(d)) {
        cells_.clear();
        ier = ier::kIndexOutOfRange;
        return kStageLink;
      }
      if (deleted(d) || d == c) break;
      if (edgeCell(d) != edgeCell(c)) {
        cells_.edges.push_back(d);
        d = wb::are(d).I4ASUI;
        continue;
      }
      const I4 before = wb::are(d).I4APRC;
      say(" ISS115 EFFACEMENT COUPANTE DOUBLE", d, c);
      if (istdas(d, ier) != 0) {
        cells_.clear();
        return kStageDelete;
      }
      d = isEdge(before) && !deleted(before) ? wb::are(before).I4ASUI : 0;
    }
    // A short loop is walked again at each look: cheaper than its index.
    if (cells_.edges.size() >= kIndexedLoop) cells_.index(wb::are(c).I4ANL, [&](I4 e) { return edgeCell(e); });
    return 0;
  }

  // Step 1.4: c deleted (or taken out of the list) when equivalent to another edge of f.
  I4 sameFace(I4 f, I4 l, I4 c, I4& ier) {
    const I4 n = wb::areTable().NBX;
    bool found = false;
    for (I4 m = wb::are(c).I4AEQU, steps = 0; m != 0 && m != c && isEdge(m) && steps < n; ++steps) {
      if (wb::are(m).I4ANF == f) {
        found = true;
        break;
      }
      m = wb::are(m).I4AEQU;
    }
    if (!found) return 0;
    if (mode_ != kUnchain) {
      say(" ISS115 EFFACEMENT DE LA COUPANTE", c);
      return istdas(c, ier) != 0 ? kStageDelete : 0;
    }
    say(" ISS115 DECHAINAGE DE LA COUPANTE", c);
    AreRecord& a = wb::are(c);
    if (isEdge(a.I4APRC)) wb::are(a.I4APRC).I4ASUI = a.I4ASUI;
    if (isEdge(a.I4ASUI)) wb::are(a.I4ASUI).I4APRC = a.I4APRC;
    if (wb::loo(l).I4LAPR == c) wb::loo(l).I4LAPR = a.I4ASUI;
    a.I4ANF = a.I4ANL = a.I4APRC = a.I4ASUI = 0;
    return 0;
  }

  // Steps 2 to 6 for boundary edge e.
  I4 boundary(I4 e, Go& go, I4& ier) {
    if (deleted(e)) {
      go.restart = true;
      return 0;
    }
    if (endsInOneCell(e)) {
      const I4 previous = wb::are(e).I4APRC;
      const bool alone = wb::are(e).I4ASUI == e;
      I4 degenerate = 0;
      if (istdgn(e, wb::are(e).I4AEX1, wb::are(e).I4AEX2, blk::TOL(1), 1, degenerate, ier) != 0)
        return kStageDegenerate;
      if (degenerate != 0) {
        say(" ISS115 EFFACEMENT DE LA FRONTIERE", e);
        if (alone || deleted(previous) || deleted(wb::are(previous).I4APRC)) {
          go.restart = true;
        } else {
          go.at = wb::are(previous).I4APRC;
        }
        return 0;
      }
      trivial(e);
      go.at = e;
      return 0;
    }
    for (I4 tries = 0; tries <= wb::areTable().NBX; ++tries) {
      const I4 n = wb::are(e).I4ASUI;
      if (n == e || !isEdge(n) || edgeCell(e) != edgeCell(n) || wb::are(e).I2ASNS != wb::are(n).I2ASNS ||
          wb::are(n).I4AJUM == n || !isEdge(wb::are(e).I4AJUM) || !isEdge(wb::are(n).I4AJUM))
        break;
      bool again = false;
      if (const I4 s = backAndForth(e, n, again, ier); s != 0) return s;
      if (again) continue;
      go.restart = true;
      return 0;
    }
    trivial(e);
    go.at = e;
    return 0;
  }

  // Step 5: e and its successor n lie on one another.
  I4 backAndForth(I4 e, I4 n, bool& again, I4& ier) {
    std::vector<I4> twinsN;
    twinsOf(n, twinsN);
    for (const I4 m : twinsN) {
      if (deleted(m)) continue;
      if (istinv(m, ier) == 0) continue;
      if (ier != ier::kIndexOutOfRange) return kStageTurn;
      ier = 0;
      if (!deleteWithTwins(m, ier)) return kStageDelete;
      again = true;
      return 0;
    }
    std::vector<I4> twinsE;
    twinsOf(e, twinsE);
    for (const auto* list : {&twinsN, &twinsE})
      for (const I4 x : *list) {
        AreRecord& r = wb::are(x);
        if (r.IAJEL != 0) r.IAJELO = r.IAJEL;
        r.IAJEL = 0;
      }
    say(" ISS115 EFFACEMENT PREC-SUIV IDENTIQUES ", e, n);
    const I4 tE = wb::are(e).I4AJUM, tN = wb::are(n).I4AJUM;
    wb::are(e).I4AJUM = n;
    wb::are(tN).I4AJUM = tE;
    wb::are(tE).I4AJUM = e;
    if (wb::are(tE).I4APRC == tN) {
      if (verbose_) rt::writeFree(kOut, {" ISS115 EFFACEMENT PREC-SUIV IDENTIQUES ", tN, tE, "JUMEAUX"});
      if (istdas(tN, ier) != 0 || istdas(tE, ier) != 0) return kStageDelete;
    }
    if (istdas(e, ier) != 0 || istdas(n, ier) != 0) return kStageDelete;
    return 0;
  }

  // Step 6: the equivalences tying e only to itself or to one other edge are undone.
  static void trivial(I4 e) {
    AreRecord& a = wb::are(e);
    if (a.I4AEQU == 0) return;
    if (a.I4AJUM == e) {
      a.I4AJUM = 0;
      if (a.I4AEQU == e) a.I4AEQU = 0;
      return;
    }
    const I4 q = a.I4AEQU;
    if (isEdge(q) && q != e && wb::are(q).I4AEQU == e) {
      a.I4AEQU = 0;
      wb::are(q).I4AEQU = 0;
    }
  }

  // One cutting loop in chain order, each edge with the position of the next edge of its
  // cell (kNone: none), and the positions by edge number.
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::size_t kIndexedLoop = 16;  // edges from which a loop is indexed
  struct Cells {
    I4 loop = 0;
    std::vector<I4> edges;
    std::vector<std::size_t> nextSame;
    std::vector<std::pair<I4, std::size_t>> byEdge, byCell;
    void clear() {
      loop = 0;
      edges.clear();
    }
    template <class CellOf>
    void index(I4 l, CellOf cellOf) {
      loop = l;
      const std::size_t n = edges.size();
      nextSame.assign(n, kNone);
      byEdge.resize(n);
      byCell.resize(n);
      for (std::size_t p = 0; p < n; ++p) {
        byEdge[p] = {edges[p], p};
        byCell[p] = {cellOf(edges[p]), p};
      }
      std::sort(byEdge.begin(), byEdge.end());
      std::sort(byCell.begin(), byCell.end());
      for (std::size_t k = 1; k < n; ++k)
        if (byCell[k].first == byCell[k - 1].first) nextSame[byCell[k - 1].second] = byCell[k].second;
    }
    std::size_t find(I4 e) const {
      if (loop == 0) return kNone;
      const auto it = std::lower_bound(byEdge.begin(), byEdge.end(), std::pair<I4, std::size_t>{e, 0});
      return it != byEdge.end() && it->first == e ? it->second : kNone;
    }
  };

  Cells cells_;
  I4 volume_;
  const I4* edgeCells_;
  const I4* vertexCells_;
  I4 mode_;
  bool verbose_;
};

}  // namespace

extern "C" {

void iss115(cI volume, I4* edgeCells, I4* vertexCells, WorkArea*, I ier) {
  const I4 mode = ier;
  const bool verbose = debugLevel() == kVerbose;
  ier = 0;
  if (verbose) {
    stars();
    rt::writeFree(kOut, {" ENTREE DANS ISS115 ", I4(volume)});
    stars();
  }
  if (!wb::exists(Entity::VOL, volume) || edgeCells == nullptr || vertexCells == nullptr) return;
  Cleaner cleaner(volume, edgeCells, vertexCells, mode, verbose);
  if (const I4 stage = cleaner.run(ier); stage != 0) trace::failure(trace::stepHundred(stage, ier), kName);
}

}  // extern "C"
