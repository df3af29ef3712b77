// Transformations of the record transformers' tests: TransformMatrix values (V1, V2, V3,
// translation) with their exact action on points and directions.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace xftest {

using rec::Point3;
using Matrix12 = std::array<R8, 12>;

struct Transform {
  std::string name;
  Matrix12 m;
  bool similarity;
  R8 scale;  // of a similarity
  bool mirror;

  Point3 direction(const Point3& d) const {
    return {m[0] * d[0] + m[3] * d[1] + m[6] * d[2], m[1] * d[0] + m[4] * d[1] + m[7] * d[2],
            m[2] * d[0] + m[5] * d[1] + m[8] * d[2]};
  }
  Point3 point(const Point3& p) const {
    const Point3 d = direction(p);
    return {d[0] + m[9], d[1] + m[10], d[2] + m[11]};
  }
};

// A rotation by `angle` about the unit axis (Rodrigues), times `scale`, then a translation.
inline Matrix12 rotation(Point3 axis, R8 angle, R8 scale, Point3 t) {
  const R8 l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  const R8 x = axis[0] / l, y = axis[1] / l, z = axis[2] / l, c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  // Columns: the images of the unit axes.
  return {scale * (c + x * x * k),     scale * (y * x * k + z * s), scale * (z * x * k - y * s),
          scale * (x * y * k - z * s), scale * (c + y * y * k),     scale * (z * y * k + x * s),
          scale * (x * z * k + y * s), scale * (y * z * k - x * s), scale * (c + z * z * k),
          t[0],                        t[1],                        t[2]};
}

// A rotation with a translation, a scale by 2, a mirror (with a rotation and translation),
// and two maps that are not similarities.
inline std::vector<Transform> similarities() {
  const Matrix12 r = rotation({1, 2, 2}, 0.7, 1.0, {3, -2, 5});
  Matrix12 mirror = rotation({0, 0, 1}, 0.3, 1.0, {-1, 4, 2});
  for (int k = 0; k < 3; ++k) mirror[std::size_t(k)] = -mirror[std::size_t(k)];  // x -> -x first
  return {{"rotation", r, true, 1.0, false},
          {"scale2", rotation({0, 0, 1}, 0.0, 2.0, {1, 1, -3}), true, 2.0, false},
          {"mirror", mirror, true, 1.0, true}};
}

inline Transform shear() { return {"shear", {1, 0, 0, 0.5, 1, 0, 0, 0.25, 1, 1, 2, 3}, false, 0.0, false}; }
inline Transform stretchX() { return {"stretchX", {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false, 0.0, false}; }

}  // namespace xftest
