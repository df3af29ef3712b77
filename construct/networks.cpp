// Curve networks put to work: a network as a graph (yt1mkg), rows of curves appended in
// chain order (ytormo), and the relation walk of an owner's elements (ytgrel, a least form).

#include <cstring>

#include "construct/construct.h"
#include "construct/network.h"
#include "elements/graph.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kNoOwner = 86, kBadRow = 127;

I4 stagePlusThousand(I4 stage, I4 ier) { return stage + 1000 * ier; }

// A work table of 4- or 8-byte items, released on every exit.
struct Scratch {
  I4 handle = 0, position = 0;
  bool take(I4 kind, I4 count) { return altes(blk::data().base, kind, count, position, handle) == 0; }
  I4& i4(I8 k) { return blk::tableItem<I4>(blk::data().base, position, k); }
  R8& r8(I8 k) { return blk::tableItem<R8>(blk::data().base, position, k); }
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  ~Scratch() { release(); }
};

}  // namespace

extern "C" {

I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI /*senseColumn*/, const I4* table,
          V /*resultArea*/, GrowList& result, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  result.count = 0;
  result.kind = 2;
  const trace::Exit fail{stage, ier, trace::stepHundred, "YTGREL;"};
  I4 first = 0, owner = 0;
  if (rows < 1 || elementColumn < 1 || elementColumn > width) return fail(11, kNoOwner);
  if (giucnz(table[elementColumn - 1], first, ier) != 0) return fail(1, ier);
  if (ownerNumber != 0) {
    if (giucnz(ownerNumber, owner, ier) != 0) return fail(1, ier);
  } else {
    I4 uses = 0;
    lecnfi(first, uses);
    if (uses != 1 || recfil(first, 0, owner) != 0 || owner == 0) return fail(11, kNoOwner);
  }
  const I4 type = elemtype::lectypRaw(owner);
  if (type != elemtype::kSkin && type != elemtype::kVolume && type != elemtype::kVel && type != elemtype::kBoundary)
    return fail(2, ier::kMissingOrWrongType);
  return 0;
}

I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const I4 n = rows;
  ordered.kind = -4 * width;
  Scratch list, work;
  const trace::Exit traced{stage, ier, trace::stepHundred, "YTORMO;"};
  const auto fail = [&](I4 s, I4 code) {
    list.release();
    work.release();
    return traced(s, code);
  };
  if (width < 1 || elementColumn < 1 || elementColumn > width) return fail(3, kBadRow);
  if (n < 1) return 0;
  void* area = const_cast<I4*>(table);
  const auto row = [&](I4 r) { return table + I8(r - 1) * width; };
  // Appends go after the current count: the list grows by what is appended.
  if (!list.take(2, n) || sorall(area, ordered, ordered.count + n, 0, ier) != 0)
    return fail(1, ier::kAllocationRefused);
  for (I4 r = 1; r <= n; ++r) list.i4(r) = row(r)[elementColumn - 1];
  // The record, then the chain counts per component and the chain lengths.
  if (!work.take(3, 4 * n + 5)) return fail(1, ier::kAllocationRefused);
  V rec = &work.r8(1);
  I4* perComponent = &work.i4(2 * net::recordWords(n) + 1);
  I4* chainLength = perComponent + n;
  I4 components = 0, chains = 0, curvesOut = 0, maxNode = 0, ambiguous = 0;
  if (ordfr1(n, &list.i4(1), blk::TOL(1), 0, rec, components, perComponent, chains, chainLength, curvesOut, maxNode,
             ambiguous, ier) != 0)
    return fail(2, ier);
  bool reversed = false;
  for (I4 e = 1; e <= curvesOut; ++e) {
    const net::NetworkCurveEntry entry = net::entries(rec)[e - 1];
    const I4* r = row(entry.curve);
    if (r[elementColumn - 1] != list.i4(entry.curve)) return fail(3, kBadRow);
    const I4 sense = (senseColumn >= 1 && senseColumn <= width) ? r[senseColumn - 1] : 1;
    if (sense == entry.sense) reversed = true;
  }
  // Chain order, or its reverse under the sense flag.
  for (I4 k = 1; k <= curvesOut; ++k) {
    const I4 e = reversed ? curvesOut - k + 1 : k;
    const I4* from = row(net::entries(rec)[e - 1].curve);
    I4* to = &growlist::entry<I4>(area, ordered, ordered.count + k);
    for (I4 c = 0; c < width; ++c) to[c] = from[c];
  }
  ordered.count += curvesOut;
  rows = curvesOut;
  list.release();
  work.release();
  return 0;
}

