// Points against faces of the work data base in the face's parameter plane: a vertex or a
// parameter point against a face loop by loop (istpinf, istping), a parameter point
// against one loop given as edge lists (isgpco, isgpcp), a point inside a face and the
// orientation of one loop (isgppu, isgvpu), and a point inside a face near one of its edges
// (istppu).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "booltools/booltools.h"
#include "booltools/pointface.h"
#include "classify/classify.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/workarea.h"
#include "shared/worktable.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kTolerance2Preset = -222;  // a result preset to this selects TOL(2)
constexpr I4 kPlane = 4, kLimitedSurface = 5;
constexpr I4 kPieceStart = -1, kPieceEnd = -2;
constexpr I4 kMinimumListWords = 200;  // first table of istping's work area

// ---- stages of istpinf / istping ("ISTPINF", stage x 1000 + IER) ----
constexpr I4 kBadFace = 1, kVertexOffSupport = 2, kCurveRead = 3, kPointRead = 4, kFirstListGrowth = 5,
             kLoopTest = 9, kBrokenLoop = 10;

R8 toleranceFor(I4 result) { return result == kTolerance2Preset ? blk::TOL(2) : blk::TOL(1); }

// ---- the four edge lists of one loop ----

// Kept by istpinf: four growable lists of 32-bit entries over `data`.
struct OwnLists {
  GrowList list[4] = {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}};

  ~OwnLists() {
    for (GrowList& l : list)
      if (l.handle != 0) detes(l.handle);
  }
  // Room for entry `count`; the stage of a refusal, or 0.
  I4 room(I4 count, I4& ier) {
    for (I4 k = 0; k < 4; ++k)
      if (count > list[k].capacity && sorall(blk::data().base, list[k], 2 * count, 0, ier) != 0)
        return kFirstListGrowth + k;
    return 0;
  }
  I4* entries(I4 k) { return &growlist::entry<I4>(blk::data().base, list[k], 1); }
};

// Kept by the caller of istping: one table of 8-byte words in four sections of a quarter
// of its capacity each, a section holding twice as many 32-bit entries.
struct CallerLists {
  WorkAreaDescriptor& table;

  I4 sectionWords() const { return table.capacity / 4; }
  I4* entries(I4 k) const {
    return reinterpret_cast<I4*>(blk::dataWord(I8(table.start) + I8(k) * sectionWords()));
  }
  // At least the minimum table; false when refused.
  bool prepare() {
    if (table.handle != 0 && table.capacity >= kMinimumListWords) return true;
    if (table.handle != 0) detes(table.handle);
    table.capacity = 0;
    I4 position = 0, handle = 0;
    if (altes(blk::data().base, 3, kMinimumListWords, position, handle) != 0) return false;
    table.handle = handle;
    table.start = position;
    table.capacity = kMinimumListWords;
    return true;
  }
  // Room for entry `count`: the table doubles and its sections move apart, the last first.
  I4 room(I4 count, I4& ier) {
    while (count > 2 * sectionWords()) {
      const I4 before = sectionWords();
      I4 position = table.start, handle = table.handle;
      if (altes(blk::data().base, 3, 2 * table.capacity, position, handle) != 0) {
        ier = ier::kAllocationRefused;
        return kFirstListGrowth;
      }
      table.start = position;
      table.handle = handle;
      table.capacity *= 2;
      for (I4 k = 3; k >= 1; --k)
        crccop(blk::dataWord(I8(table.start) + I8(k) * before), 8 * before, entries(k));
    }
    return 0;
  }
};

// ---- isgpco / isgpcp ("ISGPCO  ", stage alone) ----

// The curve table of n edges at data word `start`: the CurveSpans from word 0, the curve
// records' starts (32-bit) from word 3n, the spans' positions (32-bit) from word 4n.
struct CurveTable {
  I4 start, n;
  static constexpr I4 words(I4 n) { return 6 * n; }
  I4 spanWord(I4 i) const { return start + 3 * (i - 1); }
  EdgeArcRange& span(I4 i) const { return *reinterpret_cast<EdgeArcRange*>(blk::dataWord(spanWord(i))); }
  I4* curveStarts() const { return reinterpret_cast<I4*>(blk::dataWord(I8(start) + 3 * I8(n))); }
  I4* spanPositions() const { return reinterpret_cast<I4*>(blk::dataWord(I8(start) + 4 * I8(n))); }
};

