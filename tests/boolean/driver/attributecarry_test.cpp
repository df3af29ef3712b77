// Attributes carried over to a rewritten solid (iss046): the test box, given visual
// attributes and zones 1, 173, 177, loaded, every edge forced onto a new model edge and
// the solid written anew by phase 5; then its new volume, faces and edge curves must carry
// what the old ones held.

#include <array>
#include <vector>

#include "boolean/result/fixture.h"
#include "host/gutil/gutiltest.h"

namespace {

using namespace p5test;
using p2test::loopEdges;
using Words = std::vector<I4>;

constexpr I4 kForceNew = -2;      // I2AZT that makes phase 5 build a new model edge
constexpr I4 kNoElement = 1000000;  // an element number nothing has
constexpr I4 kWritten = 0x00020100;  // the visual attribute of every new element before the carry

std::vector<I4> zone(I4 pointer, I4 z) {
  I4 address = 0, length = 0;
  if (adres1(pointer, z, address, length) != 0 || length <= 0) return {};
  std::vector<I4> words(static_cast<std::size_t>(length) * 2);
  std::memcpy(words.data(), blk::zoneStart(address), words.size() * 4);
  return words;
}
void setZone(I4 pointer, I4 z, std::vector<I4> words) {
  if (words.size() % 2) words.push_back(0);
  I4 address = 0, ier = 0;
  ASSERT_EQ(ajodes(pointer, z, I4(words.size() / 2), words.data(), 1, address, ier), 0);
}
I4 visual(I4 pointer) {
  I4 word = 0;
  EXPECT_EQ(lecivi(pointer, word), 0);
  return word;
}
I4 synonym(I4 number) {
  I4 s = 0;
  return number > 0 && recsyn(ptr(number), s) == 0 ? s : 0;
}
I4 formerVisual(I4 edge) {
  const I4 s = synonym(wb::are(edge).IAJELO);
  return s != 0 ? visual(s) : 0;
}
bool shown(I4 pointer) {
  const auto e = k7gutil::test::entry(pointer);
  return !e || e->shown;
}

// Edges in the order iss046 meets them: faces by isblvf, their loops' edges by isblva.
std::vector<I4> visitOrder(I4 vol) {
  std::vector<I4> out;
  I4 dom = 0, face = 0;
  while (isblvf(vol, dom, face, face) == 0 && face > 0) {
    I4 loop = 0, edge = 0;
    while (isblva(face, loop, edge, edge) == 0 && edge > 0) out.push_back(edge);
  }
  return out;
}

// The box with its attributes, rewritten: every model element new.
struct Rewritten {
  hostmodel::Box box;
  I4 result = 0;  // the VOL record written anew
  Phase5 p5;

