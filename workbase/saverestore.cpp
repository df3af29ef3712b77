// Save of the seven tables into a list of 8-byte words, and their restore.

#include <algorithm>
#include <cstddef>
#include <limits>

#include "booltools/freelists.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

// Entries 1 to 5 of an image.
struct SaveHeader {
  I4 NBXFON, NBXVOL;
  I4 NBXDOM, NBXFAC;
  I4 NBXLOO, NBXARE;
  I4 NBXPNT, unused;
  R8 AngularTolerance;
};
static_assert(sizeof(SaveHeader) == 40);
static_assert(offsetof(SaveHeader, NBXFON) == 0 && offsetof(SaveHeader, NBXVOL) == 4 &&
              offsetof(SaveHeader, NBXDOM) == 8 && offsetof(SaveHeader, NBXFAC) == 12 &&
              offsetof(SaveHeader, NBXLOO) == 16 && offsetof(SaveHeader, NBXARE) == 20 &&
              offsetof(SaveHeader, NBXPNT) == 24 && offsetof(SaveHeader, AngularTolerance) == 32);
constexpr I4 kHeaderEntries = sizeof(SaveHeader) / 8;

// The tables in image order.
constexpr Entity kImageOrder[] = {Entity::FON, Entity::VOL, Entity::DOM, Entity::FAC,
                                  Entity::LOO, Entity::ARE, Entity::PNT};

I4& headerCount(SaveHeader& h, Entity e) {
  switch (e) {
    case Entity::FON: return h.NBXFON;
    case Entity::VOL: return h.NBXVOL;
    case Entity::DOM: return h.NBXDOM;
    case Entity::FAC: return h.NBXFAC;
    case Entity::LOO: return h.NBXLOO;
    case Entity::ARE: return h.NBXARE;
    case Entity::PNT: return h.NBXPNT;
  }
  return h.unused;
}

// Entry k (from 1) of a save list: item start + k of `data`.
std::byte* entry(const GrowList& list, I8 k) { return blk::dataWord(I8(list.start) + k); }

// The counts fill entries 1 to 4 but for the last four bytes, which are not written.
void writeHeader(const SaveHeader& h, const GrowList& list) {
  std::byte* image = entry(list, 1);
  crccop(&h, offsetof(SaveHeader, unused), image);
  crccop(&h.AngularTolerance, sizeof h.AngularTolerance, image + offsetof(SaveHeader, AngularTolerance));
}

void readHeader(const GrowList& list, SaveHeader& h) {
  const std::byte* image = entry(list, 1);
  crccop(image, offsetof(SaveHeader, unused), &h);
  crccop(image + offsetof(SaveHeader, AngularTolerance), sizeof h.AngularTolerance, &h.AngularTolerance);
}

// Entries of an image with these counts; -1 when a count is negative or the total does not
// fit a count word.
I8 imageEntries(SaveHeader& h) {
  I8 n = kHeaderEntries;
  for (Entity e : kImageOrder) {
    const I4 c = headerCount(h, e);
    if (c < 0) return -1;
    n += I8(c) * wb::recordWords(e);
  }
  return n > std::numeric_limits<I4>::max() ? -1 : n;
}

I4 saveBody(GrowList& list, I ier) {
  ier = 0;
  I4 stage = 0;
  SaveHeader header{};
  for (Entity e : kImageOrder) headerCount(header, e) = wb::table(e).NBX;
  header.AngularTolerance = wb::topolo().AngularTolerance;
  const I8 n = imageEntries(header);
  if (list.count != 0 || list.kind != 3 || n < 0) {
    ier = ier::kIndexOutOfRange;
    stage = 1;
  } else if (sorall(blk::data().base, list, static_cast<I4>(n), 0, ier) != 0) {
    ier = ier::kAllocationRefused;
    stage = 2;
  }
  if (stage != 0) {
    trace::failure(stage, "ISTSAV  ");
    return 1;
  }
  writeHeader(header, list);
  I8 next = kHeaderEntries + 1;
  for (Entity e : kImageOrder) {
    const I4 words = wb::table(e).NBX * wb::recordWords(e);
    if (words > 0) work::copyBytes(wb::recordAddress(e, 1), 8 * I8(words), entry(list, next));
    next += words;
  }
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  list.count = static_cast<I4>(n);
  return 0;
}

