// Address routines on the test solids: every address is adres1's for the zone located,
// 1 for the routine's kind, 0 for another kind, 2 for a missing zone, outputs 0 unless 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/cdb_internal.h"
#include "host/geomrec.h"
#include "host/host.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "shared/blocks.h"

namespace {

using hostmodel::Ptr;

class GutilAddress : public ::testing::Test {
 protected:
  // gtest builds a new fixture for every test and runs this before its body, so an element pointer
  // made in one test must not be kept for use in another.
  void SetUp() override { host::reset(); }
};

struct Zone {
  I4 address = 0, length = 0;
};

// Takes the expected address and length straight from adres1, the yardstick for the address
// routines. A gtest ASSERT cannot be used in a function that returns a value, so a failed lookup
// is recorded by EXPECT and the test runs on with whatever is in z.
Zone zoneOf(I4 element, I4 zone) {
  Zone z;
  EXPECT_EQ(adres1(element, zone, z.address, z.length), 0) << "zone " << zone << " of " << element;
  return z;
}

// Follows a conic's geometry to its support through recfon's first output; the second output is
// not used. The callers need the element pointer, to look up or remove its zone 2.
I4 supportOf(I4 element) {
  I4 s = 0, t = 0;
  EXPECT_EQ(recfon(element, s, t), 0);
  return s;
}

// Deletes the zone and then proves it gone: adres1 has to answer 1 where zoneOf expects 0. An
// ASSERT that fails here leaves only this helper, so the calling test still carries on.
void removeZone(I4 element, I4 zone) {
  I4 ier = 0;
  ASSERT_EQ(supdes(element, zone, std::int8_t{0}, ier), 0);
  I4 a = 0, l = 0;
  ASSERT_EQ(adres1(element, zone, a, l), 1);
}

// Every address routine called on one element; the answer and outputs in argument order.
using Out = std::vector<I4>;
// Gives routines with different numbers of outputs one call shape, so that a single loop can run
// them all on any element.
struct Call {
  const char* routine;
  std::function<I4(I4, Out&)> run;
};

// Each lambda sizes the vector to its routine's output count and fills it with -7, so an output
// the routine never wrote cannot pass for a written 0. The size must match the highest index used,
// since o[i] is not bounds-checked. A routine added here is run by answersFor, so the expected
// lists in the tests below must then name it too.
const std::vector<Call>& addressRoutines() {
  static const std::vector<Call> calls = {
      {"adrare", [](I4 e, Out& o) { o.assign(6, -7); return adrare(e, o[0], o[1], o[2], o[3], o[4], o[5]); }},
      {"adrfac", [](I4 e, Out& o) { o.assign(5, -7); return adrfac(e, o[0], o[1], o[2], o[3], o[4]); }},
      {"adrvol", [](I4 e, Out& o) { o.assign(3, -7); return adrvol(e, o[0], o[1], o[2]); }},
      {"adrsur", [](I4 e, Out& o) { o.assign(4, -7); return adrsur(e, o[0], o[1], o[2], o[3]); }},
      {"adrsu3", [](I4 e, Out& o) { o.assign(4, -7); return adrsu3(e, o[0], o[1], o[2], o[3]); }},
      {"adrpln", [](I4 e, Out& o) { o.assign(2, -7); return adrpln(e, o[0], o[1]); }},
      {"adrlne", [](I4 e, Out& o) { o.assign(4, -7); return adrlne(e, o[0], o[1], o[2], o[3]); }},
      {"adrcan", [](I4 e, Out& o) { o.assign(5, -7); return adrcan(e, o[0], o[1], o[2], o[3], o[4]); }},
      {"adrcrb", [](I4 e, Out& o) { o.assign(5, -7); return adrcrb(e, o[0], o[1], o[2], o[3], o[4]); }},
  };
  return calls;
}

// Answers of every address routine for the element, by routine name; outputs must be all 0
// whenever the answer is not 1.
std::vector<std::pair<std::string, I4>> answersFor(I4 element) {
  std::vector<std::pair<std::string, I4>> out;
  for (const Call& c : addressRoutines()) {
    std::vector<I4> o;
    const I4 r = c.run(element, o);
    // The zero rule is checked here for answers 0 and 2 alike, so tests that compare only the
    // answers still cover the outputs. An output left at -7 fails with the routine and element
    // named.
    if (r != 1) {
      for (I4 w : o) EXPECT_EQ(w, 0) << c.routine << " on " << element << " answered " << r;
    }
    out.emplace_back(c.routine, r);
  }
  return out;
}

// A two-arc space curve record (arc count 2) and its limits.
hostmodel::Words spaceCurve() {
  // Counting words from 1, the head is word 1 and the arcs start at words 2 and 2 + arcWords; the
  // second ends at word 1 + 2 * arcWords, exactly the size allocated. Only the head and the two
  // arc headers are filled in. The rest stays zero, which is enough for tests that compare
  // addresses, the length and the arc count.
  constexpr I4 order = 2;
  const I4 arcWords = rec::SpaceArc::words(order);
  hostmodel::Words w(std::size_t(1 + 2 * arcWords), 0);
  rec::store(w.data(), rec::CurveHead{2, rec::CurveHead::kFormat, 0, 0});
  for (I4 k = 0; k < 2; ++k)
    rec::store(w.data(), rec::ArcHeader{I2(arcWords), I2(order), 0, 0}, 2 + k * arcWords);
  return w;
}

TEST_F(GutilAddress, FacesAndEdgesOfTheBoxAnswerTheirZonesAndPlaneSupports) {
  // The faces, planes and edges arrays share the face index: planes[f] supports faces[f], and
  // edges[f] holds that face's edges. The support checks below depend on this pairing.
  const auto box = hostmodel::box({0, 0, 0}, {1, 2, 3});
  for (std::size_t f = 0; f < 6; ++f) {
    I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
    ASSERT_EQ(adrfac(box.faces[f], length, record, edges, support, kind), 1);
    const Zone z = zoneOf(box.faces[f], 2);
    EXPECT_EQ(length, z.length);
    EXPECT_EQ(record, z.address);
    EXPECT_EQ(edges, 4);
    // The support output is the address of the plane's record, not the plane's element pointer.
    EXPECT_EQ(support, zoneOf(box.planes[f], 2).address);
    EXPECT_EQ(kind, 4);
    // Reads through the returned address, so it must point at a real loop table and not merely
    // equal the number adres1 gave.
    EXPECT_EQ(rec::FaceLoopTable::loops(blk::zoneStart(record)), 1);

    for (Ptr e : box.edges[f]) {
      I4 out[6] = {};
      ASSERT_EQ(adrare(e, out[0], out[1], out[2], out[3], out[4], out[5]), 1);
      // The output order is uneven: for the curve the length comes before the address, for the
      // limits the address comes before the length. Swapping a pair would still compile, as all
      // are I4.
      const Zone curve = zoneOf(e, 2), limits = zoneOf(e, 3);
      EXPECT_EQ(out[0], curve.length);
      EXPECT_EQ(out[1], curve.address);
      EXPECT_EQ(out[2], limits.address);
      EXPECT_EQ(out[3], limits.length);
      // A box line borders two faces, but an edge element belongs to one of them, so the plane
      // expected is that of face f.
      EXPECT_EQ(out[4], zoneOf(box.planes[f], 2).address);
      EXPECT_EQ(out[5], 4);
    }
  }

  I4 length = 0, record = 0, skins = 0;
  ASSERT_EQ(adrvol(box.volume, length, record, skins), 1);
  EXPECT_EQ(record, zoneOf(box.volume, 2).address);
  EXPECT_EQ(length, zoneOf(box.volume, 2).length);
  EXPECT_EQ(skins, 1);

  for (Ptr p : box.planes) {
    ASSERT_EQ(adrpln(p, length, record), 1);
    EXPECT_EQ(record, zoneOf(p, 2).address);
    EXPECT_EQ(length, rec::PlaneRecord::kWords);
  }
}

TEST_F(GutilAddress, CylinderSurfacesConicsAndSeamLine) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const Zone grid = zoneOf(cyl.surface, 2);
  // The grid counts are read from the surface record itself, so nu and nv are compared with the
  // stored data and not with numbers fixed in the test.
  const auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(grid.address));

  // The lateral faces and their edges lie on the patch surface (kind 5).
  I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
  for (std::size_t h = 0; h < 2; ++h) {
    ASSERT_EQ(adrfac(cyl.faces[h], length, record, edges, support, kind), 1);
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(support, grid.address);
    EXPECT_EQ(kind, 5);
    for (Ptr e : cyl.lateralEdges[h]) {
      I4 out[6] = {};
      ASSERT_EQ(adrare(e, out[0], out[1], out[2], out[3], out[4], out[5]), 1);
      EXPECT_EQ(out[4], grid.address);
      EXPECT_EQ(out[5], 5);
    }
  }

  // Both routines have the same signature and must agree on this surface. They differ on the type
  // 25 element in a later test, which only adrsu3 accepts.
  for (auto routine : {adrsur, adrsu3}) {
    I4 nu = 0, nv = 0;
    ASSERT_EQ(routine(cyl.surface, length, record, nu, nv), 1);
    EXPECT_EQ(record, grid.address);
    EXPECT_EQ(length, grid.length);
    EXPECT_EQ(nu, head.nu);
    EXPECT_EQ(nv, head.nv);
    EXPECT_GE(nu, 4);
  }

  // The conics answer through the curve element (type 3) and through the 248 alike.
  for (const auto& arc : {cyl.bottomArcs[0], cyl.bottomArcs[1], cyl.topArcs[0], cyl.topArcs[1]}) {
    // Whichever pointer is passed, the expected zone is the geometry's, so the curve element has
    // to be resolved to its geometry first.
    for (Ptr p : {arc.element, arc.geometry}) {
      // The subtype starts at -1 because the expected value is 0; an output left unwritten would
      // otherwise pass.
      I4 subtype = -1, signedKind = 0, frame = 0;
      ASSERT_EQ(adrcan(p, length, record, subtype, signedKind, frame), 1);
      const Zone z = zoneOf(arc.geometry, 2);
      EXPECT_EQ(record, z.address);
      EXPECT_EQ(length, z.length);
      EXPECT_EQ(subtype, 0);
      EXPECT_EQ(signedKind, 1);  // a circle, not reversed
      EXPECT_EQ(frame, zoneOf(supportOf(arc.geometry), 2).address);
    }
  }

  for (Ptr p : {cyl.seam.element, cyl.seam.geometry}) {
    I4 parameters = 0, subtype = -1;
    ASSERT_EQ(adrlne(p, length, record, parameters, subtype), 1);
    EXPECT_EQ(record, zoneOf(cyl.seam.geometry, 2).address);
    EXPECT_EQ(length, rec::LineRecord::kWords);
    // The parameters output is the address of the line's zone 3, while the record is its zone 2.
    EXPECT_EQ(parameters, zoneOf(cyl.seam.geometry, 3).address);
    EXPECT_EQ(subtype, 0);
  }
}