// The support of a loop: its record's zone address and its type.
struct LoopSupport {
  I4 address = 0, type = 0;
};

// The curves of a loop's n edges: edge i (from 1) as ends(i, piece, first, second) names
// it, its curve record's data word and stretch handed to keep(i, curve, span); and the
// loop's support (that of its last edge's curve).  0 or the stage.
template <class Ends, class Keep>
I4 readCurves(I4 n, Ends&& ends, Keep&& keep, LoopSupport& s, I4& ier) {
  I4 support = 0;
  wb::CurveSupport zone;  // the last edge's support as its curve's reader found it
  for (I4 i = 1; i <= n; ++i) {
    I4 piece = 0, first = 0, second = 0, curve = 0;
    ends(i, piece, first, second);
    EdgeArcRange span{};
    if (wb::curveWithSupport(piece, first, second, curve, span, support, zone, ier) != 0) return 2;
    keep(i, curve, span);
  }
  I4 pointer = zone.pointer, subtype = 0, length = 0;
  s.address = zone.address;
  if (!zone.read && giucnz(support, pointer, ier) != 0) return 3;
  if (!zone.read && adres1(pointer, 2, s.address, length) != 0) {
    ier = ier::kMissingOrWrongType;
    return 4;
  }
  lectyp(pointer, s.type, subtype);
  return 0;
}

// The edges' curves into the table and the loop's support; 0 or the stage.
I4 lookUpLoop(const CurveTable& t, const I4* pieces, const I4* firsts, const I4* seconds, LoopSupport& s, I4& ier) {
  return readCurves(
      t.n,
      [&](I4 i, I4& piece, I4& first, I4& second) {
        piece = pieces[i - 1];
        first = firsts[i - 1];
        second = seconds[i - 1];
      },
      [&](I4 i, I4 curve, const EdgeArcRange& span) {
        t.curveStarts()[i - 1] = curve;
        t.span(i) = span;
        t.spanPositions()[i - 1] = t.spanWord(i);
      },
      s, ier);
}

// Classifies the point against the loop of n edges on its support (the curve records at
// data words curves[k], the stretches at words limits[k] of `spans`); 0 or the stage.
I4 classifyIn(I4 n, const I4* curves, const I4* limits, const void* spans, const LoopSupport& s, const I4* cells,
              const R8* fractions, const I4* senses, R8 tolerance, I4& result, I4& ier) {
  if (s.type != kPlane && s.type != kLimitedSurface) {
    ier = ier::kMissingOrWrongType;
    return 5;
  }
  // pptfdx on a limited surface, pptfpx on a plane
  cls::pointInLoop(s.type == kLimitedSurface, cells[0], cells[1], fractions[0], fractions[1],
                   blk::zoneStart(s.address), blk::data().base, spans, n, curves, limits, senses, tolerance, result);
  return 0;
}

// Classifies the point against the loop through the curve table; 0 or the stage.
I4 classifyLoop(const CurveTable& t, const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts,
                const I4* seconds, const I4* senses, R8 tolerance, I4& result, I4& ier) {
  LoopSupport s;
  if (const I4 stage = lookUpLoop(t, pieces, firsts, seconds, s, ier); stage != 0) return stage;
  return classifyIn(t.n, t.curveStarts(), t.spanPositions(), blk::data().base, s, cells, fractions, senses, tolerance,
                    result, ier);
}

I4 loopTestFailed(I4 stage) {
  trace::failure(stage, "ISGPCO  ");
  return 1;
}

// Room in the caller's descriptor for the curve table of n edges: false when refused.
bool sizeCurveTable(WorkAreaDescriptor& table, I4 n) {
  const I4 needed = CurveTable::words(n);
  if (table.handle != 0 && table.capacity >= needed) return true;
  return work::allocateWords(table.table(), std::max({2 * table.capacity, needed, 1}));
}

