// The elements phase 5 writes: packed volume descriptors, skins of one domain, VEL elements
// with their merged blocks, box and face history.

#include <cstring>

#include "boolean/result/fixture.h"
#include "boolean/result/handlaid.h"
#include "elements/growlist.h"
#include "platform/sysserv.h"

namespace {

using namespace p5test;

const std::byte* zone(I4 element, I4 z, I4* length = nullptr) { return testsupport::zoneOf(element, z, length); }

void domainOf(I4 result, const std::vector<I4>& faces) { appendDomain(result, faces); }
I4 square(R8 z) { return loadedFace(hostmodel::squareFace({0, 0, z}, {1, 0, 0}, {0, 1, 0}, 1, 1)); }

TEST_F(Result, VolumeDescriptorPacksDomainsAndSenses) {
  struct Case {
    const char* name;
    std::vector<I4> domains;  // faces per domain (squares)
    I4 words;
  };
  const Case cases[] = {{"3 and 2 faces", {3, 2}, 2}, {"9 faces", {9}, 3}, {"5 domains", {1, 1, 2, 1, 2}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    const I4 operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}).volume);
    const I4 result = emptyResult(operand);
    R8 z = 20;
    I4 total = 0;
    for (const I4 n : c.domains) {
      std::vector<I4> faces;
      for (I4 k = 0; k < n; ++k) faces.push_back(square(z += 2));
      wb::fac(faces.back()).I2FOR = -1;  // the last face of each domain turned
      domainOf(result, faces);
      total += n;
    }
    Phase5 p;
    ASSERT_EQ(p.run({operand}, {}, {result}), 0);
    const I4 volume = written(result);
    ASSERT_NE(volume, 0);
    I4 length = 0;
    const std::byte* d = zone(volume, 2, &length);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(length, c.words);
    const I4 nd = I4(c.domains.size());
    EXPECT_EQ(rec::i16at(d, 0), nd);
    I4 face = 0;
    for (I4 k = 1; k <= nd; ++k) {
      EXPECT_EQ(rec::i16at(d, 2 * std::size_t(k)), c.domains[std::size_t(k - 1)]);
      for (I4 j = 1; j <= c.domains[std::size_t(k - 1)]; ++j) {
        ++face;
        const auto byte = std::uint8_t(d[8 * std::size_t(nd / 4 + 1) + std::size_t(face - 1)]);
        EXPECT_EQ(byte, j == c.domains[std::size_t(k - 1)] ? 0x00 : 0xFF) << face;
      }
    }
    for (I4 k = 2 * (nd + 1); k < 8 * (nd / 4 + 1); ++k) EXPECT_EQ(std::uint8_t(d[std::size_t(k)]), 0);
    EXPECT_EQ(face, total);
    p.release();
  }
}

TEST_F(Result, SkinOfTwoDomainsIsRefused) {
  const I4 first = square(0);
  const I4 operand = wb::fac(first).I4FDOM;  // its VOL record: the domain's volume
  (void)operand;
  I4 vol = 0;
  for (I4 v = 1; v <= wb::volTable().NBX; ++v)
    if (wb::vol(v).IVJELO == wb::fac(first).IFJELO) vol = v;
  ASSERT_NE(vol, 0);
  const I4 result = emptyResult(vol);
  domainOf(result, {first});
  domainOf(result, {square(2)});
  const std::size_t before = hosttest::liveCount();
  Phase5 p;
  hostlog::clear();
  EXPECT_EQ(p.run({vol}, {}, {result}), 27);
  EXPECT_EQ(bttest::traceCodes("ISS508;"), std::vector<I4>{2705});
  EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{2706});
  EXPECT_EQ(hosttest::liveCount(), before);
  p.release();
}

TEST_F(Result, SkinOfOneFaceCarriesItsSense) {
  const I4 face = hostmodel::squareFace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 2);
  const I4 vol = load(face);
  const I4 result = resultOf(vol);
  wb::fac(wb::dom(wb::vol(result).I4VPR).I4DFPR).I2FOR = -1;
  Phase5 p;
  ASSERT_EQ(p.run({vol}, {}, {result}), 0);
  const I4 skin = written(result);
  ASSERT_NE(skin, 0);
  EXPECT_EQ(elemtype::resolvedType(skin), 13);
  EXPECT_EQ(testsupport::partsOf(skin), std::vector<I4>{face});
  I4 length = 0;
  const std::byte* z = zone(skin, 31, &length);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(rec::SkinOrientation::head(z), 0);
  EXPECT_EQ(rec::SkinOrientation::value(z, 1), -1.0f);
  p.release();
  EXPECT_TRUE(hosttest::checkStore().empty());
}

