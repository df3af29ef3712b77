// Validity check of volumes, skins, VELs and solids: every face (support plane, face
// checker, edges, loop gaps), the orientation of each skin or volume and the agreement of
// the edges shared by two faces, with a severity and a histogram of the loop gaps.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "boundaries/boundaries.h"
#include "classify/classify.h"
#include "elements/erasure.h"
#include "elements/forms.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Grades the soundness of one element: valvom turns it into a list of pointers to check, runs
// their faces through the plane, face, edge and loop-gap checks, then looks at orientation and at
// the edges two faces share. Findings merge into one severity through ruleA and ruleB, while ier
// reports a check that could not be carried out. Explicit boundaries go to fr1Branch, which
// settles the severity alone, or to fr2Checks, which must pass before the boundary is exploded
// into skins for the common loop. Tables in the shared data area are given back by handle, so
// small owner types release them on early returns too.
constexpr I4 kNotConverted = 14;

// Severity rules: a face, edge or link finding (A), an orientation finding (B).
void ruleA(I4& severity) {
  // Severities 1 and 2 act as two flags and 3 as both together: a face finding turns 0 into 1 and
  // 2 into 3, and a repeat changes nothing. A 4 matches neither test, so it survives later
  // findings.
  if (severity == 0) severity = 1;
  else if (severity == 2) severity = 3;
}
void ruleB(I4& severity) {
  // Mirror of ruleA: 1 becomes 3 here as 2 does there, so the order in which the two kinds of
  // finding arrive does not alter the result.
  if (severity == 0) severity = 2;
  else if (severity == 1) severity = 3;
}

// A growable list of 32-bit rows in the data area, released by its owner.
struct OwnedList {
  GrowList list{0, 0, 0, 0, 2};
  ~OwnedList() { release(); }
  // Resetting the descriptor after detes makes a second release harmless and lets the same object
  // take a fresh table; the destructor counts on this after an explicit release.
  void release() {
    if (list.handle != 0) detes(list.handle);
    list = GrowList{0, 0, 0, 0, 2};
  }
  // k counts single words from 1, not rows, so callers work out the row offset themselves.
  I4& at(I4 k) { return growlist::entryAtPosition<I4>(blk::data().base, list, k); }
};

// Start and end points of an element (pointer); false on failure with ier set.
bool ends(I4 pointer, R8* p, I4& ier) {
  ier = 0;
  // p receives six doubles: the start point in p[0] to p[2], the end point in p[3] to p[5].
  if (tmnext(pointer, p, ier) != 0 || ier != 0) {
    // A refusal that brought no code is given one, so that false comes with an ier the caller can
    // pass on.
    if (ier == 0) ier = ier::kMissingOrWrongType;
    return false;
  }
  return true;
}

// The start points or the end points of two elements farther apart than TOL(1).
bool apart(const R8* a, const R8* b) {
  // cadis is held against the square of the tolerance: with a TOL(1) of 0.1, say, the limit is
  // 0.01. Starts are compared with starts and ends with ends, so an element running the other way
  // counts as apart unless its own two ends nearly coincide.
  const R8 t = blk::TOL(1) * blk::TOL(1);
  return cadis(a, b, 3) > t || cadis(a + 3, b + 3, 3) > t;
}

// The host's face output switched on for an explicit boundary's checks and put back as it
// was on every path.
struct FaceOutput {
  I4 saved = 0;
  FaceOutput() {
    // The earlier state has to be in saved before tofaon(-1) changes it, since the destructor can
    // only restore that value.
    tofaof(saved);
    tofaon(-1);
  }
  ~FaceOutput() { tofaon(saved); }
};

// The elements of an FR2's explosion (pointers), erased with the list's table on every path.
struct Exploded {
  GrowList list{0, 0, 0, 0, 2};
  ~Exploded() {
    // The list holds pointers but soxeff is given numbers, hence the conversion; an entry that
    // does not convert is passed over. The table is freed last because the loop still reads the
    // list from it.
    for (I4 k = 1; k <= list.count; ++k) {
      I4 number = 0, e = 0;
      if (giurec(growlist::entry<I4>(blk::data().base, list, k), number, e) == 0) soxeff(number, e);
    }
    if (list.handle != 0) detes(list.handle);
  }
};

