// Identification prints of model elements: identity, record words and support, and the
// parents of volumes, skins and boundaries or of a face that lost its support.
//
// Every answer of the element database is preset before the call and taken only when the
// call succeeds, so a failing call prints zeros and blanks, never a stale value.

#include <limits>
#include <string>
#include <string_view>

#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"

namespace {

using diag::kStdout;

constexpr I4 kCaption = 40;
constexpr I4 kIdentifier = 72;
constexpr I4 kMainZone = 2;
constexpr I4 kFace = 6, kLimitedSurface = 5, kIndirection = 232, kSupported = 249;

enum class Entry { First, Second, Third };

struct State {
  char caption[kCaption];
  char identifier[kIdentifier];
  I4 words[4];
};
State states[3];

std::string_view nameOf(Entry which) {
  switch (which) {
    case Entry::First: return "DBIDEN  ";
    case Entry::Second: return "DBIDEN2  ";
    case Entry::Third: return "DBIDEN3  ";
  }
  return {};
}

void traceText(I4 code, std::string_view text) { trace::failure(code, text); }

std::string identifierOf(I4 pointer) {
  char id[kIdentifier];
  std::memset(id, ' ', sizeof id);
  if (lecide(pointer, 0, id, kIdentifier) != 0) std::memset(id, ' ', sizeof id);
  return std::string(id, sizeof id);
}

I4 numberOf(I4 pointer) {
  I4 number = 0, ier = 0;
  if (giurec(pointer, number, ier) != 0) return 0;
  return number;
}

I4 partCount(I4 pointer) {
  I4 count = 0;
  lectp0(pointer, count);
  return std::max(count, 0);
}

// Part k of an element; 0 when the database gives none.
I4 partOf(I4 pointer, I4 k) {
  I4 part = 0;
  if (lecpa2(pointer, k, part) != 0) return 0;
  return part;
}

I4 supportOf(I4 pointer, I4& type) {
  I4 support = 0;
  type = 0;
  if (recfon(pointer, support, type) != 0) {
    type = 0;
    return 0;
  }
  return support;
}

// The first 8-byte word of zone 2, as four 16-bit words; false when the zone is missing.
bool mainRecordHead(I4 pointer, I2 (&head)[4]) {
  I4 address = 0, length = 0;
  if (adres1(pointer, kMainZone, address, length) != 0 || length < 1) return false;
  std::memcpy(head, blk::zoneStart(address), sizeof head);
  return true;
}

void call(void (*routine)(cI, cT, I4), I4 pointer, std::string_view caption) {
  routine(pointer, caption.data(), static_cast<I4>(caption.size()));
}

// A caption of a number in 7 columns, a blank and a text.
std::string numbered(std::string_view editList, I4 k, std::string_view text) {
  char area[80];
  rt::iwrite(area, sizeof area, editList, {k, text});
  return std::string(diag::trimmed(std::string_view(area, sizeof area)));
}

void identify(Entry which, I4 given, cT caption, I4 captionLength) {
  State& s = states[static_cast<int>(which)];
  const bool negative = which != Entry::First && given < 0;
  bool silent = negative;
  const I4 e = negative ? (given == std::numeric_limits<I4>::min() ? given : -given) : given;

  // 1. The element's identity.
  const std::string c = diag::padded(diag::textBefore(caption, captionLength, kCaption), kCaption);
  std::memcpy(s.caption, c.data(), kCaption);
  for (I4& w : s.words) w = 0;
  I4 type = 0, subtype = 0;
  lectyp(e, type, subtype);
  const I4 jele = numberOf(e);
  const std::string id = identifierOf(e);
  std::memcpy(s.identifier, id.data(), kIdentifier);
  const I4 npar = partCount(e);
  I4 nfis = 0;
  lecnfi(e, nfis);

  // 2. A face that lost its support speaks even in silent mode.
  bool lostSupport = false;
  if (which != Entry::First && type == kFace) {
    I4 supportType = 0;
    if (supportOf(e, supportType) == 0) {
      traceText(8888, "FAC_NULFOND;");
      lostSupport = true;
      silent = false;
    }
  }

  // 3. The identity line.
  if (!silent) {
    const std::string_view idText(s.identifier, 12);
    const std::string_view captionText(s.caption, 30);
    rt::write(kStdout,
              which == Entry::First
                  ? "' ID= ',A12,' JELE=',I10,' IGRA=',I10,'  TP/TS:',I3,'/',I3,' NPAR=',I7,' NFIS=',I4,3X,A30"
                  : "' ID= ',A12,' JELE=',I10,' IGRA=',I10,'  TP/TS:',I3,'/',I3,' NPAR=',I4,' NFIS=',I4,3X,A30",
              {idText, jele, e, type, subtype, npar, nfis, captionText});
  }

  // 4. An indirection is taken as its subtype.
  if (type == kIndirection) type = subtype;

  if (which == Entry::First && (type == 253 || type == 254 || type == 7 || type == 13) && npar > 0) {
    if (const I4 p = partOf(e, 1); p > 0) call(dbiden2, p, "1ER PARENT ....;");
    for (I4 k = 2; k <= npar - 1; ++k)
      if (const I4 p = partOf(e, k); p > 0) call(dbiden2, -p, numbered("I7,1X,A12", k, "PARENT KAKA;"));
    if (npar >= 2)
      if (const I4 p = partOf(e, npar); p > 0) call(dbiden2, p, "DERNIER PARENT ....;");
  }

  I4 stage = 0;
  // 5. The record words of a face.
  if (which != Entry::Third && type == kFace) {
    I2 head[4];
    if (!mainRecordHead(e, head)) {
      stage = 1;
    } else {
      const I4 n = head[0];
      s.words[0] = n;
      s.words[1] = head[1];
      s.words[2] = n >= 2 ? head[2] : 0;
      s.words[3] = n >= 3 ? head[3] : 0;
      if (which == Entry::First || !silent)
        rt::write(kStdout, "' NBRE DOMAINES:',I8,4X,3I8", {s.words[0], s.words[1], s.words[2], s.words[3]});
      if (which == Entry::Second && negative && lostSupport)
        for (I4 k = 1; k <= npar; ++k)
          if (const I4 p = partOf(e, k); p > 0) call(dbiden3, p, numbered("I7,1X,A", k, "ARETE FACE ZARBI"));
    }
  }

  // 6. The support surface.
  if (stage == 0 && (type == kFace || type == kSupported)) {
    I4 supportType = 0;
    const I4 support = supportOf(e, supportType);
    const std::string supportId = identifierOf(support);
    const I4 supportNumber = numberOf(support);
    if (!silent)
      rt::write(kStdout, "'  ...... AVEC UN FOND: ID= ',A12,' JELE=',I10,' IGRA=',I10,' TP=',I3",
                {std::string_view(supportId).substr(0, 12), supportNumber, support, supportType});
  }

  // 7. The cells of a limited surface.
  if (stage == 0 && type == kLimitedSurface) {
    I2 head[4];
    if (!mainRecordHead(e, head)) {
      stage = 2;
    } else {
      s.words[0] = head[0];
      s.words[1] = head[1];
      if (!silent) rt::write(kStdout, "' NCARU, NCARV= ',2I10", {s.words[0], s.words[1]});
    }
  }

  // 9. A record that cannot be read.
  if (stage != 0) traceText(diag::wrap32(I8(e) * 100 + stage), nameOf(which));
}

}  // namespace

extern "C" {

void dbiden(cI element, cT caption, I4 captionLength) { identify(Entry::First, element, caption, captionLength); }
void dbiden2(cI element, cT caption, I4 captionLength) { identify(Entry::Second, element, caption, captionLength); }
void dbiden3(cI element, cT caption, I4 captionLength) { identify(Entry::Third, element, caption, captionLength); }

}  // extern "C"
