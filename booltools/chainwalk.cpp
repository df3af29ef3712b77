// Edge-chain walk of the work data base: from one marked edge (its class in I2AVIF), the
// chain of edges of the same class across the vertices in both directions, turning about
// each vertex through the loops of the faces that meet there.  Pass 1 follows I4ASUI and
// appends, pass 2 follows I4APRC and puts each edge in front; each pass reports why it
// stopped and which face and edge lie at its end.

#include <cmath>
#include <cstring>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kListMargin = 20;  // entries added to the count at each growth
constexpr I4 kRoleApart = 6;    // edges of this role stop a turn by their own rules
constexpr I4 kNothingFound = -1;
constexpr I4 kMaxCurvatureSteps = 4;
constexpr R8 kStopCurvature = 1e-12;

// ---- stages of istf01 ("ISTF01  ", stage alone) ----
constexpr I4 kFirstEntry = 1;
struct PassStages {
  I4 firstTurn, threeEdges, decision, entry, turn;
};
constexpr PassStages kPass1Stages{2, 3, 4, 5, 6};
constexpr PassStages kPass2Stages{7, 8, 9, 10, 11};

// The answer of a step: 0, or a failure already traced by the step.
struct Fault {
  bool failed = false;
};

bool edgeExists(I4 e) { return wb::exists(Entity::ARE, e); }

// The end report of a pass and its last edge.
struct PassEnd {
  I4 face = 0, edge = 0, last = 0;
};

// What a turn about a vertex found.
struct Turn {
  bool stopped = false;  // a tangent end, or a full turn
  I4 edge = 0, twin = 0, face = 0, twinFace = 0;
  I4 intermediate = 0;
};

class ChainWalk {
 public:
  ChainWalk(I4 start, I4 stopMode, I4 walkMode) : start_(start), stopMode_(stopMode), walkMode_(walkMode) {}
  ~ChainWalk() { release(); }

  // 0 on success; the stage and IER of a failure.
  I4 run(I4& ier) {
    const I4 twin = wb::are(start_).I4AJUM;
    startClass_ = wb::are(start_).I2AVIF;
    if (istf02(false, start_, twin, ier)) return kFirstEntry;
    for (I4 pass = 1; pass <= 2; ++pass)
      if (const I4 stage = walk(pass, ier); stage != 0) return stage;
    return 0;
  }

  // The results, handed to the caller; the table becomes the caller's.
  I4 count() const { return count_; }
  I4 listStart(I4 k) const { return handle_ == 0 ? 0 : start_position_ + k * listWords(); }
  I4 handOver() {
    const I4 h = handle_;
    handle_ = 0;
    return h;
  }
  bool closed() const { return closed_; }
  const PassEnd& end(I4 pass) const { return ends_[pass - 1]; }

 private:
  // ---- the four lists: edges, twins, faces of the edges, faces of the twins ----
  I4 listWords() const { return (capacity_ + 1) / 2; }
  I4* list(I4 k) const { return reinterpret_cast<I4*>(blk::dataWord(start_position_ + k * listWords())); }
  void release() {
    if (handle_ != 0) detes(handle_);
    handle_ = 0;
  }
  // Room for one more entry: a table of count + 20 entries, the lists moved apart, the
  // last first.  False when refused (IER 36, traced by istf02).
  bool room(I4& ier) {
    if (handle_ != 0 && count_ < capacity_) return true;
    const I4 before = handle_ != 0 ? listWords() : 0;
    const I4 capacity = count_ + kListMargin, words = (capacity + 1) / 2;
    I4 position = start_position_, handle = handle_;
    if (altes(blk::data().base, 3, 4 * words, position, handle) != 0) {
      ier = ier::kAllocationRefused;
      trace::failure(1, "ISTF02  ");
      return false;
    }
    handle_ = handle;
    start_position_ = position;
    capacity_ = capacity;
    if (before != 0)
      for (I4 k = 3; k >= 1; --k)
        crccop(blk::dataWord(I8(start_position_) + I8(k) * before), 8 * before, list(k));
    return true;
  }
  static I4 faceOf(I4 e) { return edgeExists(e) ? wb::are(e).I4ANF : 0; }

  // istf02: one entry, appended (pass 1) or put in front (pass 2); the closed flag instead
  // when the entry at the other end of the lists is this edge.  True on failure.
  bool istf02(bool inFront, I4 edge, I4 twin, I4& ier) {
    if (count_ > 0 && list(0)[inFront ? count_ - 1 : 0] == edge) {
      closed_ = true;
      return false;
    }
    if (!room(ier)) return true;
    const I4 values[4] = {edge, twin, faceOf(edge), faceOf(twin)};
    for (I4 k = 0; k < 4; ++k) {
      I4* l = list(k);
      if (inFront) {
        std::memmove(l + 1, l, std::size_t(count_) * sizeof(I4));
        l[0] = values[k];
      } else {
        l[count_] = values[k];
      }
    }
    ++count_;
    return false;
  }

