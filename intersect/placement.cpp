// A stretch of a piece placed on another support through a temporary model edge (isgwpt).

#include <cstring>

#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "intersect/transfer.h"
#include "platform/geometry.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/workbase.h"

namespace {

using namespace isg::transfer;

constexpr I4 kPlaced = 1;        // ytddmbs: placed
constexpr I4 kPartlyPlaced = 2;  // ytddmbs: something made that is no placement

// Placement options of ytddmbs: the distance tolerance, then the sense in the first half
// of the second word.
struct PlacementOptions {
  R8 tolerance;
  I4 sense;
  I4 zero;
};
static_assert(sizeof(PlacementOptions) == 16 && offsetof(PlacementOptions, sense) == 8);

// The temporary elements of a placement, erased on every exit.
struct Temporaries {
  static constexpr bool kPlacedOnly = true;
  I4 edge = 0, placed = 0;
  ~Temporaries() { erase(); }
  // false when one of them cannot be erased.
  bool erase(bool placedOnly = false) {
    bool ok = true;
    for (I4* e : {&placed, &edge}) {
      if (placedOnly && e == &edge) continue;
      I4 ier = 0;
      if (*e != 0 && mbueff(*e, ier) != 0) ok = false;
      *e = 0;
    }
    return ok;
  }
};

}  // namespace

// A temporary edge of the stretch placed on the support, tried again the other way round.
I4 isg::transfer::placeOnSupport(Context& c, Table& table, EdgeArcRange& newLimits, I& ier) {
  Temporaries made;
  const I4 length = lonare(c.curve());
  const I4 noRing = 0;
  if (defare(length, c.curve(), &c.limits, c.from.pointer, noRing, made.edge, ier) != 0) {
    made.edge = 0;
    return 10;
  }
  I4 edgeNumber = 0;
  giupla(made.edge, edgeNumber);
  PlacementOptions options{blk::TOL(1), 1, 0};
  I4 result = 0;
  EdgeArcRange placedLimits{};
  // Only a placement, or the partial one that must be erased, leaves an element.
  auto attempt = [&] {
    made.placed = 0;
    ytddmbs(edgeNumber, c.to.number, &options, result, &placedLimits, made.placed, ier);
    if (result != kPlaced && result != kPartlyPlaced) made.placed = 0;
  };
  attempt();
  if (ier != 0) return 11;
  if (result != kPlaced) {
    made.erase(Temporaries::kPlacedOnly);
    options.sense = -1;
    attempt();
    if (ier != 0 || result != kPlaced) {
      ier = kNoMatch;
      return 13;
    }
    trace::failure(-c.to.number, "POSE_INV;");
  }
  I4 address = 0, words = 0;
  if (adres1(made.placed, isg::kRecordZone, address, words) != 0) {
    ier = ier::kMissingOrWrongType;
    return 12;
  }
  const std::byte* placedCurve = blk::zoneStart(address);
  if (adres1(made.placed, isg::kLimitsZone, address, words) != 0) {
    ier = ier::kMissingOrWrongType;
    return 12;
  }
  std::memcpy(&newLimits, blk::zoneStart(address), sizeof newLimits);
  const I4 curveWords = loncrb(placedCurve);
  if (curveWords < 1) {
    ier = ier::kMissingOrWrongType;
    return 12;
  }
  if (altes(blk::data().base, 3, 2 * curveWords, table.start, table.handle) != 0) {
    ier = ier::kAllocationRefused;
    return 17;
  }
  std::memcpy(table.words(), placedCurve, std::size_t(curveWords) * 8);
  if (!made.erase()) {
    ier = ier::kMissingOrWrongType;
    table.release();
    return 14;
  }
  return 0;
}

extern "C" {

I4 isgwpt(cI piece, cI first, cI second, cI support, I newpiece, I newfirst, I newsecond, I ier) {
  using namespace isg::transfer;
  const I4 stage =
      transfer(true, placeOnSupport, {6, 7, 15, 16}, piece, first, second, support, newpiece, newfirst, newsecond, ier);
  if (stage == 0) return 0;
  if (ier != kNoMatch) trace::failure(trace::stageThousand(stage, ier), "ISGWPT  ");
  trace::failure(ier, " ISGWPT ");
  return 1;
}

}  // extern "C"
