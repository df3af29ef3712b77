// What the files of phase 5 share beside their exported routines: the steps of iss500's
// failure trace, the mode words of the face rejoining, the logical values, the VEL path.
#pragma once

#include <cstdint>

#include "boolean/driver/request.h"
#include "platform/types.h"

namespace rs {

// Stages of iss500's trace (IER x 100 + stage).
namespace p5stage {
inline constexpr I4 kEdgesFaces = 1;   // iss501, or 15 twice
inline constexpr I4 kMergedDescriptor = 2;
inline constexpr I4 kTable = 3;        // 36
inline constexpr I4 kConversion = 4;   // giucnz of the operand or a face
inline constexpr I4 kVelDefinition = 5;
inline constexpr I4 kVolumes = 6;      // iss505, iss508, or an operand of another type (27)
inline constexpr I4 kVelNumber = 7;
inline constexpr I4 kVelRecord = 8;
inline constexpr I4 kBoxes = 9;
inline constexpr I4 kSourceFace = 10;
inline constexpr I4 kRejoin = 11;
inline constexpr I4 kGaps = 12;        // iss507 failed
inline constexpr I4 kTooManyFaces = 13;  // 250
}  // namespace p5stage

// The second Boolean mode word (soomod mode 3): the value that switches the face rejoining
// off, and the all-faces mode of a simplification.
inline constexpr I4 kRejoinOff = 566778;
inline constexpr I4 kAllFaces = 566777;

inline constexpr std::int8_t kTrue = -1, kFalse = 0;
inline bool truth(std::int8_t l) { return (l & 1) != 0; }

// Step 8 of iss500: one VEL element per result volume (their faces' model faces already
// made), the box stored, the face history appended to option tag 3.  slots: one word per
// operand block (code below 1), blocks their number; merged is work area 2 as iss502 left
// it.  0, or 1 with stage and ier set.
I4 writeVels(const I4* volumes, I4 count, const ResultCounts& counts, I4 code, void* options,
             WorkAreaBlock& block, WorkArea& slots, I4 blocks, I4 operandType, I4 operandSubtype, I4& stage, I4& ier);

// iss507 (IER -1 on entry: the test mode), telling besides whether any loop of the face had
// a gap; a face without one is left as it was.
I4 closeGaps(I4 face, R8 tolerance, std::int8_t& ok, I4& ier, bool& gapFound);

// The point of a piece at one of its EXT points where the piece runs on a plane support and
// is one arc, a segment: isgeva's point (mode 1) there, the same values, with the
// support's record (or that it is no plane) looked up once while its pieces follow one
// another; false (nothing written) elsewhere, where isgeva is asked.  Kept only while the
// store's zones stay put.
class SegmentPoints {
 public:
  // The support (an element number) looked up ahead: whether it is a plane.
  bool on(I4 support);
  bool point(I4 piece, I4 ext, R8* p);

 private:
  I4 support_ = 0, address_ = 0;
  bool plane_ = false;
};

// Left by each iss503: whether it may have changed the loops of a face (faces joined or
// edges merged, or the call failed); when not, the gaps of its faces are as they were.
extern bool RejoinChangedLoops;

// The capacity of a VEL block's 16-bit face count, and of the faces of one VEL.
inline constexpr I4 kMaxVelFaces = 32767;

}  // namespace rs