TEST_F(GutilAddress, GeneralCurvesAnswerTheirArcCountThroughTheCurveElementToo) {
  const auto wire = hostmodel::curve(spaceCurve(), geomrec::edgeLimits(1, 2, 0.0, 1.0));
  for (Ptr p : {wire.element, wire.geometry}) {
    I4 length = 0, arcs = 0, limits = 0, subtype = -1, arcCount = 0;
    ASSERT_EQ(adrcrb(p, length, arcs, limits, subtype, arcCount), 1);
    EXPECT_EQ(arcs, zoneOf(wire.geometry, 2).address);
    EXPECT_EQ(length, zoneOf(wire.geometry, 2).length);
    EXPECT_EQ(limits, zoneOf(wire.geometry, 3).address);
    EXPECT_EQ(subtype, 0);
    EXPECT_EQ(arcCount, 2);
  }
}

TEST_F(GutilAddress, EachElementIsAnsweredByItsOwnRoutinesOnly) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cyl = hostmodel::cylinder({5, 0, 0}, {5, 0, 1}, 0.5);
  const auto curve = hostmodel::curve(spaceCurve(), geomrec::edgeLimits(1, 2, 0.0, 1.0));
  const Ptr point = hostmodel::point({1, 2, 3});
  // A bare element of type 25 with four zero words in zone 2. It is enough to show that adrsu3
  // takes the type and adrsur refuses it.
  cdb::NewElement surfaceLike;
  surfaceLike.type = 25;
  surfaceLike.zones = {{2, hostmodel::Words(4, 0)}};
  const Ptr type25 = hostmodel::raw(surfaceLike);
  // The pointer is kept after supele so that the table can check that an erased element answers 0,
  // like one that never existed, and not 2.
  const Ptr erased = hostmodel::plane({0, 0, 9}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(supele(erased), 0);

  struct Case {
    const char* what;
    I4 element;
    std::vector<std::string> answering;  // the routines that answer 1; all others answer 0
  };
  const Case cases[] = {
      {"edge", box.edges[0][0], {"adrare"}},
      {"face", box.faces[0], {"adrfac"}},
      {"volume", box.volume, {"adrvol"}},
      {"limited surface", cyl.surface, {"adrsur", "adrsu3"}},
      {"surface-like element", type25, {"adrsu3"}},
      {"plane", box.planes[0], {"adrpln"}},
      {"line element", box.wires[0].element, {"adrlne"}},
      {"line", box.wires[0].geometry, {"adrlne"}},
      {"curve element of a conic", cyl.topArcs[0].element, {"adrcan"}},
      {"general curve", curve.geometry, {"adrcrb"}},
      {"point", point, {}},
      {"pointer 0", 0, {}},
      {"never-made pointer", 1000000 + 99999, {}},
      {"erased plane", erased, {}},
  };
  // Runs all nine routines on all fourteen elements, 126 answers. A plane, for instance, must get
  // 1 from adrpln and 0 from the other eight.
  for (const Case& c : cases) {
    for (const auto& [routine, answer] : answersFor(c.element)) {
      const bool expected = std::find(c.answering.begin(), c.answering.end(), routine) != c.answering.end();
      EXPECT_EQ(answer, expected ? 1 : 0) << routine << " on the " << c.what;
    }
  }
}