// isgpcp's body.
I4 loopInTable(const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts, const I4* seconds,
               const I4* senses, I4 n, I4& result, WorkAreaDescriptor& table, I4& ier) {
  ier = 0;
  const R8 tolerance = toleranceFor(result);
  if (!sizeCurveTable(table, n)) {
    ier = ier::kAllocationRefused;
    return loopTestFailed(1);
  }
  const I4 stage =
      classifyLoop({table.start, n}, cells, fractions, pieces, firsts, seconds, senses, tolerance, result, ier);
  return stage == 0 ? 0 : loopTestFailed(stage);
}

// The same for a loop kept, from its stretches where they are kept, by the ends of its
// segments where it is kept as straight arcs.
I4 keptLoopTest(const bt::FaceLoops& kept, const bt::FaceLoops::Loop& loop, const I4* cells,
                const R8* fractions, I4& result, I4& ier) {
  ier = 0;
  const R8 tolerance = toleranceFor(result);
  if (loop.straight && cls::straightPosition(fractions[0], fractions[1], kept.straightLoop(loop), tolerance, result))
    return 0;
  const I4 stage = classifyIn(loop.n, kept.curves() + loop.first, kept.limits() + loop.first, kept.spans(),
                              {loop.address, loop.type}, cells, fractions, kept.senses() + loop.first, tolerance,
                              result, ier);
  return stage == 0 ? 0 : loopTestFailed(stage);
}

// The parameter point of vertex p of the face: 0 or the stage of the failure.
I4 vertexPoint(I4 p, I4 face, I4 cells[2], R8 fractions[2], I4& ier) {
  const I4 loop = wb::fac(face).I4FLPR;
  const I4 first = wb::exists(Entity::LOO, loop) ? wb::loo(loop).I4LAPR : 0;
  const I4 edge = wb::exists(Entity::PNT, p) ? wb::pnt(p).I4PARE : 0;
  if (!wb::exists(Entity::ARE, edge) || !wb::exists(Entity::ARE, first) ||
      wb::are(edge).I4AS1 != wb::are(first).I4AS1) {
    ier = ier::kReadFailed;
    return kVertexOffSupport;
  }
  const I4 piece = wb::are(edge).I4AZM;
  I4 curve = 0, support = 0, owner = piece, arc = 0;
  EdgeArcRange stretch{};
  R8 parameter = 0;
  if (isglcz(piece, kPieceStart, kPieceEnd, curve, stretch, support, ier) != 0) return kCurveRead;
  if (isgrex(wb::pnt(p).I4PEXT, owner, arc, parameter, ier) != 0) return kPointRead;
  uvare(blk::dataWord(curve), parameter, arc, fractions[0], fractions[1], cells[0], cells[1]);
  return 0;
}

// The EXT point of a vertex, or false for a vertex outside PNT.
bool extPoint(I4 p, I4& point) {
  if (!wb::exists(Entity::PNT, p)) return false;
  point = wb::pnt(p).I4PEXT;
  return true;
}

