// The surface patch buffer in utili4.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "elements/patchbuffer.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using Words = std::vector<std::uint64_t>;

// utili4 fields.
I4 bufI4(int byte) { return rec::i32at(blk::utili4(), std::size_t(byte)); }
// Indices count from 1, with i running fastest, then j, then the coordinate k. The strides stay 21
// and 441 whatever the patch size: pole(2, 2, 3) is at 40 + 8 * (882 + 21 + 1) = 7272.
R8& pole(I4 i, I4 j, I4 k) {
  return *reinterpret_cast<R8*>(blk::utili4() + 40 + 8 * ((k - 1) * 441 + (j - 1) * 21 + (i - 1)));
}
// The box follows the three pole grids directly: 40 + 8 * 3 * 441 = 10624. It holds six doubles, a
// minimum and a maximum per coordinate, whereas the record keeps them as floats.
R8& box(int k) { return *reinterpret_cast<R8*>(blk::utili4() + 10624 + 8 * k); }

// A patch record of cu x cv poles whose pole words hold 1000 k + 100 j + i.
Words patch(I4 cu, I4 cv, I2 su, I2 sv) {
  Words w(std::size_t(rec::PatchRecord::words(cu, cv)), 0);
  rec::PatchRecord h{};
  h.length = I2(w.size());
  h.cu = I2(cu);
  h.cv = I2(cv);
  h.su = su;
  h.sv = sv;
  h.zero1 = 7;  // bytes 10-15 are not kept by a write-back
  h.box = rec::XyzBox{-1, 1, -2, 2, -3, 3.5f};
  std::memcpy(w.data(), &h, sizeof h);
  // Pole words are numbered from 1 and follow five header words, so the increment before use puts
  // the first pole at word 6.
  std::size_t at = 5;
  for (I4 k = 1; k <= 3; ++k)
    for (I4 j = 1; j <= cv; ++j)
      for (I4 i = 1; i <= cu; ++i) rec::setF64w(w.data(), I8(++at), 1000.0 * k + 100 * j + i);
  return w;
}

// A surface record of two cells along u: (4 x 3) then (2 x 2) poles, in host memory.
std::uint64_t* surface(Words& copy) {
  // The head takes four words, so the first patch starts at index 4 of the copy and the second
  // right behind it. The tests rely on these offsets when they build their expected records.
  Words head(4, 0);
  rec::PatchSurfaceRecord s{};
  s.nu = 2;
  s.nv = 1;
  s.coordinates = 3;
  std::memcpy(head.data(), &s, sizeof s);
  copy = head;
  for (const Words& p : {patch(4, 3, 5, 6), patch(2, 2, 8, 9)}) copy.insert(copy.end(), p.begin(), p.end());
  auto* area = hosttest::area<std::uint64_t>(copy.size());
  std::memcpy(area, copy.data(), copy.size() * 8);
  return area;
}

Words contents(const std::uint64_t* area, std::size_t n) { return Words(area, area + n); }

class PatchBuffer : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
};

TEST_F(PatchBuffer, LoadLaysThePolesOnThe21By21Grid) {
  Words copy;
  std::uint64_t* s = surface(copy);
  faicar(s, 1, 1);
  EXPECT_EQ(bufI4(0), 4);
  EXPECT_EQ(bufI4(4), 3);
  EXPECT_EQ(bufI4(8), 6);   // sampling along v
  EXPECT_EQ(bufI4(12), 5);  // along u
  EXPECT_EQ(bufI4(16), 3);
  EXPECT_EQ(bufI4(24), 111);
  for (I4 k = 1; k <= 3; ++k)
    for (I4 j = 1; j <= 3; ++j)
      for (I4 i = 1; i <= 4; ++i) EXPECT_EQ(pole(i, j, k), 1000.0 * k + 100 * j + i);
  EXPECT_EQ(box(0), -1);
  EXPECT_EQ(box(5), 3.5);
  faicar(s, 2, 1);
  EXPECT_EQ(bufI4(0), 2);
  // The value is 3 * 1000 + 2 * 100 + 2, from the rule used in patch().
  EXPECT_EQ(pole(2, 2, 3), 3202.0);
  EXPECT_EQ(contents(s, copy.size()), copy);  // a load leaves the record alone
}