TEST_F(GutilAddress, AMissingZoneAnswersTwoWithEveryOutputZero) {
  // The zones are removed from different places so that each expected 2 has one cause. Face 2
  // loses its own table while its plane stays whole, and edge 2 of face 0 loses its limits while
  // plane 0 stays whole.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const auto cyl = hostmodel::cylinder({5, 0, 0}, {5, 0, 1}, 0.5);
  const auto curve = hostmodel::curve(spaceCurve(), geomrec::edgeLimits(1, 2, 0.0, 1.0));

  // Face 1's plane loses its record: its face and edges lose their support record.
  removeZone(box.planes[1], 2);
  // An edge of face 0 loses its limits, face 2 its loop table, the volume its record.
  removeZone(box.edges[0][2], 3);
  removeZone(box.faces[2], 2);
  removeZone(box.volume, 2);
  removeZone(box.wires[5].geometry, 3);
  removeZone(cyl.surface, 2);
  // This support belongs to topArcs[1] alone among the two top arcs: topArcs[0] must still answer
  // 1 at the end of the test.
  removeZone(supportOf(cyl.topArcs[1].geometry), 2);
  removeZone(curve.geometry, 3);

  const std::pair<const char*, I4> missing[] = {
      {"adrpln", box.planes[1]},         {"adrfac", box.faces[1]},
      {"adrare", box.edges[1][0]},       {"adrare", box.edges[0][2]},
      {"adrfac", box.faces[2]},          {"adrvol", box.volume},
      {"adrlne", box.wires[5].element},  {"adrsur", cyl.surface},
      {"adrsu3", cyl.surface},           {"adrcan", cyl.topArcs[1].element},
      {"adrcrb", curve.element},
  };
  for (const auto& [routine, element] : missing) {
    // Without this flag a misspelled routine name in the table would match nothing and the entry
    // would pass unchecked.
    bool seen = false;
    for (const auto& [name, answer] : answersFor(element)) {
      if (name == routine) {
        EXPECT_EQ(answer, 2) << routine;
        seen = true;
      }
    }
    EXPECT_TRUE(seen);
  }
  // The lateral edges lose the surface record; the untouched ones still answer.
  I4 o[6];
  // This edge keeps its own curve and limits; the 2 comes only from its support, the surface
  // record removed above.
  EXPECT_EQ(adrare(cyl.lateralEdges[0][1], o[0], o[1], o[2], o[3], o[4], o[5]), 2);
  EXPECT_EQ(adrare(box.edges[0][0], o[0], o[1], o[2], o[3], o[4], o[5]), 1);
  EXPECT_EQ(adrcan(cyl.topArcs[0].element, o[0], o[1], o[2], o[3], o[4]), 1);
}

