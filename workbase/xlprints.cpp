// Prints of XL point tables: one table of sections of points on a face's boundary, with or
// without verification against the face, and the total table of several faces' blocks.
//
// The total-table prints read an XL table only where it lies inside its block and inside
// the total table; a block or table that gives no way forward ends the print.

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

#include "platform/cdb.h"
#include "platform/rt.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "workbase/diaginternal.h"
#include "workbase/diagnostics.h"

namespace {

using diag::kStdout;

constexpr I4 kCaption = 30;
constexpr I4 kFace = 6, kIndirection = 232, kMainZone = 2;
// Limit for prints that are given no table length: neither limit test in printXl can then trip, so
// the counts in the section heads alone decide how far is read and must be right.
constexpr I8 kUnbounded = std::numeric_limits<I8>::max();

// Codes 1 and 4 come from a single table, 1 to 3 from the total table. The value 1 occurs in both
// sets; the routine name passed to trace::failure tells them apart.
constexpr I4 kStatusNegativeCount = 1;
constexpr I4 kStatusNoCurve = 4;
constexpr I4 kStatusTotalLength = 1;
constexpr I4 kStatusPastBlock = 2;
constexpr I4 kStatusNotFace = 3;

struct Labels {
  std::string_view count, second, edge, arc, parameter;
};
constexpr Labels kStart{"NPTDEB", "ITR", "NUMARD", "NARCD", "WPARD"};
constexpr Labels kEnd{"NPTFIN", "      ", "NUMARF", "NARCF", "WPARF"};
constexpr Labels kPoints{"NPT", "ITR", "NUMAR", "NARC", "WPAR"};

void frame() { rt::write(kStdout, "' *',65('='),'*'"); }
void rule() { rt::write(kStdout, "10X,'*',47('-'),'*'"); }

// Positions are 1-based 32-bit words, so word 1 is byte offset 0 and word 3 is offset 8. Copying
// the bytes puts no alignment demand on the table.
template <class T>
T wordsAt(const std::byte* table, I8 word) {
  T v;
  std::memcpy(&v, table + (word - 1) * 4, sizeof v);
  return v;
}

using elemtype::resolvedType;

I4 saturated(I8 v) {
  return static_cast<I4>(std::clamp<I8>(v, std::numeric_limits<I4>::min(), std::numeric_limits<I4>::max()));
}

// `length` counts 32-bit words. On an overrun it stays 0 and nothing is traced here; printTotal
// turns the flag into its own status.
struct XlOutcome {
  I4 length = 0;
  I4 status = 0;
  bool overrun = false;  // a section would lie beyond the words that may be read
};

// Verifies a point against the face; false when its edge has no curve (the print ends).
bool verifyPoint(I4 face, const XlPoint& p) {
  // The sign of NUMAR is dropped, as only its magnitude ranks the edge within the face. The 64-bit
  // rank is narrowed further down only after it is known not to exceed `parts`.
  const I8 rank = diag::magnitude(p.NUMAR);
  I4 parts = 0;
  lectp0(face, parts);
  if (rank > parts) {
    rt::write(kStdout, "' DUMXL: NUMARETE > NBARE ',2I10", {rank, parts});
    trace::failure(-22, "DUMXL  ");
    // A rank too high is reported, yet the print goes on with the next point; only an edge without
    // a readable main zone stops it.
    return true;
  }
  I4 edge = 0, address = 0, length = 0;
  // The order matters: the address is asked for only once a nonzero edge is found, and the zone is
  // read only when its length is at least 1.
  if (lecpa2(face, static_cast<I4>(rank), edge) != 0 || edge == 0 ||
      adres1(edge, kMainZone, address, length) != 0 || length < 1) {
    rt::write(kStdout, "' DUMXL: ARETE (?) SANS BLOC MATH'");
    return false;
  }
  I2 arcs = 0;
  std::memcpy(&arcs, blk::zoneStart(address), sizeof arcs);
  // Accepted arc numbers run from 1 to twice the count stored at the start of the zone: with 3
  // arcs, 6 passes and 7 is reported.
  if (p.NARC < 1 || I8(p.NARC) > 2 * I8(arcs)) {
    rt::write(kStdout, "' DUMXL: PB AVEC IARC ET NBARC ',2I10", {p.NARC, I4(arcs)});
    trace::failure(-23, "DUMXL  ");
  }
  return true;
}

// Prints one XL table whose first `limit` 32-bit words may be read.
XlOutcome printXl(bool pointsOnly, bool verify, I4 face, const std::byte* table, I8 limit, std::string_view caption) {
  XlOutcome out;
  const bool titled = !caption.empty();
  if (titled) {
    rt::write(kStdout, "");
    frame();
    rt::write(kStdout, "' ***  PTC TABLEAU XL ****',11X,A30,' *'", {caption});
    frame();
  }
  if (verify) {
    // A wrong element type is reported but does not stop this print, whereas printTotal ends on
    // the same finding.
    if (const I4 type = resolvedType(face); type != kFace) {
      rt::write(kStdout, "' DUMXL: PAS UNE FACE IGRFAC,ITYPP=',2I10", {face, type});
      trace::failure(-21, "DUMXL  ");
    }
  }

  const Labels* sections[2] = {&kStart, &kEnd};
  const std::size_t sectionCount = pointsOnly ? 1 : 2;
  if (pointsOnly) sections[0] = &kPoints;
  I8 sum = 0;   // 8-byte words of the sections printed
  I8 word = 1;  // 32-bit word of the next section
  for (std::size_t s = 0; s < sectionCount; ++s) {
    const Labels& l = *sections[s];
    // A section head fills two words, so both `word` and `word + 1` must be readable before it is
    // copied.
    if (word + 1 > limit) {
      out.overrun = true;
      return out;
    }
    const auto head = wordsAt<XlSectionHead>(table, word);
    rule();
    rt::write(kStdout, "9X,'** ',A6,4X,I9,'   | ',A6,4X,I9,'   *'", {l.count, head.count, l.second, head.second});
    const I8 n = head.count;
    // In 8-byte words a section is one for the head and two per point. Sections of 3 and 2 points
    // give 7 + 5 = 12, hence a length of 24 32-bit words.
    sum += 1 + 2 * n;
    if (n < 0) {
      // No points, and no way to the next section.
      out.status = kStatusNegativeCount;
      break;
    }
    // This is the section's last word: from word 1 with 2 points it is 10, and the next section
    // starts at 11. Testing it before the loop keeps a section that does not fit from being
    // printed in part.
    if (word + 1 + 4 * n > limit) {
      out.overrun = true;
      return out;
    }
    for (I8 j = 0; j < n; ++j) {
      const auto p = wordsAt<XlPoint>(table, word + 2 + 4 * j);
      rule();
      // Edge number 0 marks an unset point: its arc and parameter are replaced by text and it is
      // not verified.
      if (p.NUMAR == 0) {
        rt::write(kStdout, "10X,'* ',A6,4X,I9,'   | ',A6,4X,A9,'   *'", {l.edge, p.NUMAR, l.arc, "ARCNONSIG"});
      } else {
        rt::write(kStdout, "10X,'* ',A6,4X,I9,'   | ',A6,4X,I9,'   *'", {l.edge, p.NUMAR, l.arc, p.NARC});
        // A missing curve abandons the table at once, with length 0 and without the closing frame.
        if (verify && !verifyPoint(face, p)) {
          out.status = kStatusNoCurve;
          out.length = 0;
          trace::failure(out.status, "DUMXL   ");
          return out;
        }
      }
      rule();
      if (p.NUMAR == 0)
        rt::write(kStdout, "10X,'* ',A6,8X,A16,16X,'*'", {l.parameter, "  WPARNONSIGN   "});
      else
        rt::write(kStdout, "10X,'* ',A6,8X,R16.9,16X,'*'", {l.parameter, p.WPAR});
    }
    word += 2 + 4 * n;
  }
  rule();
  if (titled) {
    frame();
    rt::write(kStdout, "");
  }
  out.length = saturated(2 * sum);
  if (out.status != 0) trace::failure(out.status, "DUMXL   ");
  return out;
}

void printOne(bool pointsOnly, bool verify, I4 face, cV table, I length, cT caption, I4 captionLength) {
  const std::string c = diag::textBefore(caption, captionLength, kCaption);
  length = printXl(pointsOnly, verify, face, static_cast<const std::byte*>(table), kUnbounded, c).length;
}

void printTotal(const I4* faces, cV total, cT caption, I4 captionLength) {
  const auto* table = static_cast<const std::byte*>(total);
  const bool verify = faces != nullptr;
  const auto head = wordsAt<XlTotalHead>(table, 1);
  // ILR8 counts 8-byte words, the total table's own head included, so `end` is even. `position`
  // starts at 3 and moves by even steps, so it stays odd, and a two-word block head starting at or
  // before `end` fits entirely.
  const I8 end = 2 * I8(head.ILR8);  // last 32-bit word of the table
  const std::string c = diag::padded(diag::textBefore(caption, captionLength, kCaption), kCaption);
  rt::write(kStdout, "");
  frame();
  rt::write(kStdout, "' ***  PTC XL TOTAL: ILR8=',I6,5X,A30,' *'", {head.ILR8, c});
  frame();
  rt::write(kStdout, "6X,'ENT *  ILR8 ',4X,I9,'   |  IDEB ',4X,I9,'   *'", {head.ILR8, head.IDEB});

  I4 status = 0;
  I4 blocks = 0;
  I8 position = 3;
  while (status == 0 && position < end + 1) {
    const auto block = wordsAt<XlBlockHead>(table, position);
    rule();
    rt::write(kStdout, "6X,'==> * ',A6,4X,I9,'   | ',A6,4X,I9,'   *'",
              {"INDFAC", block.INDFAC, "ILFAC8", block.ILFAC8});
    ++blocks;
    if (block.ILFAC8 < 1) {
      // A block shorter than its own head gives no next block.
      status = kStatusTotalLength;
      break;
    }
    // ILFAC8 includes the block's head: a block at word 3 with ILFAC8 = 4 covers words 3 to 10,
    // and the next starts at 11.
    const I8 blockEnd = position + 2 * I8(block.ILFAC8) - 1;
    const I8 readable = std::min(blockEnd, end);
    I4 face = 0;
    if (verify) {
      // INDFAC is a 1-based index into the caller's `faces`, which must reach the highest index
      // used in the table. An index below 1 becomes face 0.
      face = block.INDFAC >= 1 ? faces[block.INDFAC - 1] : 0;
      if (const I4 type = resolvedType(face); type != kFace) {
        rt::write(kStdout, "' DUMXLP: PAS UNE FACE IGRFAC,ITYPP=',2I10", {face, type});
        status = kStatusNotFace;
        break;
      }
    }
    // Tables follow one another without a count until the block is full. The empty caption leaves
    // out their title frames.
    for (I8 at = position + 2; at <= blockEnd;) {
      const XlOutcome r = at > readable ? XlOutcome{0, 0, true}
                                        : printXl(false, verify, face, table + (at - 1) * 4, readable - at + 1, {});
      // A length below 2 would not move `at` forward. A failure inside the table has already been
      // traced by printXl under its own code; here it becomes status 2, which also ends the outer
      // loop.
      if (r.overrun || r.status != 0 || r.length < 2) {
        status = kStatusPastBlock;
        break;
      }
      at += r.length;
      if (at - 1 > blockEnd) {
        status = kStatusPastBlock;
        break;
      }
    }
    position += 2 * I8(block.ILFAC8);
  }
  if (status == 0) {
    // Blocks must end exactly at the table's end: with ILR8 = 10, blocks of 4 and 5 move from 3 to
    // 11 to 21, which is `end` + 1. ILR8 = 1 is a valid table without blocks and gets no closing
    // frame; ILR8 = 0 gives status 1.
    if (position == end + 1) {
      if (blocks > 0) {
        frame();
        rt::write(kStdout, "");
      }
    } else {
      status = kStatusTotalLength;
    }
  }
  if (status != 0) trace::failure(status, "DUMXLP  ");
}

}  // namespace

extern "C" {

// The four single-table entries differ in two switches: `k` prints one section of points instead
// of a start and an end section, `g` verifies against `face`. Each sets `length` to the 32-bit
// words covered.
void dumxl(cV table, I length, cT caption, I4 captionLength) {
  printOne(false, false, 0, table, length, caption, captionLength);
}
void dumxlk(cV table, I length, cT caption, I4 captionLength) {
  printOne(true, false, 0, table, length, caption, captionLength);
}
void dumxlg(cI face, cV table, I length, cT caption, I4 captionLength) {
  printOne(false, true, face, table, length, caption, captionLength);
}
void dumxlkg(cI face, cV table, I length, cT caption, I4 captionLength) {
  printOne(true, true, face, table, length, caption, captionLength);
}
// The null face list is what switches verification off in printTotal.
void dumxlp(cV total, cT caption, I4 captionLength) { printTotal(nullptr, total, caption, captionLength); }
void dumxlpg(const I4* faces, cV total, cT caption, I4 captionLength) {
  printTotal(faces, total, caption, captionLength);
}

}  // extern "C"