// The body of istpinf and istping: the face's loops in turn, the first enclosing the point
// and no later one (a hole) enclosing it.
template <class Lists>
I4 pointInFace(Lists& lists, WorkAreaDescriptor* area, I4 vertex, I4 face, I4& result, const I4* cells,
               const R8* fractions, I4& ier) {
  const I4 preset = result == kTolerance2Preset ? kTolerance2Preset : 0;
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stageThousand(stage, ier), "ISTPINF");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kReadFailed;
    return failed(kBadFace);
  }
  I4 loop = wb::fac(face).I4FLPR;
  if (loop < 1) {
    result = 1;  // a face without a loop holds no point
    return 0;
  }
  I4 pointCells[2] = {cells[0], cells[1]};
  R8 point[2] = {fractions[0], fractions[1]};
  if (vertex >= 1) {
    if (const I4 stage = vertexPoint(vertex, face, pointCells, point, ier); stage != 0) return failed(stage);
  }
  // Whether the k-th loop's answer r settles the face's.
  auto settles = [&](I4 k, I4 r) {
    if (k == 1) {
      result = r;
      return r >= 0;
    }
    if (r < 0) {
      result = 1;  // in a hole
      return true;
    }
    if (r == 0) {
      result = 0;  // on a hole's boundary
      return true;
    }
    return false;
  };
  const I4 nLoo = wb::looTable().NBX, nAre = wb::areTable().NBX;
  // The edges of the loop record from its first edge, each checked before visit(edge,
  // start, end) takes it (its ends' EXT points): 0, or the failing stage.
  auto walkLoop = [&](I4 loopRecord, auto&& visit) -> I4 {
    I4 n = 0;
    const I4 first = wb::loo(loopRecord).I4LAPR;
    for (I4 e = first; e >= 1 && (n == 0 || e != first);) {
      if (e > nAre || n >= nAre) {
        ier = ier::kIndexOutOfRange;
        return kBrokenLoop;
      }
      const AreRecord& a = wb::are(e);
      I4 start = 0, end = 0;
      if (!extPoint(a.I4AEX1, start) || !extPoint(a.I4AEX2, end)) {
        ier = ier::kIndexOutOfRange;
        return kBrokenLoop;
      }
      if (const I4 stage = visit(a, start, end); stage != 0) return stage;
      ++n;
      e = a.I4ASUI;
    }
    return 0;
  };
  I4 k = 1;
  if constexpr (std::is_same_v<Lists, CallerLists>) {
    // The loops kept for this face first, then those read after them, kept in turn: a
    // vertex sort's, or those the KeptFaces keep, each checked before it answers (once in a
    // sort).  A caller outside a sort takes its work tables as for loops read afresh.
    bt::KeptFaceLoops* scope = bt::KeptFaceLoops::current();
    bt::KeptFaces* store = bt::KeptFaces::current();
    const bool sorting = scope != nullptr && scope->face() == face;
    bt::FaceLoops* kept = store != nullptr ? &store->of(face) : sorting ? scope : nullptr;
    if (kept != nullptr) {
      const bool checks = store != nullptr;
      const unsigned pass = sorting ? scope->pass() : 0;
      if (!sorting && !lists.prepare()) {
        ier = ier::kAllocationRefused;
        return failed(kFirstListGrowth);
      }
      // the work tables of a loop of n edges read afresh: 0, or the failing stage
      auto tables = [&](I4 n) -> I4 {
        if (sorting) return 0;
        if (const I4 room = lists.room(n, ier); room != 0) return room;
        if (!sizeCurveTable(area[1], n)) {
          ier = ier::kAllocationRefused;
          loopTestFailed(1);
          return kLoopTest;
        }
        return 0;
      };
      if (!kept->started()) kept->start(loop);
      I4 record = loop;  // the face's loop record for kept loop j
      for (I4 j = 0; j < kept->loopCount(); ++j, ++k) {
        if (checks) {
          const bt::FaceLoops::Loop& l = kept->loop(j);
          if (pass == 0 || l.checked != pass) {
            if (record < 1 || record > nLoo || k > nLoo || !kept->holds(j, record)) {
              kept->dropFrom(j, record);
              break;
            }
            kept->stamp(j, pass);
          }
        }
        if (const I4 stage = tables(kept->loop(j).n); stage != 0) return failed(stage);
        I4 r = preset;
        if (keptLoopTest(*kept, kept->loop(j), pointCells, point, r, ier) != 0) return failed(kLoopTest);
        if (settles(k, r)) return 0;
        if (checks) record = wb::loo(record).I4LSUI;
      }
      if (checks) kept->dropFrom(kept->loopCount(), record);  // the loops after the kept ones as they are now
      for (loop = kept->next(); loop > 0; ++k) {
        if (loop > nLoo || k > nLoo) {
          ier = ier::kIndexOutOfRange;
          return failed(kBrokenLoop);
        }
        // the loop checked whole before its edges' curves are read into the kept loops
        I4 n = 0;
        const I4 checked = walkLoop(loop, [&](const AreRecord&, I4, I4) {
          ++n;
          return 0;
        });
        if (checked != 0) return failed(checked);
        if (const I4 stage = tables(n); stage != 0) return failed(stage);
        kept->reserve(n, checks);
        ier = 0;
        I4 e = wb::loo(loop).I4LAPR, sense = 0;
        LoopSupport found;
        const I4 stage = readCurves(
            n,
            [&](I4, I4& piece, I4& first, I4& second) {
              const AreRecord& a = wb::are(e);
              piece = a.I4AZM;
              extPoint(a.I4AEX1, first);
              extPoint(a.I4AEX2, second);
              sense = a.I2ASNS;
              if (checks) kept->markEdge(e, piece, first, second, sense);
              e = a.I4ASUI;
            },
            [&](I4, I4 curve, const EdgeArcRange& span) { kept->addEdge(span, curve, sense); }, found, ier);
        if (stage != 0) {
          kept->dropOpenLoop();
          loopTestFailed(stage);
          return failed(kLoopTest);
        }
        kept->closeLoop(found.address, found.type, wb::loo(loop).I4LSUI, loop, checks);
        kept->stamp(kept->loopCount() - 1, pass);
        I4 r = preset;
        if (keptLoopTest(*kept, kept->loop(kept->loopCount() - 1), pointCells, point, r, ier) != 0)
          return failed(kLoopTest);
        if (settles(k, r)) return 0;
        loop = kept->next();
      }
      return 0;
    }
    if (!lists.prepare()) {
      ier = ier::kAllocationRefused;
      return failed(kFirstListGrowth);
    }
  }
  for (; loop > 0; ++k) {
    if (loop > nLoo || k > nLoo) {
      ier = ier::kIndexOutOfRange;
      return failed(kBrokenLoop);
    }
    // The loop's edges into the four lists.
    I4 n = 0;
    const I4 stage = walkLoop(loop, [&](const AreRecord& a, I4 start, I4 end) {
      if (const I4 room = lists.room(n + 1, ier); room != 0) return room;
      lists.entries(0)[n] = a.I4AZM;
      lists.entries(1)[n] = start;
      lists.entries(2)[n] = end;
      lists.entries(3)[n] = a.I2ASNS;
      ++n;
      return 0;
    });
    if (stage != 0) return failed(stage);
    I4 r = preset, status = 0;
    if constexpr (std::is_same_v<Lists, CallerLists>) {
      status = loopInTable(pointCells, point, lists.entries(0), lists.entries(1), lists.entries(2), lists.entries(3),
                           n, r, area[1], ier);
    } else {
      status = isgpco(pointCells, point, lists.entries(0), lists.entries(1), lists.entries(2), lists.entries(3), n, r,
                      ier);
    }
    if (status != 0) return failed(kLoopTest);
    if (settles(k, r)) return 0;
    loop = wb::loo(loop).I4LSUI;
  }
  return 0;
}

