// The contours of a prism's profile and their pieces: the profile's members collected per
// contour, the pieces bounded, and every contour prepared by anadom (dcdfcs, conana).

#include <vector>

#include "construct/construct.h"
#include "elements/profiles.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kGroupedProfile = 24;

// Entry i (from 1) of a list whose start is kept one below the position altes answers.
I4& entry(V ref, const WorkArea& list, I4 i) {
  return reinterpret_cast<I4*>(ref)[I8(list.start) + i - 1];
}

// A table of n 4-byte entries for the list; its start lowered by one.
bool take(V ref, WorkArea& list, I4 n) {
  I4 position = 0, handle = 0;
  if (altes(ref, 2, n > 0 ? n : 1, position, handle) != 0) return false;
  list.handle = handle;
  list.start = position - 1;
  list.capacity = n;
  list.count = 0;
  return true;
}

void release(GrowList& list) {
  if (list.handle != 0) detes(list.handle);
  list.handle = 0;
}

}  // namespace

extern "C" {

I4 conana(cI nc, const I4* memberCounts, const I4* members, cI mode, I4* perContour, I4* pieces, I4* senses,
          I furtherCount, I4* further, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "CONANA;"};
  ier = ier::kOk;
  furtherCount = 0;
  I8 member = 0, piece = 0;
  for (I4 i = 0; i < nc; ++i) {
    // The collectors give element pointers; anadom takes element numbers.
    const I4 n = memberCounts[i];
    std::vector<I4> numbers(std::size_t(n > 0 ? n : 1), 0);
    for (I4 j = 0; j < n; ++j) {
      I4 e = 0;
      if (giurec(members[member + j], numbers[std::size_t(j)], e) != 0 || e != 0)
        return fail(2, ier::kMissingOrWrongType);
    }
    I4 added = 0;
    if (anadom(n, numbers.data(), mode, perContour[i], pieces + piece, senses + piece, added, further + furtherCount,
               ier) != 0 ||
        ier != 0)
      return fail(1, ier != 0 ? ier : ier::kMissingOrWrongType);
    member += n;
    piece += perContour[i];
    furtherCount += added;
  }
  return 0;
}

I4 dcdfcs(cI definition, cI a2, cI mode, V ref, WorkArea& perContour, WorkArea& pieces, WorkArea& senses,
          WorkArea& further, I ier) {
  I4 stage = 0;
  const trace::Exit fail{stage, ier, trace::stageThousand, "DCDFCS;"};
  ier = ier::kOk;
  for (WorkArea* l : {&perContour, &pieces, &senses, &further}) *l = WorkArea{0, 0, 0, 0};
  GrowList counts{0, 0, 0, 0, 2}, members{0, 0, 0, 0, 2};
  I4 nc = 0;
  const I4 answer = [&]() -> I4 {
    I4 type = 0, subtype = 0, flag = 0;
    lectyp(definition, type, subtype);
    const I4 collected = subtype == kGroupedProfile
                             ? soclpg(definition, a2, flag, nc, ref, counts, ref, members, ier)
                             : soclpgt(definition, a2, flag, nc, ref, counts, ref, members, ier);
    if (collected != 0 || ier != 0) return fail(2, ier != 0 ? ier : ier::kMissingOrWrongType);
    if (nc == 0) nc = 1;
    if (counts.count < nc) return fail(2, ier::kMissingOrWrongType);
    auto memberAt = [&](I4 k) -> I4& { return growlist::entryAtPosition<I4>(ref, members, k); };
    auto countAt = [&](I4 k) -> I4& { return growlist::entryAtPosition<I4>(ref, counts, k); };
    I4 listed = 0;
    for (I4 i = 1; i <= nc; ++i) listed += countAt(i);
    // The contours may not name more members than were collected.
    if (listed > members.count) return fail(2, ier::kMissingOrWrongType);
    I4 bound = 0;
    prxmjo(members.count > 0 ? &memberAt(1) : nullptr, members.count, bound, ier);
    if (ier != 0) return fail(3, ier);
    if (!take(ref, pieces, bound)) return fail(4, ier::kAllocationRefused);
    if (!take(ref, senses, bound)) return fail(5, ier::kAllocationRefused);
    if (!take(ref, further, bound)) return fail(6, ier::kAllocationRefused);
    if (!take(ref, perContour, nc)) return fail(7, ier::kAllocationRefused);
    for (WorkArea* l : {&pieces, &senses, &further})
      for (I4 i = 1; i <= (bound > 0 ? bound : 1); ++i) entry(ref, *l, i) = 0;
    // The collectors' tables stay where they are while anadom runs: copies of what it reads.
    const std::vector<I4> perMember(&countAt(1), &countAt(1) + nc);
    const std::vector<I4> all(members.count > 0 ? &memberAt(1) : nullptr,
                              members.count > 0 ? &memberAt(1) + members.count : nullptr);
    std::vector<I4> made(std::size_t(nc), 0), pieceList(std::size_t(bound > 0 ? bound : 1), 0),
        senseList(pieceList.size(), 0), furtherList(pieceList.size(), 0);
    I4 furtherCount = 0;
    const I4 analysed = conana(nc, perMember.data(), all.data(), mode, made.data(), pieceList.data(), senseList.data(),
                               furtherCount, furtherList.data(), ier);
    // What anadom made is handed over even after a failure, for the caller to see.
    I4 total = 0;
    for (I4 i = 1; i <= nc; ++i) total += made[std::size_t(i - 1)];
    for (I4 i = 1; i <= nc; ++i) entry(ref, perContour, i) = made[std::size_t(i - 1)];
    for (I4 i = 1; i <= bound; ++i) {
      entry(ref, pieces, i) = pieceList[std::size_t(i - 1)];
      entry(ref, senses, i) = senseList[std::size_t(i - 1)];
      entry(ref, further, i) = furtherList[std::size_t(i - 1)];
    }
    if (analysed != 0 || ier != 0) return fail(8, ier != 0 ? ier : ier::kMissingOrWrongType);
    pieces.count = senses.count = total;
    perContour.count = nc;
    further.count = furtherCount;
    return 0;
  }();
  release(counts);
  release(members);
  return answer;
}

}  // extern "C"
