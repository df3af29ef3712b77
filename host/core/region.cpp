// The host memory region R, the shared blocks in it, and the host's set-up and reset.

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout.h"
#include "core/memory.h"
#include "core/state.h"
#include "host.h"
#include "hostlog.h"
#include "hosttest.h"

extern "C" {
// Holds null pointers until the first init calls fillAddresses; after that the addresses stay
// fixed, because later calls of init and reset empty R without moving it.
HostBlockAddresses D7EreVUDE = {};
}

namespace host {

bool placed = false;

namespace {

constexpr std::uintptr_t kMiB = std::uintptr_t{1} << 20;
constexpr std::uintptr_t kWindow = (std::uintptr_t{1} << 31) - 1;  // 32-bit byte positions

struct Region {
  bool initialised = false;
  std::uintptr_t start = 0;
  std::size_t bytes = 0;
  std::uintptr_t imageStart = 0;
  std::uintptr_t imageEnd = 0;
  HostConfig config;
};

// The record is built at the first call. initAtLoad runs at constructor priority 101, ahead of
// static initialisers that have no priority, so a plain global could be constructed afterwards and
// lose what set-up had stored.
Region& region() {
  static Region r;
  return r;
}

struct Image {
  std::uintptr_t lo = 0, hi = 0;
  bool found = false;
};

// The image whose statics the library uses as table bases: the topology library when it is
// loaded as a shared object, else the program (which then holds the static archive).
int findImage(dl_phdr_info* info, std::size_t, void* out) {
  auto* images = static_cast<std::vector<std::pair<std::string, Image>>*>(out);
  Image im;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    // Only PT_LOAD segments occupy memory; the other headers describe parts of them and would add
    // nothing to the extent.
    if (ph.p_type != PT_LOAD) continue;
    // p_vaddr is relative to the load address for shared objects and position-independent
    // programs, hence the added dlpi_addr.
    std::uintptr_t a = info->dlpi_addr + ph.p_vaddr;
    std::uintptr_t b = a + ph.p_memsz;
    if (!im.found || a < im.lo) im.lo = a;
    if (!im.found || b > im.hi) im.hi = b;
    im.found = true;
  }
  images->emplace_back(info->dlpi_name ? info->dlpi_name : "", im);
  // Zero lets dl_iterate_phdr go on to the next object; any other value would end the walk here.
  return 0;
}

// Takes two passes, because the program is usually reported before its shared objects: a single
// pass that accepted either would pick the program even when the library is loaded. An image with
// found false makes init abort.
Image anchorImage() {
  std::vector<std::pair<std::string, Image>> images;
  dl_iterate_phdr(findImage, &images);
  for (const auto& [name, im] : images) {
    std::string_view base = name;
    if (auto slash = base.rfind('/'); slash != std::string_view::npos) base.remove_prefix(slash + 1);
    if (base.starts_with("libZORK7Topology") && im.found) return im;
  }
  for (const auto& [name, im] : images)
    if (name.empty() && im.found) return im;  // the program itself
  return {};
}

struct Mapping {
  std::uintptr_t lo, hi;
};

std::vector<Mapping> currentMappings() {
  std::vector<Mapping> maps;
  std::ifstream in("/proc/self/maps");
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx", &a, &b) == 2) maps.push_back({std::uintptr_t(a), std::uintptr_t(b)});
  }
  return maps;
}

// Maps exactly at `at` or not at all. MAP_FIXED_NOREPLACE fails where something is already mapped,
// whereas plain MAP_FIXED would silently replace it. MAP_NORESERVE keeps a large R from being
// charged against swap up front.
bool tryMap(std::uintptr_t at, std::size_t bytes) {
  void* p = mmap(reinterpret_cast<void*>(at), bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == MAP_FAILED) return false;
  // Such kernels treat the address as a mere hint and may map elsewhere, so a block that landed in
  // the wrong place is given back.
  if (reinterpret_cast<std::uintptr_t>(p) != at) {  // kernels without MAP_FIXED_NOREPLACE
    munmap(p, bytes);
    return false;
  }
  return true;
}

