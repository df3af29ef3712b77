// Debug record prints: counts, one edge, one face with its edges, one intersection piece.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/records.h"
#include "workbase/diagfixture.h"

namespace {

using diagtest::len;
using diagtest::listing;
using wbtest::Box;
using Lines = std::vector<std::string>;

// Fills the text up to 40 characters. It must not be longer: the difference is unsigned and would
// wrap to a size the string cannot have.
std::string caption(std::string_view head, std::string_view text) {
  return std::string(head) + std::string(text) + std::string(40 - text.size(), ' ');
}

// The numbers agree with each other: six faces with four edges each make 24, and two vertices for
// each edge make 48. The intersection lists are empty in a fresh box.
TEST_F(Box, CountsOfTablesAndLists) {
  EXPECT_EQ(listing([] { cbkdtop("CAP;X", 5); }),
            (Lines{caption(" DUMP GENERALITES TOPOLO  ", "CAP"),
                   " NBXFON= 6 NBXARE= 24 NBXPNT= 48 NBXFAC= 6 NBXLOO= 6 NBXDOM= 1 NBXVOL= 1",
                   caption(" DUMP GENERALITES MACGEO  ", "KI VA AVEC"), " NBXBLO= 0 NBXEXT= 0 NBXVUV= 0 NBXZBL= 0 NBXXYZ= 0"}));
}

TEST_F(Box, OneEdgeAndItsCheckWithoutBanner) {
  // Edge -5 is edge 5: face 2 from corner 4 to corner 5, twin 11 on face 3.
  EXPECT_EQ(listing([] { cbkcbk(-5, "EDGE5", 5); }),
            (Lines{caption(" =========", "EDGE5"),
                   " -- ARETE=     5 IAZM=     0 AJUM=    11 APRC=     8 ASUI=     6 FACE=     2 LOOP=     2"
                   " LCOF=     0 I2FZ=     0",
                   " ....... IAJEL =      305 IAJELO=      305 IFJEL =      202 IFJELO=      202",
                   " ....... I4AS1=     2 I4APPR=     0 ISOM1=     9 ISOM2=    10 IEXT1=    -1 IEXT2=    -2 ISENS=   1",
                   " ARETE     5 : I4AZM   = 0"}));
}

// The face and the vertices have replacement values of their own. A face number outside its table
// gives -999, vertex 0 gives -10 and -20, and a vertex number outside the table gives -111 and
// -222, so the print tells what was wrong.
TEST_F(Box, EdgeWithoutFaceOrVertices) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::string faceWords, vertexWords;
  };
  // The bad numbers lie just past the tables: face 7 of 6 and vertex 49 of 48, with -3 as a case
  // below them.
  const std::vector<Case> cases = {
      {"no face", [] { wb::are(5).I4ANF = 0; }, "IFJEL =     -999 IFJELO=     -999", "IEXT1=    -1 IEXT2=    -2"},
      {"face beyond FAC", [] { wb::are(5).I4ANF = 7; }, "IFJEL =     -999 IFJELO=     -999",
       "IEXT1=    -1 IEXT2=    -2"},
      {"no vertices",
       [] {
         wb::are(5).I4AEX1 = 0;
         wb::are(5).I4AEX2 = 0;
       },
       "IFJEL =      202 IFJELO=      202", "IEXT1=   -10 IEXT2=   -20"},
      {"vertices beyond PNT",
       [] {
         wb::are(5).I4AEX1 = 49;
         wb::are(5).I4AEX2 = -3;
       },
       "IFJEL =      202 IFJELO=      202", "IEXT1=  -111 IEXT2=  -222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds the box anew, so the damage of one case does not reach the next.
    diagtest::reopenBox(false);
    c.damage();
    const Lines out = listing([] { cbkcbk(5, "E", 1); });
    ASSERT_GE(out.size(), 4u);
    EXPECT_NE(out[2].find(c.faceWords), std::string::npos) << out[2];
    EXPECT_NE(out[3].find(c.vertexWords), std::string::npos) << out[3];
    // The two words that come from the face are printed as 0 when there is no face to read.
    if (c.faceWords.find("-999") != std::string::npos) {
      EXPECT_NE(out[1].find(" LCOF=     0 I2FZ=     0"), std::string::npos);
    }
  }
}

// 25 and 7 are the first numbers past the 24 edges and 6 faces. The smallest I4 has no positive
// counterpart, so a routine that takes the sign off first must still refuse it.
TEST_F(Box, EdgeOrFaceOutsideItsTablePrintsNothing) {
  for (I4 n : {0, 25, std::numeric_limits<I4>::min()}) EXPECT_TRUE(listing([&] { cbkcbk(n, "E", 1); }).empty());
  for (I4 n : {0, 7, -7, std::numeric_limits<I4>::min()}) EXPECT_TRUE(listing([&] { cbkjuz(n, "F", 1); }).empty());
}

