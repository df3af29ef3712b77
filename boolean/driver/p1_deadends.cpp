// The dead-end list of the disconnection analysis: every face and edge of both operands
// marked with its operand (I2FZT, I2AZT), the ends of every edge classified once per ring
// (iss164 with iss165), one vertex re-evaluated and the list updated (iss166), and the
// seam state of one vertex's point per operand (iss163).
//
// The DeadEndList lies in work-area descriptor 2 (8-byte entries: vertex, type 3 or 4),
// the vertex flags in descriptor 3 (32-bit flags by PNT record, 1 = ring classified).

#include "boolean/driver/closing.h"

namespace closing {

I4 listed(const WorkArea& list, I4 p) {
  I4 index = 0, ier = 0;
  if (list.count < 1 || list.handle == 0) return 0;
  ispath(work::word(list.table(), 1), list.count, p, index, ier);
  return index;
}

void unlist(WorkArea& list, I4 p) {
  if (list.count < 1 || list.handle == 0) return;
  I4 ier = 0;
  iss170(work::word(list.table(), 1), list.count, p, ier);
}

}  // namespace closing

namespace {

using namespace closing;

// The operand marks as the classification reads them: an edge met without a mark of 1 or
// 2 makes every live edge on a face take its face's mark, once per classification.
class Marks {
 public:
  I4 of(I4 e) {
    if (!isEdge(e)) return 0;
    const I4 m = wb::are(e).I2AZT;
    if (m == 1 || m == 2 || refreshed_) return m;
    refreshed_ = true;
    const I4 n = wb::areTable().NBX;
    for (I4 x = 1; x <= n; ++x) {
      AreRecord& a = wb::are(x);
      if (a.I4ASUI >= 0 && isFace(a.I4ANF)) a.I2AZT = wb::fac(a.I4ANF).I2FZT;
    }
    return wb::are(e).I2AZT;
  }

 private:
  bool refreshed_ = false;
};

// A vertex ring's members, held in place for the rings met most.
using Ring = p1::ShortList<16>;

// The members of p's ring, p first, at most the PNT count; p alone past a broken link.
void ringMembers(I4 p, Ring& ring) {
  ring.push_back(p);
  const bt::WalkEnd end = bt::walkRing(p, [&](I4 m) {
    ring.push_back(m);
    return true;
  });
  if (end == bt::WalkEnd::Broken) ring.shrink(1);
}

I4 levelOf(I4 status) {
  switch (status) {
    case 1: return 4;
    case 2: case 3: case 4: case 6: return 1;
    case 5: return 2;
    case 7: return 3;
    default: return 0;
  }
}

// What the classification reads of the edge of a ring member; none of it changes while
// it runs (the marks are read through Marks, which may refresh them).
struct Member {
  I4 edge;            // I4PARE
  bool isEdge;        // the edge lies in ARE; the fields below are 0 or false otherwise
  bool cutting;       // isCuttingEdge
  I4 face, equ, twin, piece;  // I4ANF, I4AEQU, I4AJUM, I4AZM
};

// The members' edges of a ring, in ring order, held in place for the rings met most.
class Members {
 public:
  explicit Members(const Ring& ring) : n_(ring.size()) {
    if (n_ > fixed_.size()) {
      more_.resize(n_);
      at_ = more_.data();
    }
    for (std::size_t r = 0; r < n_; ++r) {
      Member& m = at_[r];
      m = Member{wb::pnt(ring[r]).I4PARE, false, false, 0, 0, 0, 0};
      if (!isEdge(m.edge)) continue;
      const AreRecord& a = wb::are(m.edge);
      m.isEdge = true;
      m.face = a.I4ANF;
      m.equ = a.I4AEQU;
      m.twin = a.I4AJUM;
      m.piece = a.I4AZM;
      m.cutting = isCuttingEdge(m.edge);
    }
  }
  Members(const Members&) = delete;
  Members& operator=(const Members&) = delete;
  const Member& operator[](std::size_t r) const { return at_[r]; }
  std::size_t size() const { return n_; }

