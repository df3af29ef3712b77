// Parts and users: faces of a volume, edges of a face in loop order, the component walks,
// searches, appended and removed parts, the users' side.

#include "cdb_fixture.h"

namespace {

using namespace cdbtest;

class CdbParts : public StoreTest {};

TEST_F(CdbParts, TheFacesOfAVolumeAsTheLoaderReadsThem) {
  const TwoFaces t = twoFaces();
  I4 type = 0, subtype = 0;
  lectyp(t.vol, type, subtype);
  EXPECT_EQ(type, 7);
  I4 count = -1;
  EXPECT_EQ(lectp0(t.vol, count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lecnpa(t.vol, count), 2);
  EXPECT_EQ(lecnbp(t.vol, count), 2);
  I4* list = hosttest::area<I4>(2);
  EXPECT_EQ(lectp1(t.vol, count, list), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list[0], t.faceA);
  EXPECT_EQ(list[1], t.faceB);
  std::vector<I4> flags;
  EXPECT_EQ(walkParts(t.vol, &flags), (std::vector<I4>{t.faceA, t.faceB}));
  EXPECT_EQ(flags, (std::vector<I4>{0, 0}));
  // The boundary record: one domain of two faces, then the sense bytes.
  std::byte* z = zoneAt(t.vol, 2);
  ASSERT_NE(z, nullptr);
  I2 h[2];
  std::memcpy(h, z, 4);
  EXPECT_EQ(h[0], 1);
  EXPECT_EQ(h[1], 2);
  EXPECT_EQ(std::to_integer<int>(z[8]), 0xFF);
  EXPECT_EQ(std::to_integer<int>(z[9]), 0x00);
}

TEST_F(CdbParts, TheEdgesOfAFaceInLoopOrder) {
  const I4 pl = plane();
  I4 e[6];
  for (I4& x : e) x = edge(pl);
  const I4 f = face({{e[0], e[1], e[2], e[3]}, {e[4], e[5]}});
  std::byte* z = zoneAt(f, 2);
  ASSERT_NE(z, nullptr);
  I2 loops[3];
  std::memcpy(loops, z, 6);
  EXPECT_EQ(loops[0], 2);
  EXPECT_EQ(loops[1], 4);
  EXPECT_EQ(loops[2], 2);
  EXPECT_EQ(walkParts(f), (std::vector<I4>{e[0], e[1], e[2], e[3], e[4], e[5]}));
  I4 part = -1;
  for (I4 k = 1; k <= 6; ++k) {
    EXPECT_EQ(lecpa2(f, k, part), 0);
    EXPECT_EQ(part, e[k - 1]);
    EXPECT_EQ(lecpar(f, k, part, 22), 0);  // the kind is not a filter
    EXPECT_EQ(part, e[k - 1]);
  }
  EXPECT_EQ(lecpa2(f, 7, part), 1);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(lecpa2(f, 0, part), 1);
  // The face's support is its first edge's.
  I4 support = 0, supportType = 0;
  EXPECT_EQ(recfon(f, support, supportType), 0);
  EXPECT_EQ(support, pl);
  EXPECT_EQ(supportType, 4);
}

TEST_F(CdbParts, LecpasWalksByPositionAndEndsWithMinusOne) {
  const I4 pl = plane();
  const I4 e1 = edge(pl), e2 = edge(pl);
  const I4 f = face({{e1, e2}});
  I4 next = 0, flag = -1, part = -1;
  EXPECT_EQ(lecpas(f, 1, next, flag, part), 0);  // the cursor is a position: resumes after it
  EXPECT_EQ(next, 2);
  EXPECT_EQ(part, e2);
  EXPECT_EQ(lecpsu(f, 2, next, flag, part), 1);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(part, 0);
  EXPECT_EQ(lecpas(f, -1, next, flag, part), 1);  // a negative cursor ends at once
  EXPECT_EQ(next, -1);
  EXPECT_EQ(lecpas(0, 0, next, flag, part), 1);
  // An edge's first part is its support, with kind 0.
  EXPECT_EQ(lecpas(e1, 0, next, flag, part), 0);
  EXPECT_EQ(part, pl);
  EXPECT_EQ(flag, 0);
}

TEST_F(CdbParts, KindWordsComeOutAsTheWalksFlag) {
  const TwoFaces t = twoFaces();
  cdb::NewElement form;
  form.type = 254;
  form.subtype = 1;
  const I4 vel = make(form);
  const I4 faces[2] = {t.faceA, t.faceB};
  I4 shift = -1, threshold = -1, ier = -1;
  EXPECT_EQ(ajopar(vel, 2, 22, faces, shift, threshold, ier), 0);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(threshold, 0);
  EXPECT_EQ(ier, 0);
  std::vector<I4> flags;
  EXPECT_EQ(walkParts(vel, &flags), (std::vector<I4>{t.faceA, t.faceB}));
  EXPECT_EQ(flags, (std::vector<I4>{22, 22}));
  // The four-argument form (defaults) and the failure answer 2.
  EXPECT_EQ(ajopar(vel, 1, 0, faces), 0);
  I4 count = 0;
  EXPECT_EQ(lectp0(vel, count), 3);
  const I4 bad[2] = {t.faceA, 12345};
  EXPECT_EQ(ajopar(vel, 2, 0, bad, shift, threshold, ier), 2);
  EXPECT_EQ(ier, 27);
  EXPECT_EQ(lectp0(vel, count), 3);  // nothing appended
  EXPECT_EQ(ajopar(0, 1, 0, faces), 2);
}

TEST_F(CdbParts, LecnupSearchesAfterItsCursorWhichItNeverMoves) {
  const I4 pl = plane();
  const I4 e1 = edge(pl), e2 = edge(pl);
  cdb::NewElement f;
  f.type = 6;
  f.parts = {{e1, 0}, {e2, 0}, {e1, 0}};
  f.zones.push_back({2, loopTable({3})});
  const I4 fc = make(f);
  const I4 cursor = 0;
  I4 position = -1;
  EXPECT_EQ(lecnup(fc, e1, cursor, position), 0);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(lecnup(fc, e1, position, position), 0);
  EXPECT_EQ(position, 3);
  position = -1;
  EXPECT_EQ(lecnup(fc, e1, 3, position), 1);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(lecnup(fc, pl, 0, position), 1);
  I4 number = -1;
  EXPECT_EQ(lecnu2(fc, e2, 0, number), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(lecnu2(fc, pl, 0, number), 1);
  EXPECT_EQ(number, 0);
  // Users count occurrences; recfil lists distinct users.
  I4 uses = -1;
  EXPECT_EQ(lecnfi(e1, uses), 2);
  EXPECT_EQ(uses, 2);
}

TEST_F(CdbParts, UsersAreWalkedInOrderOfFirstUse) {
  const TwoFaces t = twoFaces();
  // Plane P1 is used by the four edges of face A; edge a[0] by face A only.
  I4 uses = 0;
  EXPECT_EQ(lecnfi(t.p1, uses), 4);
  EXPECT_EQ(lecnfi(t.a[0], uses), 1);
  EXPECT_EQ(lecnfi(t.vol, uses), 0);
  std::vector<I4> users;
  for (I4 cursor = 0, child = 0; recfil(t.p1, cursor, child) == 0; cursor = child) users.push_back(child);
  EXPECT_EQ(users, (std::vector<I4>{t.a[0], t.a[1], t.a[2], t.a[3]}));
  I4 child = -1;
  EXPECT_EQ(recfil(t.vol, 0, child), 1);
  EXPECT_EQ(child, 0);
  EXPECT_EQ(recfil(t.p1, t.faceB, child), 1);  // a cursor that is not a user
  // recfit visits users of one resolved type: the edges on a plane.
  cdb::NewElement other;
  other.type = 253;
  other.subtype = 52;
  other.parts = {{t.p1, 0}};
  const I4 fr2 = make(other);
  std::vector<I4> edges;
  for (I4 cursor = 0, next = 0; recfit(t.p1, 249, cursor, next) == 0; cursor = next) edges.push_back(next);
  EXPECT_EQ(edges.size(), 4u);
  I4 next = 0;
  EXPECT_EQ(recfit(t.p1, 253, 0, next), 0);
  EXPECT_EQ(next, fr2);
  EXPECT_EQ(recfit(t.p1, 253, fr2, next), 1);
}

TEST_F(CdbParts, RemovingPartsShrinksTheUsers) {
  const TwoFaces t = twoFaces();
  I4 uses = 0;
  EXPECT_EQ(suppar(t.vol, 1), 0);
  EXPECT_EQ(walkParts(t.vol), (std::vector<I4>{t.faceB}));
  EXPECT_EQ(lecnfi(t.faceA, uses), 0);
  EXPECT_EQ(suppar(t.vol, 2), 1);
  EXPECT_EQ(suppar(t.vol, 0), 1);
  // Mend the record so the store stays consistent.
  I4 ier = 0;
  const Words rec = boundaryRecord({-1});
  EXPECT_EQ(defdes(t.vol, 2, static_cast<I4>(rec.size()), rec.data(), ier), 0);
  cdb::NewElement vel;
  vel.type = 254;
  vel.subtype = 1;
  vel.parts = {{t.faceA, 22}, {t.faceB, 22}};
  const I4 form = make(vel);
  EXPECT_EQ(supall(form), 0);
  I4 count = 0;
  EXPECT_EQ(lectp0(form, count), 0);
  EXPECT_EQ(lecnfi(t.faceA, uses), 0);
  EXPECT_EQ(lecnfi(t.faceB, uses), 1);
  EXPECT_EQ(supall(0), 1);
  I4* table = hosttest::area<I4>(4);
  EXPECT_EQ(lectpi(t.faceA, 0, 2, table), 0);
  EXPECT_EQ(table[0], t.a[0]);
  EXPECT_EQ(table[1], t.a[1]);
  EXPECT_EQ(lectpi(t.faceA, 0, 5, table), 1);
}

TEST_F(CdbParts, ReplacingAPartKeepsItsKindAndMovesTheUse) {
  const TwoFaces t = twoFaces();
  I4 uses = 0;
  EXPECT_EQ(cdb::replacePart(t.faceA, 2, t.b[1]), 0);
  I4 part = 0;
  lecpa2(t.faceA, 2, part);
  EXPECT_EQ(part, t.b[1]);
  EXPECT_EQ(lecnfi(t.a[1], uses), 0);
  EXPECT_EQ(lecnfi(t.b[1], uses), 2);
  EXPECT_EQ(cdb::replacePart(t.faceA, 5, t.b[1]), 27);
  EXPECT_EQ(cdb::replacePart(t.faceA, 1, 0), 27);
  EXPECT_EQ(cdb::replacePart(0, 1, t.b[1]), 27);
  // The edge a[1] now lies on a face of P2's edges: put it back for the consistency check.
  EXPECT_EQ(cdb::replacePart(t.faceA, 2, t.a[1]), 0);
}

TEST_F(CdbParts, Modpa3MakesThePlaneTheSupport) {
  const I4 p1 = plane(), p2 = plane(1.0);
  const I4 e = edge(p1);
  I4 ier = -1, w1 = 0, w2 = 0;
  EXPECT_EQ(modpa3(e, 1, p2, w1, w2, ier), 0);
  EXPECT_EQ(ier, 0);
  I4 support = 0, type = 0;
  EXPECT_EQ(recfon(e, support, type), 0);
  EXPECT_EQ(support, p2);
  I4 uses = 0;
  EXPECT_EQ(lecnfi(p1, uses), 0);
  EXPECT_EQ(lecnfi(p2, uses), 1);
  // A canonical curve without a surface part receives one of kind 24.
  cdb::NewElement c;
  c.type = 248;
  const I4 conic = make(c);
  EXPECT_EQ(modpa3(conic, 1, p1, w1, w2, ier), 0);
  std::vector<I4> flags;
  EXPECT_EQ(walkParts(conic, &flags), (std::vector<I4>{p1}));
  EXPECT_EQ(flags, (std::vector<I4>{24}));
  EXPECT_EQ(modpa3(conic, 1, 0, w1, w2, ier), 1);
  EXPECT_EQ(ier, 27);
}

TEST_F(CdbParts, AWalkOverManyUsersFollowsEveryChange) {
  const I4 pl = plane();
  std::vector<I4> edges;
  for (int k = 0; k < 2000; ++k) edges.push_back(edge(pl));
  auto walk = [&] {
    std::vector<I4> users;
    for (I4 cursor = 0, child = 0; recfil(pl, cursor, child) == 0; cursor = child) users.push_back(child);
    return users;
  };
  EXPECT_EQ(walk(), edges);
  // Restarting from any user goes on after it.
  I4 child = 0;
  EXPECT_EQ(recfil(pl, edges[1500], child), 0);
  EXPECT_EQ(child, edges[1501]);
  I4 ier = 0;
  for (int k = 0; k < 2000; k += 2) EXPECT_EQ(mbueff(edges[static_cast<std::size_t>(k)], ier), 0);
  std::vector<I4> odd;
  for (int k = 1; k < 2000; k += 2) odd.push_back(edges[static_cast<std::size_t>(k)]);
  EXPECT_EQ(walk(), odd);
  I4 uses = 0;
  EXPECT_EQ(lecnfi(pl, uses), 1000);
}

}  // namespace
