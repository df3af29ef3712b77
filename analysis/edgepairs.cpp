// The edge pairs of two face lists (ytpoed): the solid is loaded into the work data base,
// the edge chains that start on the faces of the second list are marked as barriers, and
// the chain from an edge on a face of the first list is listed with its sense and the model
// faces on either side.

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "booltools/booltools.h"
#include "elements/growlist.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/edgeservices.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kRoleField = 22;  // I2AROL
constexpr I4 kBarrier = 6;
constexpr I4 kStopAtBarriers = 2, kBothWays = 3;
constexpr I4 kRowKind = -16;  // 16-byte entries (the host has no table of kind 4)
constexpr I4 kRowMargin = 10;

// One row of the caller's list.
struct EdgePairRow {
  I4 synonym;    // element number of the synonym of the edge's model element
  I4 sense;      // the edge's sense along the chain
  I4 faceSide;   // model face on the side the sense gives
  I4 otherSide;  // model face on the other side
};
static_assert(sizeof(EdgePairRow) == 16 && offsetof(EdgePairRow, sense) == 4 && offsetof(EdgePairRow, faceSide) == 8 &&
              offsetof(EdgePairRow, otherSide) == 12);

// The ARE fields ytpoed reads.
struct Edge {
  I4 IAJEL = 0, I4AJUM = 0, I4ANF = 0, I2ASNS = 0, I2AVIF = 0;
};
bool readEdge(I4 record, Edge& out, I4& ier) {
  I4 w[22] = {};
  R8 angle = 0;
  if (istlar(record, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14],
             w[15], w[16], w[17], w[18], w[19], w[20], angle, ier) != 0)
    return false;
  out.IAJEL = w[0];
  out.I4AJUM = w[3];
  out.I4ANF = w[8];
  out.I2ASNS = w[10];
  out.I2AVIF = w[11];
  return true;
}
bool modelFace(I4 face, I4& number, I4& ier) {
  I4 w[14] = {};
  if (istlfa(face, number, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], ier) != 0)
    return false;
  return true;
}

// The edges (type 249) on the chains 124 of a face's boundary elements: the elements an
// edge of the work data base may carry as its model edge when it lies on the face.
class FaceEdges {
 public:
  ~FaceEdges() { release(); }
  // false with ier set (stage 1: the face not converted, 2: toc124 failed).
  bool read(I4 number, I4& stage, I4& ier) {
    release();
    I4 face = 0;
    if (giucnz(number, face, ier) != 0) {
      stage = 1;
      return false;
    }
    I4 n = 0;
    lectp0(face, n);
    std::vector<I4> parts(std::size_t(std::max(n, 1)));
    if (n > 0) lectp1(face, n, parts.data());
    V base = blk::data().base;
    for (I4 k = 0; k < n; ++k)
      if (toc124(parts[std::size_t(k)], 1, base, list_, ier) != 0) {
        stage = 2;
        return false;
      }
    edges_.clear();
    for (I4 k = 1; k <= list_.count; ++k) edges_.push_back(growlist::entry<I4>(base, list_, k));
    std::sort(edges_.begin(), edges_.end());
    release();
    return true;
  }
  bool holds(I4 pointer) const { return std::binary_search(edges_.begin(), edges_.end(), pointer); }

 private:
  void release() {
    if (list_.handle != 0) detes(list_.handle);
    list_ = GrowList{0, 0, 0, 0, 2};
  }
  GrowList list_{0, 0, 0, 0, 2};
  std::vector<I4> edges_;
};

// Whether ARE record `record`'s model edge lies on the face; false with ier on failure.
bool onFace(const Edge& e, const FaceEdges& face, bool& on, I4& ier) {
  on = false;
  if (e.IAJEL == 0) return true;
  I4 pointer = 0;
  if (giucnz(e.IAJEL, pointer, ier) != 0) return false;
  on = face.holds(pointer);
  return true;
}

I4 column(I4 start, I4 r) { return *reinterpret_cast<I4*>(blk::dataWord(start) + std::size_t(r - 1) * 4); }

}  // namespace

