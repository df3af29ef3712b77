// Test hooks of the stand-in host: the ledger of live tables, the allocation injector,
// settable answers and areas inside the host memory.  Facilities of the stand-in, not of
// the library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace hosttest {

// ---- allocation injector ----
// The n-th next allocation request (altes, altes8, envget, yutini, yutmnc, zone writes;
// counted from 1) is refused; 0 disarms.  Each request counts, whether new or a resize.
void refuseAllocation(I4 n);
// Requests counted since the last reset or refuseAllocation call.
I4 allocationRequests();
// True once the armed refusal has been given.
bool refusalGiven();
// Moving mode: every growth of a table moves it, and the place it left is filled with
// 0xFF and, under AddressSanitizer, poisoned and kept from reuse for a while, so that a
// reference held into a table across its growth is caught.  Kept across host::reset.
void setGrowthMoves(bool on);
bool growthMoves();
// Freed space (released tables, zones and areas, and the part a shrink gives up) is filled
// with 0xFF, so that a read of it after its release shows; on by default in sanitizer and
// debug builds, off in optimised ones, turned on by the tests.  Moving mode fills whatever
// this says.  Kept across host::reset.
void setFreedFill(bool on);
bool freedFill();

// ---- ledger of live work tables (altes / altes8) ----
struct LiveTable {
  I4 handle;
  std::uintptr_t address;  // first byte of the table
  std::size_t bytes;
};
std::vector<LiveTable> liveTables();
std::size_t liveTableCount();
std::size_t liveUtilityTableCount();
std::size_t liveStackCount();

// ---- memory ----
// A zeroed area of n items of T inside the host memory, for reference areas and caller
// arrays; freed by host::reset.
void* rawArea(std::size_t bytes, std::size_t align);
template <class T>
T* area(std::size_t n) {
  return static_cast<T*>(rawArea(n * sizeof(T), alignof(T) < 8 ? 8 : alignof(T)));
}
// Guard words of the host memory: the handles of damaged blocks (empty when intact).
std::vector<I4> checkMemory();

// ---- settable answers ----
void setTol(I4 k, R8 value);
void setExtvs(I4 value);
void setGiufinReports(bool reports);
void setOperatorLimit(I4 limit);
void setEnsorFlag(bool on);
I4 operatorCalls();
// Intersections of two supports computed by the host since the last reset (every call of
// wxplpl, wxplsrd, wxbouc, xrplca, ysxjj1, tosrsr).
I4 supportSections();
// IER of tcrcot (0 at reset; 111 is the special answer of the family transformation) and
// the finding and IER of fr2vcx (0, 0 at reset).
void setTcrcotIer(I4 ier);
void setFr2vcx(I4 finding, I4 ier);
// IER of sobr14, the edge merge's callback (0 at reset; non-zero stops the merge).
void setSobr14Ier(I4 ier);
// The face output switch that tofaof and tofaon save and set (on at reset).
bool faceOutput();

// ---- inspection ----
std::vector<std::int64_t> stackItems(I4 handle);
struct Frame {
  std::string request;  // gmacer bytes 0-7 at the close (or at giufin)
  I4 mode = -1;         // giuclo mode
  bool failed = false;  // giufin was called
  I4 ier = 0;           // IER given to giufin
  std::vector<std::uint8_t> gmacer;  // gmacer bytes 0-31 at giufin
};
std::vector<Frame> frames();
I4 openFrames();
struct NamedArea {
  bool exists = false;
  I4 kind = 0;
  I4 capacity = 0;
  std::uintptr_t address = 0;
};
NamedArea namedArea(const std::string& name);

// ---- element store (host/cdb) ----
// Models and block words.
void setCurrentModel(I4 model);
void setSecondModel(I4 model);
I4 currentModel();
I4 secondModel();
I4 standardsElement();           // the element named by the StandardsElement word of ges
I4 newModel(I4 subtype = 0);     // a new model element (type 0), in no other model
void setGeometryModel(I4 model, I4 geometryModel);  // recgeo's answer
// Zone 46 of the standards element.
void setStandards(std::uint64_t word1, std::uint64_t word2);
// Zones 180 (xyz box: f32 pairs x, y, z) and 181 (uv box: i16 cells, f64 fractions) of a face.
void setFaceBoxes(I4 face, const std::array<R8, 6>& xyz, const std::array<I4, 4>& cells,
                  const std::array<R8, 4>& fractions);
// The n-th next defele / defel1 / dftele / cdb::create is refused (IER 36; counts from 1,
// 0 disarms); the next n place / placet calls fail with IER 36.
void refuseDefinitions(I4 n);
void failPlace(I4 n);
void setUnmarkable(I4 element, bool unmarkable);  // modpos refuses the element
void setGhostMode(bool on);                       // as modfan
void setGiutws(I4 state, I4 flag);                // giutws's answers
// Consistency of the store: every part and ring member live, users match parts, rings
// circular, faces' loop tables and supports, volume / skin / VEL records, edges' zones and
// support.  Empty when consistent; one line per finding.
std::vector<std::string> checkStore();
std::size_t liveCount(I4 type = -1);  // live elements of a stored type (-1: all)
std::size_t temporaryCount();         // live temporary elements
std::size_t liveZoneCount();          // live zone blocks in the host memory
std::string describe(I4 element);     // one line: type, subtype, parts, rings, zones, flags

}  // namespace hosttest