// Places R above the anchor image so that every byte of R lies within 2 GiB of the image's
// first byte: positions from any static base of the library, in items of any size, are then
// positive 32-bit numbers.  Prefers to leave 256 MiB above the image for the program's heap;
// otherwise takes the lowest gap that fits (the heap of a program may start anywhere in the
// first GiB above it).
std::uintptr_t placeRegion(const Image& im, std::size_t bytes) {
  // Rounds up to a 2 MiB boundary: 0x300001 becomes 0x400000, and an address already on a boundary
  // stays.
  auto align2M = [](std::uintptr_t a) { return (a + 2 * kMiB - 1) & ~(2 * kMiB - 1); };
  const std::uintptr_t limit = im.lo + kWindow;  // R must end at or below this address
  auto maps = currentMappings();
  // Tests half-open ranges, so a block may end exactly where a mapping starts. The list is a
  // snapshot taken once; tryMap has the last word if something was mapped since.
  auto freeAt = [&](std::uintptr_t a) {
    for (const auto& m : maps)
      if (m.lo < a + bytes && a < m.hi) return false;
    return true;
  };
  for (std::uintptr_t a = align2M(im.hi + 256 * kMiB); a + bytes <= limit; a += 64 * kMiB) {
    if (freeAt(a) && tryMap(a, bytes)) return a;
  }
  // Gaps between the mappings, lowest first.
  std::sort(maps.begin(), maps.end(), [](const Mapping& x, const Mapping& y) { return x.lo < y.lo; });
  std::uintptr_t from = im.hi;
  // Runs one step past the last mapping, so that the space between it and the limit is tried as a
  // gap too.
  for (std::size_t i = 0; i <= maps.size(); ++i) {
    const std::uintptr_t gapEnd = i < maps.size() ? maps[i].lo : limit;
    // A mapping that ends at or below `from` bounds no gap. One that straddles `from` gives a gap
    // end no higher than `from`, so the size test fails and `from` moves to its end.
    if (i < maps.size() && maps[i].hi <= from) continue;
    const std::uintptr_t a = align2M(from);
    if (a + bytes <= std::min(gapEnd, limit) && tryMap(a, bytes)) return a;
    if (i < maps.size()) from = std::max(from, maps[i].hi);
    if (from >= limit) break;
  }
  return 0;
}

void writeDefaults() {
  const HostConfig& cfg = region().config;
  auto* base = reinterpret_cast<std::byte*>(region().start);
  // Clears the shared blocks below the heap only; the heap's own blocks are dealt with by
  // mem::releaseAll.
  std::memset(base, 0, layout::kHeap);

  I4* decale = reinterpret_cast<I4*>(base + layout::kDecale);
  decale[1] = layout::kDecaleGesWords;
  decale[3] = layout::kDecaleGesFlagBytes;
  decale[4] = layout::kDecaleTolIndex;
  decale[5] = layout::kDecaleTolI4Index;
  decale[8] = layout::kElementRecordBase;
  decale[9] = 2 * layout::kElementRecordBase;
  decale[10] = 4 * layout::kElementRecordBase;
  decale[11] = 8 * layout::kElementRecordBase;

  I4* decalv = reinterpret_cast<I4*>(base + layout::kDecalv);
  decalv[1] = layout::kDecalvWords;
  decalv[3] = layout::kDecalvBytes3;

  // Indexed by tolerance number, with entry 0 unused. Only numbers up to 12 are listed, so 13 to
  // 24 default to 0.
  static constexpr R8 kTol[25] = {0.0,  1.0e-3, 1.0e-4, 1.0e5, 1.0e-6, 1.0e-6, 1.0e-3, 1.0, 0.0,
                                  0.0,  1.0e-3, 0.0,    1.0e-9};
  auto* toler = reinterpret_cast<R8*>(base + layout::kToler);
  // Tolerance k sits at element kDecaleTolIndex + k - 1, the same place setTol writes to. A value
  // given in the configuration takes precedence over the table.
  for (int k = 1; k <= 24; ++k)
    toler[layout::kDecaleTolIndex + k - 1] = cfg.tol[k] ? *cfg.tol[k] : kTol[k];

  ServiceState& s = services();
  // The whole state is replaced, which puts the counters back to 0 and the switches to their
  // defaults, before the two configured values are applied.
  s = ServiceState{};
  s.extvs = cfg.extvs;
  s.operatorLimit = cfg.operatorLimit;
}

void fillAddresses() {
  auto* base = reinterpret_cast<std::byte*>(region().start);
  D7EreVUDE.data = base;
  D7EreVUDE.topolo = base + layout::kTopolo;
  D7EreVUDE.toler = base + layout::kToler;
  D7EreVUDE.decale = reinterpret_cast<I4*>(base + layout::kDecale);
  D7EreVUDE.decalv = reinterpret_cast<I4*>(base + layout::kDecalv);
  D7EreVUDE.ges = base + layout::kGes;
  D7EreVUDE.gmacer = base + layout::kGmacer;
  D7EreVUDE.comint = base + layout::kComint;
  D7EreVUDE.ensor = base + layout::kEnsor;
  D7EreVUDE.decldm = base + layout::kDecldm;
  D7EreVUDE.utilit = base + layout::kUtilit;
  D7EreVUDE.utili4 = base + layout::kUtili4;
  D7EreVUDE.utili2 = base + layout::kUtili2;
  D7EreVUDE.dynar = base + layout::kDynar;
  D7EreVUDE.dataBytes = region().bytes;
}