// The FR1 branch: its curves expanded, each a curve element on a geometric element, their
// arcs without gaps or tangent breaks, its contours not crossing; a finding: severity 1.
// IER keeps what a failing call left.
void fr1Branch(I4 element, I4& severity, I4& ier) {
  R8 box[6] = {};
  I4 contours = 0, idx = 0, curves = 0, idxc = 0, idxs = 0, handle = 0;
  std::byte* base = blk::data().base;
  if (expfr1(element, box, base, contours, idx, curves, idxc, idxs, handle, ier) != 0 || ier != 0) {
    // A failed expansion may already have allocated its table, so the handle is checked on this
    // path as well.
    if (handle != 0) detes(handle);
    severity = 1;
    return;
  }
  // k is a word position counted from 1, and idx, idxc and idxs each point just before their first
  // entry, so tab(idx + 1) is the size of the first contour. The offset is computed in I8 so that
  // a far position does not overflow.
  auto tab = [&](I4 k) -> I4& { return *reinterpret_cast<I4*>(base + (I8(k) - 1) * 4); };
  // The three tables are copied out because detes gives them back before the curves are examined.
  // Each vector keeps at least one entry, even for a count of 0.
  std::vector<I4> sizes(std::size_t(std::max(contours, 1))), numbers(std::size_t(std::max(curves, 1))),
      senses(std::size_t(std::max(curves, 1)));
  for (I4 c = 1; c <= contours; ++c) sizes[std::size_t(c - 1)] = tab(idx + c);
  for (I4 k = 1; k <= curves; ++k) numbers[std::size_t(k - 1)] = tab(idxc + k), senses[std::size_t(k - 1)] = tab(idxs + k);
  detes(handle);
  // number is a reference into the vector: giurec overwrites each curve element's number with that
  // of its component geometry, and it is these geometry numbers that fr1vco receives.
  for (I4& number : numbers) {
    I4 p = 0, e = 0, count = 0;
    // Without curves the vector still holds one filler 0, which must not be looked up as an
    // element.
    if (curves == 0) break;
    if (giucnz(number, p, e) != 0) return void(severity = 1);
    const I4 type = elemtype::resolvedType(p);
    nomeci(elemtype::kLinkComponents, p, count);
    I4 geometry = 0;
    if ((type != 2 && type != 3) || count < 2 || lecchn(elemtype::kLinkComponents, p, 0, geometry) != 0 ||
        giurec(geometry, number, e) != 0)
      return void(severity = 1);
  }
  I4 counts[3] = {};
  // Only the first two counts decide the severity; the third is not consulted.
  if (fr1vco(contours, sizes.data(), numbers.data(), senses.data(), 0, counts, nullptr, nullptr, ier) != 0 || ier != 0 ||
      counts[0] > 0 || counts[1] > 0)
    return void(severity = 1);
  // The low bit starts set, so the severity changes only if fr1vto clears it.
  I4 valid = -1;
  fr1vto(element, nullptr, valid, ier);
  if ((valid & 1) == 0) severity = 1;
}

// The FR2's own checks before its explosion: false (with the severity, IER as the failing
// call left it) at the first finding.
bool fr2Checks(I4 element, I4& severity, I4& ier) {
  GrowList list{0, 0, 0, 0, 2};
  I4 count = 0, finding = 0;
  // The three checks carry fixed severities: 1 for fr2vcx, 2 for vorski, 4 for fr2vco. The first
  // hit ends the sequence, so they do not combine as under ruleA and ruleB. A call that fails
  // gives the same severity as a finding, and ier tells the two apart.
  fr2vcx(element, count, finding, blk::data().base, &list.handle, ier);
  if (list.handle != 0) detes(list.handle);
  if (ier != 0 || finding != 0) return severity = 1, false;
  // Mode 2, because element is a number here and vorski has to convert it to a pointer itself.
  vorski(2, element, finding, ier);
  if (ier != 0 || finding != 0) return severity = 2, false;
  // The earlier handle has been given back, so the descriptor starts afresh, this time with kind 3
  // instead of 2.
  list = GrowList{0, 0, 0, 0, 3};
  fr2vco(1, element, finding, blk::data().base, list, ier);
  if (list.handle != 0) detes(list.handle);
  if (ier != 0 || finding != 0) return severity = 4, false;
  return true;
}

}  // namespace

