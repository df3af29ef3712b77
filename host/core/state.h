// Host-internal state shared by the modules of the stand-in host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"
#include "platform/blocks.h"
#include "platform/types.h"

namespace host {

// Settable answers and counters of the system services; cleared by reset.
struct ServiceState {
  I4 extvs = 0;
  I4 operatorLimit = 16;
  I4 operatorCalls = 0;
  bool giufinReports = true;
  // The host's step of a family transformation and the pre-check of an FR2 (tcrcot,
  // fr2vcx): their IER and finding.
  I4 tcrcotIer = 0;
  I4 fr2vcxFinding = 0, fr2vcxIer = 0;
  // The answer of the edge merge's callback (sobr14).
  I4 sobr14Ier = 0;
  // The face output switch (tofaof, tofaon): new faces are displayed while it is on.
  bool faceOutput = true;
  // The arc switch of the curve library (wlisnbi): 1 makes wlarc4 write one space arc per
  // arc of the curve it carries.
  I4 arcSwitch = 0;
  // Intersections of two supports computed (wxplpl, wxplsrd, wxbouc, xrplca,
  // ysxjj1, tosrsr), whatever their answer.
  I4 supportSections = 0;
};
ServiceState& services();

// Typed views of the shared blocks (byte offsets from the start of each block).
inline const HostBlockAddresses& blocks() { return D7EreVUDE; }

template <class T>
T readAt(const std::byte* base, std::size_t byteOffset);
template <class T>
void writeAt(std::byte* base, std::size_t byteOffset, T value);

// CurrentModel: the 32-bit word of ges at byte 668 + 4 * decale[1].
I4 currentModel();
void setCurrentModel(I4 model);

// Module resets, called by host::reset in this order.
void resetStacks();
void resetUtilityTables();
void resetFrames();
void resetNamedAreas();
// Empties the element store, then makes the models M1 (CurrentModel), M2 (SecondModel) and
// the standards element with its default zone 46 (host/cdb).
void resetStore();
// Clears the maths library's debug-display switches and log (host/maths).
void resetMaths();
// Clears the report platform's test overrides: environment values, bindable numbers (host/report).
void resetReportPlatform();
// Empties the utilities' display-state store (host/gutil).
void resetUtilities();

}  // namespace host

#include <cstring>

template <class T>
T host::readAt(const std::byte* base, std::size_t byteOffset) {
  T value;
  std::memcpy(&value, base + byteOffset, sizeof(T));
  return value;
}

template <class T>
void host::writeAt(std::byte* base, std::size_t byteOffset, T value) {
  std::memcpy(base + byteOffset, &value, sizeof(T));
}