extern "C" {

I4 ytpoed(cI solid, cI n1, const I4* faces1, cI mode, cI n2, const I4* faces2, V outRef, GrowList& outList, I ier) {
  static I4 stage = 0, chainHandle = 0, walkHandle = 0;
  ier = 0;
  stage = 0;
  chainHandle = walkHandle = 0;
  auto release = [&] {
    if (chainHandle != 0) detes(chainHandle);
    if (walkHandle != 0) detes(walkHandle);
  };
  auto fail = [&](I4 s, I4 code) {
    release();
    stage = s;
    ier = code;
    trace::failure(trace::ierHundred(ier, stage), "YTPOED  ");
    return I4{1};
  };
  I4 volume = 0, e = 0;
  if (istcha(solid, volume, e) != 0) return fail(1, e);
  FaceEdges face;
  auto eachEdge = [&](auto&& visit) {
    for (I4 cursor = 0, domain = 0, f = 0, loop = 0, next = 0; isblvo(volume, domain, f, loop, cursor, next) == 0;
         cursor = next)
      if (!visit(next)) return;
  };
  // The start edge: the first edge with an angle class on a face of the first list.
  I4 start = 0, startModel = 0;
  for (I4 i = 0; i < n1 && start == 0; ++i) {
    I4 s = 0;
    if (!face.read(faces1[i], s, e)) return fail(s == 1 ? 2 : 3, e);
    I4 failed = 0;
    eachEdge([&](I4 record) {
      Edge x;
      if (!readEdge(record, x, e)) return (failed = 5), false;
      bool on = false;
      if (x.I2AVIF == 0) return true;
      if (!onFace(x, face, on, e)) return (failed = 6), false;
      if (!on) return true;
      start = record;
      startModel = x.IAJEL;
      return false;
    });
    if (failed != 0) return fail(failed, e);
  }
  if (start == 0) return fail(4, ier::kMissingOrWrongType);
  // Barriers: no edge a barrier, then the chains from the faces of the second list.
  {
    I4 failed = 0;
    eachEdge([&](I4 record) {
      if (istear(kRoleField, record, 0, e) != 0) return (failed = 19), false;
      return true;
    });
    if (failed != 0) return fail(failed, e);
  }
  for (I4 i = 0; i < n2; ++i) {
    I4 s = 0;
    if (!face.read(faces2[i], s, e)) return fail(s == 1 ? 13 : 14, e);
    I4 failed = 0, first = 0;
    eachEdge([&](I4 record) {
      Edge x;
      if (!readEdge(record, x, e)) return (failed = 16), false;
      bool on = false;
      if (!onFace(x, face, on, e)) return (failed = 17), false;
      if (on) first = record;
      return !on;
    });
    if (failed != 0) return fail(failed, e);
    if (first == 0) continue;
    I4 count = 0, edges = 0, twins = 0, fs = 0, ts = 0, spare[7] = {};
    if (istf01(first, kStopAtBarriers, kBothWays, count, edges, twins, fs, ts, walkHandle, spare[0], spare[1],
               spare[2], spare[3], spare[4], spare[5], spare[6], e) != 0)
      return fail(20, e != 0 ? e : ier::kIndexOutOfRange);
    for (I4 k = 1; k <= count; ++k)
      if (istear(kRoleField, column(edges, k), kBarrier, e) != 0) return fail(18, e);
    if (walkHandle != 0) detes(walkHandle);
  }
  // The chain from the start edge.
  I4 chains = 0, ne = 0, position = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, capacity = 0;
  if (istfas(mode, volume, startModel, chains, ne, position, c2, c3, c4, c5, capacity, chainHandle, e) != 0)
    return fail(7, e);
  outList.kind = kRowKind;
  const I4 count0 = outList.count;
  if (sorall(outRef, outList, count0 + ne, kRowMargin, e) != 0) return fail(8, e);
  for (I4 k = 1; k <= ne; ++k) {
    Edge x, twin;
    if (!readEdge(column(c4, k), x, e)) return fail(9, e);
    const I4 sense = column(c3, k);
    I4 own = 0, other = 0;
    if (!modelFace(x.I4ANF, own, e)) return fail(10, e);
    if (!readEdge(x.I4AJUM, twin, e)) return fail(11, e);
    if (!modelFace(twin.I4ANF, other, e)) return fail(12, e);
    const bool ownSide = x.I2ASNS == sense;
    growlist::entry<EdgePairRow>(outRef, outList, count0 + k) = {column(c2, k), sense, ownSide ? own : other,
                                                                  ownSide ? other : own};
  }
  outList.count = count0 + ne;
  release();
  return 0;
}

}  // extern "C"
