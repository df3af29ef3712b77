// Resolved forms of solids and the exact resolved form element.

#include <array>
#include <cmath>
#include <cstring>

#include "boundaries/boundaries.h"
#include "shared/elemtypes.h"
#include "elements/forms.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using namespace elemtype;

constexpr I4 kSolidA = 16, kSolidB = 17, kSolidC = 27, kLegacyForm = 35;
constexpr I4 kFormKind = 22;
constexpr I4 kLinkForm = kLinkComponents;  // 122: the resolved-form ring
constexpr I4 kSecondKindForm = 2;

// The type and subtype are read once, at construction, so a later change to the element does not
// show here.
struct TypeOf {
  I4 type = 0, subtype = 0;
  explicit TypeOf(I4 p) { lectyp(p, type, subtype); }
  bool vel(I4 s) const { return type == kVel && subtype == s; }
};

bool solidType(I4 t) { return t == kSolidA || t == kSolidB || t == kSolidC; }

bool onRing(I4 element) { return recchn(element, kLinkForm) != 1; }

// The first element of the element's ring on link 122, 0 when none.
I4 firstOnRing(I4 element) {
  // Cursor 0 asks for the first member. Getting the element itself back means that the ring holds
  // nothing else.
  I4 answer = 0;
  if (lecchn(kLinkForm, element, 0, answer) != 0 || answer == element) return 0;
  return answer;
}

// Calls f(member) for each element of the ring until it answers true.
template <class F>
I4 walkRing(I4 element, F f) {
  // Each answer becomes the next cursor. The walk ends with 0 when the read fails, when no member
  // follows, or when it comes back to the starting element, for which f is not called.
  for (I4 cursor = 0, answer = 0;; cursor = answer) {
    if (lecchn(kLinkForm, element, cursor, answer) != 0 || answer == 0 || answer == element) return 0;
    if (f(answer)) return answer;
  }
}

I4 exactFormOnRing(I4 element) {
  return walkRing(element, [](I4 m) { return TypeOf(m).vel(kResolvedForm); });
}

I4 partCount(I4 element) {
  I4 n = 0;
  lectp0(element, n);
  return n;
}

enum class ZoneTest { Valid, Incorrect, None };

// A form needs both a zone 59 and at least one part. One without the other is Incorrect, which
// lvisvl reports by message, while None passes silently.
ZoneTest zoneTest(I4 element) {
  I4 address = 0, length = 0;
  const bool record = adres1(element, 59, address, length) == 0;
  const bool parts = partCount(element) > 0;
  if (record && parts) return ZoneTest::Valid;
  return record || parts ? ZoneTest::Incorrect : ZoneTest::None;
}

void incorrectForm(I4 element) {
  char text[80];
  std::memset(text, ' ', sizeof text);
  static constexpr char kText[] = "FORME RESOLUE INCORRECTE ;";
  // The copy leaves out the terminating zero, so the blanks run on to the full 80 characters
  // passed to msgver.
  std::memcpy(text, kText, sizeof kText - 1);
  msgver("LVISVL  ", text, element, 737, 8, 80);
}

// The code is taken by value, so a caller can pass ier itself to keep an inner routine's code and
// add its own stage to the trace. The constant result 1 lets callers return the call directly.
I4 fail(I4 stage, I ier, I4 code, const char* name) {
  ier = code;
  trace::failure(trace::stageThousand(stage, ier), name);
  return 1;
}

}  // namespace