// ---- isgppu / isgvpu ("ISGPPU  ", stage + 100 x IER) ----

// The curve starts and span positions of the n edges (three words each in `edges`), the
// spans in a table of data; then `use` with the two lists, the support record's word and
// its type.  0 or the stage.
template <class Use>
I4 withCurves(I4 n, const I4* edges, I4& ier, Use&& use) {
  work::Words lists;
  if (!lists.reserve(std::max(2 * n, 1))) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  struct Spans {
    I4 handle = 0, start = 0;
    ~Spans() {
      if (handle != 0) detes(handle);
    }
  } spans;
  if (altes(blk::data().base, 3, std::max(3 * n, 1), spans.start, spans.handle) != 0) {
    ier = ier::kAllocationRefused;
    return 2;
  }
  I4 support = 0;
  for (I4 i = 1; i <= n; ++i) {
    const I4 word = spans.start + 3 * (i - 1);
    EdgeArcRange& span = *reinterpret_cast<EdgeArcRange*>(blk::dataWord(word));
    const I4* edge = edges + 3 * (i - 1);
    if (isglcz(edge[0], edge[1], edge[2], lists(i), span, support, ier) != 0) return 3;
    lists(n + i) = word;
  }
  I4 pointer = 0, address = 0, length = 0, type = 0, subtype = 0;
  if (giucnz(support, pointer, ier) != 0) {
    ier = ier::kReadFailed;
    return 4;
  }
  if (adres1(pointer, 2, address, length) != 0) {
    ier = ier::kAddressNotFound;
    return 5;
  }
  lectyp(pointer, type, subtype);
  return use(lists.data(), blk::elementRecordBase() + address, type);
}

I4 interiorFailed(I4 stage, I4 ier) {
  trace::failure(trace::stepHundred(stage, ier), "ISGPPU  ");
  return 1;
}

}  // namespace