TEST_F(GutilAddress, IndirectionsAndElementsTypedBySubtypeCountAsTheirSubtype) {
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  const Zone planeRecord = zoneOf(box.planes[0], 2);
  // Copies a real plane record as 64-bit words, the unit in which the zone length counts, so the
  // hand-made elements below carry valid plane data.
  const auto planeWords = [&] {
    const auto* p = reinterpret_cast<const std::uint64_t*>(blk::zoneStart(planeRecord.address));
    return hostmodel::Words(p, p + planeRecord.length);
  }();

  // Type 232 with subtype 4 has to be treated as a plane, with the address taken from the
  // indirection's own zone 2.
  cdb::NewElement indirect;
  indirect.type = 232;
  indirect.subtype = 4;
  indirect.zones = {{2, planeWords}};
  const Ptr indirectPlane = hostmodel::raw(indirect);

  cdb::NewElement typed;
  typed.type = 244;
  typed.subtype = 2;
  typed.zones = {{2, geomrec::lineRecord({0, 0, 0}, {1, 0, 0})}, {3, geomrec::lineLimits(0.0, 1.0)}};
  const Ptr typedLine = hostmodel::raw(typed);

  // The same descriptor is reused; assigning zones replaces the whole list, so the line's limits
  // zone does not carry over to the plane.
  typed.type = 245;
  typed.subtype = 4;
  typed.zones = {{2, planeWords}};
  const Ptr typedPlane = hostmodel::raw(typed);

  I4 length = 0, record = 0;
  ASSERT_EQ(adrpln(indirectPlane, length, record), 1);
  EXPECT_EQ(record, zoneOf(indirectPlane, 2).address);
  ASSERT_EQ(adrpln(typedPlane, length, record), 1);
  EXPECT_EQ(record, zoneOf(typedPlane, 2).address);
  // A plane is another kind for adrsur, hence 0 and not 2, although zone 2 is present. The
  // repeated variables are harmless because the outputs are not examined.
  EXPECT_EQ(adrsur(typedPlane, length, record, length, record), 0);

  I4 parameters = 0, subtype = -1;
  ASSERT_EQ(adrlne(typedLine, length, record, parameters, subtype), 1);
  EXPECT_EQ(record, zoneOf(typedLine, 2).address);
  EXPECT_EQ(parameters, zoneOf(typedLine, 3).address);
}

