// Senses of a set of faces kept in the elements' work zones (searfa): each face's support
// its orientation sense, each edge its sense in its face turned by its loop's orientation;
// one sense written, read and reversed (wrisen, lecsen, wrysen).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "classify/classify.h"
#include "classify/sensezone.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kPlane = 4;
constexpr I4 kPlaneSense = -1;
constexpr I4 kOwnZone = 2;
constexpr I4 kWordItems = 2, kByteItems = 0;
constexpr I4 kMargin = 100;
constexpr I4 kNoticeBothSlotsHeld = 1;

using senses::SenseZone;
using senses::readZone;
using senses::writeZone;

// A work table of items of one kind relative to `data`, released when it goes out of scope.
class Table {
 public:
  explicit Table(I4 kind) : kind_(kind) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { release(); }
  // A fresh table of n items (the former one released first).
  bool allocate(I4 n) {
    release();
    if (altes(blk::data().base, kind_, n, position_, handle_) != 0) return false;
    capacity_ = n;
    return true;
  }
  template <class T>
  T* at() const {
    return &blk::tableItem<T>(blk::data().base, position_, 1);
  }
  I4 capacity() const { return capacity_; }

 private:
  void release() {
    if (handle_ != 0) detes(handle_);
    capacity_ = 0;
  }
  I4 kind_;
  I4 position_ = 0, handle_ = 0, capacity_ = 0;
};

}  // namespace

extern "C" {

I4 wrisen(cI element, cI sense) {
  SenseZone z = readZone(element);
  if (z.z1 == 0) {
    z = {I2(sense), 0};  // a second slot left from before would be read instead
  } else if (z.z2 == 0) {
    z.z2 = I2(sense);
  } else {
    return 1;  // both slots held: the zone is kept as it is
  }
  writeZone(element, z);
  return 0;
}

void lecsen(cI element, I sense) {
  const SenseZone z = readZone(element);
  sense = z.z2 != 0 ? z.z2 : z.z1;
}

void wrysen(cI element) {
  SenseZone z = readZone(element);
  if (z.z2 != 0)
    z.z2 = I2(-z.z2);
  else
    z.z1 = I2(-z.z1);
  writeZone(element, z);
}

void searfa(cI nface, const I4* faces, I ier) {
  ier = 0;
  I4 stage = 0;
  Table edges(kWordItems), senses(kWordItems), loopok(kByteItems);
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
  };
  // first pass: the supports' senses, the edges' zones cleared
  for (I4 f = 0; f < nface && stage == 0; ++f) {
    const I4 face = faces[f];
    I4 support = 0, kind = 0;
    recfon(face, support, kind);
    I4 sense = kPlaneSense;
    if (kind != kPlane) {
      I4 address = 0, length = 0;
      if (adres1(support, kOwnZone, address, length) != 0) {
        fail(1, ier::kAddressNotFound);
        break;
      }
      asurde(address, sense);
    }
    const I4 zero = 0;
    modztr(support, zero, sense);
    I4 n = 0;
    lectp0(face, n);
    if ((n > edges.capacity() || edges.capacity() == 0) && !edges.allocate(std::max(n, 0) + kMargin)) {
      fail(2, ier::kAllocationRefused);
      break;
    }
    lectp1(face, n, edges.at<I4>());
    for (I4 r = 0; r < n; ++r) modztr(edges.at<I4>()[r], zero, zero);
  }
  if (stage == 0 && !senses.allocate(std::max(edges.capacity(), 1))) fail(3, ier::kAllocationRefused);
  // second pass: each edge's sense in its face, turned by its loop
  for (I4 f = 0; f < nface && stage == 0; ++f) {
    const I4 face = faces[f];
    I4 n = 0;
    lectp0(face, n);
    lectp1(face, n, edges.at<I4>());
    I4 address = 0, length = 0;
    if (adres1(face, kOwnZone, address, length) != 0) {
      fail(4, ier::kAddressNotFound);
      break;
    }
    const I4 nl = std::max<I4>(rec::FaceLoopTable::loops(blk::zoneStart(address)), 0);
    if ((nl > loopok.capacity() || loopok.capacity() == 0) && !loopok.allocate(nl + kMargin)) {
      fail(5, ier::kAllocationRefused);
      break;
    }
    I4 code = 0;
    pptfax(face, loopok.at<std::int8_t>(), code);
    if (code != 0) {
      fail(6, code);
      break;
    }
    sensfa(face, senses.at<I4>(), code);
    if (code != 0) {
      fail(7, code);
      break;
    }
    const std::byte* loops = blk::zoneStart(address);
    for (I4 l = 1, r = 0; l <= nl; ++l) {
      const bool positive = (loopok.at<std::int8_t>()[l - 1] & 1) != 0;
      const I4 s = (l == 1) == positive ? 1 : -1;
      const I4 count = rec::FaceLoopTable::edges(loops, l);
      for (I4 k = 0; k < count && r < n; ++k, ++r) {
        const I4 edge = edges.at<I4>()[r];
        if (wrisen(edge, s * senses.at<I4>()[r]) != 0) {
          // a third face's sense: the first two are kept, the third noted
          trace::failure(kNoticeBothSlotsHeld, "SEARFA;");
        }
      }
    }
  }
  if (stage != 0) trace::failure(trace::stageThousand(stage, ier), "SEARFA;");
}

}  // extern "C"
