// Small element sets for the element-store tests, made through cdb::create exactly as the
// geometry stand-in and the test-model builder make them, and helpers to
// read zones where the library reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/cdb_internal.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/cdb.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace cdbtest {

using Words = std::vector<std::uint64_t>;

inline std::uint64_t i16x4(I2 a, I2 b = 0, I2 c = 0, I2 d = 0) {
  std::uint64_t w = 0;
  const I2 v[4] = {a, b, c, d};
  std::memcpy(&w, v, 8);
  return w;
}

inline std::uint64_t bitsOf(R8 x) {
  std::uint64_t w;
  std::memcpy(&w, &x, 8);
  return w;
}

// The element made, or a test failure.
inline I4 make(const cdb::NewElement& request) {
  I4 ier = -1;
  const I4 p = cdb::create(request, ier);
  EXPECT_NE(p, 0) << "cdb::create refused with IER " << ier;
  EXPECT_EQ(ier, 0);
  return p;
}

// A plane (type 4): zone 2 = 9 doubles (origin, u, v).
inline I4 plane(R8 z = 0.0, I4 subtype = 0) {
  cdb::NewElement e;
  e.type = 4;
  e.subtype = subtype;
  e.zones.push_back({2, {0, 0, bitsOf(z), bitsOf(1.0), 0, 0, 0, bitsOf(1.0), 0}});
  return make(e);
}

struct Wire {
  I4 element;   // type 2
  I4 geometry;  // type 246
};

// A line element and its line geometry joined on link 122.
inline Wire line() {
  cdb::NewElement g;
  g.type = 246;
  g.zones.push_back({2, {0, 0, 0, bitsOf(1.0), 0, 0}});
  g.zones.push_back({3, {0, bitsOf(1.0)}});
  Wire w{0, make(g)};
  cdb::NewElement l;
  l.type = 2;
  w.element = make(l);
  EXPECT_EQ(cdb::joinRing(122, w.geometry, w.element), 0);
  return w;
}

// An edge (249) on a support, zones 2 and 3, joining the 124 ring of `ring` when given.
inline I4 edge(I4 support, I4 ring = 0) {
  cdb::NewElement e;
  e.type = 249;
  e.support = support;
  e.zones.push_back({2, {1, 2, 3, 4}});
  e.zones.push_back({3, {i16x4(1, 1), 0, bitsOf(1.0)}});
  const I4 p = make(e);
  if (ring != 0) {
    EXPECT_EQ(cdb::joinRing(124, p, ring), 0);
  }
  return p;
}

// Loop table: L, then the counts, zero-filled to whole words (L / 4 + 1 words).
inline Words loopTable(const std::vector<I2>& counts) {
  std::vector<I2> h;
  h.push_back(static_cast<I2>(counts.size()));
  h.insert(h.end(), counts.begin(), counts.end());
  Words w(counts.size() / 4 + 1, 0);
  std::memcpy(w.data(), h.data(), h.size() * 2);
  return w;
}

inline I4 face(const std::vector<std::vector<I4>>& loops, I4 subtype = 0) {
  cdb::NewElement f;
  f.type = 6;
  f.subtype = subtype;
  std::vector<I2> counts;
  for (const auto& loop : loops) {
    counts.push_back(static_cast<I2>(loop.size()));
    for (I4 e : loop) f.parts.push_back({e, 0});
  }
  f.zones.push_back({2, loopTable(counts)});
  return make(f);
}

// Boundary record of a volume with one domain: counts, then one sense byte per face.
inline Words boundaryRecord(const std::vector<int>& senses) {
  Words w = loopTable({static_cast<I2>(senses.size())});
  Words s((senses.size() + 7) / 8, 0);
  for (std::size_t k = 0; k < senses.size(); ++k)
    reinterpret_cast<std::uint8_t*>(s.data())[k] = senses[k] > 0 ? 0xFF : 0x00;
  w.insert(w.end(), s.begin(), s.end());
  return w;
}

inline I4 volume(const std::vector<I4>& faces, const std::vector<int>& senses) {
  cdb::NewElement v;
  v.type = 7;
  for (I4 f : faces) v.parts.push_back({f, 0});
  v.zones.push_back({2, boundaryRecord(senses)});
  return make(v);
}

// Two faces sharing one model edge, and a volume over them:
//   face A on plane P1 with edges a[0..3] on the wires w[0..3];
//   face B on plane P2 with edges b[0..3] on the wires w[0], w[4], w[5], w[6];
//   so the 124 ring of w[0].geometry holds (geometry, a[0], b[0]).
struct TwoFaces {
  I4 p1, p2;
  Wire w[7];
  I4 a[4], b[4];
  I4 faceA, faceB, vol;
};

inline TwoFaces twoFaces() {
  TwoFaces t{};
  t.p1 = plane(0.0);
  t.p2 = plane(1.0);
  for (Wire& w : t.w) w = line();
  for (int k = 0; k < 4; ++k) t.a[k] = edge(t.p1, t.w[k].geometry);
  const int wiresOfB[4] = {0, 4, 5, 6};
  for (int k = 0; k < 4; ++k) t.b[k] = edge(t.p2, t.w[wiresOfB[k]].geometry);
  t.faceA = face({{t.a[0], t.a[1], t.a[2], t.a[3]}});
  t.faceB = face({{t.b[0], t.b[1], t.b[2], t.b[3]}});
  t.vol = volume({t.faceA, t.faceB}, {+1, -1});
  return t;
}

// The zone of an element as the library reads it: adres1, then data word decale[8] + a.
inline std::byte* zoneAt(I4 element, I4 zone, I4* length = nullptr) {
  I4 address = -1, len = -1;
  if (adres1(element, zone, address, len) != 0) return nullptr;
  if (length) *length = len;
  return blk::zoneStart(address);
}

inline std::uint64_t zoneWord(I4 element, I4 zone, int word) {
  std::byte* z = zoneAt(element, zone);
  if (!z) return ~std::uint64_t{0};
  std::uint64_t v;
  std::memcpy(&v, z + (word - 1) * 8, 8);
  return v;
}

// All parts of an element through lecpas, as the library walks them.
inline std::vector<I4> walkParts(I4 element, std::vector<I4>* flags = nullptr) {
  std::vector<I4> out;
  I4 cursor = 0, flag = -1, part = -1;
  for (int guard = 0; guard < 10000; ++guard) {
    if (lecpas(element, cursor, cursor, flag, part) != 0) break;
    out.push_back(part);
    if (flags) flags->push_back(flag);
  }
  return out;
}

// Members of a ring through lecchn from cursor 0, feeding each result back.
inline std::vector<I4> walkRing(I4 link, I4 element) {
  std::vector<I4> out;
  I4 cursor = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    if (lecchn(link, element, cursor, cursor) != 0) break;
    out.push_back(cursor);
  }
  return out;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override {
    EXPECT_TRUE(hosttest::checkStore().empty()) << [] {
      std::string s;
      for (const auto& f : hosttest::checkStore()) s += f + "\n";
      return s;
    }();
    EXPECT_TRUE(hosttest::checkMemory().empty());
  }
};

}  // namespace cdbtest