  // The next edge about the vertex: I4ASUI or I4APRC of e, 0 for a broken link.
  static I4 neighbour(I4 e, bool forward) {
    if (!edgeExists(e)) return 0;
    return forward ? wb::are(e).I4ASUI : wb::are(e).I4APRC;
  }

  // lstbut: the candidate stops the turn.
  bool lstbut(I4 candidate, I4 target) const {
    if (candidate == target) return true;
    const AreRecord& a = wb::are(candidate);
    if (a.I2AROL != kRoleApart) return a.I2AVIF != 0;
    return stopMode_ == 2 || a.I2AVIF == startClass_;
  }

  // One turn about the vertex from `from` along `forward` neighbours until an edge stops it;
  // the stopping edge and the last edge passed, or false for a broken link or a turn longer
  // than the edge table.
  bool turnFrom(I4 from, I4 target, bool forward, I4& stop, I4& lastPassed, I4& passed) const {
    const I4 bound = wb::areTable().NBX;
    lastPassed = passed = 0;
    I4 x = neighbour(from, forward);
    for (I4 steps = 0; steps <= bound; ++steps) {
      if (!edgeExists(x)) return false;
      if (lstbut(x, target)) {
        stop = x;
        return true;
      }
      lastPassed = x;
      ++passed;
      x = neighbour(wb::are(x).I4AJUM, forward);
    }
    return false;
  }

  // Relative parameter of the edge's end at which pass `pass` goes on, on its piece.
  static R8 endParameter(I4 e, I4 pass) {
    const bool loopEnd = pass == 1;
    const bool atSecond = (wb::are(e).I2ASNS == 1) == loopEnd;
    return atSecond ? 1.0 : 0.0;
  }
  static I4 extOf(I4 p) { return wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PEXT : 0; }

  // istf15: the two faces of the pair meet tangentially at the pass's end of the edge.
  // False on failure (traced).
  bool istf15(I4 edge, I4 twin, I4 pass, bool& isTangent, I4& ier) const {
    isTangent = false;
    if (!edgeExists(twin) || wb::are(edge).I4AZM < 1 || wb::are(twin).I4AZM < 1 ||
        !wb::exists(Entity::FAC, wb::are(edge).I4ANF) || !wb::exists(Entity::FAC, wb::are(twin).I4ANF))
      return true;  // a virtual twin: no face on the other side
    const AreRecord& e = wb::are(edge);
    const AreRecord& t = wb::are(twin);
    const R8 at = endParameter(edge, pass);
    R8 point[3], tangentVector[3], normal[3], twinPoint[3], twinTangent[3], twinNormal[3];
    isgwpe(e.I4AZM, extOf(e.I4AEX1), extOf(e.I4AEX2), at, 7, point, tangentVector, normal, ier);
    if (ier == 0) isgwpe(t.I4AZM, extOf(t.I4AEX1), extOf(t.I4AEX2), at, 5, twinPoint, twinTangent, twinNormal, ier);
    if (ier != 0) {
      trace::failure(1, "ISTF15  ");
      return false;
    }
    const R8 s = wb::fac(e.I4ANF).I2FOR, st = wb::fac(t.I4ANF).I2FOR, se = e.I2ASNS;
    for (int k = 0; k < 3; ++k) {
      normal[k] *= s;
      twinNormal[k] *= st;
      tangentVector[k] *= se;
    }
    R8 angle = 0;
    I4 angleIer = 0;
    if (ynvavv(3, normal, twinNormal, tangentVector, angle, angleIer) != 0) return true;  // no angle: not tangent
    isTangent = std::fabs(angle) < wb::topolo().AngularTolerance;
    return true;
  }

