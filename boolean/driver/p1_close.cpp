// Closing the seam in rounds (iss119): the edges of both operands counted by cells, the dead
// ends (vertex cells that one common edge cell reaches) found and refined, then treated at
// the level the phase-1 driver asks for: 0 simple merges and cappings, 1 removal of dead
// cutting edges, 2 every treatment, 3 one merge at TOL(1).  The answer tells the driver to
// stop (0), rebuild the cells and call again (1) or raise the level (2).
//
// EdgeCellSides and VertexCellMarks live in the caller's two descriptors and are regrown
// only when too small.  The cells cover the records there were on entry; records made by a
// treatment have none.

#include <algorithm>
#include <vector>

#include "boolean/driver/closing.h"

namespace {

using namespace closing;

// The AdjacentEdgeList of a dead-end vertex: the cutting edges meeting its ring whose cell
// was met on operand 1 only (first) or operand 2 only (second), at most 20 each, an edge
// negative when its far end lies in a dead-end vertex cell.
struct AdjacentEdgeList {
  static constexpr I4 kMaxEntries = 20;
  std::vector<I4> first, second;
};

// Steps of the failure trace.
constexpr I4 kTables = 1, kNoEnd = 3, kTooManyAdjacent = 4, kAdjacentEnd = 8, kCapping = 9, kCoincidence = 10,
             kLevel1Removal = 13, kLevel1Rings = 14, kLevel3Point = 16;

// Codes for which refine() also clears dead ends that touch a deleted face: 803 qualifies, 703 and
// 807 do not.
bool phase4Code(I4 code) { return code == 701 || code == 702 || (code >= 801 && code <= 806); }

// A table of one 32-bit word per record, reused while its capacity (8-byte words) exceeds
// half the count, else regrown to max(2 x capacity, count); zeroed over `count` words.
bool prepare(WorkArea& table, I4 count) {
  // Capacity counts 8-byte words and count 4-byte ones. With capacity 8, a count of 15 is reused
  // (8 > 7), while 16 regrows (8 <= 8). The halving rounds down, so the test has to be <= for an
  // odd count such as 17 to fit.
  if (table.handle == 0 || table.capacity <= count / 2) {
    // At least doubling keeps regrowths rare over the rounds, and the 1 keeps the request positive
    // when there are no records.
    const I4 capacity = std::max({2 * table.capacity, count, 1});
    if (table.handle != 0) detes(table.handle);
    // Emptied before the new request, so that after a refusal a later call does not release the
    // old handle a second time.
    table.handle = 0;
    table.capacity = 0;
    if (!work::allocateWords(table.table(), capacity)) return false;
  }
  // The descriptors outlive the call, so sides and marks from an earlier round would otherwise be
  // taken for this one's.
  crcmac(work::word(table.table(), 1), 4 * std::max(count, 0), 0);
  return true;
}

// State of one call. The counters start from their member initialisers and run() does not reset
// them, so each call needs a fresh object. The answer and the error code are written straight into
// the caller's variables.
class Round {
 public:
  Round(const I4* list1, I4 n1, const I4* list2, I4 n2, I4* edgeCells, I4* vertexCells, WorkArea* pair, I4 level,
        I4 code, I4& answer, I4& ier)
      : list1_(list1), n1_(n1), list2_(list2), n2_(n2), edgeCells_(edgeCells), vertexCells_(vertexCells), pair_(pair),
        level_(level), code_(code), answer_(answer), ier_(ier) {}

