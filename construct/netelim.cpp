// The clean-up of an ordered curve network: arcs and node degrees, dead ends, loops of
// negligible arcs, the choice of what to remove, and the removal with the network walked
// again.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "analysis/analysis.h"
#include "construct/netelim.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

// Removes superfluous negligible arcs from a curve network and keeps the network record in step.
// ordeli drives it: criteria from ordnoi, arcs and degrees from ordegf, then a pass for dead ends
// (ordetp) and one for loops (ordafd). A round marks candidates, lets ordcfe choose among them,
// with tangents from ordtgt if the criteria need them, and has ordelf cut the chosen arcs and walk
// what is left. The state word of each arc carries the decisions between these steps and is set
// afresh after the walk. A pass ends when a round finds no candidate or removes nothing.
constexpr I4 kInconsistent = ier::kIndexOutOfRange;  // 161
constexpr R8 kFar = 1e40;
constexpr R8 kPi = 3.141592653589793;

I4 stageOnly(I4 stage, I4) { return stage; }

// Arcs count from 1. Their state is 1 for ordinary, 2 negligible, 3 dead end, 4 on a loop, 50 set
// aside during the loop search, 99 to be removed. A negative value marks a candidate for ordcfe
// and keeps the former state as its absolute value.
net::NetworkArc& arcAt(V arcs, I4 a) { return static_cast<net::NetworkArc*>(arcs)[a - 1]; }
net::NetworkCurveEntry& entryAt(V rec, I4 e) { return net::entries(rec)[e - 1]; }

// First entry (from 1) of each chain: chain c runs over entries first(c) .. first(c + 1) - 1.
I4 firstEntry(const I4* chainLength, I4 chain) {
  // With chain lengths 3, 2 and 4, chain 3 starts at entry 1 + 3 + 2 = 6.
  I4 f = 1;
  for (I4 c = 1; c < chain; ++c) f += chainLength[c - 1];
  return f;
}

// The curve ends of chain `a` lying at its node a and at its node b.
void chainEnds(V rec, const I4* chainLength, I4 a, I4& atA, I4& atB) {
  const I4 f = firstEntry(chainLength, a), l = f + chainLength[a - 1] - 1;
  // An empty chain has no ends and gives 0 for both, which a caller must not use as an index:
  // ordtgt skips such chains beforehand, and ordcfe checks the range.
  if (chainLength[a - 1] < 1) {
    atA = atB = 0;
    return;
  }
  const auto& first = entryAt(rec, f);
  const auto& last = entryAt(rec, l);
  // Curve c has the end numbers 2c - 1 and 2c. A chain that runs through curve 4 with sense 1 and
  // leaves through curve 7 against its sense gives atA = 7 and atB = 13.
  atA = first.sense == 1 ? 2 * first.curve - 1 : 2 * first.curve;
  atB = last.sense == 1 ? 2 * last.curve : 2 * last.curve - 1;
}

bool ranked(I4 r) { return r >= 1 && r <= 6; }

// n!, saturating.
I8 factorial(I4 n) {
  I8 s = 1;
  for (I4 k = 2; k <= n; ++k) {
    // Tested before the multiplication, so the product cannot overflow: in 64 bits 20! still fits,
    // and 21! returns the maximum.
    if (s > std::numeric_limits<I8>::max() / k) return std::numeric_limits<I8>::max();
    s *= k;
  }
  return s;
}

}  // namespace

