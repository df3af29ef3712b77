// The surface patch buffer in utili4.

#include <cstddef>
#include <cstring>

#include "elements/patchbuffer.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

using rec::PatchBuffer;

constexpr I4 kMaxPoles = PatchBuffer::kGrid;
constexpr I4 kLoaded = PatchBuffer::kLoaded;

PatchBuffer& buffer() { return *reinterpret_cast<PatchBuffer*>(blk::utili4()); }

// This is state shared by all entries: a load or a write-back at a given patch sets it, and biscar
// and discar rely on it. The caller must not let another patch come between.
I4 P = 0;  // word of the patch in the array of the last call; 0: none

bool fits(I4 cu, I4 cv) { return cu <= kMaxPoles && cv <= kMaxPoles; }

// Words are 8 bytes and counted from 1, so word 3 lies at byte 16.
std::byte* word(V array, I8 w) { return static_cast<std::byte*>(array) + (w - 1) * 8; }

// The counts are checked on a local copy of the header first, so a refused patch leaves the
// buffer's header, box and poles as they were.
void load(V array, I4 position, const char* name) {
  PatchBuffer& b = buffer();
  rec::PatchRecord h{};
  std::memcpy(&h, word(array, position), sizeof h);
  if (!fits(h.cu, h.cv)) {
    P = 0;
    b.head.loaded = 0;
    trace::failure(1, name);
    return;
  }
  P = position;
  b.header = h;
  b.head.cu = h.cu;
  b.head.cv = h.cv;
  b.head.samplesU = h.su;
  b.head.samplesV = h.sv;
  b.head.loaded = kLoaded;
  const R4 bounds[6] = {h.box.xmin, h.box.xmax, h.box.ymin, h.box.ymax, h.box.zmin, h.box.zmax};
  for (int k = 0; k < 6; ++k) b.box[k] = bounds[k];
  // The record holds the poles packed, u fastest, then v, then coordinate, while the buffer's grid
  // has a fixed stride. With cu 4 and cv 3, the second coordinate starts 12 words after the first.
  I8 w = position + rec::PatchRecord::kHeadWords;
  for (I4 k = 0; k < 3; ++k)
    for (I4 j = 0; j < b.head.cv; ++j)
      for (I4 i = 0; i < b.head.cu; ++i) std::memcpy(&b.poles[k][j][i], word(array, w++), 8);
}

// The header's first two words: length, cu, cv from the header copy, the sampling counts
// from the buffer.
void writeFirstWords(V array) {
  PatchBuffer& b = buffer();
  b.header.su = I2(b.head.samplesU);
  b.header.sv = I2(b.head.samplesV);
  std::memcpy(word(array, P), &b.header, 16);
}

// Works from the counts in the buffer's head, not those read at load, so changes made to them
// there reach the record. The array must have room for the packed poles of the present cu x cv.
void writeBack(V array, bool poles, const char* name) {
  PatchBuffer& b = buffer();
  if (P == 0 || !fits(b.head.cu, b.head.cv)) {
    trace::failure(2, name);
    return;
  }
  b.header.box = rec::XyzBox{R4(b.box[0]), R4(b.box[1]), R4(b.box[2]), R4(b.box[3]), R4(b.box[4]), R4(b.box[5])};
  std::memcpy(word(array, P + 2), &b.header.box, sizeof b.header.box);
  if (poles) {
    I8 w = P + rec::PatchRecord::kHeadWords;
    for (I4 k = 0; k < 3; ++k)
      for (I4 j = 0; j < b.head.cv; ++j)
        for (I4 i = 0; i < b.head.cu; ++i) std::memcpy(word(array, w++), &b.poles[k][j][i], 8);
  }
  b.header.sv = b.header.zero1 = b.header.zero2 = b.header.zero3 = 0;
  // The length is derived again from the present counts. These fields must be set before
  // writeFirstWords, which copies them out of the header.
  b.header.length = I2(rec::PatchRecord::words(b.head.cu, b.head.cv));
  b.header.cu = I2(b.head.cu);
  b.header.cv = I2(b.head.cv);
  writeFirstWords(array);
}

I4 cellWord(V surfaceRecord, cI i, cI j) {
  I4 position = 1;
  adrcar(surfaceRecord, i, j, position);
  return position;
}

}  // namespace

extern "C" {

void faicar(V surfaceRecord, cI i, cI j) {
  load(surfaceRecord, cellWord(surfaceRecord, i, j), "FAICAR;");
  // Only an accepted load leaves P nonzero, so a refused patch does not change the third count.
  if (P != 0) buffer().head.thirdCount = rec::load<rec::PatchSurfaceRecord>(surfaceRecord).coordinates;
}

void faica1(V patch) { load(patch, 1, "FAICA1;"); }

// P is set here, so the buffer can be written into a patch other than the one it was loaded from,
// and a later biscar or discar then goes to this patch.
void tercar(V surfaceRecord, cI i, cI j) {
  P = cellWord(surfaceRecord, i, j);
  writeBack(surfaceRecord, true, "TERCAR;");
}

void cafait(V patch) {
  P = 1;
  writeBack(patch, true, "CAFAIT;");
}

// The poles in the array stay as they are, but the box, length, pole counts and sampling counts
// are all rewritten.
void cafhea(V patch) {
  P = 1;
  writeBack(patch, false, "CAFHEA;");
}

void biscar(V array) { writeBack(array, true, "BISCAR;"); }

// Copies 16 bytes only, so the box and the poles in the array are not touched.
void discar(V array) {
  if (P == 0) {
    trace::failure(2, "DISCAR;");
    return;
  }
  writeFirstWords(array);
}

}  // extern "C"