// The order matters: writeDefaults wipes the shared blocks, so resetStore, which makes the models
// anew, has to come after it.
void emptyHost() {
  resetStacks();
  resetUtilityTables();
  resetFrames();
  resetNamedAreas();
  mem::releaseAll();
  writeDefaults();
  resetStore();
  resetMaths();
  resetReportPlatform();
  resetUtilities();
  hostlog::clear();
  hosttest::refuseAllocation(0);
}

// The host is ready before any library code of the process runs.
__attribute__((constructor(101))) void initAtLoad() { ensureInit(); }

}  // namespace

// May be called again: R is placed only the first time, and later calls take over the new
// configuration and empty the host at the same address.
void init(const HostConfig& config) {
  Region& r = region();
  // Only the exact value "1" turns echo on; any other value leaves the caller's setting as it is.
  if (const char* echo = std::getenv("HOST_ECHO"); echo && std::string_view(echo) == "1") {
    HostConfig c = config;
    c.echo = true;
    r.config = c;
  } else {
    r.config = config;
  }
  if (!r.initialised) {
    Image im = anchorImage();
    if (!im.found) {
      std::fprintf(stderr, "host: no image to anchor the host memory to\n");
      std::abort();
    }
    // Rounds up to whole 2 MiB units, with 8 MiB as the least: a request for 9 MiB gives 10, and
    // one for 5 MiB rounds to 6 and is then raised to 8.
    std::size_t bytes = (r.config.memoryBytes + 2 * kMiB - 1) & ~(2 * kMiB - 1);
    if (bytes < 8 * kMiB) bytes = 8 * kMiB;
    std::uintptr_t at = placeRegion(im, bytes);
    if (at == 0) {
      std::fprintf(stderr, "host: cannot place %zu bytes of host memory within 2 GiB of the image at %#lx\n",
                   bytes, static_cast<unsigned long>(im.lo));
      std::abort();
    }
    r.start = at;
    r.bytes = bytes;
    r.imageStart = im.lo;
    r.imageEnd = im.hi;
    r.initialised = true;
    placed = true;
    // The addresses and the heap have to be in place before emptyHost below, which releases heap
    // blocks and refills the shared ones.
    fillAddresses();
    mem::initHeap(at + layout::kHeap, at + bytes);
  } else if (r.config.memoryBytes != config.memoryBytes) {
    hostlog::add(hostlog::Kind::Warning, "INIT", 0, 0, "memory size kept from the first set-up");
  }
  emptyHost();
}

// Refills from the configuration of the last init, so values changed since through the hosttest
// setters are lost.
void reset() {
  ensureInit();
  emptyHost();
}

const HostConfig& config() { return region().config; }

// One word shared by all callers and not cleared by reset, so nothing should rely on a value left
// in it.
I4& scratchI4() {
  static I4 word = 0;
  return word;
}

R8& scratchR8() {
  static R8 word = 0;
  return word;
}

std::uintptr_t regionStart() { return region().start; }
std::size_t regionBytes() { return region().bytes; }
std::uintptr_t anchorImageStart() { return region().imageStart; }
std::uintptr_t anchorImageEnd() { return region().imageEnd; }

ServiceState& services() {
  static ServiceState s;
  return s;
}

// Goes through the address table without calling ensureInit, so the host must have been set up
// before.
I4 currentModel() { return readAt<I4>(D7EreVUDE.ges, layout::kGesCurrentModel); }
void setCurrentModel(I4 model) { writeAt<I4>(D7EreVUDE.ges, layout::kGesCurrentModel, model); }

}  // namespace host

namespace hosttest {

void setTol(I4 k, R8 value) {
  host::ensureInit();
  // A number outside 1 to 24 is ignored without a message. A value that is set lasts until the
  // next init or reset writes the defaults again.
  if (k < 1 || k > 24) return;
  reinterpret_cast<R8*>(D7EreVUDE.toler)[host::layout::kDecaleTolIndex + k - 1] = value;
}

// The service state lives outside R, so this needs no set-up; the next init or reset overwrites it
// with the configured value.
void setExtvs(I4 value) { host::services().extvs = value; }
void setOperatorLimit(I4 limit) { host::services().operatorLimit = limit; }
I4 operatorCalls() { return host::services().operatorCalls; }
I4 supportSections() { return host::services().supportSections; }
void setEnsorFlag(bool on) {
  host::ensureInit();
  // Logical byte 34 + decalv[3] of ensor.
  D7EreVUDE.ensor[34 + host::layout::kDecalvBytes3] = on ? std::byte{0xFF} : std::byte{0};
}

}  // namespace hosttest