  // istfrb: the turn about the pass's vertex of the pair.  False on failure (traced).
  bool istfrb(I4 pass, I4 edge, I4 twin, Turn& t, I4& ier) const {
    t = Turn{};
    bool isTangent = false;
    if (!istf15(edge, twin, pass, isTangent, ier)) {
      trace::failure(1, "ISTFRB  ");
      return false;
    }
    if (isTangent) {
      t.stopped = true;
      return true;
    }
    const bool forward = pass == 1;
    I4 stop = 0, lastPassed = 0, passed = 0;
    if (!turnFrom(edge, twin, forward, stop, lastPassed, passed)) {
      ier = ier::kIndexOutOfRange;
      trace::failure(1, "ISTFRB  ");
      return false;
    }
    if (stop == twin) {
      t.stopped = true;  // a full turn: back to the edge's own twin
      return true;
    }
    t.edge = stop;
    t.face = faceOf(stop);
    t.intermediate = lastPassed;
    I4 twinStop = 0, twinLast = 0, twinPassed = 0;
    if (!turnFrom(twin, edge, !forward, twinStop, twinLast, twinPassed)) {
      ier = ier::kIndexOutOfRange;
      trace::failure(1, "ISTFRB  ");
      return false;
    }
    t.twin = twinStop;
    t.twinFace = faceOf(twinStop);
    if (passed + twinPassed > 1) {
      t.intermediate = 0;
      // the vertex's point, for the trace hook
      const I4 reference = stopMode_ != 1 ? t.twin : t.edge;
      const AreRecord& r = wb::are(reference);
      const R8 at = r.I2ASNS != 1 ? 1.0 : 0.0;
      R8 point[3] = {}, unused[3] = {};
      isgwpe(r.I4AZM, extOf(r.I4AEX1), extOf(r.I4AEX2), at, 1, point, unused, unused, ier);
      if (ier != 0) {
        trace::failure(2, "ISTFRB  ");
        return false;
      }
      if (isterw(point, &edge, &twin, &t.edge, &t.twin, &pass, ier) != 0) {
        trace::failure(3, "ISTFRB  ");
        return false;
      }
    }
    return true;
  }

  // One step of the curvature test about the vertex.
  struct Step {
    I4 face, edge, adjacent, edgeVertex, adjacentVertex;
  };

  // The vertex of edge e at the vertex it shares with the turn (pass 1: the loop start of
  // the step's edge, the loop end of its adjacent edge; pass 2 the other way).  0 for a
  // sense of 0.
  static I4 vertexAt(I4 e, bool loopStart) {
    const AreRecord& a = wb::are(e);
    if (a.I2ASNS == 0) return 0;
    return (a.I2ASNS == 1) == loopStart ? a.I4AEX1 : a.I4AEX2;
  }

  // The curvature of the side's face along its model edge at the vertex, times the face's
  // sense and the edge's angle, negated; false (with IER) on failure, `none` for a side
  // without a model edge.
  bool sideValue(I4 sideEdge, I4 vertex, I4 face, R8 angle, R8& value, bool& none, I4& ier, I4& stage) const {
    none = false;
    const AreRecord& a = wb::are(sideEdge);
    const I4 model = a.IAJEL != 0 ? a.IAJEL : a.IAJELO;
    if (model <= 0) {
      none = true;
      return true;
    }
    I4 piece = a.I4AZM, arc = 0, support = 0;
    R8 t = 0;
    if (isgrex(extOf(vertex), piece, arc, t, ier) != 0) {
      stage = 10;
      return false;
    }
    if (yprsup(model, arc, support, ier) != 0) {
      stage = 11;
      return false;
    }
    R8 edgeValues[6] = {};
    if (ypreva(model, &arc, 1, &t, 35, edgeValues, ier) != 0) {
      stage = 12;
      return false;
    }
    const I4 cells[2] = {I4(edgeValues[4]), I4(edgeValues[5])};
    const R8 uv[2] = {edgeValues[0], edgeValues[1]};
    R8 first[6] = {}, second[9] = {};
    if (ypreva(support, cells, 1, uv, 2, first, ier) != 0) {
      stage = 13;
      return false;
    }
    if (ypreva(support, cells, 1, uv, 4, second, ier) != 0) {
      stage = 14;
      return false;
    }
    R8 k = 0;
    if (ynucvc(8, first, second, edgeValues[2], edgeValues[3], 1e-12, 1e-7, k, ier) != 0) {
      stage = 15;
      return false;
    }
    value = -(k * wb::fac(face).I2FOR * angle);
    return true;
  }