  void build() {
    box = hostmodel::box({0, 0, 0}, {10, 10, 10});
    modvis(box.volume, 0x00020307);
    setZone(box.volume, 1, {11, 12});
    setZone(box.volume, 173, {1730, 1731});
    setZone(box.volume, 177, {1770, 1771, 1772, 1773});
    for (I4 f = 0; f < 6; ++f) {
      modvis(box.faces[f], 0x00020200 + f);
      setZone(box.faces[f], 1, {100 + f, 0});
      setZone(box.faces[f], 173, {200 + f, 1, 2, 3});
      setZone(box.faces[f], 177, {300 + f, 0});  // not carried for faces
    }
    for (I4 w = 0; w < 12; ++w) {
      modvis(box.wires[w].element, 0x00020400 + w);
      setZone(box.wires[w].element, 1, {500 + w, 7});
    }
    const I4 operand = load(box.volume);
    result = resultOf(operand);
    for (I4 e = 1; e <= wb::areTable().NBX; ++e) {
      wb::are(e).IAJEL = 0;
      wb::are(e).I2AZT = kForceNew;
    }
    ASSERT_EQ(p5.run({operand}, {}, {result}), 0);
    p5.release();
    ASSERT_GT(wb::vol(result).IVJEL, 0);
    ASSERT_NE(wb::vol(result).IVJEL, wb::vol(result).IVJELO);
    for (const I4 f : facesOf(result)) ASSERT_NE(wb::fac(f).IFJEL, wb::fac(f).IFJELO);
    for (const I4 e : visitOrder(result)) {
      ASSERT_NE(wb::are(e).IAJEL, wb::are(e).IAJELO);
      ASSERT_NE(synonym(wb::are(e).IAJEL), 0);
      ASSERT_NE(synonym(wb::are(e).IAJEL), synonym(wb::are(e).IAJELO));
    }
    // the new elements' own attribute, whatever phase 5 gave them
    modvis(newVolume(), kWritten);
    for (const I4 f : facesOf(result)) modvis(ptr(wb::fac(f).IFJEL), kWritten);
    for (const I4 e : visitOrder(result)) modvis(synonym(wb::are(e).IAJEL), kWritten);
  }
  // The same from an empty host, for each case of a table.
  void fresh() {
    host::reset();
    istini();
    build();
  }
  I4 newVolume() const { return ptr(wb::vol(result).IVJEL); }
};

class AttributeCarry : public Result {};

TEST_F(AttributeCarry, NewElementsTakeTheOldAttributesAndZones) {
  for (const I4 mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Rewritten r;
    ASSERT_NO_FATAL_FAILURE(r.fresh());
    const I4 volume = r.newVolume();
    setZone(volume, 173, {9, 9, 9, 9, 9, 9});  // rewritten, not added
    const std::vector<I4> volumeZoneOne = zone(volume, 1);
    std::vector<std::vector<I4>> faceZoneOne, edgeZoneOne;
    for (const I4 f : facesOf(r.result)) faceZoneOne.push_back(zone(ptr(wb::fac(f).IFJEL), 1));
    const std::vector<I4> edges = visitOrder(r.result);
    for (const I4 e : edges) edgeZoneOne.push_back(zone(synonym(wb::are(e).IAJEL), 1));

    I4 ier = -7;
    iss046(r.result, mode, ier);
    EXPECT_EQ(ier, 0);

    EXPECT_EQ(visual(volume), 0x00020307);
    EXPECT_EQ(zone(volume, 173), (std::vector<I4>{1730, 1731}));
    EXPECT_EQ(zone(volume, 177), (std::vector<I4>{1770, 1771, 1772, 1773}));
    EXPECT_EQ(zone(volume, 1), mode == 0 ? Words({11, 12}) : volumeZoneOne);
    std::size_t k = 0;
    for (const I4 f : facesOf(r.result)) {
      const I4 old = ptr(wb::fac(f).IFJELO), now = ptr(wb::fac(f).IFJEL);
      const I4 index = I4(std::find(r.box.faces.begin(), r.box.faces.end(), old) - r.box.faces.begin());
      ASSERT_LT(index, 6);
      EXPECT_EQ(visual(now), 0x00020200 + index);
      EXPECT_EQ(zone(now, 173), (std::vector<I4>{200 + index, 1, 2, 3}));
      EXPECT_TRUE(zone(now, 177).empty());
      EXPECT_EQ(zone(now, 1), mode == 0 ? Words({100 + index, 0}) : faceZoneOne[k]);
      ++k;
    }
    k = 0;
    for (const I4 e : edges) {
      const I4 line = synonym(wb::are(e).IAJELO), curve = synonym(wb::are(e).IAJEL);
      const I4 w = I4(std::find_if(r.box.wires.begin(), r.box.wires.end(),
                                   [&](const hostmodel::Wire& x) { return x.element == line; }) -
                      r.box.wires.begin());
      ASSERT_LT(w, 12);
      EXPECT_EQ(visual(curve), 0x00020400 + w);
      EXPECT_FALSE(shown(curve));
      EXPECT_EQ(zone(curve, 1), mode == 0 ? Words({500 + w, 7}) : edgeZoneOne[k]);
      EXPECT_EQ(wb::are(e).I2AZT, 1);
      ++k;
    }
    // the old elements keep what they had
    EXPECT_EQ(zone(r.box.volume, 173), (std::vector<I4>{1730, 1731}));
    EXPECT_TRUE(shown(r.box.wires[0].element));
    while (wb::WorkBaseNesting > 0) istdel();
    testsupport::expectSound();
  }
}

// Elements whose former and current numbers are equal are left alone: no attribute, no
// zone, no shown flag, no mark.
TEST_F(AttributeCarry, ElementsKeptAsTheyWereAreNotTouched) {
  Rewritten r;
  ASSERT_NO_FATAL_FAILURE(r.build());
  const I4 volume = r.newVolume();
  const std::vector<I4> faces = facesOf(r.result);
  const I4 face = faces.front();
  I4 loop = 0, first = 0;
  ASSERT_EQ(isblva(face, loop, first, first), 0);
  const I4 twin = wb::are(first).I4AJUM;
  ASSERT_NE(twin, first);
  const I4 newFace = ptr(wb::fac(face).IFJEL), curve = synonym(wb::are(first).IAJEL);
  wb::vol(r.result).IVJELO = wb::vol(r.result).IVJEL;
  wb::fac(face).IFJELO = wb::fac(face).IFJEL;
  wb::are(first).IAJELO = wb::are(first).IAJEL;
  wb::are(twin).IAJELO = wb::are(twin).IAJEL;
  const I4 volumeWord = visual(volume), faceWord = visual(newFace), curveWord = visual(curve);
  I4 ier = 0;
  iss046(r.result, 0, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(visual(volume), volumeWord);
  EXPECT_TRUE(zone(volume, 173).empty());
  EXPECT_EQ(visual(newFace), faceWord);
  EXPECT_TRUE(zone(newFace, 173).empty());
  EXPECT_EQ(visual(curve), curveWord);
  EXPECT_TRUE(shown(curve));
  EXPECT_EQ(wb::are(first).I2AZT, 0);
  EXPECT_EQ(wb::are(twin).I2AZT, 0);
  // the face's other edges are still carried
  I4 second = first;
  ASSERT_EQ(isblva(face, loop, second, second), 0);
  EXPECT_EQ(wb::are(second).I2AZT, 1);
}

// Marking an edge marks its twin, which is then passed over: a twin whose former element
// cannot be converted fails nothing when its partner comes first.
TEST_F(AttributeCarry, TwinsAreTreatedOnce) {
  Rewritten r;
  ASSERT_NO_FATAL_FAILURE(r.build());
  const std::vector<I4> order = visitOrder(r.result);
  const I4 first = order.front(), twin = wb::are(first).I4AJUM;
  ASSERT_NE(std::find(order.begin() + 1, order.end(), twin), order.end());
  const I4 curve = synonym(wb::are(twin).IAJEL);
  wb::are(twin).IAJELO = kNoElement;
  I4 ier = 0;
  iss046(r.result, 0, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(wb::are(twin).I2AZT, 1);
  EXPECT_EQ(visual(curve), visual(synonym(wb::are(first).IAJELO)));
}

// A new edge whose former element has no synonym takes the attribute of the next edge of
// its loop that has one, is not marked, and keeps its zone 1; with no such edge in its
// loop it takes the first attribute carried onto an edge in the call, and before any was
// carried it is left as written.  The twins of the edges changed here keep their model
// edges, so that only the edge itself reaches its new curve.
TEST_F(AttributeCarry, EdgeWithoutFormerSynonym) {
  struct Case {
    const char* name;
    bool wholeLoop;   // every edge of the loop without a former synonym
    bool lastFace;    // the loop of the last face visited, else of the first
    bool pointFormer; // the former element a point (no synonym), else none (0)
  };
  const Case cases[] = {
      {"next edge gives it", false, false, false},
      {"next edge gives it, former a point", false, true, true},
      {"fallback: first carried in the call", true, true, false},
      {"no fallback yet: left as written", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rewritten r;
    ASSERT_NO_FATAL_FAILURE(r.fresh());
    const std::vector<I4> faces = facesOf(r.result);
    const I4 face = c.lastFace ? faces.back() : faces.front();
    const std::vector<I4> loop = loopEdges(wb::fac(face).I4FLPR);
    ASSERT_EQ(loop.size(), 4u);
    const std::vector<I4> changed = c.wholeLoop ? loop : std::vector<I4>{loop[1]};
    const I4 former = c.pointFormer ? num(hostmodel::point({50, 50, 50})) : 0;
    std::vector<I4> nextWord;
    for (const I4 e : changed) {
      nextWord.push_back(formerVisual(wb::are(e).I4ASUI));
      wb::are(e).IAJELO = former;
      const I4 t = wb::are(e).I4AJUM;
      wb::are(t).IAJELO = wb::are(t).IAJEL;
    }
    // the first attribute carried: the first edge met that still has its former synonym
    I4 firstCarried = 0;
    for (const I4 e : visitOrder(r.result)) {
      const AreRecord& a = wb::are(e);
      if (a.IAJELO != a.IAJEL && synonym(a.IAJELO) != 0) {
        firstCarried = visual(synonym(a.IAJELO));
        break;
      }
    }
    ASSERT_NE(firstCarried, 0);
    std::vector<I4> asWritten, zoneOne;
    for (const I4 e : changed) {
      asWritten.push_back(visual(synonym(wb::are(e).IAJEL)));
      zoneOne.push_back(I4(zone(synonym(wb::are(e).IAJEL), 1).size()));
    }
    I4 ier = 0;
    iss046(r.result, 0, ier);
    EXPECT_EQ(ier, 0);
    for (std::size_t k = 0; k < changed.size(); ++k) {
      const I4 curve = synonym(wb::are(changed[k]).IAJEL);
      const I4 expected = !c.wholeLoop ? nextWord[k] : c.lastFace ? firstCarried : asWritten[k];
      EXPECT_EQ(visual(curve), expected) << "edge " << k;
      EXPECT_EQ(shown(curve), c.wholeLoop && !c.lastFace) << "edge " << k;
      EXPECT_EQ(wb::are(changed[k]).I2AZT, 0) << "edge " << k;
      EXPECT_EQ(I4(zone(curve, 1).size()), zoneOne[k]) << "edge " << k;
    }
  }
}

// Failures end the walk with IER 27 (161 for a VOL number outside the table), traced
// "ISS046;" step + 100 x IER; what was carried before stays.
TEST_F(AttributeCarry, FailureStages) {
  enum class Spoil { FaceOld, FaceNew, EdgeNew, EdgeOld, NeighbourOld, Volume };
  struct Case {
    const char* name;
    Spoil spoil;
    I4 ier, code;
    bool firstFaceCarried;
  };
  const Case cases[] = {
      {"face's former element", Spoil::FaceOld, 27, 2701, false},
      {"face's new element", Spoil::FaceNew, 27, 2702, false},
      {"edge's new element", Spoil::EdgeNew, 27, 2703, true},
      {"edge's former element", Spoil::EdgeOld, 27, 2704, true},
      {"neighbour's former element", Spoil::NeighbourOld, 27, 2704, true},
      {"VOL number outside the table", Spoil::Volume, 161, 16100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rewritten r;
    ASSERT_NO_FATAL_FAILURE(r.fresh());
    const I4 face = facesOf(r.result).front();
    const std::vector<I4> loop = loopEdges(wb::fac(face).I4FLPR);
    const I4 newFace = ptr(wb::fac(face).IFJEL);
    I4 vol = r.result;
    switch (c.spoil) {
      case Spoil::FaceOld: wb::fac(face).IFJELO = kNoElement; break;
      case Spoil::FaceNew: wb::fac(face).IFJEL = kNoElement; break;
      case Spoil::EdgeNew: wb::are(loop[0]).IAJEL = kNoElement; break;
      case Spoil::EdgeOld: wb::are(loop[0]).IAJELO = kNoElement; break;
      case Spoil::NeighbourOld:
        wb::are(loop[0]).IAJELO = 0;
        wb::are(loop[1]).IAJELO = kNoElement;
        break;
      case Spoil::Volume: vol = wb::volTable().NBX + 1; break;
    }
    const I4 volume = r.newVolume();
    I4 ier = 0;
    iss046(vol, 0, ier);
    EXPECT_EQ(ier, c.ier);
    const hostlog::Entry* last = hostlog::last(hostlog::Kind::Trace);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->code, c.code);
    EXPECT_EQ(last->text, "ISS046;");
    EXPECT_EQ(visual(volume) == 0x00020307, c.spoil != Spoil::Volume);
    EXPECT_EQ(!zone(volume, 173).empty(), c.spoil != Spoil::Volume);
    if (c.spoil != Spoil::FaceNew) {
      EXPECT_EQ(visual(newFace) != kWritten, c.firstFaceCarried);
      EXPECT_EQ(!zone(newFace, 173).empty(), c.firstFaceCarried);
    }
    // nothing after the failure: the last face's edges are not marked
    for (const I4 e : loopEdges(wb::fac(facesOf(r.result).back()).I4FLPR)) EXPECT_EQ(wb::are(e).I2AZT, 0);
  }
}

}  // namespace
