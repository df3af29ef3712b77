// Query frames: a stack of open frames, each remembering CurrentModel so that the close
// restores it, and the record of every closed frame.

#include <string>
#include <utility>
#include <vector>

#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"
#include "platform/sysserv.h"

namespace {

// gmacer: bytes 0-7 the request name; words 17 and 42 cleared when a frame opens.
constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kCopiedBytes = 32;
constexpr std::size_t kClearedWords[] = {17, 42};

struct OpenFrame {
  I4 savedModel;
  hosttest::Frame record;
};

struct Frames {
  std::vector<OpenFrame> open;  // innermost last
  std::vector<hosttest::Frame> closed;
};

Frames& frameState() {
  static Frames f;
  return f;
}

// The request name as written into gmacer, cut at the first NUL.
std::string requestName() {
  const char* name = reinterpret_cast<const char*>(D7EreVUDE.gmacer);
  std::size_t n = 0;
  while (n < kNameBytes && name[n] != '\0') ++n;
  return std::string(name, n);
}

}  // namespace

extern "C" {

void giuope() {
  host::ensureInit();
  frameState().open.push_back({host::currentModel(), {}});
  for (std::size_t w : kClearedWords) host::writeAt<I4>(D7EreVUDE.gmacer, 4 * w, 0);
}

I4 giufin(cI ier) {
  host::ensureInit();
  Frames& f = frameState();
  if (f.open.empty()) {
    hostlog::add(hostlog::Kind::Warning, "GIUFIN", ier, 0, "no open query frame");
  } else {
    hosttest::Frame& r = f.open.back().record;
    r.failed = true;
    r.ier = ier;
    r.request = requestName();
    const auto* g = reinterpret_cast<const std::uint8_t*>(D7EreVUDE.gmacer);
    r.gmacer.assign(g, g + kCopiedBytes);
  }
  return ier != 0 && host::services().giufinReports ? 1 : 0;
}

void giuclo(cI mode) {
  host::ensureInit();
  Frames& f = frameState();
  if (f.open.empty()) {
    hostlog::add(hostlog::Kind::Warning, "GIUCLO", mode, 0, "no open query frame to close");
    return;
  }
  OpenFrame frame = std::move(f.open.back());
  f.open.pop_back();
  host::setCurrentModel(frame.savedModel);
  if (!frame.record.failed) frame.record.request = requestName();
  frame.record.mode = mode;
  hostlog::add(hostlog::Kind::Frame, "GIUCLO", mode, 0, frame.record.request);
  f.closed.push_back(std::move(frame.record));
}

}  // extern "C"

void host::resetFrames() {
  frameState().open.clear();
  frameState().closed.clear();
}

namespace hosttest {

std::vector<Frame> frames() { return frameState().closed; }
I4 openFrames() { return static_cast<I4>(frameState().open.size()); }
void setGiufinReports(bool reports) { host::services().giufinReports = reports; }

}  // namespace hosttest
