// The surface patch buffer in utili4.

#include <cstddef>
#include <cstring>

#include "elements/patchbuffer.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"

namespace {

constexpr I4 kMaxPoles = 21;
constexpr I4 kLoaded = 111;

// utili4 as the buffer; the bytes between the fields are not the buffer's.
struct PatchBuffer {
  I4 cu, cv;
  I4 samplesV, samplesU;
  I4 thirdCount;
  I4 notUsed20;
  I4 loaded;
  I4 notUsed28[3];
  R8 poles[3][kMaxPoles][kMaxPoles];  // [coordinate][j][i]
  R8 box[6];                          // XyzRecord order
  std::byte notUsed10672[11680 - 10672];
  rec::PatchRecord header;  // copy of the patch's five header words
};
static_assert(offsetof(PatchBuffer, cu) == 0 && offsetof(PatchBuffer, cv) == 4 &&
              offsetof(PatchBuffer, samplesV) == 8 && offsetof(PatchBuffer, samplesU) == 12 &&
              offsetof(PatchBuffer, thirdCount) == 16 && offsetof(PatchBuffer, loaded) == 24 &&
              offsetof(PatchBuffer, poles) == 40 && offsetof(PatchBuffer, box) == 10624 &&
              offsetof(PatchBuffer, header) == 11680 && sizeof(PatchBuffer) <= 16 * 1024);

PatchBuffer& buffer() { return *reinterpret_cast<PatchBuffer*>(blk::utili4()); }

I4 P = 0;  // word of the patch in the array of the last call; 0: none

bool fits(I4 cu, I4 cv) { return cu <= kMaxPoles && cv <= kMaxPoles; }

std::byte* word(V array, I8 w) { return static_cast<std::byte*>(array) + (w - 1) * 8; }

void load(V array, I4 position, const char* name) {
  PatchBuffer& b = buffer();
  rec::PatchRecord h{};
  std::memcpy(&h, word(array, position), sizeof h);
  if (!fits(h.cu, h.cv)) {
    P = 0;
    b.loaded = 0;
    trace::failure(1, name);
    return;
  }
  P = position;
  b.header = h;
  b.cu = h.cu;
  b.cv = h.cv;
  b.samplesU = h.su;
  b.samplesV = h.sv;
  b.loaded = kLoaded;
  const R4 bounds[6] = {h.box.xmin, h.box.xmax, h.box.ymin, h.box.ymax, h.box.zmin, h.box.zmax};
  for (int k = 0; k < 6; ++k) b.box[k] = bounds[k];
  I8 w = position + rec::PatchRecord::kHeadWords;
  for (I4 k = 0; k < 3; ++k)
    for (I4 j = 0; j < b.cv; ++j)
      for (I4 i = 0; i < b.cu; ++i) std::memcpy(&b.poles[k][j][i], word(array, w++), 8);
}

// The header's first two words: length, cu, cv from the header copy, the sampling counts
// from the buffer.
void writeFirstWords(V array) {
  PatchBuffer& b = buffer();
  b.header.su = I2(b.samplesU);
  b.header.sv = I2(b.samplesV);
  std::memcpy(word(array, P), &b.header, 16);
}

void writeBack(V array, bool poles, const char* name) {
  PatchBuffer& b = buffer();
  if (P == 0 || !fits(b.cu, b.cv)) {
    trace::failure(2, name);
    return;
  }
  b.header.box = rec::XyzBox{R4(b.box[0]), R4(b.box[1]), R4(b.box[2]), R4(b.box[3]), R4(b.box[4]), R4(b.box[5])};
  std::memcpy(word(array, P + 2), &b.header.box, sizeof b.header.box);
  if (poles) {
    I8 w = P + rec::PatchRecord::kHeadWords;
    for (I4 k = 0; k < 3; ++k)
      for (I4 j = 0; j < b.cv; ++j)
        for (I4 i = 0; i < b.cu; ++i) std::memcpy(word(array, w++), &b.poles[k][j][i], 8);
  }
  b.header.sv = b.header.zero1 = b.header.zero2 = b.header.zero3 = 0;
  b.header.length = I2(rec::PatchRecord::words(b.cu, b.cv));
  b.header.cu = I2(b.cu);
  b.header.cv = I2(b.cv);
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
  if (P != 0) buffer().thirdCount = rec::load<rec::PatchSurfaceRecord>(surfaceRecord).coordinates;
}

void faica1(V patch) { load(patch, 1, "FAICA1;"); }

void tercar(V surfaceRecord, cI i, cI j) {
  P = cellWord(surfaceRecord, i, j);
  writeBack(surfaceRecord, true, "TERCAR;");
}

void cafait(V patch) {
  P = 1;
  writeBack(patch, true, "CAFAIT;");
}

void cafhea(V patch) {
  P = 1;
  writeBack(patch, false, "CAFHEA;");
}

void biscar(V array) { writeBack(array, true, "BISCAR;"); }

void discar(V array) {
  if (P == 0) {
    trace::failure(2, "DISCAR;");
    return;
  }
  writeFirstWords(array);
}

}  // extern "C"