// ---- VEL elements ----

GrowList historyOf(const std::vector<std::uint64_t>& words) {
  GrowList list{};
  std::memcpy(&list, &words[2], sizeof list);
  return list;
}

TEST_F(Result, VelBoxIsWrittenAsOneBlockWithItsHistory) {
  const hostmodel::Box b = hostmodel::box({0, 0, 0}, {10, 10, 10}, true);
  const I4 operand = load(b.volume);
  const I4 result = resultOf(operand);
  Phase5 p;
  p.options = historyOption();
  ASSERT_EQ(p.run({operand}, {}, {result}), 0);
  const I4 vel = written(result);
  ASSERT_NE(vel, 0);
  EXPECT_EQ(elemtype::resolvedType(vel), 254);
  I4 length = 0;
  const std::byte* d = zone(vel, 2, &length);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(length, 5 + 5);
  const auto head = rec::load<rec::VolumeDescriptorHead>(d);
  EXPECT_EQ(head.blocks, 1);
  EXPECT_EQ(head.box.xmin, 0.0f);
  EXPECT_EQ(head.box.xmax, 10.0f);
  EXPECT_EQ(head.box.zmax, 10.0f);
  const auto block = rec::load<rec::VolumeBlockHead>(d, 6);
  EXPECT_EQ(block.step, 5);
  EXPECT_EQ(block.faces, 6);
  for (I4 k = 1; k <= 6; ++k) EXPECT_EQ(rec::i32at(rec::word(d, 6), rec::VolumeBlockHead::positionByte(k)), k);
  // one history record per face: the face now, the face it came from, the VEL, side 1
  const GrowList h = historyOf(p.options);
  ASSERT_EQ(h.count, 24);
  for (I4 k = 0; k < 6; ++k) {
    const I4* r = &growlist::entry<I4>(blk::dynar(), h, 4 * k + 1);
    EXPECT_EQ(r[0], num(b.faces[std::size_t(k)]));
    EXPECT_EQ(r[1], num(b.faces[std::size_t(k)]));
    EXPECT_EQ(r[2], wb::vol(result).IVJEL);
    EXPECT_EQ(r[3], 1);
  }
  I4 handle = h.handle;
  detes(handle);
  p.release();
  const Written w = check(vel);
  EXPECT_NEAR(w.reading.volume, 1000.0, 1e-9 * 1000.0);
}

// Code below 1: the operands' blocks merged; a result of one domain whose faces come in
// the order of blocks 2, 1, 2 is written with block 1's face first.
TEST_F(Result, VelBlocksFromTheMergedDescriptor) {
  const hostmodel::Box a = hostmodel::box({0, 0, 0}, {10, 10, 10}, true);
  const hostmodel::Box b = hostmodel::box({20, 0, 0}, {30, 10, 10}, true);
  const I4 va = load(a.volume), vb = load(b.volume);
  const I4 fa = handlaid::facOf(a.faces[0]), fb0 = handlaid::facOf(b.faces[0]), fb1 = handlaid::facOf(b.faces[1]);
  const I4 result = emptyResult(va);
  domainOf(result, {fb0, fa, fb1});
  Phase5 p;
  ASSERT_EQ(p.run({va}, {vb}, {result}, 0), 0);
  const I4 vel = written(result);
  ASSERT_NE(vel, 0);
  EXPECT_EQ(testsupport::partsOf(vel), (std::vector<I4>{a.faces[0], b.faces[0], b.faces[1]}));
  I4 length = 0;
  const std::byte* d = zone(vel, 2, &length);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(length, 5 + 3 + 3);
  EXPECT_EQ(rec::load<rec::VolumeDescriptorHead>(d).blocks, 2);
  const auto b1 = rec::load<rec::VolumeBlockHead>(d, 6), b2 = rec::load<rec::VolumeBlockHead>(d, 9);
  EXPECT_EQ(b1.step, 3);
  EXPECT_EQ(b1.faces, 1);
  EXPECT_EQ(rec::i32at(rec::word(d, 6), rec::VolumeBlockHead::positionByte(1)), 1);
  EXPECT_EQ(b2.step, 3);
  EXPECT_EQ(b2.faces, 2);
  EXPECT_EQ(rec::i32at(rec::word(d, 9), rec::VolumeBlockHead::positionByte(1)), 2);
  EXPECT_EQ(rec::i32at(rec::word(d, 9), rec::VolumeBlockHead::positionByte(2)), 3);
  p.release();
}