 private:
  std::size_t n_;
  std::array<Member, 16> fixed_;  // the first n_ written by the constructor
  std::vector<Member> more_;
  Member* at_ = fixed_.data();
};

// A face's cutting-edge status at q (q's edge e on face f of operand k), from the other
// records of the ring (in ring order after q).
I4 cuttingStatus(const Ring& ring, const Members& members, std::size_t at, I4 e, I4 f, I4 k, I4 state[2],
                 I4 candidate[2], Marks& marks) {
  I4 status = 1, twinFace = 0;
  const std::size_t n = ring.size();
  for (std::size_t step = 1; step < n; ++step) {
    const Member& m2 = members[(at + step) % n];
    if (!m2.isEdge || m2.face != f) continue;
    if (m2.cutting) {
      if (inEquivalenceRingOf(e, m2.edge))
        status = 3;
      else if (status == 1)
        status = 2;
      state[k - 1] = 1;
    } else if (m2.equ < 1) {
      if (status == 1) {
        status = 5;
        candidate[k - 1] = ring[at];
      }
      const I4 twin = m2.twin;
      if (!isEdge(twin)) continue;
      if (twinFace == 0) {
        twinFace = wb::are(twin).I4ANF;
      } else if (wb::are(twin).I4ANF == twinFace) {
        // The seam goes on across the boundary when a cutting edge of that face meets here.
        for (std::size_t s = 1; s < n; ++s) {
          const Member& x = members[(at + s) % n];
          if (!x.isEdge) break;
          if (x.face == twinFace && x.cutting) {
            status = 6;
            break;
          }
        }
      }
    } else {
      status = 4;
    }
  }
  if (status == 1) {
    for (std::size_t s = 1; s < n; ++s) {
      const Member& x = members[(at + s) % n];
      if (!x.isEdge) break;
      if (x.piece < 0 && marks.of(x.twin) == 3 - k) {
        status = 7;
        break;
      }
    }
  }
  return status;
}

// Some record's edge of operand k has an equivalent whose ring does not hold another such
// record's edge: operand k's seam is whole at the point.
bool equivalencesContinue(const Members& members, I4 k, Marks& marks) {
  for (std::size_t r = 0; r < members.size(); ++r) {
    const Member& m = members[r];
    if (!m.isEdge || marks.of(m.edge) != k || m.equ < 1) continue;
    for (std::size_t s = 0; s < members.size(); ++s) {
      if (s == r) continue;
      const Member& m2 = members[s];
      if (!m2.isEdge || marks.of(m2.edge) != k || m2.equ < 1) continue;
      if (!inEquivalenceRingOf(m.edge, m2.edge)) return true;
    }
  }
  return false;
}

// Appends (vertex, type) to the list, grown to max(100, 2 x capacity) entries when full.
bool append(WorkArea& list, I4 vertex, I4 type) {
  if (list.handle == 0 || list.count >= list.capacity) {
    if (list.handle == 0) list.count = 0;
    if (!work::allocateWords(list.table(), std::max(100, 2 * list.capacity))) return false;
  }
  ++list.count;
  deadEnd(list, list.count) = DeadEnd{vertex, type};
  return true;
}

}  // namespace

