// A planar face on a plane element from the curves of closed contours in that plane
// (prfpln): an edge on the plane per curve, the outer contour found by containment tests
// and put first, the face defined with its boxes.

#include <vector>

#include "construct/construct.h"
#include "elements/boxes.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlane = 4, kIndirect = 232;
constexpr I4 kCurveBuffer = 1000, kBufferMargin = 200;

// A work table of `kind` items over data, released on every exit.
struct Table {
  I4 handle = 0, position = 0, items = 0;
  ~Table() {
    if (handle != 0) detes(handle);
  }
  bool take(I4 kind, I4 n) {
    if (altes(blk::data().base, kind, n, position, handle) != 0) return false;
    items = n;
    return true;
  }
  template <class T>
  T* at(I8 j) {
    return &blk::tableItem<T>(blk::data().base, position, j);
  }
};

}  // namespace

extern "C" {

I4 prfpln(const I4* curves, const I4* counts, cI n, cI k, cI plane, I face, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "PRFPLN; "};
  ier = ier::kOk;
  face = 0;
  I4 type = 0, subtype = 0;
  lectyp(plane, type, subtype);
  if (type == kIndirect) type = subtype;
  if (type != kPlane) return fail(1, ier::kMissingOrWrongType);
  const I4 contours = k < 1 ? 1 : k;
  const I4 head = contours / 4 + 1;
  Table ints, words;
  if (!ints.take(2, 3 * n + 1)) return fail(2, ier::kAllocationRefused);
  if (!words.take(3, head + kCurveBuffer + 1)) return fail(3, ier::kAllocationRefused);
  I4 buffer = kCurveBuffer;
  I4 planeZone = 0, planeLength = 0;
  if (adres1(plane, 2, planeZone, planeLength) != 0 || planeZone == 0) return fail(4, ier::kAddressNotFound);
  I4 made = 0;  // edges made so far (ints run 2, from word n + 1)
  // The edges made and the face are erased after a failure: nothing half-made stays.
  auto undo = [&] {
    I4 e = 0;
    if (face != 0) mbueff(face, e);
    face = 0;
    for (I4 j = 1; j <= made; ++j) mbueff(*ints.at<I4>(n + j), e);
  };
  auto failAndUndo = [&](I4 s, I4 code) {
    undo();
    return fail(s, code);
  };
  for (I4 j = 1; j <= n; ++j) {
    I4 geometry = 0;
    if (lecchn(elemtype::kLinkComponents, curves[j - 1], 0, geometry) != 0 || geometry == 0)
      return failAndUndo(5, ier::kMissingOrWrongType);
    I4 length = 0, arcs = 0, limits = 0, limitsLength = 0, arcCount = 0, sub = 0;
    const I4 answer = adrcr3(geometry, length, arcs, limits, limitsLength, arcCount, sub);
    if (answer == 2) {
      // the curve's records are there: the host refused room for its general form
      I4 z = 0, l = 0;
      const bool there = adres1(geometry, 2, z, l) == 0 && z != 0;
      return failAndUndo(6, there ? ier::kAllocationRefused : 201);
    }
    if (answer != 1) return failAndUndo(19, ier::kMissingOrWrongType);
    // copuls may need twice the record's words
    const I4 need = 2 * length;
    if (need > buffer) {
      if (!words.take(3, head + need + kBufferMargin + 1)) return failAndUndo(7, ier::kAllocationRefused);
      buffer = need + kBufferMargin;
    }
    std::byte* out = reinterpret_cast<std::byte*>(words.at<R8>(head + 1));
    rec::CurveLimits carried{};
    I4 status = 0;
    if (copuls(blk::zoneStart(arcs), blk::zoneStart(limits), blk::zoneStart(planeZone), out, &carried, status) != 0 ||
        status != 1)
      return failAndUndo(8, 23);
    I4 words2 = 0;
    lonare(out, words2);
    I4 edge = 0;
    defare(words2, out, &carried, plane, geometry, edge, ier);
    if (ier != 0 || edge == 0) return failAndUndo(9, ier != 0 ? ier : ier::kMissingOrWrongType);
    *ints.at<I4>(n + j) = edge;
    made = j;
  }
  std::vector<I4> order(counts, counts + contours);
  if (k >= 2) {
    Table starts, copy;
    if (!starts.take(2, 2 * k) || !copy.take(2, n + 1)) return failAndUndo(2, ier::kAllocationRefused);
    for (I4 c = 1, s = 1; c <= k; s += counts[c - 1], ++c) *starts.at<I4>(c) = s;
    for (I4 j = 1; j <= n; ++j) *copy.at<I4>(j) = *ints.at<I4>(n + j);
    I4 m = 1;
    for (I4 c = 2; c <= k; ++c) {
      // the test's own error word: its answer 8 (all on the boundary) and its other codes
      // leave the candidate; only a refused table fails the face (it would pick a wrong
      // outer contour)
      I4 result = 0, testIer = 0;
      coninc(copy.at<I4>(*starts.at<I4>(m)), counts[m - 1], copy.at<I4>(*starts.at<I4>(c)), counts[c - 1], result,
             testIer);
      if (testIer == ier::kAllocationRefused) return failAndUndo(2, ier::kAllocationRefused);
      if (result != 0) m = c;
    }
    if (m != 1) {
      I4 w = 1;
      auto put = [&](I4 c) {
        for (I4 j = 0; j < counts[c - 1]; ++j) *ints.at<I4>(n + w++) = *copy.at<I4>(*starts.at<I4>(c) + j);
      };
      put(m);
      order.clear();
      order.push_back(counts[m - 1]);
      for (I4 c = 1; c <= k; ++c)
        if (c != m) {
          put(c);
          order.push_back(counts[c - 1]);
        }
    }
  }
  std::vector<I2> zone;
  zone.push_back(I2(contours));
  for (I4 c : order) zone.push_back(I2(c));
  zone.resize(std::size_t(4 * head), 0);
  for (I4 j = 1; j <= n; ++j) *ints.at<I4>(j) = 0;
  const std::int8_t noText = 0, noFlag = 0;
  const R8 noValues[3] = {};
  I4 pointer = 0;
  // deffac reads the edges run in place: the table does not move while it runs
  std::vector<I4> senses(ints.at<I4>(1), ints.at<I4>(1) + n), edges(ints.at<I4>(n + 1), ints.at<I4>(n + 1) + n);
  if (deffac(noText, 0, n, senses.data(), edges.data(), head, zone.data(), 0, noFlag, noValues, pointer, ier) != 0 ||
      ier != 0 || pointer == 0)
    return failAndUndo(16, ier != 0 ? ier : ier::kMissingOrWrongType);
  face = pointer;
  if (tovif0(face, 0, ier) != 0 || ier != 0) return failAndUndo(18, ier != 0 ? ier : ier::kMissingOrWrongType);
  for (I4 j = 1; j <= n; ++j) supdst(curves[j - 1], 0);
  return 0;
}

}  // extern "C"
