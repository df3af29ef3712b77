// Fixed layout of the host memory region R: byte offsets of the shared blocks and the heap.
#pragma once

#include <cstddef>

namespace host::layout {

inline constexpr std::size_t kTopolo = 0x001000, kTopoloBytes = 1024;
inline constexpr std::size_t kToler = 0x001400, kTolerBytes = 1024;
inline constexpr std::size_t kDecale = 0x001800, kDecaleBytes = 256;
inline constexpr std::size_t kDecalv = 0x001900, kDecalvBytes = 256;
inline constexpr std::size_t kGes = 0x002000, kGesBytes = 4096;
inline constexpr std::size_t kGmacer = 0x003000, kGmacerBytes = 1024;
inline constexpr std::size_t kComint = 0x003400, kComintBytes = 1024;
inline constexpr std::size_t kEnsor = 0x003800, kEnsorBytes = 1024;
inline constexpr std::size_t kDecldm = 0x003C00, kDecldmBytes = 1024;
inline constexpr std::size_t kUtilit = 0x004000, kUtilitBytes = 4096;
inline constexpr std::size_t kUtili4 = 0x005000, kUtili4Bytes = 16384;
inline constexpr std::size_t kUtili2 = 0x009000, kUtili2Bytes = 65536;
inline constexpr std::size_t kDynar = 0x019000, kDynarBytes = 4096;
inline constexpr std::size_t kHeap = 0x100000;  // zones, tables and areas from here on

// decale words (indexed from 1 as the library writes them).
inline constexpr int kDecaleGesWords = 4;          // decale[1]
inline constexpr int kDecaleGesFlagBytes = 16;     // decale[3]
inline constexpr int kDecaleTolIndex = 8;          // decale[4]
inline constexpr int kDecaleTolI4Index = 16;       // decale[5]
inline constexpr int kElementRecordBase = 131072;  // decale[8] = kHeap / 8
inline constexpr int kDecalvWords = 3;             // decalv[1]
inline constexpr int kDecalvBytes3 = 8;            // decalv[3]

static_assert(kElementRecordBase * 8 == kHeap);

// ges words (byte offsets).
inline constexpr std::size_t kGesStandardsElement = 512 + 4 * kDecaleGesWords;
inline constexpr std::size_t kGesSecondModel = 624 + 4 * kDecaleGesWords;
inline constexpr std::size_t kGesSaturElement = 640 + 4 * kDecaleGesWords;
inline constexpr std::size_t kGesCurrentModel = 668 + 4 * kDecaleGesWords;

}  // namespace host::layout
