// Element queries and the volume readers.

#include <algorithm>
#include <cstring>

#include "classify/classify.h"
#include "shared/elemtypes.h"
#include "elements/queries.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/queryframe.h"

namespace {

using namespace elemtype;

// Message words of gmacer, by byte position.
I4& message(int byte) { return qframe::word(byte); }

// Answers queries on sizes, matrices, links, faces and volumes for elements given by reference.
// The caller-facing entries open a named frame, convert the model and the reference, run the
// reader for the query and end through close, which turns success and IER into the result. Error
// details go into message words shared with the frame, so they must be written between open and
// close. The three volume readers at the end use no frame: they read the boundary record directly
// and report a missing or short record by returning 1.
constexpr int kCodeWord = qframe::kErrorWord, kErrorKind = qframe::kKind, kDetail1 = qframe::kValue1,
              kDetail2 = qframe::kValue2, kDetail3 = qframe::kValue3;
constexpr I4 kLinkNotFound = 2, kWrongType = 3;
constexpr I4 kPreviousNotLinked = 2061;

using qframe::close;
using qframe::open;

// The frame's model and element conversion for the size, matrix, link and face queries.
bool convert(cI model, cI reference, I4& element, I4& type, I ier) {
  I4 word = 0, allowed = 0;
  // The order matters: the reference is converted only after the model call has succeeded, and a
  // failure of either leaves its code in ier.
  return giuchg(model, ier) == 0 && giucnv(reference, element, type, word, allowed, ier) == 0;
}

using SizeCall = I4 (*)(cI, cI, I, I);
using MatrixCall = I4 (*)(cI, cI, I, I, I);

// The array type fixes the name at eight characters and the terminator, so a name of another
// length does not compile; this is why short names are padded with blanks.
I4 sizeQuery(const char (&name)[9], SizeCall call, cI model, cI reference, I value, I ier) {
  open(name);
  ier = 0;
  value = 0;
  I4 element = 0, type = 0;
  const bool ok = convert(model, reference, element, type, ier) && call(element, 1, value, ier) == 0;
  return close(ok, ier);
}

I4 matrixQuery(const char (&name)[9], MatrixCall call, cI model, cI reference, I first, I second, I ier) {
  open(name);
  ier = 0;
  first = second = 0;
  I4 element = 0, type = 0;
  const bool ok = convert(model, reference, element, type, ier) && call(element, 1, first, second, ier) == 0;
  return close(ok, ier);
}

// The volume's main record, or nullptr; D and the sense bytes are checked against its length.
const std::byte* boundaryRecord(I4 volume, I4& length) {
  I4 address = 0;
  if (adres1(volume, 2, address, length) != 0 || address == 0) return nullptr;
  const std::byte* z = blk::zoneStart(address);
  const I4 d = rec::BoundaryRecord::domains(z);
  // The number of domains decides how many words the counts need, so it is checked against the
  // record length before a caller reads any of them.
  if (d < 0 || rec::BoundaryRecord::countWords(d) > length) return nullptr;
  return z;
}

// The frame's model and volume conversion, and giuwst, for the two volume queries.
bool convertVolume(cI model, cI reference, I4& volume, I ier) {
  return giuchg(model, ier) == 0 && giucnt(reference, 1, kVolume, 1, 0, volume, ier) == 0 &&
         giuwst(1, 2, 1, ier) == 0;
}

// Wrong-type error of the link and face queries: gmacer word 16 = 3, 20 the reference,
// 24 and 28 the element's type and subtype; IER 27.
bool wrongType(cI reference, I4 element, I ier) {
  message(kErrorKind) = kWrongType;
  message(kDetail1) = reference;
  giuuty(element, message(kDetail2), message(kDetail3));
  ier = 27;
  return false;
}

// Error codes of the face description and of gsfaed.
constexpr I4 kDescriptionFailed = 1997, kDescriptionFailedAt = 7;

constexpr I4 kFixed = 10;
constexpr I4 kNoRecord = 202;

}  // namespace