TEST_F(Result, MergedDescriptorOfTwoVels) {
  std::vector<std::vector<std::pair<I4, int>>> two, three;
  for (int k = 0; k < 2; ++k) two.push_back({{hostmodel::squareFace({0, 0, 1.0 * k}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1}});
  for (int k = 0; k < 3; ++k) three.push_back({{hostmodel::squareFace({0, 0, 5.0 + k}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1}});
  I4 v1 = 0, v2 = 0, ier = 0;
  ASSERT_EQ(istchx(num(hostmodel::vel(two)), 0, nullptr, v1, 0, ier), 0);
  ASSERT_EQ(istchx(num(hostmodel::vel(three)), 0, nullptr, v2, 0, ier), 0);
  WorkArea merged{0, 1, 0, 0}, dependents{0, 1, 0, 0};
  I4 blocks = 0;
  ier = -5;
  EXPECT_EQ(iss502(&v1, 1, &v2, 1, 0, merged, blocks, dependents, ier), 0);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(blocks, 5);
  EXPECT_EQ(merged.count, 20);
  EXPECT_EQ(rec::i16at(blk::data().base + 8 * std::size_t(merged.start - 1), 2), 5);
  I4 zone3 = 0;
  lecztr(three[0][0].first, zone3);
  EXPECT_EQ(zone3, 3);
  I4 zone2 = 0;
  lecztr(two[1][0].first, zone2);
  EXPECT_EQ(zone2, 2);
  detes(merged.handle);
  detes(dependents.handle);
}

}  // namespace

namespace {

using namespace p5test;

// The face-history list comes from the caller's option: one that is not a consistent list
// of 32-bit entries is refused before anything is written into it, and the VEL goes again.
TEST_F(Result, MalformedHistoryListIsRefused) {
  const GrowList bad[] = {{0, 100, 0, 5, 2}, {0, 0, 0, 0, 3}, {0, 0, 4, 8, 2}, {0, 0, -1, -1, 2}};
  for (const GrowList& list : bad) {
    SCOPED_TRACE(list.count);
    host::reset();
    istini();
    const I4 operand = load(hostmodel::box({0, 0, 0}, {10, 10, 10}, true).volume);
    const I4 result = resultOf(operand);
    const std::size_t before = hosttest::liveCount();
    Phase5 p;
    p.options = std::vector<std::uint64_t>(6, 0);
    p.options[0] = 1;
    p.options[1] = 4u | (3u << 16);
    std::memcpy(&p.options[2], &list, sizeof list);
    hostlog::clear();
    EXPECT_EQ(p.run({operand}, {}, {result}), 27);
    EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{2701});
    GrowList after{};
    std::memcpy(&after, &p.options[2], sizeof after);
    EXPECT_EQ(std::memcmp(&after, &list, sizeof list), 0);
    EXPECT_EQ(hosttest::liveCount(), before);
    EXPECT_EQ(wb::vol(result).IVJEL, 0);
    p.release();
  }
}

}  // namespace