extern "C" {

// Judges a plane record of nine doubles laid out by coordinate: the x of origin, normal and
// direction, then the three y, then the three z. Each vector is therefore read with a stride of 3.
// Unusable values are ruled out first, then the origin's range is tested, then the unit lengths,
// and the first failure decides.
void plndeg(const R8* plane, std::int8_t& degenerate) {
  auto bad = [&] {
    // Origin (doubles 1, 4, 7), then the normal and the in-plane direction.
    for (int k : {0, 3, 6, 1, 4, 7, 2, 5, 8})
      if (std::isnan(plane[k]) || std::fabs(plane[k]) > 1.0e35) return true;
    const R8 t3 = blk::TOL(3);
    for (int k : {0, 3, 6})
      if (plane[k] < -t3 || plane[k] > t3) return true;
    for (int c : {1, 2}) {
      // The squared length is compared with 1, which roughly doubles a small error in length: a
      // normal of (0, 0, 1.001) gives s = 1.002001, so 0.002001 is held against TOL(2).
      const R8 s = plane[c] * plane[c] + plane[c + 3] * plane[c + 3] + plane[c + 6] * plane[c + 6];
      if (!(std::fabs(s - 1.0) < blk::TOL(2))) return true;
    }
    return false;
  };
  // -1 has its low bit set and 0 has not, which is the bit valvom tests.
  degenerate = bad() ? std::int8_t(-1) : std::int8_t(0);
}

// Reduces both elements to an edge, gathers that edge's limits, curve and support records, and
// lets comarb decide whether the two describe the same curve. An element that leads to no edge is
// an error, not a "not the same" answer, so ier has to be read before same.
void klumer(cI first, cI second, I same, I ier) {
  ier = 0;
  same = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "KLUMER  "};
  struct Reached {
    I4 number = 0, edge = 0, words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    I4 surface = 0, surfaceType = 0, designation = 0;
  } r[2];
  const I4 numbers[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    I4 p = 0, e = 0;
    if (giucnz(numbers[i], p, e) != 0) return void(fail(1, kNotConverted));
    const I4 type = elemtype::resolvedType(p);
    I4 edge = 0;
    if (type == elemtype::kEdge) {
      edge = p;
    } else if (type == 2 || type == 3 || type == 246 || type == 247 || type == 248) {
      // Types 2 and 3 are two links away from an edge, first to their component geometry and then
      // to its edge; types 246 to 248 already are the geometry and need only the second link.
      I4 geometry = p;
      if (type == 2 || type == 3) {
        if (lecchn(elemtype::kLinkComponents, p, 0, geometry) != 0) return void(fail(2, 27));
      }
      if (lecchn(elemtype::kLinkEdges, geometry, 0, edge) != 0) return void(fail(4, 27));
    } else {
      return void(fail(3, 27));
    }
    r[i].edge = edge;
    giurec(edge, r[i].number, e);
    recfon(edge, r[i].surface, r[i].surfaceType);
    giupla(r[i].surface, r[i].designation);
    if (adrare(edge, r[i].words, r[i].curve, r[i].limits, r[i].limitsLength, r[i].support, r[i].kind) != 1)
      return void(fail(5, 27));
  }
  I4 e = 0;
  // comarb gets the support kind reduced to a flag: 1 for kind 4, 0 for any other.
  same = comarb(r[0].number, blk::zoneStart(r[0].limits), blk::zoneStart(r[0].curve), r[0].designation,
                blk::zoneStart(r[0].support), r[0].kind == 4 ? 1 : 0, r[1].number, blk::zoneStart(r[1].limits),
                blk::zoneStart(r[1].curve), r[1].designation, blk::zoneStart(r[1].support),
                r[1].kind == 4 ? 1 : 0, e);
  if (e != 0) return void(fail(6, e));
}

