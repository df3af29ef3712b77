// A box laid into the work tables by hand: 1 VOL, 1 DOM, 6 FAC with one loop each, 24 ARE
// (four per face, closed rings, twins across the twelve box edges), 48 PNT (two ends per
// edge, the six at each corner in one ring) and 6 FON.  Plus the fixture that starts each
// test from an empty host and closes whatever the test left open.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/sysserv.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace wbtest {

inline constexpr I4 kFaces = 6;
inline constexpr I4 kEdges = 24;
inline constexpr I4 kVertices = 48;
inline constexpr I4 kVolumeElement = 900;
inline constexpr I4 faceElement(I4 f) { return 200 + f; }
inline constexpr I4 supportElement(I4 f) { return 100 + f; }

// Corners (x + 2y + 4z) of each face's loop, outward: -z, +z, -y, +y, -x, +x.
inline constexpr I4 kLoopCorners[kFaces][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

// ARE k (1..4) of face f: from corner k to corner k + 1 of the loop.
inline constexpr I4 edgeOf(I4 f, I4 k) { return 4 * (f - 1) + k; }
inline constexpr I4 fromCorner(I4 a) { return kLoopCorners[(a - 1) / 4][(a - 1) % 4]; }
inline constexpr I4 toCorner(I4 a) { return kLoopCorners[(a - 1) / 4][a % 4 == 0 ? 0 : (a - 1) % 4 + 1]; }

inline I4 twinOf(I4 a) {
  for (I4 b = 1; b <= kEdges; ++b)
    if (fromCorner(b) == toCorner(a) && toCorner(b) == fromCorner(a)) return b;
  return 0;
}

// Gives a table room for n records of a fresh work table (FON to LOO).
inline void allocate(Entity e, I4 n) {
  TableDescriptor& d = wb::table(e);
  ASSERT_EQ(altes(blk::data().base, 3, n * wb::recordWords(e), d.JIT, d.IRX), 0);
  d.ILM = n;
  d.NBX = n;
}

// Lays the box into the open, empty work data base.
inline void layBox() {
  allocate(Entity::FON, kFaces);
  allocate(Entity::FAC, kFaces);
  allocate(Entity::LOO, kFaces);
  allocate(Entity::ARE, kEdges);
  allocate(Entity::PNT, kVertices);
  wb::volTable().NBX = 1;
  wb::domTable().NBX = 1;

  VolRecord& v = wb::vol(1);
  v = VolRecord{kVolumeElement, kVolumeElement, 1, 0, 1, 1, 0, 1};
  DomRecord& d = wb::dom(1);
  d = DomRecord{1, 1, 0, 2, 0};
  for (I4 f = 1; f <= kFaces; ++f) {
    wb::fon(f) = FonRecord{supportElement(f), 0, 0, 0};
    FacRecord& face = wb::fac(f);
    face = FacRecord{};
    face.IFJEL = faceElement(f);
    face.IFJELO = faceElement(f);
    face.I4FDOM = 1;
    face.I4FSUI = f < kFaces ? f + 1 : 0;
    face.I4FLPR = f;
    face.I2FOR = 1;
    face.I2FNC = 1;
    wb::loo(f) = LooRecord{f, 0, edgeOf(f, 1), 1, 0};
    for (I4 k = 1; k <= 4; ++k) {
      const I4 a = edgeOf(f, k);
      AreRecord& e = wb::are(a);
      e = AreRecord{};
      const I4 twin = twinOf(a);
      EXPECT_NE(twin, 0) << "edge " << a << " has no twin";
      e.IAJEL = 300 + std::min(a, twin);
      e.IAJELO = e.IAJEL;
      e.I4AS1 = f;
      e.I4AJUM = twin;
      e.I4APRC = k > 1 ? a - 1 : edgeOf(f, 4);
      e.I4ASUI = k < 4 ? a + 1 : edgeOf(f, 1);
      e.I4ANF = f;
      e.I4ANL = f;
      e.I4AEX1 = 2 * a - 1;
      e.I4AEX2 = 2 * a;
      e.I2ASNS = a < twin ? 1 : -1;
      e.I2AVIF = 1;
      e.ANGVIF = 1.5707963267948966;
      wb::pnt(2 * a - 1) = PntRecord{a, 0, -1, 0, 0, 0};
      wb::pnt(2 * a) = PntRecord{a, 0, -2, 0, 0, 0};
    }
  }
  // The vertices at each corner form one ring, in increasing record order.
  for (I4 corner = 0; corner < 8; ++corner) {
    std::vector<I4> ring;
    for (I4 p = 1; p <= kVertices; ++p) {
      const I4 a = (p + 1) / 2;
      if ((p % 2 == 1 ? fromCorner(a) : toCorner(a)) == corner) ring.push_back(p);
    }
    for (std::size_t i = 0; i < ring.size(); ++i) wb::pnt(ring[i]).I4PEQU = ring[(i + 1) % ring.size()];
  }
}

// The records of the seven tables, the counts and the angular tolerance, byte for byte.
struct Snapshot {
  std::array<I4, kEntityCount> counts{};
  R8 tolerance = 0;
  std::array<std::vector<std::byte>, kEntityCount> records;
  bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot() {
  Snapshot s;
  s.tolerance = wb::topolo().AngularTolerance;
  for (I4 t = 1; t <= kEntityCount; ++t) {
    const Entity e = static_cast<Entity>(t);
    s.counts[t - 1] = wb::table(e).NBX;
    const std::size_t bytes = std::size_t(wb::table(e).NBX) * std::size_t(wb::recordWords(e)) * 8;
    s.records[t - 1].resize(bytes);
    if (bytes > 0) std::memcpy(s.records[t - 1].data(), wb::recordAddress(e, 1), bytes);
  }
  return s;
}

// Closes the work data base however often it was opened and releases everything the
// library holds in the host's memory.
inline void closeAll() {
  while (wb::WorkBaseNesting > 0) istdel();
  istini();
  istdel();
  isterz1();
  for (I4& s : bt::DebugSwitchTable) s = 0;
}

inline I4 lastTraceCode() {
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  return e ? e->code : 0;
}
inline std::string lastTraceText() {
  const hostlog::Entry* e = hostlog::last(hostlog::Kind::Trace);
  return e ? e->text : std::string();
}

// Each test starts from an empty host and leaves no library state behind.
class WorkBase : public ::testing::Test {
 protected:
  void SetUp() override { host::reset(); }
  void TearDown() override { closeAll(); }
};

// The same with the box laid into an open work data base.
class Box : public WorkBase {
 protected:
  void SetUp() override {
    WorkBase::SetUp();
    istini();
    layBox();
  }
};

}  // namespace wbtest
