// A program that loads the topology library and its host, takes and releases work tables in
// the host's memory and prints what happened.  It grows with the library.

#include <cstdio>

#include "host/host.h"
#include "host/hostlog.h"
#include "host/hosttest.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"

int main() {
  host::init();
  rt::writeFree(6, {" HOST MEMORY AT", static_cast<I8>(host::regionStart()), "BYTES", static_cast<I8>(host::regionBytes())});
  rt::write(6, "1X,'DISTANCE TOLERANCE TOL(1) = ',R14.6", {blk::TOL(1)});

  // A table of 100 doubles relative to data, and one of 8-byte words relative to topolo.
  I4 handleA = 0, posA = 0, handleB = 0, posB = 0;
  if (altes(blk::data().base, 3, 100, posA, handleA) != 0 || altes(blk::topolo(), 3, 10, posB, handleB) != 0) {
    std::fprintf(stderr, "work tables refused\n");
    return 1;
  }
  for (int j = 1; j <= 100; ++j) blk::tableItem<R8>(blk::data().base, posA, j) = j * 0.5;
  rt::write(6, "1X,'TABLE A: HANDLE ',I6,' POSITION IN DATA ',I12", {handleA, posA});
  rt::write(6, "1X,'TABLE B: HANDLE ',I6,' POSITION FROM TOPOLO ',I12", {handleB, posB});

  // Growing A keeps its contents, wherever it lands.
  if (altes(blk::data().base, 3, 100000, posA, handleA) != 0) return 1;
  rt::write(6, "1X,'TABLE A GROWN: POSITION ',I12,' ITEM 100 = ',F8.2", {posA, blk::tableItem<R8>(blk::data().base, posA, 100)});
  rt::write(6, "1X,'LIVE TABLES: ',I4", {static_cast<I4>(hosttest::liveTableCount())});

  detes(handleA);
  detes(handleB);
  rt::write(6, "1X,'LIVE TABLES AFTER RELEASE: ',I4", {static_cast<I4>(hosttest::liveTableCount())});

  // A failure trace as a routine writes it.
  trace::failure(trace::stageThousand(2, 36), "EXEMPL; ");
  for (const auto& e : hostlog::entries())
    rt::write(6, "1X,A8,1X,A12,' CODE ',I8,1X,'''',A,''''", {hostlog::kindName(e.kind), e.routine, e.code, e.text});
  rt::flush(6);
  return 0;
}
