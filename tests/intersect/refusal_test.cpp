// The routines that append one EXT point, with the EXT list full and each allocation
// refused in turn: IER 36, no table left, the lists unchanged.  (The writers of pieces have
// their refusal tests beside their other tests.)

#include <functional>

#include "fixture.h"
#include "support/refusal.h"

namespace {

using namespace isgtest;

TEST_F(BoxPieces, EachRefusedAllocationOfThePointAppenders) {
  const Recorded a = pieces_[0][2], b = twinOf(0, 2);
  const R8 off[3] = {0.0, 1.5, 4.1};
  struct Case {
    const char* name;
    std::function<I4()> op;
  };
  const Case cases[] = {
      {"isgwpc",
       [&] {
         I4 newpoint = 0, ier = 0;
         isgwpc(off, a.piece, -1, -2, newpoint, ier);
         return ier;
       }},
      {"isgwpcd",
       [&] {
         I4 newpoint = 0, ier = 0;
         R8 distance = 0;
         isgwpcd(off, a.piece, -1, -2, newpoint, distance, ier);
         return ier;
       }},
      {"isgmto",
       [&] {
         I4 newpoint = 0, ier = 0;
         isgmto(a.piece, -1, -2, b.piece, -1, -2, 0, newpoint, 0.5, 1, ier);
         return ier;
       }},
  };
  for (const Case& c : cases) {
    while (wb::isgLists.EXT.count < wb::isgLists.EXT.capacity) point(a.piece, 1, 0.5);
    Counts before{};
    const I4 requests = testsupport::refuseEachAllocationInTurn(
        [&] { before = counts(); },
        [&] {
          const I4 ier = c.op();
          if (ier != 0) {
            EXPECT_EQ(counts(), before) << c.name;
          }
          return ier;
        },
        36, [&] { wb::isgLists.EXT.count = before.ext; });
    EXPECT_GE(requests, 1) << c.name;
  }
}

}  // namespace