extern "C" {

I4 girsiz(cI model, cI reference, I value, I ier) { return sizeQuery("GIRSIZ  ", giuesi, model, reference, value, ier); }
I4 girsi2(cI model, cI reference, I value, I ier) { return sizeQuery("GIRSI2  ", giues2, model, reference, value, ier); }
I4 girmat(cI model, cI reference, I first, I second, I ier) {
  return matrixQuery("GIRMAT  ", giuema, model, reference, first, second, ier);
}
I4 girma2(cI model, cI reference, I first, I second, I ier) {
  return matrixQuery("GIRMA2  ", giuem2, model, reference, first, second, ier);
}

// `previous` is read before any output is written: it may be the caller's `next` word.
I4 gislnk(cI model, cI reference, cI previousLink, I next, I end, I ier) {
  const I4 previous = previousLink;
  open("GISLNK  ");
  ier = 0;
  next = 0;
  end = 0;
  I4 element = 0, type = 0;
  bool ok = convert(model, reference, element, type, ier);
  if (ok && type != kPlane && type != kSurface && type != kFace && type != kEdge) ok = wrongType(reference, element, ier);
  // One step of the walk over the element's links.
  const bool surface = type == kPlane || type == kSurface;
  // Cursor 0 starts at the first link, and an element found earlier continues after it. Planes and
  // surfaces are walked through recfit with the edge type, faces and edges through recfil. A
  // nonzero result means no further link.
  auto step = [&](I4 cursor, I4& answer) {
    return surface ? recfit(element, kEdge, cursor, answer) : recfil(element, cursor, answer);
  };
  I4 cursor = 0;
  if (ok && previous != 0) {
    I4 previousElement = 0, previousType = 0, word = 0, allowed = 0;
    ok = giucnv(previous, previousElement, previousType, word, allowed, ier) == 0;
    bool found = false;
    // The previous link is looked for from the start of the list before it serves as cursor, so an
    // element not linked here is refused. With links A, B, C and previous B, the search stops at B
    // and the next step gives C.
    for (I4 c = 0, answer = 0; ok && !found && step(c, answer) == 0; c = answer) found = answer == previousElement;
    if (ok && !found) {
      message(kErrorKind) = kLinkNotFound;
      message(kDetail1) = reference;
      message(kDetail2) = previous;
      ier = kPreviousNotLinked;
      ok = false;
    }
    cursor = previousElement;
  }
  if (ok) {
    I4 answer = 0;
    // Running out of links is a normal answer: end becomes 1, next stays 0 and the call succeeds.
    if (step(cursor, answer) != 0)
      end = 1;
    else
      ok = giurec(answer, next, ier) == 0;
  }
  return close(ok, ier);
}

I4 gsfaed(cI model, cI reference, I loops, I edges, I countStack, I edgeStack, I senseStack, I ier) {
  open("GSFAED; ");
  ier = 0;
  loops = edges = 0;
  countStack = edgeStack = senseStack = 0;
  I4 element = 0, type = 0;
  bool ok = giuchg(model, ier) == 0;
  if (ok) {
    std::byte* flag = blk::ensor() + 34 + blk::decalv(3);
    if (*flag != std::byte{0}) {
      *flag = std::byte{0};
      *reinterpret_cast<I4*>(blk::ensor() + 16 + 4 * blk::decalv(1)) = 0;
    }
    I4 word = 0, allowed = 0;
    ok = giucnv(reference, element, type, word, allowed, ier) == 0;
  }
  if (ok && type != kFace) ok = wrongType(reference, element, ier);
  if (ok) ok = giuwst(1, 2, 0, ier) == 0;
  std::byte* base = blk::data().base;
  I4 nl = 0, ne = 0, start = 0, handle = 0;
  if (ok && tofaed(reference, nl, ne, base, start, handle, message(kCodeWord)) != 0) {
    const I4 code = message(kCodeWord);
    // Two codes of the face description get an error number of their own; the others share one.
    // The original code stays in the message word.
    ier = code == 200 || code == 201 ? kDescriptionFailedAt : kDescriptionFailed;
    ok = false;
  }
  // Word k of the table; each stack is pushed from its last item so that it pops in table order.
  auto word = [&](I4 k) { return blk::tableItem<I4>(base, start + 1, k); };
  // A count of 0 still creates the stack, which is then empty.
  auto fill = [&](I stack, I4 first, I4 count) {
    if (gusini(4, stack, ier) != 0) return false;
    for (I4 k = first + count; k > first; --k) {
      const I4 item = word(k);
      I4 scratch = 0;
      if (guspus(stack, &item, scratch, ier) != 0) return false;
    }
    return true;
  };
  // The table holds the loop counts, then the edges, then their senses. With 2 loops and 7 edges
  // these are words 1 to 2, 3 to 9 and 10 to 16.
  if (ok) ok = fill(countStack, 0, nl) && fill(edgeStack, nl, ne) && fill(senseStack, nl + ne, ne);
  // Released on success and failure alike, once the stacks have been filled from it.
  if (handle != 0) detes(handle);
  if (ok) {
    loops = nl;
    edges = ne;
  } else {
    // The caller gets all three stacks or none. A stack still at 0 was not created and has nothing
    // to release.
    for (I4* stack : {&countStack, &edgeStack, &senseStack})
      if (*stack != 0) finpil(*stack);
    countStack = edgeStack = senseStack = 0;
  }
  return close(ok, ier);
}

I4 gsrvol(cI model, cI reference, I domains, I faces, I ier) {
  static I4 fixedCounts[kFixed];
  open("GSRVOL  ");
  ier = 0;
  domains = faces = 0;
  work::Words counts(fixedCounts, kFixed);
  I4 volume = 0, d = 0;
  bool ok = convertVolume(model, reference, volume, ier);
  // The domain count has to come first, because it sets the size of the table that vofado fills.
  if (ok && voldom(volume, d) != 0) {
    ier = kNoRecord;
    ok = false;
  }
  if (ok && !counts.reserve(d)) {
    ier = 36;
    ok = false;
  }
  if (ok) {
    vofado(volume, d, counts.data());
    I4 total = 0;
    for (I4 k = 1; k <= d; ++k) total += counts(k);
    domains = d;
    faces = total;
  }
  counts.release();
  return close(ok, ier);
}

// The arrays are filled with no check of their size: facesPerDomain needs an entry per domain,
// faces and orientations one per face. gsrvol gives both numbers. domains stays 0 unless every
// face was converted, though the arrays may be partly written by then.
I4 gsvofa(cI model, cI reference, I domains, I4* facesPerDomain, I4* faces, I4* orientations, I ier) {
  // One byte per face, packed in words: ten faces need (10 + 3) / 4 = 3 words.
  static I4 fixedFaces[kFixed], fixedBytes[(kFixed + 3) / 4];
  open("GSVOFA  ");
  ier = 0;
  domains = 0;
  work::Words faceTable(fixedFaces, kFixed), byteTable(fixedBytes, (kFixed + 3) / 4);
  I4 volume = 0, d = 0;
  bool ok = convertVolume(model, reference, volume, ier);
  if (ok && vofado(volume, d, facesPerDomain) != 0) {
    ier = kNoRecord;
    ok = false;
  }
  I4 total = 0;
  for (I4 k = 0; ok && k < d; ++k) total += facesPerDomain[k];
  // Up to 10 faces in the fixed tables, else in two work tables.
  const I4 byteWords = total > kFixed ? std::max((total + 3) / 4, (kFixed + 3) / 4 + 1) : 0;
  // For 11 faces (11 + 3) / 4 gives 3 words, which the fixed table already has; the maximum raises
  // the request to 4 so that it exceeds the fixed size.
  if (ok && total > kFixed && (!faceTable.reserve(total) || !byteTable.reserve(byteWords))) {
    ier = 36;
    ok = false;
  }
  if (ok) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(byteTable.data());
    volfak(volume, d, facesPerDomain, faceTable.data(), bytes);
    for (I4 f = 1; ok && f <= total; ++f) {
      // Bit 0 of the sense byte decides: set gives 1, clear gives 2. A face without a stored sense
      // byte reads as 0 and so gives 2.
      orientations[f - 1] = (bytes[f - 1] & 1) != 0 ? 1 : 2;
      ok = giurec(faceTable(f), faces[f - 1], ier) == 0;
    }
    if (ok) domains = d;
  }
  faceTable.release();
  byteTable.release();
  return close(ok, ier);
}

