// Display copy of a model face (kldcfa, kldcfac): a new face on a copy of the face's
// support (or on a support the caller names), bounded by copies of its edges, in the
// caller's colour, drawn with its contour and iso curves and announced on unit 6.
//
// A failing call answers new face 0 and erases what it defined (new face, new edges, the
// support it copied); the caller learns of the failure by the 0.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "boundaries/boundaries.h"
#include "elements/attributes.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

// Both entry points turn their options into a Settings and hand it to duplicate, which does the
// work: it finds the old face, settles the support, redefines each edge on that support, defines
// the face from the new edges, then draws and announces it. kldcfa takes a colour or an integer
// option list, kldcfac a text and a support that goes in and out. The stage and error words and
// the text buffer are file-wide, so calls must not overlap.
constexpr I4 kOut = 6;
constexpr std::int8_t kYes = -1, kNo = 0;  // logicals
constexpr I4 kTextBuffer = 200;
constexpr I4 kValueLength = 10;
constexpr I4 kCallerLength = 8;
constexpr I4 kIdentifierLength = 72;

// Option tags of the option list.
constexpr I4 kTagColour = 1, kTagVisible = 2, kTagPointers = 3;

struct Settings {
  I4 colour = 0;
  bool visible = true;
  bool pointers = false;  // face, support and results as element pointers
  I4 support = 0;         // a given support (pointer), 0: copy the face's
};

I4 stage = 0, error = 0;
char textBuffer[kTextBuffer];

// Cuts or fills to exactly width characters, a negative length counting as 0. With width 10, NO
// gets eight blanks; with width 8, a ten-character caller name loses its last two characters.
std::string padded(cT text, I4 length, I4 width) {
  std::string s(text, std::size_t(std::clamp(length, 0, width)));
  s.resize(std::size_t(width), ' ');
  return s;
}

// The common body; `newFace` and, with `givenBack`, the support given back.
void duplicate(cI face, const Settings& set, const std::string& caller, I newFace, I4* givenBack) {
  stage = 0;
  error = 0;
  I4 saved = 0;
  tofaof(saved);
  I4 oldNumber = 0, oldPointer = 0;
  I4 support = set.support, made = 0;  // made: the support copied here
  I4 created = 0;
  std::vector<I4> newEdges;
  work::Words edges, zeros;
  auto fail = [&](I4 s, I4 e) {
    stage = s;
    if (e != 0) error = e;
  };
  // The steps run in a lambda called on the spot, so an early return leaves only the lambda and
  // still reaches tofaon, the erasing and the releases below.
  [&] {
    if (set.pointers) {
      oldPointer = face;
      if (giurec(oldPointer, oldNumber, error) != 0) return fail(13, ier::kMissingOrWrongType);
    } else {
      oldNumber = face;
      if (giucnz(oldNumber, oldPointer, error) != 0) return fail(1, ier::kMissingOrWrongType);
    }
    I4 n = 0;
    lectp0(oldPointer, n);
    // One block holds both edge lists: with n = 4 the old edges are entries 1 to 4 and their
    // copies 5 to 8, so edges.data() + n is the list deffac gets.
    if (!edges.reserve(2 * n)) return fail(2, ier::kAllocationRefused);
    if (!zeros.reserve(n)) return fail(3, ier::kAllocationRefused);
    if (n > 0) lectp1(oldPointer, n, edges.data());
    I4 oldSupport = 0, supportType = 0, address = 0, length = 0;
    recfon(oldPointer, oldSupport, supportType);
    if (adres1(oldSupport, 2, address, length) != 0) return fail(4, ier::kAddressNotFound);
    if (support == 0) {
      if (supportType == elemtype::kPlane) {
        const std::int8_t visible = set.visible ? kYes : kNo;
        if (defpl(visible, 0, reinterpret_cast<const R8*>(blk::zoneStart(address)), made, error) != 0 || error != 0)
          return fail(5, error);
      } else {
        if (defsur(0, length, blk::zoneStart(address), made, error) != 0 || error != 0) return fail(6, error);
        if (surdes(made, 0, error) != 0 || error != 0) return fail(6, error);
        I4 a51 = 0, l51 = 0;
        if (adres1(oldSupport, 51, a51, l51) == 0) {
          const std::int8_t visible = set.visible ? kYes : kNo;
          I4 scratch = 0;
          ajodes(made, 51, l51, blk::zoneStart(a51), visible, scratch, error);
          // Copying zone 51 is optional: a failure in ajodes does not stop the call, and a code
          // left in error could be taken for the failure of a later step.
          error = 0;
        }
      }
      support = made;
    }
    for (I4 i = 1; i <= n; ++i) {
      I4 curveLength = 0, curve = 0, limits = 0, limitsLength = 0, onSupport = 0, kind = 0;
      if (adrare(edges(i), curveLength, curve, limits, limitsLength, onSupport, kind) != 1)
        return fail(7, ier::kAddressNotFound);
      I4 edge = 0;
      if (defare(curveLength, blk::zoneStart(curve), blk::zoneStart(limits), support, 0, edge, error) != 0 ||
          error != 0)
        return fail(8, error);
      // Recorded at once, so that a failure at a later edge still finds this one to erase.
      newEdges.push_back(edge);
      edges(n + i) = edge;
      zeros(i) = 0;
    }
    // address and length described the old support until here; from now on they describe zone 2 of
    // the old face, which deffac receives as I2 words.
    if (adres1(oldPointer, 2, address, length) != 0) return fail(9, ier::kAddressNotFound);
    const R8 unused[3] = {0, 0, 0};
    if (deffac(kNo, 0, n, zeros.data(), n > 0 ? edges.data() + n : edges.data(), length,
               reinterpret_cast<const I2*>(blk::zoneStart(address)), 0, kNo, unused, created, error) != 0)
      return fail(10, error);
    facstd(&created, 1, error);
    if (error != 0) return fail(11, error);
    mbucol(set.colour, created);
    visele(created);
    I4 createdNumber = 0;
    if (giurec(created, createdNumber, error) != 0) return fail(12, error);
    newFace = set.pointers ? created : createdNumber;
    std::array<char, kCallerLength> context{};
    I4 drawIer = 0;
    gueloc(&context, context.data(), kCallerLength);
    I4 designation = 0;
    std::memcpy(&designation, context.data(), sizeof designation);
    gicdrs(designation, createdNumber, 1, 1, 1, 3, 3, 1, 1, drawIer);  // the drawing's outcome is not used
    std::array<char, kIdentifierLength> identifier;
    identifier.fill(' ');
    lecide(created, 0, identifier.data(), kIdentifierLength);
    rt::writeFree(kOut, {" KLDCFA EST APPELEE PAR : ", caller});
    rt::writeFree(kOut, {" KLDCFA A CREE LA FACE  :", std::string(identifier.data(), 10), " IGRA=", created, " JELE=",
                         createdNumber});
    rt::writeFree(kOut, {"                 PAR DUPLICATION DE IGRA=", oldPointer, " JELE=", oldNumber});
    if (givenBack != nullptr) {
      if (set.pointers) {
        *givenBack = support;
      } else if (I4 number = 0; giurec(support, number, error) != 0) {
        return fail(15, ier::kMissingOrWrongType);
      } else {
        *givenBack = number;
      }
    }
  }();
  tofaon(saved);
  if (stage != 0) {
    // What this call defined goes again: the face, its edges, the support copied here.
    I4 e = 0;
    newFace = 0;
    // The face goes before the edges and the support it was built on. A set low bit from lecefa
    // skips the erase. Only made is looked at, so a support named by the caller stays.
    if (created != 0 && !(lecefa(created) & 1)) mbueff(created, e);
    for (const I4 edge : newEdges)
      if (!(lecefa(edge) & 1)) mbueff(edge, e);
    if (made != 0 && !(lecefa(made) & 1)) mbueff(made, e);
  }
  edges.release();
  zeros.release();
  if (stage != 0 && error != 0) trace::failure(trace::ierHundred(error, stage), "KLDCFA  ");
}

}  // namespace