extern "C" {

void iss163(cI vertex, I4* state, I4* which, I ier) {
  const I4 p = vertex;
  ier = 0;
  state[0] = state[1] = 0;
  which[0] = which[1] = 0;
  if (!isPoint(p)) return;
  const I4 e0 = wb::pnt(p).I4PARE;
  if (!isEdge(e0)) return;
  Marks marks;
  const I4 m0 = marks.of(e0);
  Ring ring;
  ringMembers(p, ring);
  if (ring.size() < 2) return;
  bool oneOperand = true;
  for (std::size_t r = 1; r < ring.size() && oneOperand; ++r) oneOperand = marks.of(wb::pnt(ring[r]).I4PARE) == m0;
  if (oneOperand) return;
  const Members members(ring);
  I4 candidate[2] = {};
  for (std::size_t at = 0; at < ring.size(); ++at) {
    const Member& m = members[at];
    if (!m.isEdge || !isFace(m.face)) continue;
    const I4 k = marks.of(m.edge);
    if (k != 1 && k != 2) continue;
    const I4 status = m.cutting ? cuttingStatus(ring, members, at, m.edge, m.face, k, state, candidate, marks) : 0;
    const I4 level = levelOf(status);
    if (level > state[k - 1]) {
      state[k - 1] = level;
      if (level == 3 || level == 4) which[k - 1] = ring[at];
    }
  }
  for (I4 k = 1; k <= 2; ++k) {
    I4& s = state[k - 1];
    if (s == 0) {
      if (equivalencesContinue(members, k, marks)) s = 1;
    } else if (s == 2) {
      bool deletedFace = false;
      for (std::size_t r = 1; r < ring.size() && !deletedFace; ++r) deletedFace = members[r].isEdge && members[r].face < 0;
      if (state[2 - k] == 0 && deletedFace) {
        s = 5;
        state[2 - k] = 1;
        which[k - 1] = candidate[k - 1];
      } else {
        s = 1;
      }
    }
  }
}

void iss166(cI vertex, cI code, WorkArea& list, I found, I ier) {
  (void)code;
  const I4 p = vertex;
  found = 0;
  ier = 0;
  I4 state[2] = {}, which[2] = {};
  iss163(p, state, which, ier);
  if (ier != 0) {
    trace::failure(trace::stepHundred(1, ier), "ISS166;");
    return;
  }
  I4 recorded[2] = {}, count = 0;
  for (I4 k = 0; k < 2; ++k) {
    const I4 type = state[k] == 5 ? 4 : state[k];
    if (type != 3 && type != 4) continue;
    found = 1;
    recorded[count++] = which[k];
    if (which[k] < 1 || listed(list, which[k]) != 0) continue;
    if (!append(list, which[k], type)) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::stepHundred(2, ier), "ISS166;");
      return;
    }
  }
  if (count == 0 || (p != recorded[0] && p != recorded[1])) {
    if (list.handle != 0 && list.count > 0 && iss170(work::word(list.table(), 1), list.count, p, ier) != 0) {
      trace::failure(trace::stepHundred(3, ier), "ISS166;");
      return;
    }
  }
}

void iss165(cI edge, WorkArea& flags, cI code, WorkArea& list, I ier) {
  ier = 0;
  if (!isEdge(edge)) return;
  I4* flag = reinterpret_cast<I4*>(work::word(flags.table(), 1));
  const I4 size = 2 * flags.capacity;
  for (const I4 v : {wb::are(edge).I4AEX1, wb::are(edge).I4AEX2}) {
    if (!isPoint(v) || v > size || flag[v - 1] != 0) continue;
    I4 found = 0;
    iss166(v, code, list, found, ier);
    if (ier != 0) {
      trace::failure(trace::stepHundred(1, ier), "ISS165;");
      return;
    }
    flag[v - 1] = 1;
    bt::walkRing(v, [&](I4 m) {
      if (m <= size) flag[m - 1] = 1;
      return true;
    });
  }
}

void iss164(const I4* list1, cI count1, const I4* list2, cI count2, cI code, I4* edgeCells, I4* vertexCells,
            WorkArea& flags, WorkArea& list, I ier) {
  closing::buildDeadEndList(list1, count1, list2, count2, code, edgeCells, vertexCells, wb::areTable().NBX,
                         wb::pntTable().NBX, flags, list, ier);
}

}  // extern "C"