TEST_F(GutilAddress, ConicKindsFollowTheClassValue) {
  const Ptr support = hostmodel::plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24);
  // 0 gives kind 1, a size below 1 gives 2 whatever the sign, exactly 1 gives 4 and above 1 gives
  // 3. The last pair holds any tolerance around 1 below 1e-9: 1.0 + 1e-9 must already count as 3.
  const std::pair<R8, I4> cases[] = {{0.0, 1}, {0.5, 2}, {-0.5, 2}, {1.0, 4}, {2.0, 3}, {1.0 + 1e-9, 3}};
  for (const auto& [e, kind] : cases) {
    const auto wire = hostmodel::conic(geomrec::canonicalRecord(e, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0), support);
    I4 length = 0, record = 0, subtype = 0, signedKind = 0, frame = 0;
    ASSERT_EQ(adrcan(wire.geometry, length, record, subtype, signedKind, frame), 1);
    EXPECT_EQ(signedKind, kind) << "e = " << e;
    EXPECT_EQ(frame, zoneOf(support, 2).address);
  }
}

TEST_F(GutilAddress, OutputsMayShareOneScratchWord) {
  // coninc passes one scratch word for outputs it ignores; the later argument wins.
  const auto box = hostmodel::box({0, 0, 0}, {1, 1, 1});
  I4 scratch = 0, curve = 0, limits = 0, support = 0;
  // scratch stands for the curve length, the limits length and the support kind. The kind is the
  // last argument, so it must be written last, leaving 4, the kind of a plane.
  ASSERT_EQ(adrare(box.edges[3][1], scratch, curve, limits, scratch, support, scratch), 1);
  EXPECT_EQ(scratch, 4);
  EXPECT_EQ(curve, zoneOf(box.edges[3][1], 2).address);
  EXPECT_EQ(support, zoneOf(box.planes[3], 2).address);
}