  void run() {
    debug_ = debugLevel();
    if (debug_ == 2) {
      stars(49);
      rt::writeFree(6, {"ISS119 ANALYSE LA DISCONNECTABILITE APRES ISS100"});
      stars(49);
    }
    ier_ = 0;
    // Stands for every early return below, a refused allocation included, so the error code has to
    // be read along with the answer.
    answer_ = SeamCloseAnswer::kNoDeadEnd;
    nAre_ = wb::areTable().NBX;
    nPnt_ = wb::pntTable().NBX;
    if (!prepare(pair_[0], nAre_) || !prepare(pair_[1], nPnt_)) {
      ier_ = ier::kAllocationRefused;
      return fail(kTables);
    }
    // Built only after both tables are prepared, since regrowing one changes its address.
    cells_ = CellView{edgeCells_, vertexCells_, reinterpret_cast<I4*>(work::word(pair_[0].table(), 1)),
                      reinterpret_cast<I4*>(work::word(pair_[1].table(), 1)), nAre_, nPnt_};
    // I2AZT serves here as the operand stamp, 1 or 2, written by mark(). An edge that neither
    // count visits stays 0, and refine() then weighs it with operand 2.
    for (I4 e = 1; e <= nAre_; ++e) wb::are(e).I2AZT = 0;
    count(list1_, n1_, 1);
    count(list2_, n2_, 2);
    if (deadEnds_ == 0) return;
    // refine() and the treatments reach the edges of a cell through this index, so it has to be
    // built before them.
    indexCells();
    refine();
    if (deadEnds_ == 0) return;
    if (debug_ == 2) dump();
    // Assumed until exit() finds done_ set; an unknown level gets no treatment and keeps this
    // answer.
    answer_ = SeamCloseAnswer::kStuck;
    if (SeamCloseLevel::known(level_)) treat();
    exit(0);
  }

 private:
  // ---- counting ----
  void mark(I4 e, I4 pass, bool ordinary) {
    // Stamped before the cell is checked, so an edge whose cell number is out of range still
    // carries its operand.
    wb::are(e).I2AZT = I2(pass);
    const I4 c = cells_.edge(e);
    if (c < 1 || c > nAre_) return;
    I4& side = cells_.sides[c - 1];
    side = EdgeCellSides::met(side, pass);
    // Vertex cells are counted only through common edge cells. Later edges of a cell already
    // common pass here again, which countEnd() tolerates because the same cell does not count
    // twice.
    if (side != EdgeCellSides::kCommon) return;
    if (ordinary) wb::are(e).IAJEL = 0;
    const I4 va = cells_.vertex(wb::are(e).I4AEX1), vb = cells_.vertex(wb::are(e).I4AEX2);
    countEnd(va, c);
    // An edge with both ends in one vertex cell reaches it twice, so that cell is no dead end: the
    // count just made for the first end is taken back.
    if (vb == va && cells_.mark(va) < 0) {
      cells_.setMark(va, VertexCellMarks::kSeveral);
      --deadEnds_;
    } else {
      countEnd(vb, c);
    }
  }
  // A vertex cell goes from unmarked to dead end of c, then to kSeveral once a different edge cell
  // reaches it, and stays there. Reached by edge cells 4, 4 and 9, it adds 1 to deadEnds_, then
  // nothing, then takes 1 off.
  void countEnd(I4 v, I4 c) {
    if (v < 1 || v > nPnt_) return;
    // Upper bound of the later loops over vertex cells, which saves scanning the whole mark table.
    highest_ = std::max(highest_, v);
    const I4 m = cells_.mark(v);
    if (m == VertexCellMarks::kNone) {
      cells_.setMark(v, VertexCellMarks::deadEnd(c));
      ++deadEnds_;
    } else if (m != VertexCellMarks::deadEnd(c) && m != VertexCellMarks::kSeveral) {
      cells_.setMark(v, VertexCellMarks::kSeveral);
      --deadEnds_;
    }
  }
  void count(const I4* list, I4 n, I4 pass) {
    for (I4 k = 0; k < n; ++k) {
      const I4 vol = list[k];
      if (!wb::exists(Entity::VOL, vol)) continue;
      I4 domain = 0, face = 0, loop = 0, edge = 0, previousFace = 0;
      // The bound ends the walk even if the volume's chains never close.
      for (I4 steps = 0; steps <= nAre_; ++steps) {
        if (isblvo(vol, domain, face, loop, edge, edge) != 0 || !isEdge(edge)) break;
        // The cutting edges of a face are marked when the walk enters it, not again for each of
        // its boundary edges. They pass false so that their IAJEL is kept.
        if (face != previousFace) {
          previousFace = face;
          forCuttingEdges(face, [&](I4 x) {
            mark(x, pass, false);
            return true;
          });
        }
        mark(edge, pass, true);
      }
    }
  }