void closing::buildDeadEndList(const I4* list1, I4 count1, const I4* list2, I4 count2, I4 code, const I4* edgeCells,
                            const I4* vertexCells, I4 cellAre, I4 cellPnt, WorkArea& flags, WorkArea& list, I4& ier) {
  const I4 debug = debugLevel();
  if (debug == 2) {
    stars(49);
    rt::writeFree(6, {" ISS164 ANALYSE LA DISCONNECTABILITE APRES ISS100"});
    stars(49);
  }
  ier = 0;
  list.count = 0;
  const I4 nPnt = wb::pntTable().NBX;
  if (flags.handle == 0 || flags.capacity <= nPnt / 2) {
    const I4 capacity = std::max(nPnt, 2 * flags.capacity);
    if (flags.handle != 0) detes(flags.handle);
    flags.handle = 0;
    flags.capacity = 0;
    if (!work::allocateWords(flags.table(), std::max(capacity, 1))) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::stepHundred(1, ier), "ISS164;");
      return;
    }
  }
  crcmac(work::word(flags.table(), 1), flags.capacity * 8, 0);
  const I4 nAre = wb::areTable().NBX;
  for (I4 e = 1; e <= nAre; ++e) wb::are(e).I2AZT = 0;
  const I4* lists[2] = {list1, list2};
  const I4 counts[2] = {count1, count2};
  // The marking walk keeps the edges in the order the classification takes them (at each
  // new face its cutting edges, then the edge): the classification changes no loop, so
  // it walks this list instead of the volumes again.
  std::vector<I4> order;
  order.reserve(std::size_t(std::max(nAre, 0)));
  for (I4 k = 1; k <= 2; ++k) {
    for (I4 v = 0; v < counts[k - 1]; ++v) {
      I4 previous = 0;
      forVolumeEdges(lists[k - 1][v], [&](I4 e, I4 face) {
        if (!isFace(face)) return true;
        if (face != previous) {
          previous = face;
          wb::fac(face).I2FZT = I2(k);
          forCuttingEdges(face, [&](I4 x) {
            wb::are(x).I2AZT = I2(k);
            order.push_back(x);
            return true;
          });
        }
        wb::are(e).I2AZT = I2(k);
        order.push_back(e);
        return true;
      });
    }
  }
  for (std::size_t n = 0; n < order.size() && ier == 0; ++n) iss165(order[n], flags, code, list, ier);
  if (ier != 0) {
    trace::failure(trace::stepHundred(2, ier), "ISS164;");
    return;
  }
  if (debug != 2 || list.count == 0) return;
  rt::writeFree(6, {" **************************"});
  rt::writeFree(6, {"ISS164 NB D IMPASSES DANS LA CICATRICE", list.count});
  for (I4 k = 1; k <= list.count; ++k) {
    const DeadEnd d = deadEnd(list, k);
    rt::write(6, "(A,I5,A,I5,A,I3)",
              {" L ARETE ", isPoint(d.vertex) ? wb::pnt(d.vertex).I4PARE : 0, " EST UNE IMPASSE EN SON EXTREMITE ",
               d.vertex, " DE TYPE ", d.type});
  }
  auto typeAt = [&](I4 v) {
    const I4 at = listed(list, v);
    return at == 0 ? 0 : deadEnd(list, at).type;
  };
  auto cellOf = [](const I4* cells, I4 r, I4 limit) { return cells != nullptr && r >= 1 && r <= limit ? cells[r - 1] : -1; };
  for (I4 e = 1; e <= nAre; ++e) {
    const AreRecord& a = wb::are(e);
    if (a.I4ANL < 1) continue;
    const I4 face = a.I4ANF;
    rt::write(6, "(A,I5,I3,I5,I5,I5,I5,A,3I5,A,3I5)",
              {" ISS164 AVFLV1V2 ", e, volumeOf(face), face, a.I4ANL, a.I4AEX1, a.I4AEX2, " CELL AV1V2 ",
               cellOf(edgeCells, e, cellAre), cellOf(vertexCells, a.I4AEX1, cellPnt),
               cellOf(vertexCells, a.I4AEX2, cellPnt), " ZT CELL ",
               a.I4AEQU > 0 ? 3 : I4(a.I2AZT), typeAt(a.I4AEX1), typeAt(a.I4AEX2)});
  }
}