I4 yt1mkg(cI element, cI n, I4* curves, I others, I freeEnds, I maxNode, I graph, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  others = freeEnds = maxNode = 0;
  graph = 0;
  Scratch work;
  const trace::Exit traced{stage, ier, stagePlusThousand, "YT1MKG;"};
  const auto fail = [&](I4 s, I4 code) {
    work.release();
    if (graph != 0) {
      I4 tag = 0, e = 0;
      ygdgra(graph, &tag, e);
      graph = 0;
    }
    return traced(s, code);
  };
  V rec = nullptr;
  I4 dependents = 0, recordWords = 0;
  if (element == 0) {
    if (!work.take(3, 3 * n + 5 + (n + 1) / 2)) return fail(1, ier::kAllocationRefused);
    rec = &work.r8(1);
    I4* perComponent = &work.i4(2 * (5 + 2 * n) + 1);
    I4* chainLength = &work.i4(2 * (5 + 3 * n) + 1);
    I4 components = 0, chains = 0, curvesOut = 0, ambiguous = 0;
    if (ordfr1(n, curves, blk::TOL(1), 0, rec, components, perComponent, chains, chainLength, curvesOut, maxNode,
               ambiguous, ier) != 0)
      return fail(2, ier);
    if (ambiguous != 0) return fail(3, ier::kMissingOrWrongType);
  } else {
    I4 pointer = 0;
    if (giucnz(element, pointer, ier) != 0) return fail(10, ier);
    lectp0(pointer, dependents);
    I4 address = 0;
    if (adres1(pointer, 2, address, recordWords) != 0 || address == 0) return fail(9, ier::kAddressNotFound);
    if (!work.take(3, recordWords + (dependents + 1) / 2)) return fail(1, ier::kAllocationRefused);
    std::memcpy(&work.r8(1), blk::zoneStart(address), std::size_t(recordWords) * 8);
    I4 listed = 0;
    lectp1(pointer, listed, &work.i4(2 * recordWords + 1));
    rec = &work.r8(1);
  }
  const net::NetworkHeader h = *net::header(rec);
  const char name[4] = {'Y', 'T', '1', 'M'};
  if (ygwgra(0, 0, name, graph, ier) != 0) return fail(4, ier);
  for (I4 k = 1; k <= h.nodes; ++k) {
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, ier) != 0) return fail(5, ier);
  }
  for (I4 e = 1; e <= h.curves; ++e) {
    const net::NetworkCurveEntry entry = net::entries(rec)[e - 1];
    I4 number = 0, attribute = entry.curve;
    if (element == 0) {
      number = curves[entry.curve - 1];
    } else {
      if (entry.curve < 1 || entry.curve > dependents) return fail(10, ier::kIndexOutOfRange);
      if (giurec(work.i4(2 * recordWords + entry.curve), number, ier) != 0) return fail(10, ier);
      attribute = number;
      curves[0] = number;
    }
    const I4 designation[4] = {number, 0, 0, 0};
    R8 measure = 0;
    if (ysismp(designation[0], measure, ier) != 0) return fail(element == 0 ? 6 : 11, ier);
    I4 edge = 0;
    if (ygware(graph, entry.entryNode, entry.exitNode, entry.sense, attribute, measure, edge, ier) != 0)
      return fail(7, ier);
  }
  for (I4 v = 1; v <= h.nodes; ++v) {
    I4 ends = 0;
    if (ygrcis(graph, v, ends, ier) != 0) return fail(8, ier);
    if (ends == 1)
      ++freeEnds;
    else
      ++others;
  }
  work.release();
  return 0;
}

}  // extern "C"