extern "C" {

I4 defbrp(cI solid, I form, I ier) {
  ier = 0;
  form = 0;
  const I4 s = solid;
  // Solid 0 skips the type test and the chaining and gives a free form; sofrlx relies on this to
  // fill a form before putting it on the ring.
  if (s != 0) {
    const I4 t = resolvedType(s);
    if (t != kSolidA && t != kSolidB) return fail(1, ier, 27, "DEFBRP  ");
  }
  if (tstfan() & 1) return fail(2, ier, 3, "DEFBRP  ");
  const I4 link = kLinkForm;
  I4 scratch = 0, created = 0;
  const I2 zeros[4] = {0, 0, 0, 0};
  if (defel1(blk::currentModel(), kVel, kResolvedForm, 1, &link, 0, nullptr, nullptr, 0, &scratch, 2, 0, zeros,
             created, ier, 1) == 1) {
    trace::failure(trace::stageThousand(3, ier), "DEFBRP  ");
    return 1;
  }
  if (s != 0 && ajochn(kLinkForm, created, s) != 0) {
    // A form that is not on its solid's ring is no form of it: take it back.
    I4 ignored = 0;
    // The erase reports into a throwaway variable so that it cannot replace the code 27 given to
    // the caller.
    mbueff(created, ignored);
    return fail(4, ier, 27, "DEFBRP  ");
  }
  form = created;
  return 0;
}

I4 lvisvl(cI element) {
  const I4 e = element;
  TypeOf t(e);
  if (t.type == kIndirection) {
    t.type = t.subtype;  // an indirection stands for an element of its subtype's type
    t.subtype = 0;
  }
  if (t.type == kLegacyForm) return kLogicalTrue;
  if (t.type == kBoundary && t.subtype >= kFr0 && t.subtype <= 53) return kLogicalTrue;
  if (t.type == kSolidA || t.type == kSolidB) {
    // A VEL member settles the answer by its subtype alone. Any other member needs the zone test,
    // and an incorrect one is reported without stopping the walk, since a later member may still
    // be valid.
    const I4 found = walkRing(e, [](I4 m) {
      const TypeOf mt(m);
      if (mt.type == kVel) return mt.subtype > 0;
      const ZoneTest z = zoneTest(m);
      if (z == ZoneTest::Incorrect) incorrectForm(m);
      return z == ZoneTest::Valid;
    });
    return found != 0 ? kLogicalTrue : kLogicalFalse;
  }
  // A boundary gets here only with a subtype outside the range accepted above. A VEL reached
  // through an indirection has subtype 0 by now and so takes the zone test too.
  if ((t.type == kVel && t.subtype != 1 && t.subtype != 2 && t.subtype != 101) || t.type == kBoundary) {
    const ZoneTest z = zoneTest(e);
    if (z == ZoneTest::Incorrect) incorrectForm(e);
    return z == ZoneTest::Valid ? kLogicalTrue : kLogicalFalse;
  }
  return kLogicalFalse;
}

I4 solnfr(cI element, I count, I ier) {
  ier = 0;
  count = 0;
  if (!solidType(resolvedType(element))) return fail(1, ier, 27, "SOLNFR ;");
  I4 members = 0;
  nomeci(kLinkForm, element, members);
  // The ring count includes the solid itself: a solid chained with five others gives 6 members and
  // a count of 5.
  count = members - 1;
  return 0;
}

I4 sofrnx(cI element, I count, I ier) {
  ier = 0;
  count = 0;
  const TypeOf t(element);
  I4 form = 0;
  if (t.type == kVel && t.subtype != 0) {
    form = element;
  } else {
    if (!onRing(element)) return fail(1, ier, 90, "SOFRNX ;");
    form = exactFormOnRing(element);
    // Being on the ring without an exact form is no error: the count stays 0. Not being on the
    // ring at all is error 90.
    if (form == 0) return 0;
  }
  count = partCount(form);
  return 0;
}

I4 sofrna(cI element, I mode, I count, I ier) {
  ier = 0;
  count = 0;
  if (!solidType(resolvedType(element))) return fail(1, ier, 27, "SOFRNA ;");
  if (mode == -1) {
    // With nothing on the ring there is nothing to decide, so mode goes back to the caller still
    // -1.
    if (firstOnRing(element) == 0) return 0;
    mode = (lvisvl(element) & 1) ? 1 : 0;
  }
  if (mode == 0) {
    if (solnfr(element, count, ier) != 0) return fail(2, ier, ier, "SOFRNA ;");
  } else if (mode == 1) {
    if (sofrnx(element, count, ier) != 0) return fail(3, ier, ier, "SOFRNA ;");
  } else {
    return fail(4, ier, 405, "SOFRNA ;");
  }
  return 0;
}

I4 sofrsu(cI element, cI cursor, I next, I end, I ier) {
  ier = 0;
  end = 0;
  if (!solidType(resolvedType(element))) return fail(1, ier, 27, "SOFRSU ;");
  I4 answer = 0;
  // A failed read ends the walk just as the end of the ring does, with ier 0, so a caller cannot
  // tell the two apart.
  if (lecchn(kLinkForm, element, cursor, answer) != 0 || answer == 0 || answer == element) {
    next = 0;
    end = 1;
    return 0;
  }
  next = answer;
  return 0;
}

I4 sofrsx(cI element, cI cursor, I next, I end, I ier) {
  ier = 0;
  end = 0;
  const I4 e = element;
  I4 c = cursor;
  const TypeOf t(e);
  I4 form = 0;
  auto finish = [&]() {
    next = 0;
    end = 1;
    return I4{0};
  };
  if (t.vel(kSecondKindForm)) {
    form = e;
    // The element itself as cursor counts as a start, just like 0.
    if (c == e) c = 0;
  } else if (t.type == kVel && t.subtype != 0) {
    form = e;
  } else {
    if (!onRing(e)) return fail(2, ier, 90, "SOFRSX ;");
    form = exactFormOnRing(e);
    if (c == e) c = 0;
    if (form == 0) return finish();
  }
  const I4 n = partCount(form);
  if (n == 0) {
    if (c == 0) return finish();
    return fail(4, ier, 27, "SOFRSX ;");
  }
  // The position is found again from the first part on each call. With parts 11, 12, 13 cursor 0
  // gives 11, cursor 11 gives 12 and cursor 13 closes the walk, as does a cursor that is not a
  // part. Matching stops at the first occurrence, so the walk relies on each part being listed
  // once.
  for (I4 i = 1; i <= n; ++i) {
    I4 part = 0;
    lecpa2(form, i, part);
    if (c == 0) {
      next = part;
      return 0;
    }
    if (part == c) {
      if (i == n) return finish();
      I4 following = 0;
      lecpa2(form, i + 1, following);
      next = following;
      return 0;
    }
  }
  return finish();
}

I4 sofrsa(cI element, I mode, cI cursor, I next, I end, I ier) {
  ier = 0;
  end = 0;
  const TypeOf t(element);
  if (t.vel(kSecondKindForm)) {
    // A form of this kind has its faces as parts, so the caller's mode is overridden and written
    // back as 1.
    mode = 1;
  } else if (!solidType(resolvedType(element))) {
    return fail(1, ier, 27, "SOFRSA ;");
  } else if (mode == -1) {
    if (firstOnRing(element) == 0) {
      next = 0;
      end = 1;
      return 0;
    }
    mode = (lvisvl(element) & 1) ? 1 : 0;
  }
  if (mode == 0) {
    if (sofrsu(element, cursor, next, end, ier) != 0) return fail(2, ier, ier, "SOFRSA ;");
  } else if (mode == 1) {
    if (sofrsx(element, cursor, next, end, ier) != 0) return fail(3, ier, ier, "SOFRSA ;");
  } else {
    return fail(4, ier, 405, "SOFRSA ;");
  }
  return 0;
}

I4 sofrlx(cI solid, cI face, I ier) {
  ier = 0;
  const I4 s = solid, f = face;
  // Only the first ring member is examined. It decides between a new form on the solid, a new form
  // chained to a second-kind form, and a rebuild; any other first member is refused.
  const I4 existing = onRing(s) ? firstOnRing(s) : 0;
  bool rebuild = false;
  I4 anchor = s;
  if (existing != 0) {
    const TypeOf t(existing);
    if (t.vel(kSecondKindForm))
      anchor = existing;
    else if (t.vel(kResolvedForm))
      rebuild = true;
    else
      return fail(1, ier, 27, "SOFRLX ;");
  }
  I4 made = 0;
  // The form is made without a solid, so the solid's ring stays untouched while failures can still
  // occur.
  if (defbrp(0, made, ier) != 0) return fail(2, ier, ier, "SOFRLX ;");
  // Until the new form replaces the old one, a failure erases it and leaves the old form.
  auto dropNew = [&](I4 stage, I4 code) {
    I4 ignored = 0;
    mbueff(made, ignored);
    return fail(stage, ier, code, "SOFRLX ;");
  };
  auto addPart = [&](I4 part) {
    I4 shift = 0, threshold = 0, status = 0;
    return ajopar(made, 1, kFormKind, &part, shift, threshold, status) == 0;
  };
  if (!rebuild) {
    if (ajochn(kLinkForm, made, anchor) != 0) return dropNew(5, 27);
    if (!addPart(f)) return dropNew(3, 27);
    return 0;
  }
  // The rebuild copies the old parts in order and appends the new face: a form of 3 parts becomes
  // one of 4 with the face last.
  const I4 n = partCount(existing);
  for (I4 i = 1; i <= n; ++i) {
    I4 part = 0;
    lecpar(existing, i, part, kFormKind);
    if (!addPart(part)) return dropNew(3, 27);
  }
  if (!addPart(f)) return dropNew(3, 27);
  // This is the last test before the old form is taken apart, so it has to come ahead of the first
  // suppar.
  if (used(existing)) return dropNew(4, 22);
  // Going from the last part down, a removal cannot shift the number of a part still to be
  // removed.
  for (I4 i = n; i >= 1; --i) suppar(existing, i);
  supchn(kLinkForm, existing);
  // The old form has just left the ring, so this finds the member that now comes first, or falls
  // back to the solid when none remains.
  I4 place = firstOnRing(s);
  if (place == 0) place = s;
  ajochn(kLinkForm, made, place);
  I4 eraseIer = 0;
  if (mbueff(existing, eraseIer) != 0) return fail(4, ier, eraseIer, "SOFRLX ;");
  return 0;
}

I4 sotrfr(cI element, const R8* matrix, cL check, I word1, I word2, I ier) {
  ier = 0;
  word1 = 0;
  word2 = 0;
  const I4 e = element;
  // Unlike fail, this traces the bare stage number without adding the code to it.
  auto failStage = [&](I4 stage, I4 code) {
    ier = code;
    trace::failure(stage, "SOTRFR  ");
    return I4{1};
  };
  const bool exact = partCount(e) > 0;
  if (check & 1) {
    I4 similarity = 0, refused = 0, rigid = 0, mirror = 0, identity = 0;
    typtr1(matrix, similarity, refused, rigid, mirror, identity);
    // An identity matrix succeeds before the exact-form refusal is reached, so even an exact form
    // passes when check is set.
    if (identity & 1) return 0;
    if (refused & 1) return failStage(1, 263);
  }
  if (exact) {
    // The faces of an exact form are not transformed here: say so and refuse.
    msgver("SOTRFR  ", "TRANSFO SUR FR EXACTE: A ECRIRE;", e, 799, 8, 32);
    return failStage(2, 263);
  }
  I4 address = 0, length = 0;
  if (adres1(e, 2, address, length) != 0 || length < 1) return failStage(3, 186);
  I4 position = 0, handle = 0;
  if (altes(blk::dynar(), 3, length, position, handle) != 0) return failStage(4, 36);
  std::byte* copy = &reinterpret_cast<std::byte&>(blk::tableItem<R8>(blk::dynar(), position, 1));
  // The transformation works on a copy, and the record is written back only after trapol succeeds,
  // so a failure there leaves the element unchanged.
  std::memcpy(copy, blk::zoneStart(address), std::size_t(length) * 8);
  I4 stage = 0, code = 0;
  I4 trapolIer = 0;
  if (trapol(copy, copy, copy, matrix, copy, copy, copy, trapolIer) != 0 || trapolIer != 0) {
    stage = 5;
    code = 263;
  } else if (leltem(e) & 1) {
    if (modat8(e, 2, 1, length, copy) != 0) stage = 6, code = 36;
  } else {
    const std::int8_t flag = std::int8_t(word1);
    I4 writeIer = 0;
    if (moddes(e, 2, length, copy, flag, word2, writeIer) != 0) stage = 6, code = writeIer != 0 ? writeIer : 36;
  }
  // Failures after the allocation are only noted in stage and code, so that the table is freed
  // here on every path.
  detes(handle);
  if (stage != 0) return failStage(stage, code);
  return 0;
}

I4 klborn(cI element, cI n, I sense, I skin, I ier) {
  ier = 0;
  const I4 e = element, k = n;
  const TypeOf raw(e);
  const I4 t = raw.type == kIndirection ? raw.subtype : raw.type;
  if (t != kVolume && t != kSkin && t != kBoundary && t != kVel) return fail(4, ier, 27, "KLBORN  ");
  if (k < 1) return fail(1, ier, 256, "KLBORN  ");
  I4 address = 0, length = 0;
  if (t == kSkin) {
    if (adres1(e, 31, address, length) != 0) return fail(3, ier, 27, "KLBORN  ");
    // The first 8-byte word is the head and each further one holds two values: a length of 5
    // admits faces 1 to 8.
    if (k > 2 * (length - 1)) return fail(1, ier, 256, "KLBORN  ");
    const std::byte* z = blk::zoneStart(address);
    const R4 v = rec::SkinOrientation::value(z, k);
    sense = v < 0 ? -1 : 1;
    skin = 1;
    if (rec::SkinOrientation::head(z) != 0) return fail(5, ier, 291, "KLBORN  ");
    return 0;
  }
  if (adres1(e, t == kVolume ? 2 : 59, address, length) != 0) return fail(2, ier, 27, "KLBORN  ");
  const std::byte* z = blk::zoneStart(address);
  const I4 domains = rec::BoundaryRecord::domains(z);
  const I4 head = rec::BoundaryRecord::countWords(domains);
  // One 8-byte word holds eight sense codes: length 5 with a head of 2 admits n up to 24. The
  // 64-bit product cannot overflow. The bound covers whole words, so n may still exceed the real
  // face count, which the sum below catches with 161.
  if (domains < 0 || I8(k) > 8 * (I8(length) - head)) return fail(1, ier, 256, "KLBORN  ");
  sense = (rec::BoundaryRecord::senseCode(z, k) & 1) ? 1 : -1;
  I4 j = 0;
  // The first domain whose running total reaches k holds the face. With 6 and 4 faces, face 8
  // passes the total 6 and stops at 10, giving skin 2.
  for (I4 d = 1, sum = 0; d <= domains && j == 0; ++d)
    if ((sum += rec::BoundaryRecord::faces(z, d)) >= k) j = d;
  if (j == 0) return fail(6, ier, 161, "KLBORN  ");
  skin = j;
  // Boundaries other than kFr2 may have the face only in their first domain. sense and skin are
  // already set when this fails, so callers must check the result first.
  if (t == kBoundary && raw.subtype != kFr2 && j != 1) return fail(7, ier, 186, "KLBORN  ");
  return 0;
}

}  // extern "C"