void bt::FaceLoops::dropFrom(I4 k, I4 next) {
  next_ = next;
  if (k >= loopCount()) return;
  const std::size_t first = std::size_t(loops_[std::size_t(k)].first);
  for (std::size_t j = std::size_t(k); j < loops_.size(); ++j)
    if (loops_[j].straight) {
      const std::size_t edges = std::size_t(loops_[j].arcEdges);
      arcs_.resize(std::size_t(arcFirst_[edges]));
      arcFirst_.resize(edges);
      arcCount_.resize(edges);
      break;
    }
  if (marks_.size() > first) marks_.resize(first);
  loops_.resize(std::size_t(k));
  spans_.resize(first);
  curves_.resize(first);
  limits_.resize(first);
  senses_.resize(first);
}

void bt::FaceLoops::markLoop(Loop& l) {
  l.checkable = false;
  if (I4(marks_.size()) != l.first + l.n || l.n < 1) return;
  const IsgLists& lists = wb::isgLists;
  I4 support = 0;
  for (I4 i = l.first; i < l.first + l.n; ++i) {
    Mark& m = marks_[std::size_t(i)];
    // a piece of a curve in its support's parameters between two end points of its own,
    // the stretch their arcs and parameters (the curve reader's answer without folding)
    if (!wb::listHas(lists.ZBL, m.piece) || !wb::listHas(lists.EXT, m.first) || !wb::listHas(lists.EXT, m.second))
      return;
    const ZblRecord& z = wb::zbl(m.piece);
    if (z.I2ZTYP != 1 || (support != 0 && z.IZFON != support)) return;
    support = z.IZFON;
    m.support = support;
    m.curve = wb::curvePosition(z);
    if (m.curve != curves_[std::size_t(i)]) return;
    const ExtRecord& s = wb::ext(m.first);
    const ExtRecord& e = wb::ext(m.second);
    const std::byte* curve = blk::dataWord(m.curve);
    const I4 arcs = rec::load<rec::CurveHead>(curve).arcs;
    const EdgeArcRange& span = spans_[std::size_t(i)];
    if (s.I4ENZ != m.piece || e.I4ENZ != m.piece || s.I2EARC > arcs || e.I2EARC > arcs ||
        !(s.I2EARC < e.I2EARC || (s.I2EARC == e.I2EARC && s.EWPARM < e.EWPARM)) || span.firstArc != s.I2EARC ||
        span.secondArc != e.I2EARC || std::bit_cast<std::uint64_t>(span.firstParameter) != std::bit_cast<std::uint64_t>(s.EWPARM) ||
        std::bit_cast<std::uint64_t>(span.secondParameter) != std::bit_cast<std::uint64_t>(e.EWPARM))
      return;
    m.firstEnd = s;
    m.secondEnd = e;
    m.words = loncrb(curve);
    if (m.words < 1) return;
    const std::size_t bytes = 8 * std::size_t(m.words);
    void* copy = pool_->allocate(bytes, 8);
    std::memcpy(copy, curve, bytes);
    m.copy = static_cast<const std::byte*>(copy);
  }
  l.checkable = true;
}