// Measures, for each loop of the face, the gap between the exit of one edge and the entry of the
// next, and counts the gaps in five classes. The edge senses come from sensfa, or are guessed from
// the end points when it answers 15.
I4 yttrouf(cI face, I4* histogram, I ier) {
  ier = 0;
  for (int k = 0; k < 5; ++k) histogram[k] = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTTROUF  "};
  I4 p = 0, e = 0;
  if (giucnz(face, p, e) != 0) return fail(1, kNotConverted);
  I4 m = 0;
  lectp0(p, m);
  work::Words table;
  // One table serves two lists: m edge pointers, then m senses preset to 1 for sensfa to work on.
  if (!table.reserve(std::max(2 * m, 1))) return fail(2, ier::kAllocationRefused);
  lectp1(p, m, table.data());
  I4* senses = table.data() + m;
  for (I4 k = 0; k < m; ++k) senses[k] = 1;
  I4 se = 0;
  sensfa(p, senses, se);
  const bool guessed = se == 15;
  if (se != 0 && se != 15) return fail(3, se);
  I4 address = 0, length = 0;
  if (adres1(p, 2, address, length) != 0 || length < 1) return fail(4, ier::kAddressNotFound);
  const std::byte* z = blk::zoneStart(address);
  const I4 loops = rec::FaceLoopTable::loops(z);
  // The loop count is read first and the record length checked against it, before the edge counts
  // of the loops are read.
  if (rec::FaceLoopTable::words(loops) > length) return fail(4, ier::kAddressNotFound);
  std::vector<R8> points(std::size_t(6) * std::size_t(std::max(m, 1)));
  for (I4 k = 0; k < m; ++k) {
    if (!ends(table(k + 1), &points[std::size_t(6 * k)], e)) return fail(k == 0 ? 5 : 6, e);
  }
  auto start = [&](I4 k) { return &points[std::size_t(6 * k)]; };
  auto end = [&](I4 k) { return &points[std::size_t(6 * k + 3)]; };
  I4 first = 0;
  for (I4 l = 1; l <= loops && first < m; ++l) {
    // The clamp keeps the walk inside the m edges read above, even if the loop table announces
    // more.
    const I4 count = std::min(rec::FaceLoopTable::edges(z, l), m - first);
    if (count <= 0) continue;
    if (guessed) {
      // The senses could not be settled within the tolerance: each edge is entered at the
      // end nearer the previous edge's exit, the first edge so that it leads on best.
      auto nearest = [&](I4 k) {
        const R8* a = start(k);
        const R8* b = end(k);
        // The next edge wraps around inside the loop. A loop of one edge is compared with itself:
        // both distances are 0 and the tie gives sense 1.
        const I4 n = count > 1 ? first + (k - first + 1) % count : k;
        return std::min(cadis(b, start(n), 3), cadis(b, end(n), 3)) <=
                       std::min(cadis(a, start(n), 3), cadis(a, end(n), 3))
                   ? 1
                   : -1;
      };
      // For an edge from (0,0,0) to (1,0,0) followed by one from (1,0,0) to (1,1,0), the end lies
      // at distance 0 from the next edge and the start at 1, so the sense is 1. Later edges depend
      // on the sense of the one before, so this one must be settled first.
      senses[first] = nearest(first);
      for (I4 k = first + 1; k < first + count; ++k) {
        const R8* exit = senses[k - 1] == -1 ? start(k - 1) : end(k - 1);
        senses[k] = cadis(exit, start(k), 3) <= cadis(exit, end(k), 3) ? 1 : -1;
      }
    }
    const R8 t2 = blk::TOL(2) * blk::TOL(2), t1 = blk::TOL(1) * blk::TOL(1);
    // The last edge is paired with the first, so the closing gap of the loop is counted too.
    for (I4 k = first; k < first + count; ++k) {
      const I4 n = k + 1 < first + count ? k + 1 : first;
      const R8* exit = senses[k] == -1 ? start(k) : end(k);
      const R8* entry = senses[n] == -1 ? end(n) : start(n);
      const R8 d = cadis(exit, entry, 3);
      // Distances are squared, so the factors 9 and 100 stand for gaps of 3 and 10 times TOL(2).
      // With a TOL(2) of 0.001, a gap of 0.005 gives 0.000025, between 0.000009 and 0.0001, and
      // lands in class 2. The tests are independent: the classes stay disjoint as long as TOL(1)
      // is at least 10 times TOL(2).
      if (d <= t2) ++histogram[0];
      if (d > t2 && d <= 9 * t2) ++histogram[1];
      if (d > 9 * t2 && d <= 100 * t2) ++histogram[2];
      if (d > 100 * t2 && d <= t1) ++histogram[3];
      if (d > t1) ++histogram[4];
    }
    first += count;
  }
  return 0;
}