I4 voldom(cI volume, I domains) {
  I4 length = 0;
  const std::byte* z = boundaryRecord(volume, length);
  if (z == nullptr) return 1;
  domains = rec::BoundaryRecord::domains(z);
  return 0;
}

// facesPerDomain must have room for as many entries as the record has domains. Nothing is written
// when the record is refused.
I4 vofado(cI volume, I domains, I4* facesPerDomain) {
  I4 length = 0;
  const std::byte* z = boundaryRecord(volume, length);
  if (z == nullptr) return 1;
  const I4 d = rec::BoundaryRecord::domains(z);
  for (I4 k = 1; k <= d; ++k) facesPerDomain[k - 1] = rec::BoundaryRecord::faces(z, k);
  domains = d;
  return 0;
}

// A record that carries no sense bytes yet answers 0 bytes.
I4 volfak(cI volume, I domains, const I4* facesPerDomain, I4* faces, std::uint8_t* orientations) {
  // facesPerDomain is an input here and must come from vofado for the same volume, since its sum
  // sets how many faces are read: counts of 6 and 4 give parts 1 to 10.
  I4 length = 0;
  const std::byte* z = boundaryRecord(volume, length);
  if (z == nullptr) return 1;
  const I4 d = rec::BoundaryRecord::domains(z);
  I4 total = 0;
  for (I4 k = 0; k < d; ++k) total += facesPerDomain[k];
  // The record length is in 8-byte words, while sense positions are in bytes. The bound is tested
  // face by face, so a record that ends among the sense bytes still gives those it has.
  const std::size_t bytes = std::size_t(length) * 8;
  for (I4 f = 1; f <= total; ++f) {
    I4 part = 0;
    lecpa2(volume, f, part);
    faces[f - 1] = part;
    const std::size_t at = rec::BoundaryRecord::senseByte(d, f);
    orientations[f - 1] = at < bytes ? rec::get<std::uint8_t>(z, at) : 0;
  }
  domains = d;
  return 0;
}

}  // extern "C"