extern "C" {

I4 ordnoi(cI mode, I deadEnds, I loops, I whole, V criteria, V, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDNOI;"};
  auto* c = static_cast<net::EliminationCriteria*>(criteria);
  deadEnds = loops = whole = kLogicalFalse;
  std::memset(c, 0, sizeof(net::EliminationCriteria));
  // Mode 0 leaves both passes off, and ordeli then returns without touching the network.
  if (mode == 0) return 0;
  if (mode != 1) return fail(1, kInconsistent);
  deadEnds = loops = kLogicalTrue;
  // rank[k] is the place of criterion k + 1 in the sort, 6 being the most important. These values
  // make the key order in ordcfe 6, 5, 2, 1, 4, 3: the two scores, then the sides that have
  // neighbours, then the neighbour counts.
  const I4 ranks[6] = {3, 4, 1, 2, 5, 6};
  std::copy(ranks, ranks + 6, c->rank);
  c->distanceWeight = 1.0;
  c->angleWeight = 5.0;
  return 0;
}

I4 ordegf(cI n, cI /*m*/, cI nodes, cR tol, const R8* distances, const I4* degenerate, cI chains,
          const I4* chainLength, V recValues, V /*recWords*/, I4* degree, V arcs, I negligible, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  negligible = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDEGF;"};
  const I4 curves = net::header(recValues)->curves;
  if (n < curves) return fail(1, kInconsistent);
  const I4 m = 2 * n;
  I4 e = 1;
  for (I4 a = 1; a <= chains; ++a) {
    const I4 len = chainLength[a - 1];
    net::NetworkArc& arc = arcAt(arcs, a);
    arc.nodeA = len > 0 ? entryAt(recValues, e).entryNode : 0;
    arc.nodeB = len > 0 ? entryAt(recValues, e + len - 1).exitNode : 0;
    bool allDegenerate = true;
    R8 sum = 0;
    for (I4 k = e; k < e + len; ++k) {
      const I4 c = entryAt(recValues, k).curve;
      allDegenerate = allDegenerate && degenerate[c - 1] == 1;
      // Distances are stored squared, column by column, for pairs of curve ends; this cell pairs
      // the two ends of curve c. With n = 3 and c = 2 the index is 2 + 6 * 3 = 20.
      sum += std::sqrt(distances[(2 * c - 2) + I8(m) * (2 * c - 1)]);
    }
    // Both tests are needed. A closed curve has no gap between its ends however long it is, so a
    // small sum alone does not prove that the arc is negligible; the degenerate flags have to
    // agree.
    arc.state = (allDegenerate && sum <= tol) ? 2 : 1;
    if (arc.state == 2) ++negligible;
    e += len;
  }
  // Degrees count curve ends, not arcs: a curve gives one to each of its nodes, and two to a node
  // at which it both starts and ends.
  std::fill(degree, degree + nodes, 0);
  for (I4 k = 1; k <= curves; ++k) {
    const auto& entry = entryAt(recValues, k);
    if (entry.entryNode >= 1 && entry.entryNode <= nodes) ++degree[entry.entryNode - 1];
    if (entry.exitNode >= 1 && entry.exitNode <= nodes) ++degree[entry.exitNode - 1];
  }
  return 0;
}

I4 ordetp(cI arcCount, const I4* degree, V arcs, I deadEnds, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  deadEnds = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDETP;"};
  if (arcCount < 1) return fail(1, kInconsistent);
  for (I4 a = 1; a <= arcCount; ++a) {
    net::NetworkArc& arc = arcAt(arcs, a);
    // Ordinary arcs and arcs closed on one node are no candidates. Arcs already at 3 pass and are
    // counted again, so ordeli can repeat the call on unchanged arcs and get the same number.
    if (arc.state == 1 || arc.nodeA == arc.nodeB || arc.nodeA < 1 || arc.nodeB < 1) continue;
    const I4 da = degree[arc.nodeA - 1], db = degree[arc.nodeB - 1];
    // One end must be free and the other must meet something. An arc of degree 1 at both ends
    // stands alone, and removing it would remove its whole component.
    if ((da == 1 && db > 1) || (db == 1 && da > 1)) {
      arc.state = 3;
      ++deadEnds;
    }
  }
  return 0;
}

// Takes one negligible arc at a time and walks depth first from its node a, over other negligible
// arcs, until it is back at that node. Arcs of a closed walk go to state 4. A start arc for which
// none is found goes to 50, so that it is not picked again, and back to 2 at the end. cycles
// counts arcs on loops, not loops.
I4 ordafd(cI arcCount, cI /*nodes*/, const I4* /*degree*/, V arcs, I cycles, I ier) {
  static I4 stage;
  static I8 pathBuffer[20];
  stage = 0;
  ier = 0;
  cycles = 0;
  struct Step {
    I4 direction;  // 1 from node a, -1 from node b, 0 abandoned
    I4 arc;
  };
  static_assert(sizeof(Step) == 8);
  GrowList path{0, 0, 20, 0, 3};
  const trace::Exit traced{stage, ier, stageOnly, "ORDAFD;"};
  const auto release = [&] {
    if (path.handle != 0) detes(path.handle);
    path.handle = 0;
  };
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  const auto step = [&](I4 k) -> Step& { return growlist::entry<Step>(pathBuffer, path, k); };
  const auto push = [&](Step s) {
    if (path.count + 1 > path.capacity && sorall(pathBuffer, path, path.count + 1, 50, ier) != 0) return false;
    step(++path.count) = s;
    return true;
  };
  const I4 n = arcCount;
  const I8 bound = n < 2 ? 1 : factorial(n);
  for (I4 r = 1;; ++r) {
    // Each round takes its start arc out of state 2, so n rounds use up all arcs and round n + 1
    // must find none.
    if (r > n + 1) return fail(4, kInconsistent);
    I4 s = 0;
    for (I4 a = 1; a <= n && s == 0; ++a)
      if (arcAt(arcs, a).state == 2) s = a;
    // The attempt that finds no negligible arc left finishes the search, the attempt after
    // n arcs set aside included.
    if (s == 0) {
      for (I4 a = 1; a <= n; ++a) {
        if (arcAt(arcs, a).state == 50) arcAt(arcs, a).state = 2;
        if (arcAt(arcs, a).state == 4) ++cycles;
      }
      release();
      return 0;
    }
    path.count = 0;
    if (!push(Step{1, s})) return fail(1, ier);
    const I4 startNode = arcAt(arcs, s).nodeA;
    I8 steps = 0;
    bool closed = false;
    for (;;) {
      // Backtracking: abandoned steps at the tail are passed over down to the last live one. When
      // none is left, the start arc closes no loop.
      I4 current = path.count;
      while (current >= 1 && step(current).direction == 0) --current;
      if (current < 1) break;
      if (++steps > bound) return fail(3, kInconsistent);
      if (steps > n) break;
      const Step here = step(current);
      const net::NetworkArc& arc = arcAt(arcs, here.arc);
      // Direction 1 means that the arc was entered at node a, so the walk now stands at node b; -1
      // is the reverse. A start arc with both ends at one node closes at once.
      const I4 far = here.direction == 1 ? arc.nodeB : arc.nodeA;
      if (far == startNode) {
        closed = true;
        break;
      }
      I4 next = 0, direction = 0;
      for (I4 k = 1; k <= n && next == 0; ++k) {
        const net::NetworkArc& other = arcAt(arcs, k);
        // Arcs already found on a loop (4) may be walked again, as two loops can share an arc;
        // those set aside (50) are left out.
        if (k == here.arc || (other.state != 2 && other.state != 4)) continue;
        if (other.nodeA != far && other.nodeB != far) continue;
        bool listed = false;
        // Abandoned steps still count as listed, which keeps a dead branch from being tried again
        // from the same arc.
        for (I4 p = 1; p <= path.count && !listed; ++p) listed = step(p).arc == k;
        if (listed) continue;
        next = k;
        direction = other.nodeB == far ? -1 : 1;
      }
      if (next == 0) {
        step(current).direction = 0;
        // Drops the dead branches recorded behind the abandoned step, so they can be tried again
        // from another arc.
        path.count = current;
        continue;
      }
      if (!push(Step{direction, next})) return fail(2, ier);
    }
    if (closed) {
      for (I4 p = 1; p <= path.count; ++p)
        if (step(p).direction != 0) arcAt(arcs, step(p).arc).state = 4;
    } else {
      arcAt(arcs, s).state = 50;
    }
  }
}

I4 ordelf(cI n, cI m, cR tol, const R8* distances, const I4* degenerate, I4* adjacency, I components,
          I4* chainsPerComponent, I arcCount, I4* chainLength, V arcs, I4* degree, V recWords, V recValues,
          I maxNode, I negligible, I removedCurves, I removedArcs, I lostComponents, I ier) {
  static I4 stage;
  static I4 labelBuffer[60];
  stage = 0;
  ier = 0;
  removedCurves = removedArcs = lostComponents = 0;
  GrowList labels{0, 0, 60, 0, 2};
  const trace::Exit traced{stage, ier, stageOnly, "ORDELF;"};
  const auto release = [&] {
    if (labels.handle != 0) detes(labels.handle);
    labels.handle = 0;
  };
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  net::NetworkHeader* h = net::header(recValues);
  const I4 nodesBefore = h->nodes, curvesBefore = h->curves, arcsBefore = arcCount;
  const I4 componentsBefore = components;
  if (sorall(labelBuffer, labels, m, 0, ier) != 0) return fail(1, ier);
  labels.count = m;
  // Each curve of an arc to remove is cut out of the network.
  I4 e = 1;
  for (I4 a = 1; a <= arcCount; ++a) {
    const I4 len = chainLength[a - 1];
    if (arcAt(arcs, a).state == 99) {
      ++removedArcs;
      for (I4 k = e; k < e + len; ++k) {
        ++removedCurves;
        const I4 c = entryAt(recValues, k).curve;
        for (I4 end : {2 * c - 1, 2 * c})
          for (I4 i = 1; i <= m; ++i) {
            // Both the row and the column are cleared, since the matrix holds each pair of ends
            // twice; for curve 3 these are ends 5 and 6. The caller's matrix itself changes, so
            // later rounds do not meet the curve either.
            adjacency[(end - 1) + I8(m) * (i - 1)] = 0;
            adjacency[(i - 1) + I8(m) * (end - 1)] = 0;
          }
      }
    }
    e += len;
  }
  // Needed before the walk, because the place of the node table in the record depends on the
  // number of curves left. If ordfib wrote another number of entries, the table would not lie
  // where the new header implies, hence the check on written.
  const I4 curvesAfter = curvesBefore - removedCurves;
  I4 written = 0, nodes = 0, minNode = 0;
  const std::int8_t on = 1;
  I4* label = &growlist::entry<I4>(labelBuffer, labels, 1);
  if (ordfib(m, on, adjacency, label, components, chainsPerComponent, chainLength, arcCount, net::entries(recWords),
             written, net::nodeTable(recWords, curvesAfter), nodes, minNode, maxNode, ier) != 0)
    return fail(2, ier);
  // The walk never makes more nodes or chains than before, and writes every curve left.
  if (nodes > nodesBefore || arcCount > arcsBefore || written != curvesAfter) return fail(3, kInconsistent);
  lostComponents = componentsBefore - components;
  h->curves = curvesAfter;
  h->nodes = nodes;
  // The node table packs four short integers to a word, hence the rounding up: 7 curves and 6
  // nodes give 7 + 5 + 9 / 4 = 14 words.
  h->length = curvesAfter + 5 + (nodes + 3) / 4;
  if (removedCurves > 0) {
    I2* table = net::nodeTable(recWords, curvesAfter);
    // Fills up the last word of the table: with 6 nodes, places 6 and 7 are cleared.
    for (I4 k = nodes; k % 4 != 0; ++k) table[k] = 0;
  }
  release();
  // Arcs and nodes come from a new walk, so states and degrees are worked out again. They fit the
  // areas sized for the first network, because more nodes or arcs than before were refused above.
  if (ordegf(n, m, nodes, tol, distances, degenerate, arcCount, chainLength, recValues, recWords, degree, arcs,
             negligible, ier) != 0)
    return traced(4, ier);
  return 0;
}

I4 ordtgt(cI n, cI arcCount, const I4* chainLength, V /*recWords*/, V recValues, const I4* curves, V arcs,
          const I4* degree, V indexArea, GrowList& index, V vectorArea, GrowList& vectors, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const trace::Exit fail{stage, ier, stageOnly, "ORDTGT;"};
  // One slot for each curve end: 0 if no tangent was worked out, -1 if none is usable, otherwise
  // the number of its unit vector.
  if (sorall(indexArea, index, 2 * n, 0, ier) != 0) return fail(1, ier);
  index.count = 2 * n;
  for (I4 k = 1; k <= 2 * n; ++k) growlist::entry<I4>(indexArea, index, k) = 0;
  vectors.count = 0;
  for (I4 a = 1; a <= arcCount; ++a) {
    if (chainLength[a - 1] < 1) continue;
    const net::NetworkArc arc = arcAt(arcs, a);
    I4 ends[2] = {0, 0};
    chainEnds(recValues, chainLength, a, ends[0], ends[1]);
    const I4 sideNodes[2] = {arc.nodeA, arc.nodeB};
    for (int side = 0; side < 2; ++side) {
      const I4 node = sideNodes[side];
      if (node < 1 || degree[node - 1] <= 2) continue;
      // Ends 13 and 14 both give curve 7, with w = 1 for its start and w = 2 for its end.
      const I4 c = (ends[side] + 1) / 2, w = ends[side] % 2 == 1 ? 1 : 2;
      if (c < 1 || c > n) return fail(3, kInconsistent);
      I4 element = curves[c - 1];
      if (element <= 0) return fail(4, kInconsistent);
      I4 pointer = 0;
      if (giucnz(element, pointer, ier) != 0) return fail(5, ier);
      I4 type = 0, subtype = 0;
      lectyp(pointer, type, subtype);
      if (type == 232) type = subtype;
      if (type != 2 && type != 3) {
        I4 synonym = 0;
        if (recsyn(pointer, synonym) != 0 || synonym == 0) return fail(6, kInconsistent);
        if (giurec(synonym, element, ier) != 0) return fail(7, ier);
      }
      const I4 designation[4] = {element, 0, 0, 0};
      I4 cells[2] = {0, 0};
      R8 parameters[2] = {0, 0};
      if (yprlel(designation[0], cells[0], parameters[0], cells[1], parameters[1], ier) != 0) return fail(8, ier);
      R8 v[3] = {0, 0, 0};
      I4 flag = 0;
      ypreva(designation[0], &cells[w - 1], 1, &parameters[w - 1], 2, v, flag);
      const R8 squared = vor(v, 3);
      I4& slot = growlist::entry<I4>(indexArea, index, ends[side]);
      if (flag != 0 || squared < 1e-15) {
        slot = -1;
        continue;
      }
      // The vector at the end of a curve is turned round, so that stored vectors point from the
      // node into the curve at either end. ordcfe relies on this when it compares two of them.
      const R8 length = std::sqrt(squared), sign = w == 2 ? -1.0 : 1.0;
      if (vectors.count + 3 > vectors.capacity && sorall(vectorArea, vectors, vectors.count + 3, 300, ier) != 0)
        return fail(2, ier);
      for (int k = 0; k < 3; ++k) growlist::entry<R8>(vectorArea, vectors, vectors.count + 1 + k) = sign * v[k] / length;
      vectors.count += 3;
      // count is in single reals, three to a vector: after the second vector it is 6, which gives
      // number 2.
      growlist::entry<I4>(indexArea, index, ends[side]) = vectors.count / 3;
    }
  }
  return 0;
}

I4 ordcfe(cI arcCount, const I4* chainLength, V recValues, cI m, const R8* distances, const I4* /*curves*/,
          cV criteria, const I4* tangentIndex, const R8* tangents, V arcs, I ier) {
  static I4 stage;
  static R8 rowBuffer[120];
  stage = 0;
  ier = 0;
  struct Row {
    I4 criterion[6];
    I4 arc, zero;
    R8 scoreAll, scoreOrdinary;
  };
  static_assert(sizeof(Row) == 48 && offsetof(Row, arc) == 24 && offsetof(Row, scoreAll) == 32);
  GrowList rows{0, 0, 120, 0, 3};
  const trace::Exit traced{stage, ier, stageOnly, "ORDCFE;"};
  const auto release = [&] {
    if (rows.handle != 0) detes(rows.handle);
    rows.handle = 0;
  };
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  const auto& c = *static_cast<const net::EliminationCriteria*>(criteria);
  I4 candidates = 0, only = 0;
  for (I4 a = 1; a <= arcCount; ++a)
    if (arcAt(arcs, a).state < 0) {
      ++candidates;
      only = a;
    }
  if (candidates == 0) return 0;
  // A lone candidate is chosen without scores or criteria.
  if (candidates == 1) {
    arcAt(arcs, only).state = 99;
    return 0;
  }
  // The sort keys, highest rank first.
  I4 keys[6], keyCount = 0;
  // Two criteria of equal rank are refused, since their order would be open. A rank outside 1 to 6
  // leaves its criterion out of the keys.
  for (I4 r = 6; r >= 1; --r) {
    I4 found = 0;
    for (I4 k = 0; k < 6; ++k)
      if (c.rank[k] == r) {
        if (found != 0) return fail(1, kInconsistent);
        found = k + 1;
      }
    if (found != 0) keys[keyCount++] = found;
  }
  if (keyCount == 0) return fail(2, kInconsistent);
  const bool scored = ranked(c.rank[4]) || ranked(c.rank[5]);
  const bool useDistances = scored && std::abs(c.distanceWeight) > 1e-15;
  // ordeli applies the same test before it calls ordtgt. The two must stay alike, or the tangent
  // index read below would be null.
  const bool useAngles = scored && std::abs(c.angleWeight) > 1e-15;
  const bool useScores = useDistances || useAngles;
  if (sorall(rowBuffer, rows, 6 * candidates, 0, ier) != 0) return fail(3, ier);
  rows.count = 6 * candidates;
  // A row takes six 8-byte words, so row 1 starts at word 1 and row 2 at word 7.
  const auto row = [&](I4 i) -> Row& { return growlist::entry<Row>(rowBuffer, rows, 6 * i - 5); };
  const auto ordinary = [&](I4 a) { return std::abs(arcAt(arcs, a).state) == 1; };
  I4 i = 0;
  for (I4 a = 1; a <= arcCount; ++a) {
    const net::NetworkArc arc = arcAt(arcs, a);
    if (arc.state >= 0) continue;
    ++i;
    I4 mine[2] = {0, 0};
    chainEnds(recValues, chainLength, a, mine[0], mine[1]);
    if (mine[0] < 1 || mine[0] > m || mine[1] < 1 || mine[1] > m) return fail(6, kInconsistent);
    I4 countAll[2] = {0, 0}, countOrd[2] = {0, 0};
    R8 bestAll[2] = {kFar, arc.nodeA == arc.nodeB ? 0.0 : kFar};
    R8 bestOrd[2] = {bestAll[0], bestAll[1]};
    for (I4 j = 1; j <= arcCount; ++j) {
      if (j == a) continue;
      const net::NetworkArc other = arcAt(arcs, j);
      I4 theirs[2] = {0, 0};
      chainEnds(recValues, chainLength, j, theirs[0], theirs[1]);
      const I4 theirNodes[2] = {other.nodeA, other.nodeB};
      for (int w = 0; w < 2; ++w) {
        int side = -1;
        // For a closed arc both nodes are the same, and this test comes first, so its neighbours
        // are all counted on side 0.
        if (theirNodes[w] == arc.nodeA)
          side = 0;
        else if (theirNodes[w] == arc.nodeB)
          side = 1;
        if (side < 0) continue;
        const I4 f = theirs[w], e = mine[side];
        if (f < 1 || f > m) return fail(7, kInconsistent);
        // The upper triangle is read, with the smaller end as row: ends 9 and 4 with m = 20 give
        // index 3 + 20 * 8 = 163.
        const R8 gap =
            useDistances ? std::sqrt(distances[(std::min(e, f) - 1) + I8(m) * (std::max(e, f) - 1)]) : 0.0;
        R8 angle = 0;
        if (useAngles) {
          const I4 u = tangentIndex[f - 1], v = tangentIndex[e - 1];
          if (u == 0 && v == 0) return fail(4, kInconsistent);
          if (u < 1 || v < 1) {
            angle = kFar;
          } else {
            if (u > m || v > m) return fail(8, kInconsistent);
            const R8* tu = tangents + 3 * (u - 1);
            // Both stored vectors point away from the node, so one is reversed: a smooth
            // continuation then has an angle near 0.
            const R8 tv[3] = {-tangents[3 * (v - 1)], -tangents[3 * (v - 1) + 1], -tangents[3 * (v - 1) + 2]};
            I4 flag = 0;
            ynvrvv(3, tu, tv, angle, flag);
            if (flag != 0)
              angle = kFar;
            else if (angle < 0)
              angle += kPi;
          }
        }
        if (useScores) {
          // With the weights of ordnoi, an angle of 0.1 and a gap of 0.2 score 5 * 0.1 + 0.2 =
          // 0.7. Each side keeps its smallest score, that of its best continuation.
          const R8 s = angle * c.angleWeight + gap * c.distanceWeight;
          bestAll[side] = std::min(bestAll[side], s);
          if (ordinary(j)) bestOrd[side] = std::min(bestOrd[side], s);
        }
        ++countAll[side];
        if (ordinary(j)) ++countOrd[side];
      }
    }
    const auto settle = [](const I4* count, R8* best) {
      for (int k = 0; k < 2; ++k)
        if (count[k] == 0) best[k] = 0;
      // A side without neighbours counts 0, so the other side decides in the maximum taken below.
      // With no neighbour on either side, the far value makes the arc score worst.
      if (count[0] == 0 && count[1] == 0) best[0] = kFar;
    };
    settle(countAll, bestAll);
    settle(countOrd, bestOrd);
    Row& r = row(i);
    r = Row{};
    r.criterion[0] = (countAll[0] > 0) + (countAll[1] > 0);
    r.criterion[1] = (countOrd[0] > 0) + (countOrd[1] > 0);
    r.criterion[2] = countAll[0] + countAll[1];
    r.criterion[3] = countOrd[0] + countOrd[1];
    r.arc = a;
    r.scoreAll = std::max(bestAll[0], bestAll[1]);
    r.scoreOrdinary = std::max(bestOrd[0], bestOrd[1]);
  }
  // Scores ranked: the smallest gets the highest rank.
  for (int k = 4; k < 6; ++k) {
    if (c.rank[k] <= 0) continue;
    R8 work[6];
    sorr8(&row(1), 6, candidates, k + 1, work);
    // Three candidates scoring 0.2, 0.2 and 0.9 get ranks 3, 3 and 2, as the rank drops when a
    // score differs from the one before by more than 1e-12. A first score of 0 equals the starting
    // value and gets 4.
    I4 rank = candidates + 1;
    R8 previous = 0;
    for (I4 q = 1; q <= candidates; ++q) {
      const R8 s = k == 4 ? row(q).scoreAll : row(q).scoreOrdinary;
      if (std::abs(s - previous) > 1e-12) --rank;
      previous = s;
      row(q).criterion[k] = rank;
    }
  }
  // 12 is the length of a row in 32-bit words. The arc number lies in the row and moves with it,
  // so the first row names the chosen arc afterwards.
  if (tousor(keyCount, keys, 12, candidates, &row(1).criterion[0], ier) != 0) return fail(5, ier);
  const auto tied = [&](I4 q) {
    for (int k = 0; k < 6; ++k)
      if (c.rank[k] > 0 && row(q).criterion[k] != row(1).criterion[k]) return false;
    return true;
  };
  // Candidates equal to the first row in each ranked criterion go with it, so one round can remove
  // several arcs. The others get their former state back below.
  for (I4 q = 1; q <= candidates && tied(q); ++q) arcAt(arcs, row(q).arc).state = 99;
  for (I4 a = 1; a <= arcCount; ++a)
    if (arcAt(arcs, a).state < 0) arcAt(arcs, a).state = -arcAt(arcs, a).state;
  release();
  return 0;
}

I4 ordeli(cI mode, cI n, I m, const I4* curves, cR tol, const R8* distances, const I4* degenerate, I components,
          I4* adjacency, I4* chainsPerComponent, I chains, I4* chainLength, V recWords, V recValues, I maxNode,
          I curvesOut, I ier) {
  static I4 stage;
  static I4 arcBuffer[60], degreeBuffer[20], indexBuffer[10];
  static R8 vectorBuffer[30];
  stage = 0;
  ier = 0;
  GrowList arcList{0, 0, 60, 0, 2}, degrees{0, 0, 20, 0, 2}, index{0, 0, 10, 0, 2}, vectors{0, 0, 30, 0, 3};
  const trace::Exit traced{stage, ier, stageOnly, "ORDELI;"};
  const auto release = [&] {
    for (GrowList* l : {&arcList, &degrees, &index, &vectors}) {
      if (l->handle != 0) detes(l->handle);
      l->handle = 0;
    }
  };
  const auto fail = [&](I4 s, I4 code) {
    release();
    return traced(s, code);
  };
  const I4 nodes = net::header(recValues)->nodes;
  m = 2 * n;
  curvesOut = n;
  if (sorall(arcBuffer, arcList, 3 * chains, 0, ier) != 0) return fail(1, ier);
  if (sorall(degreeBuffer, degrees, nodes, 0, ier) != 0) return fail(2, ier);
  I4 deadEndPass = 0, loopPass = 0, whole = 0;
  net::EliminationCriteria criteria{};
  if (ordnoi(mode, deadEndPass, loopPass, whole, &criteria, &criteria, ier) != 0) return fail(3, ier);
  if (deadEndPass == 0 && loopPass == 0) {
    release();
    return 0;
  }
  V arcs = &growlist::entry<I4>(arcBuffer, arcList, 1);
  I4* degree = &growlist::entry<I4>(degreeBuffer, degrees, 1);
  const bool tangentsWanted = (ranked(criteria.rank[4]) || ranked(criteria.rank[5])) &&
                              std::abs(criteria.angleWeight) > 1e-15;
  bool tangentsDone = false;
  I4 negligible = 0, deadEnds = 0;
  if (ordegf(n, m, nodes, tol, distances, degenerate, chains, chainLength, recValues, recWords, degree, arcs,
             negligible, ier) != 0)
    return fail(4, ier);
  if (ordetp(chains, degree, arcs, deadEnds, ier) != 0) return fail(5, ier);
  // A further round needs an arc removed in the last one, so a pass has no use for more rounds
  // than there are arcs. With 4 chains the limit is 5, and a fifth round that gets past the stop
  // test fails as inconsistent.
  const I4 bound = chains + 1;
  const auto tangents = [&](I4 s) {
    if (!tangentsWanted || tangentsDone) return true;
    // Worked out once for both passes. Slots go by curve end, not by arc, so they still fit after
    // a removal has changed the arcs.
    tangentsDone = true;
    if (ordtgt(n, chains, chainLength, recWords, recValues, curves, arcs, degree, indexBuffer, index, vectorBuffer,
               vectors, ier) != 0) {
      stage = s;
      return false;
    }
    return true;
  };
  // One choice and removal over the candidates in state `marked`; false with the failing stage.
  struct Stages {
    I4 tangents, choice, removal, lost;
  };
  const auto remove = [&](I4 marked, const Stages& st, I4& removedArcs) -> I4 {
    // The minus sign opens these arcs to the choice in ordcfe; arcs left positive take part as
    // neighbours only.
    for (I4 a = 1; a <= chains; ++a)
      if (arcAt(arcs, a).state == marked) arcAt(arcs, a).state = -marked;
    if (!tangents(st.tangents)) return fail(st.tangents, ier);
    const I4* tangentIndex = tangentsDone ? &growlist::entry<I4>(indexBuffer, index, 1) : nullptr;
    const R8* tangentVectors = vectors.count > 0 ? &growlist::entry<R8>(vectorBuffer, vectors, 1) : nullptr;
    if (ordcfe(chains, chainLength, recValues, m, distances, curves, &criteria, tangentIndex, tangentVectors, arcs,
               ier) != 0)
      return fail(st.choice, ier);
    // A component never goes as a whole.
    I4 firstArc = 1;
    // Arcs are numbered component after component, so each component owns a run of them. If that
    // whole run was chosen, it goes back to its mark; when nothing else was chosen, ordelf cuts
    // nothing and the pass ends.
    for (I4 comp = 1; comp <= components; ++comp) {
      const I4 lastArc = firstArc + chainsPerComponent[comp - 1] - 1;
      bool all = lastArc >= firstArc;
      for (I4 a = firstArc; a <= lastArc && all; ++a) all = arcAt(arcs, a).state == 99;
      if (all)
        for (I4 a = firstArc; a <= lastArc; ++a) arcAt(arcs, a).state = marked;
      firstArc = lastArc + 1;
    }
    I4 removedCurves = 0, lost = 0;
    if (ordelf(n, m, tol, distances, degenerate, adjacency, components, chainsPerComponent, chains, chainLength, arcs,
               degree, recWords, recValues, maxNode, negligible, removedCurves, removedArcs, lost, ier) != 0)
      return fail(st.removal, ier);
    // Above 0 a component has vanished, below 0 one was split; both are refused.
    if (lost != 0) return fail(st.lost, kInconsistent);
    curvesOut -= removedCurves;
    return 0;
  };
  if (deadEndPass != 0 && deadEnds > 0) {
    I4 removedArcs = 0;
    for (I4 rep = 1; rep <= bound; ++rep) {
      if (curvesOut < 1 || (rep > 1 && removedArcs == 0)) break;
      if (rep == bound) return fail(13, kInconsistent);
      // Searched again in each round, since cutting one dead end can bring a node down to degree 1
      // and turn the next arc into a dead end.
      if (ordetp(chains, degree, arcs, deadEnds, ier) != 0) return fail(8, ier);
      if (deadEnds == 0) break;
      if (remove(3, Stages{9, 10, 11, 12}, removedArcs) != 0) return 1;
    }
  }
  if (loopPass != 0) {
    I4 removedArcs = 0;
    for (I4 rep = 1; rep <= bound; ++rep) {
      if (curvesOut < 1 || (rep > 1 && removedArcs == 0)) break;
      if (rep == bound) return fail(19, kInconsistent);
      I4 cycles = 0;
      if (ordafd(chains, nodes, degree, arcs, cycles, ier) != 0) return fail(14, ier);
      if (cycles == 0) {
        // The 0 makes the next round stop at the first test, which comes before the limit test, so
        // the pass ends without an error even at the limit.
        removedArcs = 0;
        continue;
      }
      if (remove(4, Stages{15, 16, 17, 18}, removedArcs) != 0) return 1;
    }
  }
  release();
  return 0;
}

}  // extern "C"