bool bt::FaceLoops::holds(I4 k, I4 record) const {
  const Loop& l = loops_[std::size_t(k)];
  if (!l.checkable || l.record != record) return false;
  const I4 nAre = wb::areTable().NBX, nPnt = wb::pntTable().NBX;
  const IsgLists& lists = wb::isgLists;
  const I4 nZbl = lists.ZBL.count, nExt = lists.EXT.count;
  // the records from 1 of each table, read in place (the walk makes none)
  const AreRecord* const ares = &wb::are(1);
  const PntRecord* const pnts = &wb::pnt(1);
  const ZblRecord* const zbls = &wb::zbl(1);
  const ExtRecord* const exts = &wb::ext(1);
  const I4 shift = blk::elementRecordBase();
  const std::byte* const data = blk::dataWord(1);
  const I4 firstEdge = wb::loo(record).I4LAPR;
  I4 e = firstEdge;
  for (I4 i = l.first; i < l.first + l.n; ++i) {
    const Mark& m = marks_[std::size_t(i)];
    if (e != m.edge || e > nAre) return false;
    const AreRecord& a = ares[e - 1];
    if (a.I4AZM != m.piece || a.I2ASNS != m.sense || a.I4AEX1 < 1 || a.I4AEX1 > nPnt || a.I4AEX2 < 1 ||
        a.I4AEX2 > nPnt || pnts[a.I4AEX1 - 1].I4PEXT != m.first || pnts[a.I4AEX2 - 1].I4PEXT != m.second)
      return false;
    if (m.piece > nZbl || m.first > nExt || m.second > nExt) return false;
    const ZblRecord& z = zbls[m.piece - 1];
    if (z.I2ZTYP != 1 || z.IZFON != m.support || (z.IZIR == 0 ? z.IZIADM + shift : z.IZIADM) != m.curve) return false;
    if (std::memcmp(&exts[m.first - 1], &m.firstEnd, sizeof(ExtRecord)) != 0 ||
        std::memcmp(&exts[m.second - 1], &m.secondEnd, sizeof(ExtRecord)) != 0)
      return false;
    if (std::memcmp(data + 8 * (I8(m.curve) - 1), m.copy, 8 * std::size_t(m.words)) != 0)
      return false;
    e = a.I4ASUI;
  }
  if (e >= 1 && e != firstEdge) return false;  // the loop goes on
  // its support's record as the curves' reads found it
  I4 pointer = 0, hostIer = 0, address = 0, length = 0, type = 0, subtype = 0;
  if (giucnz(marks_[std::size_t(l.first)].support, pointer, hostIer) != 0 || adres1(pointer, 2, address, length) != 0)
    return false;
  lectyp(pointer, type, subtype);
  return address == l.address && type == l.type;
}

void bt::FaceLoops::keepStraight(Loop& l) {
  if (l.type != kPlane || l.n < 1) return;
  const std::size_t arcsBefore = arcs_.size(), edgesBefore = arcFirst_.size();
  if (arcs_.capacity() == 0) {  // the first straight loop: an arc an edge, most often
    arcs_.reserve(std::size_t(l.n));
    arcFirst_.reserve(std::size_t(l.n));
    arcCount_.reserve(std::size_t(l.n));
  }
  const auto drop = [&] {
    arcs_.resize(arcsBefore);
    arcFirst_.resize(edgesBefore);
    arcCount_.resize(edgesBefore);
  };
  for (I4 i = l.first; i < l.first + l.n; ++i) {
    const I4 first = I4(arcs_.size());
    if (!cls::straightArcs(blk::dataWord(curves_[std::size_t(i)]), &spans_[std::size_t(i)], arcs_)) {
      drop();
      return;
    }
    arcFirst_.push_back(first);
    arcCount_.push_back(I4(arcs_.size()) - first);
  }
  l.arcEdges = I4(edgesBefore);
  cls::StraightLoop s = straightLoop(l);
  const std::size_t last = std::size_t(l.first + l.n - 1);
  if (!cls::walkStart(blk::dataWord(curves_[last]), &spans_[last], s)) {
    drop();
    return;
  }
  l.straight = true;
  l.u = s.u;
  l.v = s.v;
  l.iu = s.iu;
  l.iv = s.iv;
  l.closed = s.closed;
  std::copy(s.box, s.box + 4, l.box);
}

