// Curve networks put to work: a network as a graph (yt1mkg), rows of curves appended in
// chain order (ytormo), and the relation walk of an owner's elements (ytgrel).

#include <algorithm>
#include <cstring>
#include <vector>

#include "construct/construct.h"
#include "analysis/analysis.h"
#include "construct/network.h"
#include "elements/boxes.h"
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

// Curves and elements are turned into graphs or ordered rows here, with scratch tables holding the
// intermediate lists. ytgrel builds a graph of an owner's elements and the parts they share, marks
// the caller's rows in it, then walks outward and reports what lies next to them in counted
// groups. ytormo and yt1mkg both start from a NetworkRecord: ytormo copies table rows in the order
// of its curve entries, yt1mkg makes its nodes vertices and its curves edges. Each entry point has
// one failure path that frees its work tables and any graph before the error is traced; on success
// the result list or the graph passes to the caller.
constexpr I4 kNoOwner = 86, kBadRow = 127;

// Packs both values into one trace number, the stage in the low three digits: stage 7 with IER 36
// gives 36007.
I4 stagePlusThousand(I4 stage, I4 ier) { return stage + 1000 * ier; }

// A work table of 4- or 8-byte items, released on every exit.
struct Scratch {
  I4 handle = 0, position = 0;
  bool take(I4 kind, I4 count) { return altes(blk::data().base, kind, count, position, handle) == 0; }
  // i4 and r8 view the same storage and count from 1, so the 4-byte item that follows w 8-byte
  // words is i4(2 * w + 1). Both callers use this to place integer arrays behind a record.
  I4& i4(I8 k) { return blk::tableItem<I4>(blk::data().base, position, k); }
  R8& r8(I8 k) { return blk::tableItem<R8>(blk::data().base, position, k); }
  // Clearing the handle makes a second call harmless, so a failure path may release early and the
  // destructor still runs.
  void release() {
    if (handle != 0) detes(handle);
    handle = 0;
  }
  ~Scratch() { release(); }
};

}  // namespace