namespace {

using namespace p5test;

// A VEL's face counts are 16-bit: a result of 32767 faces is written as one block, one of
// 32768 is refused with IER 250 (stage 13) and nothing stays in the model.  The operand
// holds its faces in two blocks (apart squares: the loading leaves them unconsolidated).
TEST_F(Result, VelOfMoreThan32767FacesIsRefused) {
  for (const I4 n : {32767, 32768}) {
    SCOPED_TRACE(n);
    host::reset();
    istini();
    std::vector<std::vector<std::pair<I4, int>>> blocks(2);
    for (I4 k = 0; k < n; ++k)
      blocks[std::size_t(k % 2)].push_back(
          {hostmodel::squareFace({2.0 * (k % 256), 2.0 * (k / 256), 0}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1});
    I4 operand = 0, ier = -1;
    // Room for the load at once (as the loader's own estimate gives it), so that under tight
    // growth the load does not grow its tables one record at a time.
    const I4 types[] = {I4(Entity::FAC), I4(Entity::LOO), I4(Entity::ARE), I4(Entity::PNT)};
    const I4 numbers[] = {n, n, 6 * n, 12 * n};
    ASSERT_EQ(istall(4, types, numbers, ier), 0);
    ASSERT_EQ(istchx(num(hostmodel::vel(blocks)), 0, nullptr, operand, 2, ier), 0);
    bttest::layEdgePieces();
    const I4 result = resultOf(operand);
    const std::size_t before = hosttest::liveCount();
    Phase5 p;
    hostlog::clear();
    if (n == 32767) {
      ASSERT_EQ(p.run({operand}, {}, {result}), 0);
      ASSERT_NE(written(result), 0);
      EXPECT_EQ(testsupport::partsOf(written(result)).size(), std::size_t(n));
    } else {
      EXPECT_EQ(p.run({operand}, {}, {result}), 250);
      EXPECT_EQ(bttest::traceCodes("ISS500;"), std::vector<I4>{25013});
      EXPECT_EQ(hosttest::liveCount(), before);
    }
    p.release();
  }
}

}  // namespace

namespace {

using namespace p5test;

// Code below 1 on an operand VEL of four blocks holding 1, 3, 1 and 1 faces (one domain
// each, so the result of several domains keeps its walk's indices 1, 2, ...): block 2
// takes two indices in its one word and grows to 4 words at its third, moving the later
// blocks up; a block that receives no face is left out of the written descriptor.
TEST_F(Result, VelBlocksGrowAndEmptyOnesAreLeftOut) {
  struct Case {
    const char* name;
    bool third;                                  // the domain of block 3 stays in the result
    std::vector<std::vector<I4>> blocks;         // the written blocks' indices
  };
  const Case cases[] = {
      {"all four blocks", true, {{1}, {2, 3, 4}, {5}, {6}}},
      {"block 3 without a face", false, {{1}, {2, 3, 4}, {5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::reset();
    istini();
    std::vector<std::vector<std::pair<I4, int>>> domains;
    I4 k = 0;
    for (const int n : {1, 3, 1, 1}) {
      domains.emplace_back();
      for (int j = 0; j < n; ++j, ++k)
        domains.back().push_back({hostmodel::squareFace({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1});
    }
    I4 operand = 0, ier = -1;
    ASSERT_EQ(istchx(num(hostmodel::vel(domains)), 0, nullptr, operand, 2, ier), 0);
    bttest::layEdgePieces();
    const I4 result = resultOf(operand);
    if (!c.third) {
      I4 d = wb::vol(result).I4VPR;
      d = wb::dom(d).I4DSUI;
      wb::dom(d).I4DSUI = wb::dom(wb::dom(d).I4DSUI).I4DSUI;
    }
    Phase5 p;
    ASSERT_EQ(p.run({operand}, {}, {result}, 0), 0);
    const I4 vel = written(result);
    ASSERT_NE(vel, 0);
    I4 length = 0;
    const std::byte* zone2 = zone(vel, 2, &length);
    ASSERT_NE(zone2, nullptr);
    ASSERT_EQ(rec::load<rec::VolumeDescriptorHead>(zone2).blocks, I4(c.blocks.size()));
    I4 word = 6;
    for (const std::vector<I4>& indices : c.blocks) {
      const auto head = rec::load<rec::VolumeBlockHead>(zone2, word);
      EXPECT_EQ(head.faces, I4(indices.size()));
      EXPECT_EQ(head.step, 2 + (I4(indices.size()) + 1) / 2);
      for (std::size_t j = 0; j < indices.size(); ++j)
        EXPECT_EQ(rec::i32at(rec::word(zone2, word), rec::VolumeBlockHead::positionByte(I4(j + 1))), indices[j]);
      word += head.step;
    }
    EXPECT_EQ(length, word - 1);
    p.release();
  }
}

}  // namespace