extern "C" {

void kldcfa(cI face, cI colourOrList, cT caller, I newFace, I4 callerLength) {
  newFace = 0;
  Settings set;
  // The argument is read as an array through its address: a value of 0 or more is a lone colour, a
  // negative one heads a list that must really hold the words announced.
  const I4* list = &colourOrList;
  if (list[0] >= 0) {
    set.colour = list[0];
  } else {
    // The head counts itself: -7 gives (7 - 1) / 2 = 3 tag and value pairs, in list[1] to list[6].
    // Unknown tags are passed over.
    const I4 pairs = (-list[0] - 1) / 2;
    for (I4 k = 0; k < pairs; ++k) {
      const I4 tag = list[1 + 2 * k], value = list[2 + 2 * k];
      if (tag == kTagColour) set.colour = value;
      else if (tag == kTagVisible && value == 0) set.visible = false;
      else if (tag == kTagPointers && value == 1) set.pointers = true;
    }
  }
  duplicate(face, set, padded(caller, callerLength, kCallerLength), newFace, nullptr);
}

void kldcfac(cI face, cT options, cT caller, I support, I newFace, I4 optionsLength, I4 callerLength) {
  newFace = 0;
  Settings set;
  I4 length = std::clamp(optionsLength, 0, kTextBuffer);
  std::memset(textBuffer, ' ', sizeof textBuffer);
  if (length > 0) std::memcpy(textBuffer, options, std::size_t(length));
  I4 colour = 0;
  // The options are read in a nest, /MODE= only after /COL= answered 0 and /VISU= only after
  // /MODE= did; an option not reached keeps its Settings default.
  if (parli4(textBuffer, length, "/COL=", colour, kTextBuffer, 5) == 0) {
    set.colour = colour;
    char value[kValueLength];
    I4 found = 0;
    if (parlch(textBuffer, length, "/MODE=", "/", 0, found, kValueLength, value, kTextBuffer, 6, 1, kValueLength) ==
        0) {
      set.pointers = (found & 1) && std::string(value, kValueLength) == padded("IGRA", 4, kValueLength);
      found = 0;
      if (parlch(textBuffer, length, "/VISU=", "/", 0, found, kValueLength, value, kTextBuffer, 6, 1,
                 kValueLength) == 0 &&
          (found & 1)) {
        const std::string v(value, kValueLength);
        if (v == padded("YES", 3, kValueLength)) set.visible = true;
        else if (v == padded("NO", 2, kValueLength)) set.visible = false;
      }
    }
  }
  // In pointer mode support is taken as it stands, 0 included, which asks for a copy. Otherwise a
  // non-zero number is first turned into a pointer, the form duplicate works with.
  if (set.pointers) {
    set.support = support;
  } else if (support != 0) {
    I4 ier = 0;
    if (giucnz(support, set.support, ier) != 0) {
      stage = 14;
      error = ier::kMissingOrWrongType;
      trace::failure(trace::ierHundred(error, stage), "KLDCFA  ");
      return;
    }
  }
  // support has been read into set by now; on success it is overwritten with the support used,
  // also when that was copied, in the same form as newFace.
  duplicate(face, set, padded(caller, callerLength, kCallerLength), newFace, &support);
}

}  // extern "C"
