// Ring iterators over the box: vertex rings, edges of a face and of a volume, faces of a
// volume, and the checked walk.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "workbase/boxfixture.h"

namespace {

using wbtest::Box;

// Keeps how a walk finished as well as what it delivered. If the step limit runs out, ended stays
// false and last stays -1.
struct Walk {
  std::vector<I4> members;
  bool ended = false;  // the walk answered 1 within the step limit
  I4 last = -1;        // `next` as the walk ended
};

// Runs a walk from cursor 0, passing one variable as cursor and next, until it answers 1.
template <class Step>
Walk run(Step step, int limit = 500) {
  Walk w;
  I4 cursor = 0;
  // The limit stops a ring that never closes. The box has 24 edges, so 500 steps are far more than
  // a sound walk needs.
  for (int i = 0; i < limit; ++i) {
    if (step(cursor) == 1) {
      w.ended = true;
      // The variable is both cursor and next, so this is whatever the closing step left in it: the
      // start for a vertex ring, 0 for a finished face walk, or the old cursor if next was not
      // written.
      w.last = cursor;
      return w;
    }
    w.members.push_back(cursor);
  }
  return w;
}

// Both ends are included, so range(1, 4) holds four numbers.
std::vector<I4> range(I4 first, I4 last) {
  std::vector<I4> v(static_cast<std::size_t>(last - first + 1));
  std::iota(v.begin(), v.end(), first);
  return v;
}

std::vector<I4> concat(std::initializer_list<std::vector<I4>> parts) {
  std::vector<I4> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

Walk faceEdges(I4 face, bool cuttingFirst) {
  // The routine keeps its place in this variable between steps, so it must outlive the lambda and
  // start afresh for each walk.
  I4 loop = 0;
  return run([&](I& c) { return cuttingFirst ? isblvac(face, loop, c, c) : isblva(face, loop, c, c); });
}

Walk volumeEdges(bool cuttingFirst) {
  // Domain, face and loop together are the state of the walk; the routine updates them as it moves
  // on, and the caller just hands them back.
  I4 d = 0, f = 0, l = 0;
  return run([&](I& c) { return cuttingFirst ? isblvoc(1, d, f, l, c, c) : isblvo(1, d, f, l, c, c); });
}

// A loop of `n` new edges on a face, as a closed ring or (cutting) an open chain ending in 0.
I4 addLoop(I4 face, I4 n, bool open) {
  I4 ier = 0, loop = 0;
  EXPECT_EQ(istali(5, loop, ier), 0);
  std::vector<I4> edges(static_cast<std::size_t>(n));
  // New edges are numbered after those in the table. The first added to the plain box are 25 and
  // 26, which is why the tests can name them directly.
  for (I4& e : edges) EXPECT_EQ(istnas(e, 0, ier), 0);
  for (I4 k = 0; k < n; ++k) {
    AreRecord& a = wb::are(edges[k]);
    a.I4ANF = face;
    a.I4ANL = loop;
    // With three edges 27, 28, 29 the closed ring runs 27, 28, 29, 27. The open chain has 0 after
    // 29 and, in the backward link, 0 before 27.
    a.I4ASUI = k + 1 < n ? edges[k + 1] : open ? 0 : edges[0];
    a.I4APRC = k > 0 ? edges[k - 1] : open ? 0 : edges[n - 1];
  }
  // The loop knows its face, but the face doesn't yet know the loop. The caller links it through
  // I4FCOU as a cutting loop or through I4LSUI as a further ordinary one.
  wb::loo(loop) = LooRecord{face, 0, edges[0], 1, 0};
  return loop;
}

// Splits the box's domain into D1 (faces 1-2), D2 (no face) and D3 (faces 3-6).
void splitDomains() {
  // The chain becomes D1, D2, D3, end. Cutting the link after face 2 closes D1's face list, and
  // faces 3 to 6 keep their links and just change domain.
  wb::domTable().NBX = 3;
  wb::dom(1) = DomRecord{1, 1, 2, 2, 0};
  wb::dom(2) = DomRecord{1, 0, 3, 2, 0};
  wb::dom(3) = DomRecord{1, 3, 0, 2, 0};
  wb::fac(2).I4FSUI = 0;
  for (I4 f = 3; f <= 6; ++f) wb::fac(f).I4FDOM = 3;
}

// The start itself is never among the members: it comes back as next together with the answer 1,
// which is how a caller knows that the ring has closed.
TEST_F(Box, VertexRingDeliversTheOtherMembersThenEndsOnTheStart) {
  wb::pnt(1).I4PEQU = 2;
  wb::pnt(2).I4PEQU = 3;
  wb::pnt(3).I4PEQU = 1;
  Walk w = run([](I& c) { return isblpt(1, c, c); });
  EXPECT_EQ(w.members, (std::vector<I4>{2, 3}));
  EXPECT_TRUE(w.ended);
  EXPECT_EQ(w.last, 1);

  // A corner of the box: six vertices.
  const I4 start = 10;
  w = run([&](I& c) { return isblpt(start, c, c); });
  // Six vertices meet in this corner, so five others are delivered before the walk returns to the
  // start.
  EXPECT_EQ(w.members.size(), 5u);
  EXPECT_EQ(w.last, start);

  wb::pnt(4).I4PEQU = 4;
  w = run([](I& c) { return isblpt(4, c, c); });
  EXPECT_TRUE(w.members.empty());
  EXPECT_EQ(w.last, 4) << "a vertex alone answers itself at once";

  // A link of 0 ends the walk as well, so a vertex that was never put in a ring can't send it on
  // to record 0.
  wb::pnt(5).I4PEQU = 0;
  w = run([](I& c) { return isblpt(5, c, c); });
  EXPECT_TRUE(w.ended) << "a vertex outside any ring ends the walk";
  EXPECT_TRUE(w.members.empty());
}

TEST_F(Box, FaceEdgesInRingOrder) {
  for (I4 f = 1; f <= wbtest::kFaces; ++f) {
    Walk w = faceEdges(f, false);
    // The box gives each face four consecutive edges: face 1 has 1 to 4, face 2 has 5 to 8 and
    // face 6 has 21 to 24.
    EXPECT_EQ(w.members, range(4 * f - 3, 4 * f)) << "face " << f;
    EXPECT_EQ(w.last, 0);
  }
}

// The cutting loop hangs on the face itself through I4FCOU and isn't part of the chain of ordinary
// loops, so isblva never meets it while isblvac starts with it.
TEST_F(Box, CuttingEdgeLoopIsWalkedFirstByIsblvacOnly) {
  const I4 cutting = addLoop(1, 2, true);
  wb::fac(1).I4FCOU = cutting;
  const I4 hole = addLoop(1, 3, false);
  wb::loo(1).I4LSUI = hole;
  EXPECT_EQ(faceEdges(1, true).members, concat({{25, 26}, range(1, 4), {27, 28, 29}}));
  EXPECT_EQ(faceEdges(1, false).members, concat({range(1, 4), {27, 28, 29}}));
  // A cutting-edge loop without edges is passed over.
  wb::loo(cutting).I4LAPR = 0;
  EXPECT_EQ(faceEdges(1, true).members, concat({range(1, 4), {27, 28, 29}}));
}

TEST_F(Box, FaceWalkEndsARingOnAZeroLinkAndStopsOnABrokenOne) {
  const I4 hole = addLoop(1, 2, false);
  wb::loo(1).I4LSUI = hole;
  // Edges 3 and 4 are lost to the walk because the ring now ends after 2, but the hole is still
  // reached through the loop chain.
  wb::are(2).I4ASUI = 0;
  Walk w = faceEdges(1, false);
  EXPECT_TRUE(w.ended);
  EXPECT_EQ(w.members, (std::vector<I4>{1, 2, 25, 26})) << "the walk goes on with the next loop";

  // A negative link, unlike 0, is an error: the walk stops without trying the next loop, and edges
  // 25 and 26 are not delivered.
  wb::are(2).I4ASUI = -1;
  w = faceEdges(1, false);
  EXPECT_EQ(w.members, (std::vector<I4>{1, 2}));
  EXPECT_EQ(w.last, 2) << "next unchanged";
  EXPECT_EQ(wbtest::lastTraceCode(), -1);
  EXPECT_EQ(wbtest::lastTraceText(), "ISBLVA, INVALID LOOP");
}

TEST_F(Box, FacesOfAVolumeSkipDomainsWithoutFaces) {
  I4 domain = 0;
  // The domain variable is shared by the runs and still holds the last one's value, so a cursor of
  // 0 has to be enough to restart from the first domain.
  auto faces = [&] { return run([&](I& c) { return isblvf(1, domain, c, c); }); };
  EXPECT_EQ(faces().members, range(1, 6));
  splitDomains();
  Walk w = faces();
  EXPECT_EQ(w.members, range(1, 6));
  // The domain follows the face delivered last; D2 has no face and was passed without a trace.
  EXPECT_EQ(domain, 3);
  EXPECT_EQ(hostlog::count(hostlog::Kind::Trace), 0u);

  // A next domain of -1 ends the walk after D1's faces 1 and 2, and this time leaves a trace.
  wb::dom(1).I4DSUI = -1;
  w = faces();
  EXPECT_EQ(w.members, range(1, 2));
  EXPECT_EQ(wbtest::lastTraceCode(), 1);
  EXPECT_EQ(wbtest::lastTraceText(), "ISBLVF_ATTENTION_DOMAINE_POURRI;");
}

TEST_F(Box, WalksOverAVolumeEndAtOnceWithoutFirstDomainOrFace) {
  struct Case {
    const char* text;
    void (*spoil)();
  };
  const Case cases[] = {{"I4VPR=0;", [] { wb::vol(1).I4VPR = 0; }},
                        {"I4DFPR=0;", [] { wb::dom(1).I4DFPR = 0; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both records are saved and put back at the end of the pass, because the cases share one box.
    const VolRecord v = wb::vol(1);
    const DomRecord d = wb::dom(1);
    c.spoil();
    I4 dom = 0, face = 0, loop = 0, next = 5, ier = 0;
    hostlog::clear();
    EXPECT_EQ(isblvf(1, dom, 0, next), 1);
    EXPECT_EQ(next, 0);
    // Set to 5 again so that the 0 expected below must have been written by isblvo.
    next = 5;
    EXPECT_EQ(isblvo(1, dom, face, loop, 0, next), 1);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(isblvk(91, 1, dom, face, loop, 0, next, ier), 1);
    // Even in the fully checked mode a missing first domain or face is a normal end, not a bad
    // record number, so IER stays 0.
    EXPECT_EQ(ier, 0);
    // One trace from each of the three routines, all with the same text.
    EXPECT_EQ(hostlog::count(hostlog::Kind::Trace, c.text), 3u);
    EXPECT_EQ(wbtest::lastTraceCode(), -1);
    wb::vol(1) = v;
    wb::dom(1) = d;
  }
}

TEST_F(Box, EdgesOfAVolumeDomainByDomainFaceByFace) {
  EXPECT_EQ(volumeEdges(false).members, range(1, 24));
  // The domain chain still visits the faces in the order 1 to 6, so splitting changes how the walk
  // gets there but not what it delivers.
  splitDomains();
  EXPECT_EQ(volumeEdges(false).members, range(1, 24));
  EXPECT_EQ(volumeEdges(true).members, range(1, 24));
}

TEST_F(Box, IsblvocWalksCuttingLoopsFirstExceptOnALaterDomainsFirstFace) {
  splitDomains();
  for (I4 f : {1, 2, 3}) wb::fac(f).I4FCOU = addLoop(f, 2, true);
  // Cutting edges: 25-26 on face 1 (start), 27-28 on face 2 (next face), 29-30 on face 3
  // (first face of D3, entered at its first ordinary loop).
  Walk w = volumeEdges(true);
  EXPECT_TRUE(w.ended);
  // Edges 29 and 30 are missing: face 3 opens a later domain and is entered at its ordinary loop,
  // so its cutting loop is never walked.
  EXPECT_EQ(w.members, concat({{25, 26}, range(1, 4), {27, 28}, range(5, 24)}));
  EXPECT_EQ(volumeEdges(false).members, range(1, 24));
  // A cutting-edge loop without edges: the face starts at its first loop.
  wb::loo(wb::fac(1).I4FCOU).I4LAPR = 0;
  EXPECT_EQ(volumeEdges(true).members, concat({range(1, 4), {27, 28}, range(5, 24)}));
}

TEST_F(Box, VolumeWalkEndsARingOnAZeroLinkInBothModes) {
  // Edge 3 now ends its ring, so edge 4 is skipped and the walk goes on with face 2 at edge 5.
  wb::are(3).I4ASUI = 0;
  for (bool cutting : {false, true}) {
    Walk w = volumeEdges(cutting);
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(w.members, concat({range(1, 3), range(5, 24)}));
  }
}

TEST_F(Box, CheckedWalkOnASoundBoxMatchesThePlainWalks) {
  for (I4 mode : {0, 1, 10, 11, 90, 91}) {
    SCOPED_TRACE(mode);
    I4 d = 0, f = 0, l = 0, ier = -1;
    Walk w = run([&](I& c) { return isblvk(mode, 1, d, f, l, c, c, ier); });
    EXPECT_EQ(w.members, range(1, 24));
    EXPECT_EQ(ier, 0);
  }
}

// The mode is read by its last two digits: 9 in the tens checks everything, 1 the inputs,
// 1 in the units walks the cutting-edge loops first; higher digits and the sign's other
// modes walk as the mode they end in.
TEST_F(Box, TheCheckedWalkReadsItsModeByItsLastTwoDigits) {
  splitDomains();
  for (I4 f : {1, 2, 3}) wb::fac(f).I4FCOU = addLoop(f, 2, true);
  auto walk = [](I4 mode) {
    I4 d = 0, f = 0, l = 0, ier = -1;
    Walk w = run([&](I& c) { return isblvk(mode, 1, d, f, l, c, c, ier); });
    EXPECT_EQ(ier, 0) << mode;
    return w.members;
  };
  const std::vector<I4> plain = volumeEdges(false).members, cuttingFirst = volumeEdges(true).members;
  // If both orders were equal, the comparisons below would hold for any reading of the mode and
  // prove nothing.
  ASSERT_NE(plain, cuttingFirst);
  struct Case {
    I4 mode;
    bool cutting;
  };
  // Mode 9091 reads as 91 and walks the cutting loops first; 92 has 2 in its units and walks
  // plainly. A negative mode keeps its sign in the remainder, -91 giving -1, so it isn't taken for
  // a 1.
  const Case cases[] = {{90, false}, {91, true},  {190, false}, {191, true}, {9091, true}, {990, false},
                        {10, false}, {11, true},  {111, true},  {0, false},  {1, true},   {92, false},
                        {-90, false}, {-91, false}, {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(walk(c.mode), c.cutting ? cuttingFirst : plain) << c.mode;

  // A next edge beyond the table fails the walks of a tens digit 9 and ends the others.
  wb::are(2).I4ASUI = 31;
  // The box has 24 edges and the three cutting loops add 6, so 31 is the first number beyond the
  // table.
  for (const Case& c : {Case{90, false}, Case{190, false}, Case{91, true}, Case{9091, true}, Case{10, false},
                        Case{0, false}, Case{-90, false}}) {
    SCOPED_TRACE(c.mode);
    I4 d = 0, f = 0, l = 0, ier = 0;
    Walk w = run([&](I& cur) { return isblvk(c.mode, 1, d, f, l, cur, cur, ier); });
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(w.members, c.cutting ? (std::vector<I4>{25, 26, 1, 2}) : (std::vector<I4>{1, 2}));
    // Integer division drops the remainder toward zero: 9091 gives 909 and then 9, while -90 gives
    // -9 and so counts as unchecked.
    const bool checked = (c.mode / 10) % 10 == 9;
    EXPECT_EQ(ier, checked ? 161 : 0);
    if (checked) {
      EXPECT_EQ(wbtest::lastTraceCode(), 16126);
    }
  }
}

// Each check of the walk: a value out of range stops the walk with IER 161 and result 1.
TEST_F(Box, CheckedWalkStopsOnEachBadRecordNumber) {
  struct Case {
    const char* name;
    I4 mode;
    void (*spoil)();
    I4 code;
    // The number of edges that come out before the bad value is reached. It pins down the step at
    // which the check takes place.
    std::size_t delivered;
  };
  // The plain box has 1 volume, 1 domain, 6 faces, 6 loops and 24 edges. The spoiled numbers are
  // negative or beyond these counts, including the records a case adds itself.
  const Case cases[] = {
      {"first domain", 90, [] { wb::vol(1).I4VPR = 2; }, 16106, 0},
      {"first face", 90, [] { wb::dom(1).I4DFPR = 7; }, 16107, 0},
      {"cutting-edge loop at the start", 91, [] { wb::fac(1).I4FCOU = 9; }, 16108, 0},
      {"first loop after an empty cutting loop", 91,
       [] {
         // Loop 2 exists, so the cutting loop passes its own check; being empty, it sends the walk
         // on to the first ordinary loop, where 8 fails.
         wb::fac(1).I4FCOU = 2;
         wb::loo(2).I4LAPR = 0;
         wb::fac(1).I4FLPR = 8;
       },
       16109, 0},
      {"first ordinary loop", 90, [] { wb::fac(1).I4FLPR = 9; }, 16110, 0},
      {"first edge", 90, [] { wb::loo(1).I4LAPR = 30; }, 16111, 0},
      {"cutting loop of the current face", 91,
       [] {
         // Faces 1 and 2 deliver 8 edges and the first edge of face 3 is the ninth. The step after
         // that looks up the cutting loop of the face it is on and fails there.
         splitDomains();
         wb::fac(3).I4FCOU = -3;  // face 3 is entered without looking at it
       },
       16112, 9},
      {"ordinary loop after the cutting loop", 91,
       [] {
         // The added loop is number 7, so 9 is still out of range. Both cutting edges are
         // delivered before the walk turns to the ordinary loop.
         wb::fac(1).I4FCOU = addLoop(1, 2, true);
         wb::fac(1).I4FLPR = 9;
       },
       16113, 2},
      {"next loop", 90, [] { wb::loo(1).I4LSUI = 9; }, 16114, 4},
      {"next face", 90, [] { wb::fac(1).I4FSUI = 8; }, 16115, 4},
      {"next domain", 90, [] { wb::dom(1).I4DSUI = 4; }, 16116, 24},
      {"first face of the next domain", 90,
       [] {
         // D1 delivers its 8 edges first. The bad face is met while moving to D2, which would
         // otherwise be skipped for having none.
         splitDomains();
         wb::dom(2).I4DFPR = 9;
       },
       16117, 8},
      {"first loop of a later domain's first face", 90,
       [] {
         splitDomains();
         wb::fac(3).I4FLPR = 9;
       },
       16118, 8},
      {"first edge of a later domain's first face", 90,
       [] {
         splitDomains();
         wb::loo(3).I4LAPR = 40;
       },
       16119, 8},
      {"cutting loop of the next face", 91, [] { wb::fac(2).I4FCOU = -3; }, 16120, 4},
      {"next face's first loop after an empty cutting loop", 91,
       [] {
         wb::fac(2).I4FCOU = addLoop(2, 2, true);
         wb::loo(wb::fac(2).I4FCOU).I4LAPR = 0;
         wb::fac(2).I4FLPR = 9;
       },
       16122, 4},
      {"next face's first ordinary loop", 90, [] { wb::fac(2).I4FLPR = 9; }, 16123, 4},
      {"first edge of the next face", 90, [] { wb::loo(2).I4LAPR = -4; }, 16124, 4},
      {"first edge of the next loop", 90,
       [] {
         // The hole is loop 7, a valid number, so the check of the next loop passes and its first
         // edge 40 is what fails, after the 4 edges of the outer loop.
         const I4 hole = addLoop(1, 2, false);
         wb::loo(1).I4LSUI = hole;
         wb::loo(hole).I4LAPR = 40;
       },
       16125, 4},
      {"next edge of the ring", 90, [] { wb::are(2).I4ASUI = 31; }, 16126, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages the records for good, so the box is laid anew on a freshly reset host.
    wbtest::closeAll();
    host::reset();
    istini();
    wbtest::layBox();
    c.spoil();
    I4 d = 0, f = 0, l = 0, ier = 0;
    Walk w = run([&](I& cur) { return isblvk(c.mode, 1, d, f, l, cur, cur, ier); });
    EXPECT_TRUE(w.ended) << "a failed check ends the walk";
    EXPECT_EQ(w.members.size(), c.delivered);
    // A failed check sets next to 0, whereas isblva leaves it unchanged on a broken link. The
    // caller therefore has to look at IER to tell failure from a normal end.
    EXPECT_EQ(w.last, 0);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
    EXPECT_EQ(wbtest::lastTraceText(), "ISBLVK  ");
  }
}

TEST_F(Box, CheckedWalkChecksItsInputsWhenTheCursorIsSet) {
  struct Case {
    I4 mode, volume, domain, face, loop, cursor, code;
  };
  // Each row has one input out of range: face 7 of 6, edge 25 of 24, a domain or loop of 0. The
  // last row starts with cursor 0, where the volume is still checked.
  const Case cases[] = {
      {91, 2, 1, 1, 1, 1, 16101},  {91, 1, 1, 7, 1, 1, 16103}, {10, 1, 0, 1, 1, 1, 16102},
      {10, 1, 1, 1, 0, 1, 16104},  {11, 1, 1, 1, 1, 25, 16105}, {90, 0, 0, 0, 0, 0, 16101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    I4 d = c.domain, f = c.face, l = c.loop, next = c.cursor, ier = 0;
    EXPECT_EQ(isblvk(c.mode, c.volume, d, f, l, next, next, ier), 1);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(ier, 161);
    EXPECT_EQ(wbtest::lastTraceCode(), c.code);
  }
  // Without checks (tens digit neither 1 nor 9) the same bad face is not looked at.
  I4 d = 1, f = 1, l = 1, next = 1, ier = 0;
  EXPECT_EQ(isblvk(1, 1, d, f, l, next, next, ier), 0);
  EXPECT_EQ(ier, 0);
}

}  // namespace
