// The projection engine's state: its block (open marker, the recorded sizes and places of
// its named areas, the piece counter), the words of its areas, the control words it keeps
// in utili2 and the four point records of the chain builder there.  Internal to classify/.
//
// Area K (1 to 6) is the host's named area "22197  K" of 8-byte words: 1 the piece table,
// piece boxes and arc records; 2 the chains of chord points; 3 the end records of the
// current chain's pieces; 4 the face boxes; 5 not used; 6 the face table.  Its words are
// reached by their index from 0 through `word`, which reads the area's current place: an
// area may move whenever it grows, so no address is held across a growth.  The positions
// the engine keeps in its control words (ITABW, ITABWP, IREC, IPIECE, ...) are word indexes
// in their area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"
#include "shared/blocks.h"

namespace eng {

inline constexpr I4 kOpenMarker = 22197;
inline constexpr I4 kAreas = 6;
inline constexpr I4 kPieces = 1, kChains = 2, kChainEnds = 3, kFaceBoxes = 4, kFaceTable = 6;
inline constexpr I4 kWordKind = 3;  // every area holds 8-byte words

struct Block {
  I4 marker;                // 22197 while open
  I4 size[kAreas + 1];      // capacity of area K in 8-byte words (index 1..6); 0 absent
  std::uintptr_t place[kAreas + 1];  // address of word 0 of area K
  I4 pieceCounter;          // ordinal, from 0, of the current piece in area 1
  I4 tableRoom;             // words 0 .. tableRoom - 1 of area 1 held for the piece table
};
Block& block();

inline bool open() { return block().marker == kOpenMarker; }
inline I4& size(I4 k) { return block().size[k]; }

// Word j (from 0) of area k.
inline std::byte* word(I4 k, I8 j) { return reinterpret_cast<std::byte*>(block().place[k] + std::uintptr_t(8 * j)); }
inline R8& real(I4 k, I8 j) { return *reinterpret_cast<R8*>(word(k, j)); }

// A word holding two 32-bit values, a in its first four bytes.
struct Pair {
  I4 a, b;
};
static_assert(sizeof(Pair) == 8 && offsetof(Pair, a) == 0 && offsetof(Pair, b) == 4);
inline Pair& pair(I4 k, I8 j) { return *reinterpret_cast<Pair*>(word(k, j)); }

// What a cache was built from: the support's record, the join mode, the piece count and
// the words of each piece's arc list and limits.  The engine keeps the key of each cache it
// holds: slot 0 the cache from piece 0 (the face ypofas or yvolis built first), slot f the
// face of face table entry f.  A request reuses a cache only when its key is the one kept;
// a writer of area 1 forgets the keys of what it overwrites.
using CacheKey = std::uint64_t;
CacheKey keyOf(const void* support, I4 mode2d, const void* base, I4 npiece, const I4* list, const I4* lim);
void remember(I4 slot, CacheKey key);
bool holds(I4 slot, CacheKey key);
void forgetCaches();

// Grows area k to at least `words` words (its recorded size raised to that), keeping its
// content; false when the host refuses.
bool grow(I4 k, I4 words);
// Inquires area k again when the engine is closed (its recorded place may be stale).
void refresh(I4 k);

// ---- records of area 1 ----
// Arc record head, followed by the N u and N v coefficients (global parameters) and the M
// hull vertices (u, v); 2 (N + M) + 7 words.  count: the piece's number of records in its
// first record, 0 in the others; last: -1 in the piece's last record, else 0.
struct ArcRecordHead {
  I4 iu, iv;
  I4 n, count;
  I4 m, last;
  R8 startU, startV, endU, endV;
};
static_assert(sizeof(ArcRecordHead) == 56 && offsetof(ArcRecordHead, n) == 8 && offsetof(ArcRecordHead, m) == 16 &&
              offsetof(ArcRecordHead, startU) == 24 && offsetof(ArcRecordHead, endV) == 48);
inline constexpr I4 kArcHeadWords = 7;
inline constexpr I4 arcRecordWords(I4 n, I4 m) { return 2 * (n + m) + kArcHeadWords; }
inline ArcRecordHead& arcRecord(I8 j) { return *reinterpret_cast<ArcRecordHead*>(word(kPieces, j)); }
// Piece box: umin, umax, vmin, vmax.
inline constexpr I4 kBoxWords = 4;
// Piece table word: (start, tag), start the area-1 word of the piece's box, tag -1, or +1
// for the last piece of a chain.
inline constexpr I4 kNotLast = -1, kLastOfChain = 1;
// The last field of a piece's last arc record.
inline constexpr I4 kLastRecord = -1;

// One piece (arc list at word `list`, limits at word `lim` of base, words from 1) into
// area 1: its box at IPIECE, its records from IPIECE + 4 to the new IFILL1.
enum class PieceResult { Built, Refused, BadArc };
PieceResult buildPiece(const void* base, I4 list, I4 lim);

// Chain header in area 2: (count, 0), then count points (u, v).
// Piece end record in area 3: (area-2 word of the piece's first point, 0), start u, start
// v, end u, end v.
inline constexpr I4 kEndRecordWords = 5;

// Face table entry (area 6), 3 words per face f from word 3 (f - 1): the middle word holds
// (ordinal of the face's first piece, area-2 word of its first chain header); the other two
// words are not used.
inline constexpr I4 kFaceEntryWords = 3;
inline Pair& faceEntry(I4 face) { return pair(kFaceTable, I8(kFaceEntryWords) * (face - 1) + 1); }
// Face box (area 4), 4 words per face: umin - T, umax + T, vmin - T, vmax + T.
inline constexpr I4 kFaceBoxWords = 4;

// ---- utili2 ----
// The control words at byte 2776.
struct ControlWords {
  I4 iopen;   // open end of the current chain: 2 its end record, 1 its start record
  I4 islot;   // first slot of (u, v) in a point record: 1 in the parameter plane, 4 in space
  I4 idim;    // dimension of point distances: 2 or 3
  I4 ifactb;  // the host's face table position (not read: the face table is area 6)
  I4 notUsed2792[5];
  I4 ifill1, ifill2, ifill3;  // next free word of areas 1, 2, 3
  I4 ipiece;  // area-1 word where the current piece's box begins
  I4 nchain;  // number of chains
  I4 npchn;   // pieces in the current chain
  I4 need3;   // words area 3 must hold: 5 x the pieces of the request
  I4 notUsed2840;
  I4 iarc1, iarc2;  // first arc (1) and number of arc records of the current piece
  I4 ichain;  // area-2 word of the current chain's header
  I4 itabw, itabwp;  // piece-table word (area-1 index) of the current and the previous piece
  I4 ifill2p;  // ifill2 when the current piece began
  I4 irec;     // area-1 word of the arc record being tested
  std::int8_t lchain;  // a chain starts (before a piece's first arc) or is complete
  std::int8_t notUsed2873[3];
  std::int8_t learly;  // answer as soon as the point is decided
  std::int8_t ldrop;   // close the engine when the request ends
  std::int8_t lredo;   // the current piece starts a new chain
  std::int8_t lrev;    // the first piece of the current chain was reversed
};
inline constexpr std::size_t kControlByte = 2776;
static_assert(offsetof(ControlWords, ifactb) == 2788 - kControlByte &&
              offsetof(ControlWords, ifill1) == 2812 - kControlByte &&
              offsetof(ControlWords, ipiece) == 2824 - kControlByte &&
              offsetof(ControlWords, need3) == 2836 - kControlByte &&
              offsetof(ControlWords, iarc1) == 2844 - kControlByte &&
              offsetof(ControlWords, ichain) == 2852 - kControlByte &&
              offsetof(ControlWords, itabw) == 2856 - kControlByte &&
              offsetof(ControlWords, ifill2p) == 2864 - kControlByte &&
              offsetof(ControlWords, irec) == 2868 - kControlByte &&
              offsetof(ControlWords, lchain) == 2872 - kControlByte &&
              offsetof(ControlWords, learly) == 2876 - kControlByte &&
              offsetof(ControlWords, lrev) == 2879 - kControlByte && sizeof(ControlWords) == 104);
inline ControlWords& control() { return *reinterpret_cast<ControlWords*>(blk::utili2() + kControlByte); }

// The chain builder's point records from byte 2560: record 1 the newest piece's start, 2
// its end, 3 the chain's start, 4 its end; slots 1, 2 hold u + 1, v + 1 in the parameter
// plane; in space slots 1 to 3 the point on the support and slots 4, 5 u + 1, v + 1.
struct PointRecord {
  R8 slot[5];
};
static_assert(sizeof(PointRecord) == 40);
inline constexpr std::size_t kPointRecordsByte = 2560;
inline PointRecord& pointRecord(I4 i) {
  return reinterpret_cast<PointRecord*>(blk::utili2() + kPointRecordsByte)[i - 1];
}
static_assert(kPointRecordsByte + 4 * sizeof(PointRecord) <= kControlByte);

}  // namespace eng
