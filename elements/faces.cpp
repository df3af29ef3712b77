// Definition of face elements with their visual attributes, text zone and iso curves.

#include <cstring>

#include "classify/classify.h"
#include "elements/faces.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

constexpr I4 kFace = 6, kLoopZone = 2, kTextZone = 4, kVisualZone = 32, kStandardsZone = 46;
constexpr I4 kFixedStandardsModel = 46;
constexpr I4 kTextAreaWords = 80;
constexpr I4 kStandardsMissing = 202;
constexpr I4 kNoText = 4;  // flag bit: no text zone
constexpr I4 kShownBit = 7, kIsoFlagBit = 8, kFaceFlagBit = 9;

bool truth(cL l) { return (l & 1) != 0; }
// -1 sets every bit, so a reader that tests only bit 0 sees true.
std::int8_t logical(bool b) { return b ? std::int8_t(-1) : std::int8_t(0); }

// The attribute values of the face being made.
struct Attributes {
  I4 count1 = 0, count2 = 0;
  bool faceFlag = false, isoFlag = false, shown = false;
  I4 faceValue = 0, isoValue = 0;
};

struct DeffacState {
  Attributes attributes;
  bool standards = false;  // a deffac call: the attributes come from the model's standards
  bool text = false;
  // The face word and the iso word, side by side: the first 8-byte word of zone 32.
  alignas(8) I4 visual[2] = {};
  R8 textArea[kTextAreaWords] = {};
};
// Shared by all calls and set up by deffac or deffas before define runs. After deffac, attributes
// and text still hold an earlier call's values until define loads the standards.
DeffacState df;

I4 standardsElement() { return *reinterpret_cast<I4*>(blk::ges() + 512 + 4 * blk::decale(1)); }

// Attributes from zone 46 of the standards element; false when it cannot be read.
bool readStandards(Attributes& a, bool& text) {
  I4 address = 0, words = 0;
  if (adres1(standardsElement(), kStandardsZone, address, words) != 0 || words < rec::StandardsZone::kWords)
    return false;
  const auto z = rec::load<rec::StandardsZone>(blk::zoneStart(address));
  const auto flags = std::uint16_t(z.flags());
  auto bit = [&](int k) { return ((flags >> k) & 1U) != 0; };
  // This bit is inverted: set means that no text zone is wanted.
  text = (flags & kNoText) == 0;
  a.shown = bit(kShownBit);
  a.isoFlag = bit(kIsoFlagBit);
  a.faceFlag = bit(kFaceFlagBit);
  // Four values share one word, peeled off from the top byte down, so each remainder must be taken
  // before the next division. 33620740 gives isoValue 2, faceValue 1, count1 3 and count2 4.
  I4 packed = z.packed;
  a.isoValue = packed / 16777216;
  packed %= 16777216;
  a.faceValue = packed / 65536;
  packed %= 65536;
  a.count1 = packed / 256;
  a.count2 = packed % 256;
  return true;
}