extern "C" {

// Vertices 1 to kept are the owner's elements, the higher ones their shared parts. A vertex
// attribute is the walk's memory: 0 untouched, a positive row number for a matched vertex,
// negative once reported or graded. The rows must match either elements throughout or parts
// throughout, and that choice selects one of two walks.
I4 ytgrel(cI ownerNumber, cI width, cI rows, cI elementColumn, cI senseColumn, const I4* table, V resultArea,
          GrowList& result, I ier) {
  static I4 stage;
  // Base addresses only: the entries are reached through growlist::entry, which must be given the
  // same buffer that sorall was given for that list.
  static I4 dependentBuffer[1], vertexBuffer[1];
  stage = 0;
  ier = 0;
  result.count = 0;
  result.kind = 2;
  GrowList dependents{0, 0, 1, 0, 2}, rowVertex{0, 0, 1, 0, 2};
  I4 graph = 0;
  // Shared by success and failure. It uses its own error word, so dropping the graph cannot
  // overwrite the code being returned.
  const auto finish = [&] {
    for (GrowList* l : {&dependents, &rowVertex}) {
      if (l->handle != 0) detes(l->handle);
      l->handle = 0;
    }
    if (graph != 0) {
      I4 tag = 0, e = 0;
      ygdgra(graph, &tag, e);
      graph = 0;
    }
  };
  const trace::Exit traced{stage, ier, trace::stepHundred, "YTGREL;"};
  // The result list is released too, even if the caller brought its handle in, so after a failure
  // the caller holds an empty list and nothing to free.
  const auto fail = [&](I4 s, I4 code) {
    finish();
    if (result.handle != 0) detes(result.handle);
    result.handle = 0;
    result.count = 0;
    return traced(s, code);
  };
  const auto element = [&](I4 r) { return table[I8(r - 1) * width + elementColumn - 1]; };
  const auto dependent = [&](I4 k) -> I4& { return growlist::entry<I4>(dependentBuffer, dependents, k); };
  const auto vertexOf = [&](I4 r) -> I4& { return growlist::entry<I4>(vertexBuffer, rowVertex, r); };
  // Appends to the result list, which grows by what is appended.
  const auto append = [&](I4 value) {
    if (result.count + 1 > result.capacity && sorall(resultArea, result, result.count + 1, rows + 8, ier) != 0)
      return false;
    growlist::entry<I4>(resultArea, result, ++result.count) = value;
    return true;
  };
  if (rows < 1 || elementColumn < 1 || elementColumn > width) return fail(11, kNoOwner);
  I4 first = 0, owner = 0;
  if (giucnz(element(1), first, ier) != 0) return fail(1, ier);
  const bool faces = elemtype::resolvedType(first) == elemtype::kFace;
  if (ownerNumber != 0) {
    if (giucnz(ownerNumber, owner, ier) != 0) return fail(1, ier);
  } else {
    I4 uses = 0;
    lecnfi(first, uses);
    // Without an owner number the owner is deduced, which works only if the first row's element
    // has exactly one user; none or several is refused.
    if (uses != 1 || recfil(first, 0, owner) != 0 || owner == 0) return fail(11, kNoOwner);
  }
  const I4 type = elemtype::lectypRaw(owner);
  if (type != elemtype::kSkin && type != elemtype::kVolume && type != elemtype::kVel && type != elemtype::kBoundary)
    return fail(2, ier::kMissingOrWrongType);
  // The owner's elements; for one face row only those whose box meets the face's.
  I4 count = 0;
  lectp0(owner, count);
  if (sorall(dependentBuffer, dependents, std::max(count, 1), 0, ier) != 0) return fail(3, ier);
  {
    std::vector<I4> parts(std::size_t(std::max(count, 1)));
    lectp1(owner, count, parts.data());
    for (I4 k = 1; k <= count; ++k)
      if (giurec(parts[std::size_t(k - 1)], dependent(k), ier) != 0) return fail(6, ier);
  }
  I4 kept = count;
  // Narrowing to nearby elements keeps the graph small. Boxes that merely touch count as meeting:
  // on one axis, 0 to 5 and 5 to 9 pass because 5 <= 5 and 0 <= 9. One separated axis is enough to
  // drop the element.
  if (rows == 1 && faces) {
    R4 box[6], other[6];
    R8 uv[4];
    if (ytvifa(element(1), -1, box, uv, ier) != 0) return fail(6, ier);
    kept = 0;
    for (I4 k = 1; k <= count; ++k) {
      if (ytvifa(dependent(k), -1, other, uv, ier) != 0) return fail(6, ier);
      bool meets = true;
      for (int a = 0; a < 3; ++a) meets = meets && other[2 * a] <= box[2 * a + 1] && box[2 * a] <= other[2 * a + 1];
      // Compacts in place; kept never exceeds k, so no entry is overwritten before it has been
      // read.
      if (meets) dependent(++kept) = dependent(k);
    }
  }
  I4 multi = 0, single = 0, largest = 0;
  // kept can be 0 after the box test, and then there is no first entry whose address could be
  // taken.
  if (yt2mkg(kept, kept > 0 ? &dependent(1) : nullptr, multi, single, largest, graph, ier) != 0) return fail(4, ier);
  I4 vertices = 0;
  if (ygrsom(graph, vertices, ier) != 0) return fail(5, ier);
  if (sorall(resultArea, result, vertices + 1 + rows, 0, ier) != 0 || sorall(vertexBuffer, rowVertex, rows, 0, ier) != 0)
    return fail(99, ier::kMissingOrWrongType);
  // Graph queries: the k-th neighbour of a vertex (false at the end), edge ends, attributes.
  I4 e = 0;
  // Any nonzero answer ends the iteration, and e is cleared so that the normal end of a neighbour
  // list is not carried on as an error.
  const auto neighbour = [&](I4 v, I4 k, I4& other, I4& attribute) {
    if (ygrsvs(graph, v, k, other, attribute, e) != 0) {
      e = 0;
      return false;
    }
    return true;
  };
  const auto ends = [&](I4 v, I4& n) { return ygrcis(graph, v, n, ier) == 0; };
  const auto partOf = [&](I4 v, I4 k, I4& part) {
    I4 edge = 0;
    return ygrais(graph, v, k, edge, part, ier) == 0;
  };
  const auto synonymOf = [&](I4 part, I4& synonym) {
    I4 flag = 0;
    return cresyn(part, synonym, flag, ier) == 0 && flag != 1;
  };
  // Matching: the rows' elements among the elements, else among the shared parts' synonyms.
  I4 elementMatches = 0, partMatches = 0;
  for (I4 r = 1; r <= rows; ++r) {
    vertexOf(r) = 0;
    for (I4 v = 1; v <= kept; ++v)
      if (dependent(v) == element(r)) {
        // The positive row number also keeps the caller's own elements out of the result, since
        // the walks add only vertices whose attribute is 0.
        if (ygwats(graph, v, r, ier) != 0) return fail(6, ier);
        ++elementMatches;
        vertexOf(r) = v;
      }
    for (I4 v = kept + 1; v <= vertices; ++v) {
      I4 n = 0, part = 0, synonym = 0;
      if (!ends(v, n)) return fail(7, ier);
      if (n < 1) continue;
      if (!partOf(v, n, part)) return fail(8, ier);
      if (!synonymOf(part, synonym)) return fail(7, ier);
      if (synonym != element(r)) continue;
      if (ygwats(graph, v, r, ier) != 0) return fail(6, ier);
      I4 other = 0, attribute = 0;
      // The elements around a matched part count as already reported. The negative mark keeps them
      // out of the result and lets the grading below recognise them.
      for (I4 k = 1; neighbour(v, k, other, attribute); ++k)
        if (attribute == 0 && ygwats(graph, other, -dependent(other), ier) != 0) return fail(9, ier);
      vertexOf(r) = v;
      ++partMatches;
    }
  }
  if (elementMatches > 0 && partMatches > 0) return fail(10, kNoOwner);
  // Matches are counted, not rows: with 3 rows, 2 matches mean that one row found nothing, and the
  // call fails at stage 11.
  const bool elementMode = elementMatches == rows && partMatches == 0;
  const bool partMode = partMatches == rows && elementMatches == 0;
  if (!elementMode && !partMode) return fail(11, kNoOwner);
  // Entry 1 holds the number of groups; each group follows as a count and its values. The groups
  // {7, 9} and {4} are stored as 2, 2, 7, 9, 1, 4.
  if (!append(0)) return fail(99, ier::kMissingOrWrongType);
  // Kept as an index rather than a pointer because append may grow the list while a group is open.
  I4 groupAt = 0;  // the count word of the open group, 0 when none
  // The group opens on its first value, so a search that finds nothing leaves no empty group
  // behind.
  const auto add = [&](I4 value) {
    if (groupAt == 0) {
      if (!append(0)) return false;
      groupAt = result.count;
    }
    if (!append(value)) return false;
    ++growlist::entry<I4>(resultArea, result, groupAt);
    return true;
  };
  const auto close = [&] {
    if (groupAt != 0) ++growlist::entry<I4>(resultArea, result, 1);
    groupAt = 0;
  };
  if (elementMode) {
    for (I4 r = 1; r <= rows; ++r) {
      const I4 v = vertexOf(r);
      if (v == 0) continue;
      I4 p = 0, attribute = 0;
      for (I4 k = 1; neighbour(v, k, p, attribute); ++k) {
        I4 n = 0;
        if (!ends(p, n)) return fail(11, kNoOwner);
        // One end means that no other element shares this part, so there is no neighbour to report
        // and the part's synonym stands in for it.
        if (p > kept && n == 1 && attribute == 0) {
          // a part of this element alone: its synonym
          I4 part = 0, synonym = 0;
          if (!partOf(p, 1, part) || !synonymOf(part, synonym)) return fail(7, ier);
          if (!add(synonym)) return fail(99, ier::kMissingOrWrongType);
          if (ygwats(graph, p, -synonym, ier) != 0) return fail(9, ier);
        } else {
          I4 f = 0, fa = 0;
          for (I4 j = 1; neighbour(p, j, f, fa); ++j) {
            if (fa != 0 || f > kept) continue;
            if (!add(dependent(f))) return fail(99, ier::kMissingOrWrongType);
            // Marking at once keeps an element that touches the rows through several parts from
            // being added again.
            if (ygwats(graph, f, -dependent(f), ier) != 0) return fail(9, ier);
          }
        }
      }
      // Rows of faces share a single group, closed after the loop; for other elements each row
      // gets its own.
      if (!faces) close();
    }
    close();
  } else {
    // Unnamed shared parts graded by the reported elements they touch.
    for (I4 v = kept + 1; v <= vertices; ++v) {
      I4 attribute = 0;
      if (ygrats(graph, v, attribute, ier) != 0) return fail(13, ier);
      if (attribute != 0) continue;
      I4 n = 0, reported = 0, f = 0, fa = 0;
      if (!ends(v, n)) return fail(14, ier);
      for (I4 k = 1; neighbour(v, k, f, fa); ++k)
        if (fa < 0) ++reported;
      if (reported >= 2 && ygwats(graph, v, -2, ier) != 0) return fail(16, ier);
      if (reported == 1 && ygwats(graph, v, -1, ier) != 0) return fail(17, ier);
    }
    for (I4 r = 1; r <= rows; ++r) {
      const I4 p = vertexOf(r);
      // A sense column outside the table's width is the way to say there is none; the sense is
      // then 1.
      const I4 sense =
          (senseColumn >= 1 && senseColumn <= width) ? table[I8(r - 1) * width + senseColumn - 1] : 1;
      // The previous and the next parts are followed in separate passes, so a row yields up to two
      // groups, the previous side first.
      for (I4 direction = 1; direction <= 2; ++direction) {
        I4 n = 0;
        if (!ends(p, n)) return fail(18, ier);
        for (I4 k = 1; k <= n; ++k) {
          I4 f = 0, fa = 0, part = 0;
          if (!neighbour(p, k, f, fa)) return fail(19, ier::kIndexOutOfRange);
          if (!partOf(p, k, part)) return fail(20, ier);
          I4 previous = 0, next = 0;
          // Asks, within the element f, which parts come before and after the matched one as seen
          // in the row's sense; 0 means that there is none on that side.
          if (ytgnxt(dependent(f), sense, part, previous, next, ier) != 0) return fail(21, ier);
          const I4 target = direction == 1 ? previous : next;
          if (target == 0) continue;
          I4 m = 0;
          if (!ends(f, m)) return fail(22, ier);
          for (I4 j = 1; j <= m; ++j) {
            I4 q = 0, qa = 0, carried = 0;
            if (!neighbour(f, j, q, qa)) return fail(23, ier::kIndexOutOfRange);
            if (qa != -1) continue;
            if (!partOf(f, j, carried)) return fail(25, ier);
            if (carried != target) continue;
            I4 qn = 0;
            if (!ends(q, qn)) return fail(24, ier);
            if (qn == 1) {
              I4 synonym = 0;
              if (!synonymOf(target, synonym)) return fail(7, ier);
              if (!add(synonym)) return fail(99, ier::kMissingOrWrongType);
            } else {
              I4 g = 0, ga = 0;
              for (I4 i = 1; neighbour(q, i, g, ga); ++i) {
                // Skips the element just come from and those already marked, so an element reached
                // from two rows is reported only for the first.
                if (g == f || ga != 0 || g > kept) continue;
                if (!add(dependent(g))) return fail(99, ier::kMissingOrWrongType);
                if (ygwats(graph, g, -1, ier) != 0) return fail(27, ier);
              }
            }
          }
        }
        close();
      }
    }
  }
  finish();
  return 0;
}

// Copies the rows unchanged, sense column included, and appends them behind what ordered already
// holds. On return rows is the number of curves in the network. With no rows it succeeds without
// touching the list's contents.
I4 ytormo(const I4* table, cI elementColumn, cI senseColumn, cI width, I rows, GrowList& ordered, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  const I4 n = rows;
  // The item is a whole row of width 4-byte words, so entry k of the list addresses row k.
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
  // The caller's table serves as the base address of the list as well, which is why the const is
  // dropped; the copies go to list entries.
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
    // A single row whose sense equals that of its entry turns the whole output round, not just its
    // own chain.
    if (sense == entry.sense) reversed = true;
  }
  // Chain order, or its reverse under the sense flag.
  for (I4 k = 1; k <= curvesOut; ++k) {
    // With 3 curves reversed, k = 1, 2, 3 reads entries 3, 2, 1.
    const I4 e = reversed ? curvesOut - k + 1 : k;
    const I4* from = row(net::entries(rec)[e - 1].curve);
    I4* to = &growlist::entry<I4>(area, ordered, ordered.count + k);
    for (I4 c = 0; c < width; ++c) to[c] = from[c];
  }
  // Raised only after the copy, because the loop addresses its targets from the old count.
  ordered.count += curvesOut;
  rows = curvesOut;
  list.release();
  work.release();
  return 0;
}

