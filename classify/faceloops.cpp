// A point of a support's parameters against a face element: its loops read from the
// element database and tested one by one with the point-in-face test of their records,
// the answers combined (outside the outer loop, or inside a hole, is outside).  pptfac and
// pptfac1 take the face; pptfam, prtfam, pptfam1 and prtfam1 one loop of edge elements
// (assembled, or with the caller's senses; the prtfam entries through the projection
// engine).

#include "classify/classify.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

constexpr I4 kEngineOpen = 22197;
constexpr I4 kFaceZone = 2;
constexpr I4 kPlane = 4, kCellSurface = 5;
constexpr I4 kInconsistent = 23;
constexpr I4 kNoBoundary = -2;  // the point-in-face test's answer for a face without edges

enum class Variant { Assembled, Engine, Senses, EngineSenses };

// The engine state word the last engine test gave.
I4 engineState = 0;

// A table of 32-bit words relative to `base`, freed when it goes out of scope.
class Table {
 public:
  explicit Table(std::byte* base) : base_(base) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() {
    if (handle_ != 0) detes(handle_);
  }
  bool allocate(I4 count) { return altes(base_, 2, count, position_, handle_) == 0; }
  I4* at(I4 k) const { return &blk::tableItem<I4>(base_, position_, k); }

 private:
  std::byte* base_;
  I4 position_ = 0, handle_ = 0;
};

// One loop of n edge elements.
void loopTest(Variant variant, I4 iu, I4 iv, R8 u, R8 v, I4 n, const I4* edges, const I4* senses, R8 t,
              I4& position, I4 f, I4& ier) {
  if (n < 1) {
    ier = 0;
    position = kNoBoundary;
    return;
  }
  const bool engine = variant == Variant::Engine || variant == Variant::EngineSenses;
  ier = ier::kAllocationRefused;
  Table table(blk::data().base);
  // the zone-2 positions, the zone-3 positions and, for the engine, its list of n zeros
  if (!table.allocate((engine ? 3 : 2) * n)) return;
  ier = ier::kMissingOrWrongType;
  I4 support = 0, kind = 0;
  for (I4 k = 1; k <= n; ++k) {
    I4 first = 0, fifth = 0;
    if (adrare(edges[k - 1], first, *table.at(k), *table.at(n + k), fifth, support, kind) != 1) return;
    if (engine) *table.at(2 * n + k) = 0;
  }
  ier = 0;
  const std::byte* record = blk::zoneStart(support);
  const std::byte* area = blk::zoneStart(1);  // word w of the area is zone address w
  const I4* w = table.at(1);
  const I4* z = table.at(n + 1);
  const I4* list = engine ? table.at(2 * n + 1) : nullptr;
  switch (variant) {
    case Variant::Assembled:
      if (kind == kCellSurface)
        pptfad(iu, iv, u, v, record, area, n, w, z, t, position);
      else if (kind == kPlane)
        pptfap(u, v, record, area, n, w, z, t, position);
      else
        ier = ier::kMissingOrWrongType;  // no test on a support of another kind
      return;
    case Variant::Senses:
      if (kind == kCellSurface)
        pptfdx(iu, iv, u, v, record, area, n, w, z, senses, t, position);
      else
        pptfpx(u, v, record, area, n, w, z, senses, t, position);
      return;
    case Variant::EngineSenses:
      position = 0;
      if (kind == kCellSurface)
        prtfdx(iu, iv, u, v, record, area, n, w, z, senses, list, t, position, f, engineState);
      else
        prtfpx(u, v, record, area, n, w, z, senses, list, t, position, f, engineState);
      return;
    case Variant::Engine:
      position = 0;
      if (kind == kCellSurface)
        prtfad(iu, iv, u, v, record, area, n, w, z, list, t, position, f, engineState);
      else
        prtfap(u, v, record, area, n, w, z, list, t, position, f, engineState);
      return;
  }
}

// Every loop of the face, with the caller's senses or (null) assembled.
void faceTest(I4 iu, I4 iv, R8 u, R8 v, I4 face, const I4* senses, I4& position, I4& ier) {
  ier = ier::kMissingOrWrongType;
  I4 address = 0, length = 0;
  if (adres1(face, kFaceZone, address, length) != 0) return;
  I4 count = 0;
  lectp0(face, count);
  ier = ier::kAllocationRefused;
  Table edges(blk::dynar());
  if (!edges.allocate(count + 1)) return;
  ier = 0;
  I4 listed = count;
  lectp1(face, listed, edges.at(1));
  const std::byte* loops = blk::zoneStart(address);
  const I4 nl = rec::FaceLoopTable::loops(loops);
  I4 state = 0;
  yfrens(state);
  const bool open = state == kEngineOpen;
  if (nl < 1) {
    position = kNoBoundary;  // no loop: as the test of a face without edges answers
    return;
  }
  I4 first = 0, next = 0;
  for (I4 l = 1; l <= nl; ++l) {
    const I4 n = rec::FaceLoopTable::edges(loops, l);
    if (n < 0 || next + n > count) {
      ier = kInconsistent;  // the loops name more edges than the face has
      return;
    }
    const R8 t = blk::TOL(1);
    const I4* loopSenses = senses != nullptr ? senses + next : nullptr;
    const Variant variant = senses != nullptr ? (open ? Variant::EngineSenses : Variant::Senses)
                                              : (open ? Variant::Engine : Variant::Assembled);
    loopTest(variant, iu, iv, u, v, n, edges.at(next + 1), loopSenses, t, position, l, ier);
    if (ier != 0 || position == 0) return;
    if ((l == 1 && position == 1) || (l > 1 && position < 0)) {
      position = 1;
      return;
    }
    if (l == 1) first = position;
    next += n;
  }
  position = first;
}

}  // namespace

extern "C" {

void pptfac(cI iu, cI iv, cR u, cR v, cI face, I position, I ier) { faceTest(iu, iv, u, v, face, nullptr, position, ier); }

void pptfac1(cI iu, cI iv, cR u, cR v, cI face, const I4* senses, I position, I ier) {
  faceTest(iu, iv, u, v, face, senses, position, ier);
}

void pptfam(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, cR t, I position, I ier) {
  loopTest(Variant::Assembled, iu, iv, u, v, n, edges, nullptr, t, position, 0, ier);
}

void prtfam(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, cR t, I position, cI f, I ier) {
  loopTest(Variant::Engine, iu, iv, u, v, n, edges, nullptr, t, position, f, ier);
}

void pptfam1(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, const I4* senses, cR t, I position, I ier) {
  loopTest(Variant::Senses, iu, iv, u, v, n, edges, senses, t, position, 0, ier);
}

void prtfam1(cI iu, cI iv, cR u, cR v, cI n, const I4* edges, const I4* senses, cR t, I position, cI f, I ier) {
  loopTest(Variant::EngineSenses, iu, iv, u, v, n, edges, senses, t, position, f, ier);
}

}  // extern "C"