  // The ARE records of each edge cell, in ascending order (records present on entry).
  void indexCells() {
    // Counting sort. The size of cell c is tallied at c + 1, so that after the running sum cell c
    // occupies start_[c] up to, not including, start_[c + 1]. With edges 1 to 4 in cells 2, 1, 2,
    // 2, members_ becomes 2, 1, 3, 4: cell 1 holds position 0 and cell 2 positions 1 to 3.
    start_.assign(std::size_t(nAre_) + 2, 0);
    for (I4 e = 1; e <= nAre_; ++e) {
      const I4 c = cells_.edge(e);
      if (c >= 1 && c <= nAre_) ++start_[std::size_t(c) + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    members_.assign(std::size_t(start_.back()), 0);
    // Write positions are advanced in a copy, because start_ must keep the beginnings for
    // forCell().
    std::vector<I4> fill(start_.begin(), start_.end() - 1);
    for (I4 e = 1; e <= nAre_; ++e) {
      const I4 c = cells_.edge(e);
      if (c >= 1 && c <= nAre_) members_[std::size_t(fill[std::size_t(c)]++)] = e;
    }
  }
  template <class Visit>
  bool forCell(I4 c, Visit&& visit) const {
    // A number outside the table counts as an empty cell; false is returned only when the visitor
    // stopped the walk.
    if (c < 1 || c > nAre_) return true;
    for (I4 k = start_[std::size_t(c)]; k < start_[std::size_t(c) + 1]; ++k)
      if (!visit(members_[std::size_t(k)])) return false;
    return true;
  }

  // The end of edge i in vertex cell k: I4AEX1 first; 0 when neither.
  I4 endIn(I4 i, I4 k) const {
    if (cells_.vertex(wb::are(i).I4AEX1) == k) return wb::are(i).I4AEX1;
    if (cells_.vertex(wb::are(i).I4AEX2) == k) return wb::are(i).I4AEX2;
    return 0;
  }

  // ---- refinement ----
  void cleared(I4 k) {
    // Mark and count change together: run() relies on deadEnds_ reaching 0 to skip the treatments.
    cells_.setMark(k, VertexCellMarks::kSeveral);
    --deadEnds_;
  }
  void refine() {
    for (I4 k = 1; k <= highest_; ++k) {
      const I4 c = VertexCellMarks::cellOf(cells_.mark(k));
      if (c < 1) continue;
      if (phase4Code(code_) && touchesDeletedFace(c, k)) {
        cleared(k);
        continue;
      }
      // One edge with a loop represents the cell; the others are reached through its equivalence
      // ring. A cell without such an edge leaves its dead end as it is.
      I4 first = 0;
      forCell(c, [&](I4 i) {
        if (wb::are(i).I4ANL < 1) return true;
        first = i;
        return false;
      });
      if (first == 0) continue;
      I4 s1 = 0, s2 = 0;
      const auto weigh = [&](I4 e) {
        (wb::are(e).I2AZT == 1 ? s1 : s2) += isCuttingEdge(e) ? 2 : 1;
        return true;
      };
      weigh(first);
      walkEdgeRing(first, equivalenceLink, weigh);
      // A cutting edge weighs 2 and any other 1. Two ordinary edges of operand 1 give 2 and the
      // dead end stays; one cutting and one ordinary give 3 and it is cleared. Both tests mean a
      // weight of at least 3.
      if (s1 > 2 || s2 >= 3) cleared(k);
    }
  }
  bool touchesDeletedFace(I4 c, I4 k) const {
    bool deleted = false;
    forCell(c, [&](I4 i) {
      if (wb::are(i).I4ASUI < 0 || wb::are(i).I4ANF < 1) return true;
      const I4 p = cells_.vertex(wb::are(i).I4AEX1) == k ? wb::are(i).I4AEX1 : wb::are(i).I4AEX2;
      // The whole ring of the end point is searched, since the deleted face may belong to an edge
      // carried by another point of the ring.
      bt::walkRing(p, [&](I4 m) {
        const I4 x = wb::pnt(m).I4PARE;
        deleted = isEdge(x) && wb::are(x).I4ANF < 0;
        return !deleted;
      });
      return !deleted;
    });
    return deleted;
  }

  // ---- treatments ----
  // Visits the dead-end cells and, for each, its edges with a loop; visit(i, k) answers
  // Next (next edge), NextCell or Exit.
  enum class Go { Next, NextCell, Exit };
  template <class Visit>
  void forDeadEnds(Visit&& visit) {
    // The mark is read when the cell's turn comes, so a change made by an earlier treatment
    // counts. The edges come from the index built before the treatments, so records made meanwhile
    // are not visited.
    for (I4 k = 1; k <= highest_; ++k) {
      const I4 c = VertexCellMarks::cellOf(cells_.mark(k));
      if (c < 1) continue;
      Go go = Go::Next;
      forCell(c, [&](I4 i) {
        // An edge deleted by an earlier treatment of this call is passed over.
        if (wb::are(i).I4ANL < 1 || wb::are(i).I4ASUI < 0) return true;
        go = visit(i, k);
        return go == Go::Next;
      });
      if (go == Go::Exit) return;
    }
  }

  void treat() {
    switch (level_) {
      case SeamCloseLevel::kDeadCutting:
        return forDeadEnds([&](I4 i, I4) { return removeDead(i); });
      case SeamCloseLevel::kMergeAtTol:
        return forDeadEnds([&](I4 i, I4 k) { return mergeAtTolerance(i, k); });
      default:
        // Levels 0 and 2 share treatAt(), which restricts itself when the level is kSimple.
        return forDeadEnds([&](I4 i, I4 k) { return treatAt(i, k); });
    }
  }

  Go failAt(I4 step) {
    // Only noted here; exit() traces it once the walk has unwound. Changes made before the failure
    // still count, since done_ is left alone.
    step_ = step;
    return Go::Exit;
  }
  // A successful removal goes on with the next edge, so one round can remove several.
  Go removal(I4 i) {
    switch (removeWithRings(i, ier_)) {
      case Removal::Done:
        done_ = true;
        return Go::Next;
      case Removal::Rings:
        return failAt(kLevel1Rings);
      default:
        return failAt(kLevel1Removal);
    }
  }

  Go removeDead(I4 i) {
    I4 degenerate = 0, own = 0;
    // A failed degeneracy test is not an error of the round: its code stays in own, and the edge
    // is then judged as a non-degenerate one.
    if (istdgn(i, wb::are(i).I4AEX1, wb::are(i).I4AEX2, booleanTolerance(), 0, degenerate, own) != 0 || own != 0)
      degenerate = 0;
    if (degenerate == 1) return removal(i);
    if (!isCuttingEdge(i)) return Go::Next;
    const bool dead1 = cells_.mark(cells_.vertex(wb::are(i).I4AEX1)) < 0;
    const bool dead2 = cells_.mark(cells_.vertex(wb::are(i).I4AEX2)) < 0;
    bool outside = false;
    if (!outsideOwnFace(i, dead1, dead2, outside, ier_)) return failAt(kLevel1Removal);
    return outside ? removal(i) : Go::Next;
  }

  Go mergeAtTolerance(I4 i, I4 k) {
    const I4 p = endIn(i, k);
    if (p == 0) {
      ier_ = -1;
      return failAt(kNoEnd);
    }
    R8 xp[3] = {};
    if (!pointOf(p, xp, ier_)) return failAt(kLevel3Point);
    const I4 f = wb::are(i).I4ANF, cp = cells_.vertex(p);
    I4 q = 0;
    bool failed = false;
    bt::walkFaceEdges(f, true, [&](I4 e, I4) {
      for (const I4 end : {wb::are(e).I4AEX1, wb::are(e).I4AEX2}) {
        // Ends already in the cell of p are passed over; otherwise p itself, at distance zero,
        // would be found first.
        if (!isPoint(end) || cells_.vertex(end) == cp) continue;
        R8 xq[3] = {};
        if (!pointOf(end, xq, ier_)) {
          failed = true;
          return false;
        }
        // The first end within tolerance in walk order is taken, not the nearest.
        if (cadis(xp, xq, 3) < tol1Squared()) {
          q = end;
          return false;
        }
      }
      return true;
    });
    if (failed) return failAt(kLevel3Point);
    if (q == 0) return Go::Next;
    swapSuccessors(p, q);
    if (debug_ == 2) rt::writeFree(6, {"119/ MERGE DES SOMMETS A TOL1:", p, q});
    done_ = true;
    return Go::Exit;
  }

  // iss126 on vertex v; Exit, NextCell or Next.
  Go merge(I4 v, bool adjacent) {
    I4 res = 0, own = 0;
    Scratch scratch;
    Family family;
    family.cells = &cells_;
    family.scratch = scratch.areas;
    vertexMerge(v, family, res, own);
    if (res == 1 || res == 2) {
      if (debug_ == 2) {
        const char* text = res == 1 ? "ISS119 MERGE EFFECTUE SANS RECELLULISATION"
                                    : "ISS119 MERGE EFFECTUE RECELLULISATION NECESSAIRE";
        if (adjacent)
          rt::writeFree(6, {text, "SUR SOMMET ADJACENT A UNE IMPASSE:", v});
        else
          rt::writeFree(6, {(std::string(text) + ":").c_str(), v});
      }
      done_ = true;
      // After result 1 the cells still hold, so the walk goes on with the next dead end. After
      // result 2 they must be rebuilt, so the round ends.
      return res == 1 ? Go::NextCell : Go::Exit;
    }
    return Go::Next;
  }

  // The AdjacentEdgeList of p: false (step set) when it overflows or is inconsistent.
  bool adjacentEdges(I4 p, AdjacentEdgeList& adjacent) {
    bool ok = true;
    bt::walkRing(p, [&](I4 r) {
      const I4 e = wb::pnt(r).I4PARE;
      if (!isEdge(e) || wb::are(e).I4AZM <= 0 || wb::are(e).I4ANF <= 0) return true;
      const I4 side = cells_.side(cells_.edge(e));
      if (side != EdgeCellSides::kFirst && side != EdgeCellSides::kSecond) return true;
      std::vector<I4>& list = side == EdgeCellSides::kFirst ? adjacent.first : adjacent.second;
      if (I4(list.size()) >= AdjacentEdgeList::kMaxEntries) {
        ier_ = -1;
        step_ = kTooManyAdjacent;
        return ok = false;
      }
      const AreRecord& a = wb::are(e);
      // The far end is deduced by elimination, which needs r to be one of the edge's two ends.
      if (a.I4AEX1 != r && a.I4AEX2 != r) {
        ier_ = -1;
        step_ = kAdjacentEnd;
        return ok = false;
      }
      const I4 far = a.I4AEX1 == r ? a.I4AEX2 : a.I4AEX1;
      // The sign carries the state of the far end: edge 57 is stored as -57 when that end lies in
      // a dead-end cell. Users must strip it before using the number as an index.
      list.push_back(cells_.mark(cells_.vertex(far)) < 0 ? -e : e);
      return true;
    });
    return ok;
  }

  // Caps with each entry of list (negatives first when `negativesFirst`); Exit on success.
  Go cap(I4 i, I4 p, const std::vector<I4>& list, bool negativesFirst) {
    const auto tryOne = [&](I4 w) {
      I4 pnew = 0, newe = 0, res = 0;
      iss121(i, p, w, pnew, newe, res, ier_);
      if (ier_ != 0) return failAt(kCapping);
      if (res >= 1) {
        done_ = true;
        return Go::Exit;
      }
      return Go::Next;
    };
    // With negativesFirst, two passes: the list 5, -7, 9 is tried as 7, 5, 9. Without it, the
    // first pass takes the whole list in order and the second is skipped.
    for (const bool negatives : {true, false}) {
      if (!negativesFirst && !negatives) break;
      for (const I4 w : list) {
        if (negativesFirst && (w < 0) != negatives) continue;
        if (const Go go = tryOne(w < 0 ? -w : w); go != Go::Next) return go;
      }
    }
    return Go::Next;
  }

  Go treatAt(I4 i, I4 k) {
    const I4 p = endIn(i, k);
    if (p == 0) {
      ier_ = -1;
      return failAt(kNoEnd);
    }
    // Merging is tried at the dead end, then at the other end of the edge; capping comes only when
    // both leave things unchanged.
    if (const Go go = merge(p, false); go != Go::Next) return go;
    const I4 q = wb::are(i).I4AEX1 == p ? wb::are(i).I4AEX2 : wb::are(i).I4AEX1;
    if (const Go go = merge(q, true); go != Go::Next) return go;
    AdjacentEdgeList adjacent;
    if (!adjacentEdges(p, adjacent)) return Go::Exit;
    std::vector<I4>& first = adjacent.first;
    std::vector<I4>& second = adjacent.second;
    const I4 operand = wb::are(i).I2AZT;
    if (level_ == SeamCloseLevel::kSimple) {
      std::vector<I4>& own = operand == 1 ? first : second;
      std::vector<I4>& other = operand == 1 ? second : first;
      // At the simple level the edge's own operand must have no adjacent edge, and only entries of
      // the other with a dead far end are kept. For operand 1, with first empty and second 12,
      // -30, only 30 is tried. The contact, junction and coincidence treatments below are thus not
      // reached at this level.
      if (!own.empty()) return Go::Next;
      std::erase_if(other, [](I4 w) { return w > 0; });
      if (other.empty()) return Go::Next;
    }
    if (debug_ == 2) {
      rt::writeFree(6, {"ARETES ADJACENTES A:", p});
      for (const I4 w : first) rt::writeFree(6, {"-V1:", w});
      for (const I4 w : second) rt::writeFree(6, {"-V2:", w});
    }
    // With no adjacent edge to cap with, a boundary contact is tried, then a junction. An error
    // from either stays in own and does not fail the round.
    if (first.empty() && second.empty()) {
      I4 res = 0, own = 0;
      boundaryContact(p, Family{}, 0, res, own);
      if (own == 0 && res >= 1) {
        done_ = true;
        return Go::Exit;
      }
      res = 0;
      own = 0;
      Family family;
      family.cells = &cells_;
      junction(p, family, res, own);
      if (own == 0 && res >= 1) {
        done_ = true;
        return Go::Exit;
      }
      return Go::Next;
    }
    // Capping pairs the edge with edges of the opposite operand only, so nothing is tried when the
    // only entries come from its own.
    if (first.empty()) return operand == 2 ? Go::Next : cap(i, p, second, true);
    if (second.empty()) return operand == 1 ? Go::Next : cap(i, p, first, true);
    // Signs are dropped because iss122 receives these lists as edge numbers; the final cap()
    // therefore runs without a negatives-first pass.
    for (I4& w : first) w = w < 0 ? -w : w;
    for (I4& w : second) w = w < 0 ? -w : w;
    I4 res = 0, a = 0, b = 0;
    iss122(first.data(), I4(first.size()), second.data(), I4(second.size()), res, a, b, ier_);
    if (ier_ != 0) return failAt(kCoincidence);
    if (res == 1) {
      done_ = true;
      return Go::Exit;
    }
    return cap(i, p, operand == 1 ? second : first, false);
  }

  // ---- exit ----
  void fail(I4 step) { trace::failure(trace::stepHundred(step, ier_), "ISS119;"); }
  void exit(I4) {
    if (step_ != 0) fail(step_);
    // Comes after the failure trace and whatever its outcome, so a round that changed something
    // before failing still answers kChanged.
    if (done_) answer_ = SeamCloseAnswer::kChanged;
    if (debug_ != 2 || deadEnds_ <= 0) return;
    static constexpr const char* kDone[4] = {
        "ISS119 AU MOINS UN MERGE SOMMET EFFECTUE", "ISS119 AU MOINS UNE ARETE SUPPRIMEE",
        "ISS119 AU MOINS UN BOUCHAGE EFFECTUE", "ISS119 AU MOINS UN MERGE SOMMET EFFECTUE"};
    static constexpr const char* kNone[4] = {"ISS119 MERGE SOMMET TOLCONF KO", "ISS119 ELIMINATION KO",
                                             "ISS119 BOUCHAGE KO", "ISS119 MERGE SOMMET TOL1 KO"};
    // The check also guards the index into the two four-entry text tables.
    if (SeamCloseLevel::known(level_))
      rt::writeFree(6, {answer_ == SeamCloseAnswer::kChanged ? kDone[level_] : kNone[level_]});
  }

  void dump() const {
    rt::write(6, "(A)", {"**************************"});
    rt::writeFree(6, {"ISS119 NB D IMPASSES DANS LA CICATRICE", deadEnds_});
    for (I4 e = 1; e <= nAre_; ++e) {
      const AreRecord& a = wb::are(e);
      if (a.I4ANL <= 0) continue;
      const I4 va = cells_.vertex(a.I4AEX1), vb = cells_.vertex(a.I4AEX2);
      rt::write(6, "(A,I5,I2,I5,I5,I5,I5)",
                {"ISS119 AVFLV1V2", e, volumeOf(a.I4ANF), a.I4ANF, a.I4ANL, a.I4AEX1, a.I4AEX2});
      rt::write(6, "(A,3I5)", {"CELL AV1V2", cells_.edge(e), va, vb});
      rt::write(6, "(A,3I5)", {"ZT CELL", cells_.side(cells_.edge(e)), cells_.mark(va), cells_.mark(vb)});
    }
    rt::writeFree(6, {"*********** ITRAIT", level_});
  }

  const I4 *list1_, n1_, *list2_, n2_;
  I4 *edgeCells_, *vertexCells_;
  WorkArea* pair_;
  const I4 level_, code_;
  I4& answer_;
  I4& ier_;
  // step_ stays 0 while nothing has failed; deadEnds_ is the number of vertex cells currently
  // marked as dead ends.
  I4 debug_ = 0, nAre_ = 0, nPnt_ = 0, deadEnds_ = 0, highest_ = 0, step_ = 0;
  bool done_ = false;
  CellView cells_{};
  std::vector<I4> start_, members_;
};

}  // namespace

extern "C" {

// pair must point to two descriptors, the edge-cell sides first and the vertex-cell marks second.
// Their tables stay allocated on return for the next round to reuse.
void iss119(const I4* list1, cI count1, const I4* list2, cI count2, I4* edgeCells, I4* vertexCells, WorkArea* pair,
            cI level, cI code, I answer, I ier) {
  Round(list1, count1, list2, count2, edgeCells, vertexCells, pair, level, code, answer, ier).run();
}

}  // extern "C"