TEST_F(PatchBuffer, DiscarChangesOnlyTheSamplingCounts) {
  Words copy;
  std::uint64_t* s = surface(copy);
  faicar(s, 1, 1);
  // The buffer keeps the count along v before the one along u, while the record has u first. So 16
  // from buffer byte 8 must end up at record byte 8, and 15 from byte 12 at byte 6.
  rec::setI32(blk::utili4(), 8, 16);
  rec::setI32(blk::utili4(), 12, 15);
  pole(1, 1, 1) = -5;  // not written back by discar
  discar(s);
  Words expected = copy;
  rec::setI16(&expected[4], 6, 15);
  rec::setI16(&expected[4], 8, 16);
  EXPECT_EQ(contents(s, copy.size()), expected);
}

TEST_F(PatchBuffer, FullWriteBackReproducesThePatchButBytes10To15) {
  Words copy;
  std::uint64_t* s = surface(copy);
  faicar(s, 2, 1);
  // No cell is passed: biscar writes to the one loaded last. The first patch keeps its 7 in bytes
  // 10-11, which shows that it wasn't rewritten.
  biscar(s);
  Words expected = copy;
  const std::size_t second = 4 + std::size_t(rec::PatchRecord::words(4, 3));
  rec::setI16(&expected[second], 10, 0);
  EXPECT_EQ(contents(s, copy.size()), expected);
  // Here the cell is named by the caller. Writing the same buffer again changes nothing more.
  tercar(s, 2, 1);
  EXPECT_EQ(contents(s, copy.size()), expected);
}

TEST_F(PatchBuffer, HeaderAndWholePatchWriteBacks) {
  Words w = patch(2, 2, 1, 1);
  // One extra word is reserved behind the patch, to catch a write-back that runs past its end.
  auto* p = hosttest::area<std::uint64_t>(w.size() + 1);
  std::memcpy(p, w.data(), w.size() * 8);
  p[w.size()] = 0xABCD;  // the word after the patch
  faica1(p);
  pole(1, 1, 1) = 42;
  box(1) = 9;
  // Both a pole and the box were changed in the buffer, but cafhea carries over just the header,
  // box included. The pole reaches the record with cafait.
  cafhea(p);
  EXPECT_EQ(rec::f64w(p, 6), 1101.0);  // poles untouched
  EXPECT_EQ(rec::load<rec::PatchRecord>(p).box.xmax, 9.0f);
  cafait(p);
  EXPECT_EQ(rec::f64w(p, 6), 42.0);
  // The last pole of a 2 x 2 patch is word 5 + 3 * 2 * 2 = 17.
  EXPECT_EQ(rec::f64w(p, 17), 3202.0);
  EXPECT_EQ(p[w.size()], 0xABCDu);
}

TEST_F(PatchBuffer, PatchesBeyond21PolesAreRefused) {
  Words big = patch(22, 2, 1, 1);
  auto* p = hosttest::area<std::uint64_t>(big.size());
  std::memcpy(p, big.data(), big.size() * 8);
  Words copy;
  std::uint64_t* s = surface(copy);
  // A valid patch is loaded first, so the comparison below can show that a refused load leaves its
  // poles and box in the buffer.
  faicar(s, 1, 1);
  const std::vector<std::byte> before(blk::utili4(), blk::utili4() + 16 * 1024);
  hostlog::clear();
  faica1(p);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, "FAICA1;"), 1u);
  EXPECT_EQ(bufI4(24), 0);
  std::vector<std::byte> after(blk::utili4(), blk::utili4() + 16 * 1024);
  // Byte 24 goes from 111 to 0, which changes one byte of the field, so restoring that byte is
  // enough for the rest to compare equal.
  after[24] = before[24];
  EXPECT_EQ(after, before);
  biscar(p);  // nothing to write back
  discar(p);
  EXPECT_EQ(contents(p, big.size()), big);
  // A buffer whose counts were raised past 21 is not written back.
  faica1(p);
  // A good load makes the buffer valid again after the refused one, so the raised count set next
  // is what stops the write-back.
  faicar(s, 1, 1);
  rec::setI32(blk::utili4(), 0, 30);
  biscar(s);
  EXPECT_EQ(contents(s, copy.size()), copy);
}

}  // namespace
