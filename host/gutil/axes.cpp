// Axis systems: the environment and brackets of their creation (girenv, gicaxm, gictem) and
// the axis-system element of a trihedron (gcwaxs).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cdb_internal.h"
#include "host.h"
#include "hostlog.h"
#include "maths/vec.h"
#include "platform/gutil.h"

namespace {

using k7maths::Vec3;

constexpr I4 kAxisSystem = 8;
constexpr I4 kBadAxes = 27;
constexpr I4 kNameChars = 8;

}  // namespace

extern "C" {

I4 girenv(I w1, I w2, I w3, I ier) {
  w1 = 0;
  w2 = 0;
  w3 = 0;
  ier = 0;
  return 0;
}

I4 gicaxm(cI phase, I ier) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Callback, "GICAXM", phase, 0, {});
  ier = 0;
  return 0;
}

I4 gictem(I ier) {
  host::ensureInit();
  hostlog::add(hostlog::Kind::Callback, "GICTEM", 0, 0, {});
  ier = 0;
  return 0;
}

I4 gcwaxs(const char* name, const R8* origin, const R8* xAxis, const R8* yAxis, cI /*mode*/, I element, I ier,
          I4 nameLength) {
  host::ensureInit();
  const Vec3 o = Vec3::load(origin), a = Vec3::load(xAxis), b = Vec3::load(yAxis);
  const R8 la = k7maths::norm(a);
  if (!(la >= k7maths::kNullLength) || !std::isfinite(la)) {
    ier = kBadAxes;
    return 1;
  }
  const Vec3 X = a * (1.0 / la);
  const Vec3 w = b - X * k7maths::dot(b, X);
  const R8 lw = k7maths::norm(w), lb = k7maths::norm(b);
  if (!(lw > k7maths::kSingular * lb) || !(lw >= k7maths::kNullLength) || !std::isfinite(lw)) {
    ier = kBadAxes;
    return 1;
  }
  const Vec3 Y = w * (1.0 / lw), Z = k7maths::cross(X, Y);
  std::vector<std::uint64_t> placement(12);
  k7maths::Affine{X, Y, Z, o}.store(reinterpret_cast<R8*>(placement.data()));
  cdb::NewElement e;
  e.type = kAxisSystem;
  e.zones = {{2, std::move(placement)}};
  I4 code = 0;
  const I4 p = cdb::createTelling(e, code);
  if (p == 0) {
    ier = code;
    return 1;
  }
  std::string text = name ? std::string(name, std::size_t(std::max<I4>(0, std::min(nameLength, kNameChars)))) : "";
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  cdb::setIdentifier(p, text);
  element = p;
  ier = 0;
  return 0;
}

}  // extern "C"