// With element 0 the network is computed from the n curves; otherwise the record stored with the
// element is read, n is not used and maxNode stays 0. The caller owns the graph on success.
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
    // The record gets 5 + 2n words, at least recordWords(n) for n >= 1, then come n words and (n +
    // 1) / 2 words for the two count arrays. For n = 3 they begin at words 12 and 15 of 16.
    if (!work.take(3, 3 * n + 5 + (n + 1) / 2)) return fail(1, ier::kAllocationRefused);
    rec = &work.r8(1);
    I4* perComponent = &work.i4(2 * (5 + 2 * n) + 1);
    I4* chainLength = &work.i4(2 * (5 + 3 * n) + 1);
    I4 components = 0, chains = 0, curvesOut = 0, ambiguous = 0;
    if (ordfr1(n, curves, blk::TOL(1), 0, rec, components, perComponent, chains, chainLength, curvesOut, maxNode,
               ambiguous, ier) != 0)
      return fail(2, ier);
    // An ambiguous grouping of ends is refused here, though ordfr1 itself succeeded.
    if (ambiguous != 0) return fail(3, ier::kMissingOrWrongType);
  } else {
    I4 pointer = 0;
    if (giucnz(element, pointer, ier) != 0) return fail(10, ier);
    lectp0(pointer, dependents);
    I4 address = 0;
    if (adres1(pointer, 2, address, recordWords) != 0 || address == 0) return fail(9, ier::kAddressNotFound);
    // The element's dependents are listed right behind the copied record, two integers to a word,
    // hence the rounding up.
    if (!work.take(3, recordWords + (dependents + 1) / 2)) return fail(1, ier::kAllocationRefused);
    std::memcpy(&work.r8(1), blk::zoneStart(address), std::size_t(recordWords) * 8);
    I4 listed = 0;
    lectp1(pointer, listed, &work.i4(2 * recordWords + 1));
    rec = &work.r8(1);
  }
  const net::NetworkHeader h = *net::header(rec);
  const char name[4] = {'Y', 'T', '1', 'M'};
  if (ygwgra(0, 0, name, graph, ier) != 0) return fail(4, ier);
  // The vertices are made first and in node order, since the edges below use the record's node
  // numbers as vertex numbers.
  for (I4 k = 1; k <= h.nodes; ++k) {
    I4 vertex = 0;
    if (ygwsom(graph, 0, vertex, ier) != 0) return fail(5, ier);
  }
  for (I4 e = 1; e <= h.curves; ++e) {
    const net::NetworkCurveEntry entry = net::entries(rec)[e - 1];
    // The edge attribute depends on the source: the position in the caller's list for a computed
    // network, the element number for a stored one.
    I4 number = 0, attribute = entry.curve;
    if (element == 0) {
      number = curves[entry.curve - 1];
    } else {
      // The entry indexes the dependents list, so a position outside it has to be caught before
      // the read.
      if (entry.curve < 1 || entry.curve > dependents) return fail(10, ier::kIndexOutOfRange);
      if (giurec(work.i4(2 * recordWords + entry.curve), number, ier) != 0) return fail(10, ier);
      attribute = number;
      // Overwritten for each curve, so even a caller that names an element must pass an array with
      // at least one writable entry.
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
    // An open chain of 3 curves has 4 nodes, giving 2 free ends and 2 others; closed, it has 3
    // nodes and no free end.
    if (ends == 1)
      ++freeEnds;
    else
      ++others;
  }
  work.release();
  return 0;
}

}  // extern "C"