// When defele fails there is no face to undo. After it, the zones and the final vi173c check run
// in a lambda whose early returns meet at one ending. That ending judges by ier alone, so a step
// that fails must leave ier nonzero or the face is kept.
I4 define(bool withAttributes, I4 word, I4 n, const I4* edgeWords, const I4* edges, I4 loopWords, const I2* loopTable,
          I4 textWord, cL textFlag, const R8* textValues, I4& face, I4& ier) {
  ier = 0;
  const I4 zero = 0, scratch = 0;
  face = 0;
  if (defele(blk::currentModel(), kFace, word, n, edgeWords, edges, zero, scratch, kLoopZone, loopWords, loopTable,
             face, ier) != 0) {
    // A failure without a code gets 200, so that ier is never 0 when the result is 1.
    if (ier == 0) ier = 200;
    face = 0;
    return 1;
  }
  if (!withAttributes) return 0;

  // From here on a failure takes the face away again.
  I4 lines[4] = {0, 0, 0, 1};  // the iso lines behind one header word (handle, start, capacity, count)
  [&] {
    if (df.standards) {
      I4 type = 0, subtype = 0;
      lectyp(blk::currentModel(), type, subtype);
      if (subtype == kFixedStandardsModel) {
        // The values follow the field order of Attributes: both counts 1, face flag on, iso flag
        // and shown off, faceValue 2, isoValue 1.
        df.attributes = Attributes{1, 1, true, false, false, 2, 1};
        df.text = false;
      } else if (!readStandards(df.attributes, df.text)) {
        ier = kStandardsMissing;
        return;
      }
    }
    const Attributes& a = df.attributes;
    if (df.text) {
      I4 visibility = 0, count = 0;
      lecivi(face, visibility);
      const I4 one = 1, two = 2;
      const std::int8_t no = 0, yes = -1;
      texecr(one, visibility, two, one, textValues, textWord, textFlag, zero, one, no, yes, no, zero, df.textArea,
             count);
      if (defdes(face, kTextZone, count, df.textArea, ier) != 0) {
        if (ier == 0) ier = 36;
        return;
      }
    }
    I4& faceWord = df.visual[0];
    I4& isoWord = df.visual[1];
    veestd(faceWord);
    // Both words start from the same standard word and differ only by the flag, value and shown
    // settings applied below.
    isoWord = faceWord;
    veedtp(logical(a.faceFlag), faceWord);
    veeatl(a.faceValue, faceWord);
    veedtp(logical(a.isoFlag), isoWord);
    veeatl(a.isoValue, isoWord);
    if (!a.shown) veeshp(logical(false), isoWord);

    const void* visualZone = nullptr;
    I4 length = 0;
    // With both counts 0 there are no curves to compute: a shown face gets a zone of one 8-byte
    // word, its face half cleared, and any other face gets no zone 32. A single nonzero count is
    // enough to take the toisof path.
    if (a.count1 == 0 && a.count2 == 0) {
      if (a.shown) {
        faceWord = 0;
        visualZone = df.visual;
        length = 1;
      }
    } else {
      I4 nseg1 = 0, nseg2 = 0;
      if (toisof(face, 0, 0, a.count1, a.count2, blk::data().base, lines, nseg1, nseg2, ier) != 0) return;
      // The table start is known only after toisof has filled lines. The two attribute words then
      // take the place of the header word in front of the segments.
      std::memcpy(blk::dataWord(I8(lines[1]) + 1), df.visual, sizeof df.visual);
      visualZone = blk::dataWord(I8(lines[1]) + 1);
      // The length is in 8-byte words, three per segment plus the header: 2 and 3 segments give
      // 16.
      length = 3 * (nseg1 + nseg2) + 1;
    }
    if (visualZone != nullptr && defdes(face, kVisualZone, length, visualZone, ier) != 0) {
      if (ier == 0) ier = 36;
      return;
    }
    I4 visualValue = 0;
    // Either a nonzero result or a nonzero value fails the face. The value is preferred as the
    // code, and 27 stands in when it is 0.
    if (vi173c(face, visualValue) != 0 || visualValue != 0) ier = visualValue != 0 ? visualValue : 27;
  }();

  // The table can go only now, because defdes read the visual zone straight from it. A zero handle
  // means none was made.
  if (lines[0] != 0) detes(lines[0]);
  if (ier != 0) {
    supele(face);
    face = 0;
  }
  return ier != 0 ? 1 : 0;
}

}  // namespace

extern "C" {

I4 deffac(cL withAttributes, cI word, cI n, const I4* edgeWords, const I4* edges, cI loopWords,
          const I2* loopTable, cI textWord, cL textFlag, const R8* textValues, I face, I ier) {
  df.standards = true;
  return define(truth(withAttributes), word, n, edgeWords, edges, loopWords, loopTable, textWord, textFlag, textValues,
                face, ier);
}

I4 deffas(cL withAttributes, cI word, cI n, const I4* edgeWords, const I4* edges, cI loopWords,
          const I2* loopTable, cL writeText, cI textWord, cL textFlag, const R8* textValues, cI count1,
          cI count2, cL faceFlag, cI faceValue, cL isoShown, cL isoFlag, cI isoValue, I face, I ier) {
  df.standards = false;
  // The initialisers follow the fields, not the parameters: isoFlag comes before isoShown here.
  // Both are bool, so a swap would compile unnoticed.
  df.attributes = Attributes{count1, count2, truth(faceFlag), truth(isoFlag), truth(isoShown), faceValue, isoValue};
  df.text = truth(writeText);
  return define(truth(withAttributes), word, n, edgeWords, edges, loopWords, loopTable, textWord, textFlag, textValues,
                face, ier);
}

}  // extern "C"