  // istfpl: the curvature test where the chain's new edge meets another marked edge.
  // False on failure (traced); stop with the face and edge to report.
  bool istfpl(I4 pass, I4 edge, bool& stop, I4& face, I4& endEdge, I4& ier) const {
    stop = false;
    auto failed = [&](I4 stage) {
      trace::failure(trace::stageThousand(stage, ier), "ISTFPL  ");
      return false;
    };
    if (wb::are(edge).I2AVIF == 0) return true;
    const bool forward = pass == 1;  // the adjacent edge: I4APRC in pass 1, I4ASUI in pass 2
    const I4 twin = wb::are(edge).I4AJUM;
    Step steps[kMaxCurvatureSteps + 1];
    I4 n = 0;
    for (I4 x = edge;;) {
      if (n == kMaxCurvatureSteps) return true;
      const I4 adjacent = neighbour(x, !forward);
      if (!edgeExists(adjacent)) return true;
      const I4 xv = vertexAt(x, forward), av = vertexAt(adjacent, !forward);
      if (xv == 0 || av == 0) return true;
      steps[n++] = Step{faceOf(x), x, adjacent, xv, av};
      if (adjacent == twin) break;
      x = wb::are(adjacent).I4AJUM;
      if (!edgeExists(x)) return true;
    }
    // the other marked edge about the vertex
    I4 marked = 0;
    for (I4 k = 1; k < n; ++k) {
      const AreRecord& a = wb::are(steps[k].edge);
      if (a.I2AVIF == 0 || (a.I2AROL == kRoleApart && a.I2AVIF != startClass_)) continue;
      if (marked != 0) {
        ier = ier::kIndexOutOfRange;
        return failed(5);
      }
      marked = k + 1;
    }
    if (marked == 0) {
      ier = ier::kIndexOutOfRange;
      return failed(7);
    }
    if (n < 3 || marked - 1 >= 3 || n - marked >= 3) return true;
    // the two sides of the chain, unless next to the marked edge
    const R8 angle = wb::are(edge).ANGVIF;
    struct Candidate {
      R8 value;
      I4 step;
    } candidates[2];
    I4 found = 0;
    const I4 sides[2][3] = {{0, edge, steps[0].edgeVertex}, {n - 1, twin, steps[n - 1].adjacentVertex}};
    for (const auto& side : sides) {
      const I4 k = side[0];
      const bool nextToMarked = k == 0 ? marked == 2 : marked == n;
      if (nextToMarked) continue;
      R8 value = 0;
      bool none = false;
      I4 stage = 0;
      if (!sideValue(side[1], side[2], steps[k].face, angle, value, none, ier, stage)) return failed(stage);
      if (none) return true;
      if (value < 0) continue;
      if (found == 2) {
        ier = ier::kIndexOutOfRange;
        return failed(16);
      }
      candidates[found++] = Candidate{value, k};
    }
    if (found == 0) return true;
    const Candidate& best = found == 2 && candidates[1].value > candidates[0].value ? candidates[1] : candidates[0];
    if (!(best.value > kStopCurvature)) return true;
    stop = true;
    face = steps[best.step].face;
    endEdge = forward ? steps[best.step].adjacent : steps[best.step].edge;
    return true;
  }

  bool extended(I4 pass) const { return walkMode_ == 3 || walkMode_ == (pass == 1 ? 2 : 1); }

  // istf2a: whether the pass goes on with the turn's new pair; the end report otherwise.
  // False on failure (traced).
  bool istf2a(I4 pass, const Turn& t, bool& goOn, I4& ier) {
    goOn = false;
    const bool sameClass = wb::are(t.edge).I2AVIF == startClass_;
    bool stop = false;
    I4 face = kNothingFound, edge = 0;
    if (stopMode_ == 0 && !istfpl(pass, t.edge, stop, face, edge, ier)) {
      trace::failure(1, "ISTF2A  ");
      return false;
    }
    if (sameClass && extended(pass) && !stop) {
      goOn = true;
      return true;
    }
    PassEnd& end = ends_[pass - 1];
    if (sameClass) {
      // the curvature test's answer of this turn, or nothing found
      end.face = stop ? face : kNothingFound;
      end.edge = stop ? edge : 0;
      end.last = t.edge;
    } else if (t.intermediate != 0) {
      end.face = faceOf(t.intermediate);
      end.edge = t.intermediate;
    } else {
      end.face = kNothingFound;
      end.edge = 0;
    }
    return true;
  }

  // istf3a: the report at a vertex where the twins do not pair up, from the pair before the
  // turn: the vertex has three edges when two steps about it come back to the pair.
  void istf3a(I4 pass, I4 edge, I4 twin) {
    PassEnd& end = ends_[pass - 1];
    end.face = kNothingFound;
    end.edge = 0;
    const I4 from = pass == 1 ? edge : twin, other = pass == 1 ? twin : edge;
    I4 x = from;
    for (int k = 0; k < 2; ++k) {
      const I4 next = neighbour(x, true);
      if (!edgeExists(next)) return;
      x = wb::are(next).I4AJUM;
      if (!edgeExists(x)) return;
    }
    if (neighbour(x, true) != other) return;
    const I4 following = neighbour(from, true);
    if (!edgeExists(following)) return;
    end.edge = wb::are(following).I4AJUM;
    end.face = faceOf(end.edge);
  }

