// The walk over an operand's phase-1 face list.

#include "boolean/driver/facelists.h"

#include "boolean/driver/driver.h"
#include "workbase/records.h"

extern "C" {

I4 issz02(const WorkArea& list, cI position, I next, I entry) {
  // Word w of the list, and its link and face.
  auto link = [&](I4 w) { return reinterpret_cast<const FaceListLink*>(blk::dataWord(I8(list.start) + w - 1)); };
  const I4 words = list.count;
  I4 at = position == 0 ? link(1)->next : (position >= 1 && position <= words ? link(position)->next : 0);
  // Each entry is passed at most once: the walk is bounded by the words in use.
  for (I4 steps = 0; at >= 1 && at <= words && steps < words; ++steps) {
    const I4 face = link(at)->second;
    // A face outside FAC or deleted (I4FSUI -1) is passed over.
    if (wb::exists(Entity::FAC, face) && wb::fac(face).I4FSUI != -1) {
      next = at;
      entry = list.start - 1 + at;
      return 0;
    }
    at = link(at)->next;
  }
  next = 0;
  return 1;
}

}  // extern "C"