// The walk starts at the first edge of the loop and follows the links until it comes back, here
// over edges 1 to 4, each with its twin.
TEST_F(Box, OneFaceWithTheEdgesOfItsLoops) {
  EXPECT_EQ(listing([] { cbkjuz(-1, "FACE1;", 6); }),
            (Lines{caption(" =========", "FACE1"),
                   " -- FACE=     1 FDOM=     1 FSUI=     2 FLPR=     1 FCOU=     0 4FZT=     0 2FZT=     0 2FOR=     1",
                   " ....... IFJEL =      201 IFJELO=      201 LAPR  =     1 AS1   =     1 JELFON=      101",
                   " BALAYAGE DES ARETES DE LA FACE: 1", " --> LOOP= 1  ARETE= 1 ARJUM= 20",
                   " --> LOOP= 1  ARETE= 2 ARJUM= 16", " --> LOOP= 1  ARETE= 3 ARJUM= 21",
                   " --> LOOP= 1  ARETE= 4 ARJUM= 9"}));
}

TEST_F(Box, FaceWalkOverDamagedLinksEnds) {
  // A loop outside LOO: no walk, the face check reports it.
  wb::fac(1).I4FLPR = 99;
  // With no loop to read, its words are printed as 0 and the list of edges stays empty; the last
  // line comes from the check of the face.
  EXPECT_EQ(listing([] { cbkjuz(1, "F", 1); }),
            (Lines{caption(" =========", "F"),
                   " -- FACE=     1 FDOM=     1 FSUI=     2 FLPR=    99 FCOU=     0 4FZT=     0 2FZT=     0 2FOR=     1",
                   " ....... IFJEL =      201 IFJELO=      201 LAPR  =     0 AS1   =     0 JELFON=        0",
                   " BALAYAGE DES ARETES DE LA FACE: 1", " FACE     1 : CONTIENT LA LOOP    99 EFFACEE"}));
  // A ring that never returns to its first edge.
  wb::fac(1).I4FLPR = 1;
  // The walk now goes 1, 2, 3, 2, 3 and so on without meeting edge 1 again, so only a limit on the
  // steps can end it.
  wb::are(3).I4ASUI = 2;
  const Lines out = listing([] { cbkjuz(1, "F", 1); });
  // Room for the four lines in front, one line for each edge of the box and one line from the
  // check.
  EXPECT_LE(out.size(), 4u + wbtest::kEdges + 1);
  // An edge link beyond ARE ends the walk at that edge.
  wb::are(3).I4ASUI = 999;
  // The number outside the table is still printed, with twin 0, because there is no record to take
  // a twin or a next edge from.
  EXPECT_EQ(listing([] { cbkjuz(1, "F", 1); }).back(), " --> LOOP= 1  ARETE= 999 ARJUM= 0");
}

// A kind-1 piece whose curve data begins with the given arc count.
I4 pieceWithArcs(I4 arcs, I4& position) {
  I4 handle = 0, block = 0, piece = 0, ier = 0;
  EXPECT_EQ(altes(blk::data().base, 3, 1, position, handle), 0);
  rec::store(blk::dataWord(position), rec::CurveHead{static_cast<I2>(arcs), 11, 0, 0});
  EXPECT_EQ(isgwrb(1, 0, block, ier), 0);
  EXPECT_EQ(isgwrz(block, 1, 77, position, handle, piece, ier), 0);
  return piece;
}

// Tests both sides of the upper limit: 1000 arcs pass without a remark and 1001 are reported. Zero
// arcs have a warning of their own.
TEST_F(Box, IntersectionPieceAndItsArcCount) {
  struct Case {
    I4 arcs;
    std::string warning;
  };
  for (const Case& c : {Case{1001, " CA CRAINT .. TO MANY ARCS"}, Case{1000, ""}, Case{0, " CA CRAINT .. ZERO ARCS"},
                        Case{3, ""}}) {
    SCOPED_TRACE(c.arcs);
    I4 position = 0;
    const I4 piece = pieceWithArcs(c.arcs, position);
    // Block number and curve handle are taken from the record, because every case adds another
    // block and table to the lists.
    const ZblRecord& z = wb::zbl(piece);
    Lines expected{caption(" ---------", "PIECE"),
                   rt::format("' -- SSBLOC=',I10,' I2ZTYP=',I5,' I4ZSUI=',I10,' I4ZBLO=',I10,' IZTYP=',I10,' IZFON=',I10",
                              {piece, 1, 0, z.I4ZBLO, 1, 77}),
                   " .... IZIADM= " + std::to_string(position) + "  IZIR= " + std::to_string(z.IZIR),
                   " .... SSBLOC ARETE: NBARC = " + std::to_string(c.arcs)};
    // The warning is an additional last line; the count above it is printed either way.
    if (!c.warning.empty()) expected.push_back(c.warning);
    EXPECT_EQ(listing([&] { cbkrha(piece, "PIECE", 5); }), expected);
  }
  EXPECT_TRUE(listing([] { cbkrha(0, "P", 1); }).empty());
  EXPECT_TRUE(listing([] { cbkrha(99, "P", 1); }).empty());
}

// The position is spoilt only after the piece was built. The print must stop after the line that
// shows it, without the arc count, since that would have to be read from the bad place.
TEST_F(Box, CurveDataOutsideTheHostMemoryIsNotRead) {
  I4 position = 0;
  const I4 piece = pieceWithArcs(5, position);
  wb::zbl(piece).IZIADM = std::numeric_limits<I4>::max();
  const Lines out = listing([&] { cbkrha(piece, "P", 1); });
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2], " .... IZIADM= " + std::to_string(std::numeric_limits<I4>::max()) + "  IZIR= " +
                        std::to_string(wb::zbl(piece).IZIR));
}

}  // namespace