// Restore, in two passes: every table first gets the room its image needs; only when all
// the room is granted are the counts, the tolerance and the records put back.  A refusal
// leaves the work data base as it was (tables resized in place keep their larger capacity;
// tables taken for the restore are released).
I4 restoreBody(const GrowList& list, I ier) {
  ier = 0;
  SaveHeader header{};
  if (list.count >= kHeaderEntries) readHeader(list, header);
  if (list.count < kHeaderEntries || imageEntries(header) != list.count) {
    ier = ier::kIndexOutOfRange;
    trace::failure(8, "ISTRST  ");
    return 1;
  }

  struct Plan {
    TableDescriptor before;  // the descriptor on entry
    bool taken = false;      // a work table was taken for the restore (the table had none)
    I4 position = 0, handle = 0, capacity = 0;  // that table, not yet installed for DOM and VOL
  };
  Plan plan[kEntityCount];
  I4 stage = 0;
  for (I4 s = 0; s < kEntityCount && stage == 0; ++s) {
    const Entity e = kImageOrder[s];
    TableDescriptor& d = wb::table(e);
    Plan& p = plan[static_cast<int>(e) - 1];
    p.before = d;
    const I4 count = headerCount(header, e);
    if (wb::inlineTable(e) && count <= kInlineRecords) continue;  // goes back inline
    if (d.IRX != 0 && d.ILM >= count) continue;
    const I4 capacity =
        static_cast<I4>(wb::grownCapacity(std::max(count, 1), I8(count) + (wb::inlineTable(e) ? 10 : 100)));
    const I8 words = I8(capacity) * wb::recordWords(e);
    I4 position = d.JIT, handle = d.IRX;
    if (words > std::numeric_limits<I4>::max() ||
        altes(wb::baseArea(e), 3, static_cast<I4>(words), position, handle) != 0) {
      ier = ier::kAllocationRefused;
      stage = s + 1;
      break;
    }
    if (d.IRX != 0) {
      // Resized in place: the records it holds are kept.
      d.JIT = position;
      d.ILM = capacity;
    } else {
      p.taken = true;
      p.position = position;
      p.handle = handle;
      p.capacity = capacity;
    }
  }
  if (stage != 0) {
    for (Plan& p : plan)
      if (p.taken) detes(p.handle);
    trace::failure(stage, "ISTRST  ");
    return 1;
  }

  for (Entity e : kImageOrder) {
    TableDescriptor& d = wb::table(e);
    const Plan& p = plan[static_cast<int>(e) - 1];
    const I4 count = headerCount(header, e);
    if (wb::inlineTable(e) && count <= kInlineRecords) {
      if (d.IRX != 0) detes(d.IRX);
      d.IRX = 0;
      d.JIT = 1;
      d.ILM = kInlineRecords;
    } else if (p.taken) {
      d.JIT = p.position;
      d.IRX = p.handle;
      d.ILM = p.capacity;
    }
    d.NBX = count;
  }
  wb::topolo().AngularTolerance = header.AngularTolerance;
  I8 next = kHeaderEntries + 1;
  for (Entity e : kImageOrder) {
    const I4 words = wb::table(e).NBX * wb::recordWords(e);
    if (words > 0) work::copyBytes(entry(list, next), 8 * I8(words), wb::recordAddress(e, 1));
    next += words;
  }
  bt::AreFreeList = 0;
  bt::PntFreeList = 0;
  return 0;
}

}  // namespace

extern "C" {

I4 istsav(GrowList& list, I ier) { return saveBody(list, ier); }
I4 istsava(GrowList& list, cI, I ier) { return saveBody(list, ier); }
I4 istrst(const GrowList& list, I ier) { return restoreBody(list, ier); }
I4 istrsta(const GrowList& list, cI, I ier) { return restoreBody(list, ier); }

}  // extern "C"