// Walks the edges of one face and reports pairs of words, an element number and its fault code:
// edges refused by tstla2 go to first, type 247 geometries refused by vercou to second. The caller
// owns both lists and must release them, whatever the result.
I4 ytvare(cI face, V area, GrowList& first, GrowList& second, I firstCount, I secondCount, I ier) {
  ier = 0;
  firstCount = secondCount = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "YTVARE  "};
  I4 p = 0, e = 0;
  if (giucnz(face, p, e) != 0) return fail(1, kNotConverted);
  if (elemtype::resolvedType(p) != elemtype::kFace) return fail(2, 27);
  I4 m = 0;
  lectp0(p, m);
  auto add = [&](GrowList& list, I4& count, I4 element, I4 value, I4 tableStage, I4 convertStage) -> I4 {
    // The table is allocated at the first finding only, so a face without faults leaves the handle
    // at 0. A list that arrives with a handle is appended to at its old capacity.
    if (list.handle == 0) {
      I4 position = 0, handle = 0;
      if (altes(area, 2, std::max(2 * m, 2), position, handle) != 0) return fail(tableStage, ier::kAllocationRefused);
      list = GrowList{handle, position, std::max(2 * m, 2), 0, 2};
    }
    I4 number = 0;
    if (giurec(element, number, e) != 0) return fail(convertStage, kNotConverted);
    if (list.count + 2 > list.capacity) return 0;  // never more rows than edges
    growlist::entryAtPosition<I4>(area, list, list.count + 1) = number;
    growlist::entryAtPosition<I4>(area, list, list.count + 2) = value;
    list.count += 2;
    ++count;
    return 0;
  };
  I4 cursor = 0, next = 0, flag = 0, edge = 0;
  while (lecpsu(p, cursor, next, flag, edge) == 0) {
    cursor = next;
    if (flag != 0) continue;
    I4 words = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    if (adrare(edge, words, curve, limits, limitsLength, support, kind) != 1) return fail(3, 27);
    I4 fault = 0, arc = 0, te = 0;
    if (tstla2(kind, blk::zoneStart(support), blk::zoneStart(curve), blk::zoneStart(limits), fault, arc, te) != 0)
      return fail(4, te != 0 ? te : 27);
    if (fault != 0 && add(first, firstCount, edge, fault, 5, 6) != 0) return 1;
    I4 synonym = 0;
    // An edge without a synonym has no geometry to examine here and is complete after the tstla2
    // test.
    if (recsyn(edge, synonym) != 0 || synonym == 0) continue;
    I4 geometry = 0;
    if (lecchn(elemtype::kLinkComponents, synonym, 0, geometry) != 0) return fail(7, ier::kAddressNotFound);
    if (elemtype::lectypRaw(geometry) != 247) continue;
    I4 length = 0, arcs = 0, climits = 0, subtype = 0, arcCount = 0;
    if (adrcrb(geometry, length, arcs, climits, subtype, arcCount) != 1) return fail(10, 27);
    I4 code = 0;
    vercou(blk::zoneStart(arcs), blk::zoneStart(climits), code);
    // Codes 0 and 124 pass outright. Code 27 passes only if the curve is at least TOL(2) long; a
    // shorter one is recorded, as is code 88. Other codes end the call as a failure.
    bool sound = code == 0 || code == 124;
    if (code == 27) {
      R8 l = 0;
      longa1(blk::zoneStart(arcs), blk::zoneStart(climits), l);
      sound = l >= blk::TOL(2);
    }
    if (sound) continue;
    if (code != 27 && code != 88) return fail(10, code);
    if (add(second, secondCount, geometry, code, 8, 9) != 0) return 1;
  }
  return 0;
}