TEST_F(GutilAddress, AdrmnpFindsTheSurfaceAmongTheSupportsOfTheCurvesEdges) {
  const auto cyl = hostmodel::cylinder({0, 0, 0}, {0, 0, 2}, 1.0);
  const auto box = hostmodel::box({5, 0, 0}, {6, 1, 1});
  // The box edge of wire k lies on two of the box planes; find which by the faces' edges.
  const auto planesOfWire = [&](std::size_t k) {
    std::vector<Ptr> planes;
    for (std::size_t f = 0; f < 6; ++f)
      for (Ptr e : box.edges[f]) {
        I4 g = 0;
        if (recbpl(e, g) == 0 && g == box.wires[k].geometry) planes.push_back(box.planes[f]);
      }
    return planes;
  };

  struct Case {
    const char* what;
    I4 curve, surface, answer;
  };
  const auto wire0Planes = planesOfWire(0);
  // Has to stop the test here, since both entries are indexed below.
  ASSERT_EQ(wire0Planes.size(), 2u);
  // Four planes do not touch wire 0; the loop keeps the last of them, and any one would serve.
  Ptr otherPlane = 0;
  for (Ptr p : box.planes)
    if (p != wire0Planes[0] && p != wire0Planes[1]) otherPlane = p;
  const Case cases[] = {
      {"bottom circle on the lateral surface", cyl.bottomArcs[0].element, cyl.surface, 1},
      {"bottom circle on the bottom plane", cyl.bottomArcs[1].geometry, cyl.planes[0], 1},
      {"bottom circle on the top plane", cyl.bottomArcs[0].element, cyl.planes[1], 0},
      {"seam on the lateral surface", cyl.seam.element, cyl.surface, 1},
      {"seam on the bottom plane", cyl.seam.geometry, cyl.planes[0], 0},
      {"box edge on its first face's plane", box.wires[0].element, wire0Planes[0], 1},
      {"box edge on its second face's plane", box.wires[0].geometry, wire0Planes[1], 1},
      {"box edge on another plane", box.wires[0].element, otherPlane, 0},
      // From an edge the ring also holds the conic, whose support is not an edge's.
      {"lateral edge: its twin's plane", cyl.lateralEdges[0][1], cyl.planes[0], 1},
      {"lateral edge: the conic's plane", cyl.lateralEdges[0][1], supportOf(cyl.bottomArcs[0].geometry), 0},
      {"unknown curve", 0, cyl.surface, 0},
  };
  for (const Case& c : cases) {
    // The outputs start non-zero to prove they are written. Unlike the routines above, adrmnp is
    // expected to leave the length and all five words at 0 even when it answers 1, so only the
    // answer carries information.
    I4 length = -1;
    I4 words[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(adrmnp(c.curve, c.surface, length, words), c.answer) << c.what;
    EXPECT_EQ(length, 0);
    for (I4 w : words) EXPECT_EQ(w, 0);
  }
}

}  // namespace
