// A program that loads the topology library and its host, builds a box and a cylinder in
// the host's element database, and prints what the database holds for them: each volume's
// faces, each face's loops and edges with their supports and zones.  It grows with the
// library: a Boolean of the two solids will take the place of the listing.

#include <cstdio>
#include <vector>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"

namespace {

I4 numberOf(I4 pointer) {
  I4 number = 0, ier = 0;
  giurec(pointer, number, ier);
  return number;
}

std::vector<I4> partsOf(I4 pointer) {
  I4 n = 0;
  lectp0(pointer, n);
  std::vector<I4> parts(static_cast<std::size_t>(n));
  if (n > 0) lectp1(pointer, n, parts.data());
  return parts;
}

void listZones(I4 pointer, std::initializer_list<I4> zones) {
  for (I4 z : zones) {
    I4 address = 0, length = 0;
    if (adres1(pointer, z, address, length) == 0)
      rt::write(6, "12X,'ZONE ',I3,': ADDRESS ',I9,' (DATA WORD ',I10,'), ',I4,' WORDS'",
                {z, address, blk::elementRecordBase() + address, length});
  }
}

void listSolid(const char* name, I4 volume) {
  rt::writeFree(6, {" ----", name, "----"});
  I4 type = 0, subtype = 0;
  lectyp(volume, type, subtype);
  const auto faces = partsOf(volume);
  rt::write(6, "1X,'VOLUME ',I6,'  TYPE ',I4,'  FACES ',I4", {numberOf(volume), type, static_cast<I4>(faces.size())});
  listZones(volume, {2});
  for (I4 face : faces) {
    I4 address = 0, length = 0;
    adres1(face, 2, address, length);
    const I4 loops = rec::FaceLoopTable::loops(blk::zoneStart(address));
    const auto edges = partsOf(face);
    I4 support = 0, supportType = 0;
    recfon(face, support, supportType);
    rt::write(6, "3X,'FACE ',I6,'  LOOPS ',I2,'  EDGES ',I3,'  SUPPORT ',I6,' OF TYPE ',I2",
              {numberOf(face), loops, static_cast<I4>(edges.size()), numberOf(support), supportType});
    for (I4 edge : edges) {
      I4 twin = 0, cursor = 0;
      // The other side of a model edge: the next edge on the same 124 ring.
      for (int guard = 0; guard < 8 && lecchn(124, edge, cursor, twin) == 0; ++guard) {
        I4 t = 0, s = 0;
        lectyp(twin, t, s);
        if (t == 249) break;
        cursor = twin;
        twin = 0;
      }
      rt::write(6, "6X,'EDGE ',I6,'  TWIN ',I6", {numberOf(edge), numberOf(twin)});
      listZones(edge, {2, 3});
    }
  }
}

}  // namespace

int main() {
  host::init();
  rt::write(6, "1X,'HOST MEMORY: ',I12,' BYTES; DISTANCE TOLERANCE TOL(1) = ',R14.6",
            {static_cast<I8>(host::regionBytes()), blk::TOL(1)});

  const auto box = hostmodel::box({0, 0, 0}, {2, 1, 1});
  const auto cylinder = hostmodel::cylinder({0.5, 0.5, -1}, {0.5, 0.5, 2}, 0.25);
  listSolid("BOX", box.volume);
  listSolid("CYLINDER", cylinder.volume);

  rt::write(6, "1X,'LIVE ELEMENTS: ',I6,'  LIVE ZONES: ',I6",
            {static_cast<I4>(hosttest::liveCount()), static_cast<I4>(hosttest::liveZoneCount())});
  for (const auto& e : hostlog::entries())
    if (e.kind == hostlog::Kind::Trace || e.kind == hostlog::Kind::Warning)
      rt::write(6, "1X,A8,1X,A12,' CODE ',I8,1X,'''',A,''''", {hostlog::kindName(e.kind), e.routine, e.code, e.text});
  rt::flush(6);
  return 0;
}