// Recomputes the face senses with ornsk1 and compares them with the stored ones. finding is 0 for
// agreement, 1 when ornsk1 cannot orient the faces, 2 when the senses disagree, and -1 when a
// skin's stored record has a non-zero head and is not compared. A finding still returns 0; 1 is
// returned for failures only.
I4 vorski(cI mode, cI element, I finding, I ier) {
  ier = 0;
  finding = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "VORSKI  "};
  I4 p = element, e = 0;
  if (mode == 2 && giucnz(element, p, e) != 0) return fail(1, kNotConverted);
  I4 type = 0, subtype = 0;
  lectyp(p, type, subtype);
  // An indirection carries the real type in its subtype, which has to be copied before it is
  // cleared.
  if (type == elemtype::kIndirection) type = subtype, subtype = 0;
  // The computed and stored senses of one skin's faces: all agree, or all differ.
  auto compare = [&](const std::int8_t* computed, const std::int8_t* stored, I4 k) {
    // The first face fixes whether the lists should agree or differ, so a skin reversed as a whole
    // passes. Computed -1, 0, -1 against stored 0, -1, 0 differs everywhere and is accepted; -1, 0
    // against -1, -1 agrees, then differs, and gives finding 2. Only low bits count.
    const bool agree = (computed[0] & 1) == (stored[0] & 1);
    for (I4 i = 0; i < k; ++i)
      if (((computed[i] & 1) == (stored[i] & 1)) != agree) {
        finding = 2;
        return true;
      }
    return false;
  };
  auto orient = [&](const I4* faces, I4 k, std::int8_t* flags, bool fr2) -> int {
    I4 oe = 0;
    ornsk1(faces, k, flags, oe);
    if (oe == 23 || oe == 37 || oe == 142 || (fr2 && oe == 15)) {
      finding = 1;
      return 1;
    }
    // Three outcomes are needed: 0 to go on, 1 for a finding, 2 for a failure. The 2 relies on
    // fail returning 1, and the callers below test for exactly these values.
    if (oe != 0) return fail(5, oe) + 1;
    return 0;
  };
  if (type == elemtype::kBoundary && subtype == elemtype::kFr2) {
    I4 n = 0, number = element;
    if (mode != 2) giurec(p, number, e);
    OwnedList sizes, faces, senses;
    GrowList& s = sizes.list;
    expfr2(p, n, blk::data().base, s, blk::data().base, faces.list, blk::data().base, senses.list, e);
    if (e != 0) return fail(7, e);
    const V base = blk::data().base;
    I4 total = 0;
    for (I4 k = 1; k <= n; ++k) total += growlist::entry<I4>(base, s, k);
    std::vector<std::int8_t> bytes(std::size_t(2 * std::max(total, 1)));
    std::vector<I4> list;
    I4 at = 0;
    // The faces and senses of all skins lie end to end, and at counts those already consumed: with
    // sizes 4 and 6 the second skin reads entries 5 to 10. Empty skins are skipped because compare
    // looks at the first face.
    for (I4 k = 1; k <= n; ++k) {
      const I4 c = growlist::entry<I4>(base, s, k);
      list.clear();
      std::vector<std::int8_t> stored;
      for (I4 i = 1; i <= c; ++i) {
        list.push_back(growlist::entry<I4>(base, faces.list, at + i));
        stored.push_back(growlist::entry<I4>(base, senses.list, at + i) == 1 ? std::int8_t(-1) : std::int8_t(0));
      }
      at += c;
      if (c < 1) continue;
      const int r = orient(list.data(), c, bytes.data(), true);
      if (r == 1) return 0;
      if (r == 2) return 1;
      if (compare(bytes.data(), stored.data(), c)) return 0;
    }
    return 0;
  }
  if (type != elemtype::kSkin) return fail(2, 27);
  I4 k = 0;
  lectp0(p, k);
  work::Words faces;
  if (!faces.reserve(std::max(k, 1))) return fail(3, ier::kAllocationRefused);
  lectp1(p, k, faces.data());
  work::Words bytes;
  // Room for 2 * k bytes rounded up to whole words, computed senses first and stored ones after
  // them: k = 5 needs 10 bytes and reserves 3 words.
  if (!bytes.reserve(std::max((2 * k + 3) / 4, 1))) return fail(4, ier::kAllocationRefused);
  auto* computed = reinterpret_cast<std::int8_t*>(bytes.data());
  std::vector<I4> list(faces.data(), faces.data() + k);
  const int r = orient(list.data(), k, computed, false);
  if (r == 1) return 0;
  if (r == 2) return 1;
  I4 address = 0, length = 0;
  if (adres1(p, 31, address, length) != 0 || length < 1) return fail(6, ier::kAddressNotFound);
  const std::byte* z = blk::zoneStart(address);
  // The head is looked at before the length is checked for k faces, so such a record yields -1
  // whatever its size.
  if (rec::SkinOrientation::head(z) != 0) {
    finding = -1;
    return 0;
  }
  if (rec::SkinOrientation::words(k) > length) return fail(6, ier::kAddressNotFound);
  std::int8_t* stored = computed + k;
  for (I4 i = 1; i <= k; ++i) stored[i - 1] = rec::SkinOrientation::value(z, i) > 0.0f ? std::int8_t(-1) : 0;
  compare(computed, stored, k);
  return 0;
}