extern "C" {

I4 istpinf(cI vertex, cI face, I result, const I4* cells, const R8* fractions, I ier) {
  OwnLists lists;
  return pointInFace(lists, nullptr, vertex, face, result, cells, fractions, ier);
}

I4 istping(cI vertex, cI face, I result, const I4* cells, const R8* fractions, WorkAreaDescriptor* area, I ier) {
  CallerLists lists{area[0]};
  return pointInFace(lists, area, vertex, face, result, cells, fractions, ier);
}

I4 isgpco(const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts, const I4* seconds,
          const I4* senses, cI n, I result, I ier) {
  ier = 0;
  const R8 tolerance = toleranceFor(result);
  I4 start = 0, handle = 0;
  if (altes(blk::data().base, 3, std::max(CurveTable::words(n), 1), start, handle) != 0) {
    ier = ier::kAllocationRefused;
    return loopTestFailed(1);
  }
  const I4 stage = classifyLoop({start, n}, cells, fractions, pieces, firsts, seconds, senses, tolerance, result, ier);
  detes(handle);
  return stage == 0 ? 0 : loopTestFailed(stage);
}

I4 isgpcp(const I4* cells, const R8* fractions, const I4* pieces, const I4* firsts, const I4* seconds,
          const I4* senses, cI n, I result, WorkAreaDescriptor& table, I ier) {
  return loopInTable(cells, fractions, pieces, firsts, seconds, senses, n, result, table, ier);
}

I4 isgppu(cI loops, const I4* edgeCounts, cI n, const I4* edges, const I4* senses, cI designated, I iu, I iv, R u,
          R v, I ier) {
  ier = 0;
  const I4 stage = withCurves(n, edges, ier, [&](const I4* lists, I4 support, I4 type) {
    ppuisg(loops, edgeCounts, n, lists, senses, designated, support, type, iu, iv, u, v, ier);
    return ier != 0 ? 7 : 0;
  });
  return stage == 0 ? 0 : interiorFailed(stage, ier);
}

I4 isgvpu(cI n, const I4* edges, const I4* senses, I orientation, I ier) {
  ier = 0;
  const I4 stage = withCurves(n, edges, ier, [&](const I4* lists, I4, I4) {
    std::int8_t flag = 0;
    pptfaw(n, lists, lists + n, senses, flag, ier);
    if (ier != 0) return 6;
    orientation = (flag & 1) != 0 ? 1 : -1;
    return 0;
  });
  return stage == 0 ? 0 : interiorFailed(stage, ier);
}

I4 istppu(cI face, cI edge, I iu, I iv, R u, R v, I ier) {
  ier = 0;
  auto failed = [&](I4 stage) {
    trace::failure(trace::stepHundred(stage, ier), "ISTPPU  ");
    return 1;
  };
  if (!wb::exists(Entity::FAC, face)) {
    ier = ier::kIndexOutOfRange;
    return failed(1);
  }
  // Edges per loop, and the position of `edge` in walk order.
  work::Words counts;
  I4 loops = std::max<I4>(wb::fac(face).I2FNC, 1);
  if (!counts.reserve(loops)) {
    ier = ier::kAllocationRefused;
    return failed(1);
  }
  for (I4 k = 1; k <= loops; ++k) counts(k) = 0;
  I4 seen = 0, total = 0, designated = 0, current = 0;
  I4 loop = 0, cursor = 0;
  const I4 bound = wb::areTable().NBX;
  for (I4 next = 0; total < bound && isblva(face, loop, cursor, next) == 0; cursor = next) {
    if (loop != current || seen == 0) {
      current = loop;
      if (++seen > counts.capacity()) {
        if (!counts.reserve(2 * counts.capacity())) {
          ier = ier::kAllocationRefused;
          return failed(1);
        }
        for (I4 k = seen; k <= counts.capacity(); ++k) counts(k) = 0;
      }
    }
    ++counts(seen);
    ++total;
    if (next == edge && designated == 0) designated = total;
  }
  // The edge table (piece, first end's and second end's EXT points) and the senses.
  work::Words table;
  if (!table.reserve(std::max(4 * total, 1))) {
    ier = ier::kAllocationRefused;
    return failed(2);
  }
  I4 k = 0;
  loop = cursor = 0;
  for (I4 next = 0; k < total && isblva(face, loop, cursor, next) == 0; cursor = next) {
    const AreRecord& a = wb::are(next);
    ++k;
    table(3 * k - 2) = a.I4AZM;
    table(3 * k - 1) = wb::exists(Entity::PNT, a.I4AEX1) ? wb::pnt(a.I4AEX1).I4PEXT : 0;
    table(3 * k) = wb::exists(Entity::PNT, a.I4AEX2) ? wb::pnt(a.I4AEX2).I4PEXT : 0;
    table(3 * total + k) = a.I2ASNS;
  }
  if (isgppu(seen, counts.data(), total, table.data(), table.data() + 3 * total, designated, iu, iv, u, v, ier) !=
      0) {
    trace::failure(-total, "ISTPPU_F");
    return failed(3);
  }
  return 0;
}

}  // extern "C"