  // One pass from the start edge: 0 or the failing stage.
  I4 walk(I4 pass, I4& ier) {
    const PassStages& stages = pass == 1 ? kPass1Stages : kPass2Stages;
    PassEnd& end = ends_[pass - 1];
    I4 edge = start_, twin = wb::are(start_).I4AJUM;
    Turn t;
    if (!istfrb(pass, edge, twin, t, ier)) return stages.firstTurn;
    for (I4 steps = 0; steps <= wb::areTable().NBX; ++steps) {
      if (t.stopped) {
        end.face = end.edge = 0;  // a tangent end or a full turn
        return 0;
      }
      if (!edgeExists(t.edge) || wb::are(t.edge).I4AJUM != t.twin) {
        istf3a(pass, edge, twin);
        return 0;
      }
      bool goOn = false;
      if (!istf2a(pass, t, goOn, ier)) return stages.decision;
      if (!goOn) return 0;
      if (istf02(pass == 2, t.edge, t.twin, ier)) return stages.entry;
      if (closed_) return 0;
      edge = t.edge;
      twin = t.twin;
      if (!istfrb(pass, edge, twin, t, ier)) return stages.turn;
    }
    ier = ier::kIndexOutOfRange;  // a chain longer than the edge table
    return stages.turn;
  }

  I4 start_, stopMode_, walkMode_;
  I4 startClass_ = 0;
  I4 handle_ = 0, start_position_ = 0, capacity_ = 0, count_ = 0;
  bool closed_ = false;
  PassEnd ends_[2];
};

}  // namespace

extern "C" {

I4 istf01(cI start, cI stopMode, cI walkMode, I count, I edges, I twins, I faces, I twinFaces, I handle,
          I endFace2, I endFace1, I endEdge2, I endEdge1, I closed, I lastEdge2, I lastEdge1, I ier) {
  count = edges = twins = faces = twinFaces = handle = 0;
  endFace2 = endFace1 = endEdge2 = endEdge1 = closed = lastEdge2 = lastEdge1 = 0;
  ier = 0;
  if (!edgeExists(start)) {
    ier = ier::kIndexOutOfRange;
    trace::failure(kFirstEntry, "ISTF01  ");
    return 1;
  }
  ChainWalk walk(start, stopMode, walkMode);
  if (const I4 stage = walk.run(ier); stage != 0) {
    if (ier == 0) ier = ier::kIndexOutOfRange;
    trace::failure(stage, "ISTF01  ");
    return 1;
  }
  count = walk.count();
  edges = walk.listStart(0);
  twins = walk.listStart(1);
  faces = walk.listStart(2);
  twinFaces = walk.listStart(3);
  handle = walk.handOver();
  closed = walk.closed() ? 1 : 0;
  endFace1 = walk.end(1).face;
  endEdge1 = walk.end(1).edge;
  lastEdge1 = walk.end(1).last;
  endFace2 = walk.end(2).face;
  endEdge2 = walk.end(2).edge;
  lastEdge2 = walk.end(2).last;
  return 0;
}

I4 kistf01(cI start, cI stopMode, V area, I count, I handle, I position, I twinPosition, I endFace2, I endFace1,
           I closed, I ier) {
  count = handle = position = twinPosition = endFace2 = endFace1 = closed = 0;
  I4 n = 0, edges = 0, twins = 0, faces = 0, twinFaces = 0, lists = 0, endEdge2 = 0, endEdge1 = 0, last2 = 0,
     last1 = 0, shut = 0, face2 = 0, face1 = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stepHundred(stage, ier), "KISTF01 ");
    return 1;
  };
  if (istf01(start, stopMode, 3, n, edges, twins, faces, twinFaces, lists, face2, face1, endEdge2, endEdge1, shut,
             last2, last1, ier) != 0)
    return failed(1);
  I4 table = 0, first = 0;
  if (altes(area, 2, 2 * n, first, table) != 0) {
    detes(lists);
    ier = ier::kAllocationRefused;
    return failed(2);
  }
  for (I4 k = 1; k <= n; ++k) {
    blk::tableItem<I4>(area, first, k) = reinterpret_cast<const I4*>(blk::dataWord(edges))[k - 1];
    blk::tableItem<I4>(area, first, n + k) = reinterpret_cast<const I4*>(blk::dataWord(twins))[k - 1];
  }
  if (lists != 0) detes(lists);
  count = n;
  handle = table;
  position = first;
  twinPosition = first + n;
  endFace2 = face2;
  endFace1 = face1;
  closed = shut;
  return 0;
}

}  // extern "C"