// severity ends as 0 for no finding, 1 for faces, edges or links, 2 for orientation, 3 for both,
// and 4 for a degenerate support plane or a finding of fr2vco. counts sums the loop-gap classes
// over the faces checked. Findings do not stop the common loop; a failed call does.
I4 valvom(cI element, cI option, I4* counts, I4* second, I severity, I ier) {
  for (int k = 0; k < 5; ++k) counts[k] = second[k] = 0;
  severity = 0;
  ier = 0;
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "VALVOM  "};
  // The skins of an FR2's explosion, erased on every path.
  Exploded exploded;
  I4 pointer = 0, e = 0;
  if (giucnz(element, pointer, e) != 0) return fail(1, kNotConverted);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type == elemtype::kIndirection) type = subtype, subtype = 0;
  std::vector<I4> checkList;
  // A skin-level VEL (253/0) is checked as a volume-level element, without an orientation
  // check (the volumes' one does not take it).
  const bool skinVel = type == elemtype::kBoundary && subtype == 0;
  if (type == elemtype::kSkin || type == elemtype::kVel || type == elemtype::kVolume || skinVel) {
    checkList.push_back(pointer);
  } else if (type == 17) {
    I4 n = 0;
    if (sofrnx(pointer, n, e) != 0 || e != 0) return fail(3, e != 0 ? e : 27);
    if (n == 1) {
      I4 next = 0, end = 0;
      if (sofrsx(pointer, 0, next, end, e) != 0 || e != 0 || next == 0) return fail(5, e != 0 ? e : 27);
      checkList.push_back(next);
    } else {
      work::Words table;
      if (!table.reserve(std::max(n, 1))) return fail(6, ier::kAllocationRefused);
      I4 previous = 0;
      // Each sofrsx call continues from the element returned before, starting from 0, so the calls
      // cannot be reordered. A 0 before n elements are found is an error.
      for (I4 k = 1; k <= n; ++k) {
        I4 next = 0, end = 0;
        if (sofrsx(pointer, previous, next, end, e) != 0 || e != 0 || next == 0) return fail(7, e != 0 ? e : 27);
        table(k) = previous = next;
      }
      checkList.assign(table.data(), table.data() + n);
    }
  } else if (type == elemtype::kBoundary && subtype == elemtype::kFr1) {
    const FaceOutput output;
    // The return value is 0 whatever happens in this branch, so a failure shows only in ier.
    fr1Branch(element, severity, ier);
    return 0;
  } else if (type == elemtype::kBoundary && subtype == elemtype::kFr2) {
    // The object has to be named: a temporary would switch the output back at once. It ends with
    // this block, so the face loop below runs with the former state.
    const FaceOutput output;
    if (!fr2Checks(element, severity, ier)) return 0;
    I4 n = 0, e2 = 0;
    expfrn(0, 0, pointer, n, blk::data().base, exploded.list, e2);
    if (e2 != 0) return fail(65, e2);
    for (I4 k = 1; k <= n; ++k) checkList.push_back(growlist::entry<I4>(blk::data().base, exploded.list, k));
  } else {
    return fail(37, 27);
  }
  const R8 t = blk::TOL(1) * blk::TOL(1);
  const V base = blk::data().base;
  OwnedList firstRows, secondRows, freeRows, linkRows;
  for (const I4 checked : checkList) {
    I4 m = 0;
    lectp0(checked, m);
    work::Words faces;
    if (!faces.reserve(std::max(2 * m, 1))) return fail(8, ier::kAllocationRefused);
    {
      I4 cursor = 0, next = 0, flag = 0, component = 0, k = 0;
      while (k < m && lecpsu(checked, cursor, next, flag, component) == 0) {
        cursor = next;
        if (flag != 0) continue;
        faces(m + ++k) = component;
      }
      m = k;
    }
    for (I4 k = 1; k <= m; ++k) {
      const I4 face = faces(m + k);
      I4 number = 0;
      if (giurec(face, number, e) != 0) return fail(9, kNotConverted);
      faces(k) = number;
      I4 support = 0, supportType = 0;
      recfon(face, support, supportType);
      if (supportType == elemtype::kPlane) {
        I4 address = 0, length = 0;
        if (adres1(support, 2, address, length) != 0 || length < 9) return fail(61, ier::kAddressNotFound);
        R8 plane[9];
        std::memcpy(plane, blk::zoneStart(address), sizeof plane);
        std::int8_t degenerate = 0;
        plndeg(plane, degenerate);
        // Assigned directly, not through a rule: 4 replaces whatever was found so far and neither
        // rule changes it afterwards.
        if (degenerate & 1) severity = 4;
      }
      I4 code = 0, fe = 0;
      if (verfa2(0, face, code, fe) != 0) {
        // A loop lying wholly on another loop is a fault of the face, not of the check.
        if (fe != 8) return fail(10, fe);
        code = 6;
      }
      // Codes 3, 4 and 5 are accepted like 0; the 6 set above is not and counts as a face finding.
      if (code != 0 && code != 3 && code != 4 && code != 5) ruleA(severity);
      // ytvare sizes a table for the face at hand and appends to one it finds allocated, so each
      // face must start with empty lists.
      firstRows.release();
      secondRows.release();
      I4 c1 = 0, c2 = 0, ve = 0;
      if (ytvare(faces(k), base, firstRows.list, secondRows.list, c1, c2, ve) != 0) return fail(30, ve);
      if (c1 > 0 || c2 > 0) ruleA(severity);
      firstRows.release();
      secondRows.release();
      // Option 11 leaves out the gap measurement, and counts then stays at zero.
      if (option != 11) {
        I4 h[5] = {}, he = 0;
        if (yttrouf(faces(k), h, he) != 0) return fail(11, he);
        for (int j = 0; j < 5; ++j) counts[j] += h[j];
      }
    }
    // A single face has no neighbour to disagree with, so its orientation is not checked. The
    // choice below follows the type of the element passed in, not that of the list entry.
    if (m != 1) {
      I4 finding = 0, oe = 0;
      // An FR2's skins: their orientation was checked on the FR2 itself.
      if (type == elemtype::kSkin) vorski(1, checked, finding, oe);
      else if (type != elemtype::kBoundary) vorvol(1, checked, finding, oe);
      if (oe != 0) return fail(18, oe);
      if (finding != 0) ruleB(severity);
    }
    freeRows.release();
    linkRows.release();
    I4 nLinks = 0, nFree = 0, le = 0;
    std::vector<I4> numbers(faces.data(), faces.data() + m);
    ytlkf2b(m, numbers.data(), nLinks, nFree, freeRows.list, base, linkRows.list, base, le);
    if (le == 90 || le == 161) {
      // Three faces on one edge: a topological finding, the element's links skipped.
      ruleA(severity);
      // Moves on to the next entry of the list, so the free edges of this one are left out as
      // well.
      continue;
    }
    if (le != 0) return fail(28, le);
    for (I4 l = 0; l < nLinks; ++l) {
      // A link row has five words, of which the last three are used: for l = 1 these are words 8,
      // 9 and 10. Either edge being 0 drops the row, while a 0 in the last word only means there
      // is no third element to compare.
      const I4 e1 = linkRows.at(5 * l + 3), e2 = linkRows.at(5 * l + 4), e3 = linkRows.at(5 * l + 5);
      if (e1 == 0 || e2 == 0) continue;
      I4 p1 = 0, p2 = 0;
      if (giucnz(e1, p1, e) != 0) return fail(29, kNotConverted);
      if (giucnz(e2, p2, e) != 0) return fail(19, kNotConverted);
      I4 same = 0, ke = 0;
      // One number on both sides needs no curve comparison. Two different edges must first be
      // found the same by klumer, otherwise the link itself is a finding.
      if (e1 != e2) {
        klumer(e1, e2, same, ke);
        if (ke != 0) return fail(20, ke);
      }
      if (e1 == e2 || same == 1) {
        R8 a[6], b[6];
        if (!ends(p1, a, e)) return fail(21, e);
        if (!ends(p2, b, e)) return fail(22, e);
        if (cadis(a, b, 3) > t || cadis(a + 3, b + 3, 3) > t) {
          ruleA(severity);
        } else if (e3 != 0) {
          I4 p3 = 0;
          if (giucnz(e3, p3, e) != 0) return fail(23, kNotConverted);
          R8 c[6];
          if (!ends(p3, c, e)) return fail(24, e);
          if (apart(a, c)) ruleA(severity);
        }
      } else {
        ruleA(severity);
      }
    }
    for (I4 f = 0; f < nFree; ++f) {
      // Free rows have two words, and the edge is the second. It is compared with its synonym's
      // end points; without a synonym there is nothing to hold it against.
      const I4 edge = freeRows.at(2 * f + 2);
      I4 p = 0;
      if (giucnz(edge, p, e) != 0) return fail(25, kNotConverted);
      I4 synonym = 0;
      if (recsyn(p, synonym) != 0 || synonym == 0) continue;
      R8 a[6], b[6];
      if (!ends(p, a, e)) return fail(26, e);
      if (!ends(synonym, b, e)) return fail(27, e);
      if (apart(a, b)) ruleA(severity);
    }
  }
  return 0;
}

}  // extern "C"
