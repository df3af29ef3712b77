// Where a plane crosses the border of one patch cell: the zeros, on the cell's four border
// lines, of F(u, v) = N . P(u, v) + c, the cut of the cell's polynomial patch by the plane.

#include <cstring>

#include "intersect/intersect.h"
#include "intersect/internal.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/types.h"

namespace {

constexpr I4 kStaticCoefficients = 490;  // larger polynomials take a work table
constexpr I4 kZerosInformation = 4720;   // ynozf1's notice: the zeros answered are used
constexpr R8 kZeroTolerance = 1e-05;

// The scalar polynomial: an 8-byte word of its two orders (32-bit each), then its
// coefficients, u fastest, constant first.
struct OrderWord {
  I4 ku, kv;
};
static_assert(sizeof(OrderWord) == 8);
// A one-variable polynomial as ynozf1 takes it: its order (32-bit, then 32 zero bits) and
// its coefficients.
struct BorderPolynomial {
  I4 order = 0, zero = 0;
  R8 coefficients[rec::PatchSurfaceRecord::kMaxOrder] = {};
};
static_assert(offsetof(BorderPolynomial, coefficients) == 8);

// The four border lines in their order: the fraction held fixed (1 first, 2 second) and
// its value.
struct Border {
  I4 fixed;
  R8 value;
};
constexpr Border kBorders[4] = {{1, 0.0}, {2, 0.0}, {1, 1.0}, {2, 1.0}};

}  // namespace

extern "C" {

I4 plcabo(cV cell, const R8* frame, I count, R8* ub, R8* vb, I ier) {
  static R8 fixedPolynomial[kStaticCoefficients + 1];
  static BorderPolynomial border;
  static R8 normal[3];
  const rec::PlaneRecord f = rec::load<rec::PlaneRecord>(frame);
  normal[0] = f.uy * f.vz - f.uz * f.vy;
  normal[1] = f.uz * f.vx - f.ux * f.vz;
  normal[2] = f.ux * f.vy - f.uy * f.vx;
  const R8 constant = -(f.x0 * normal[0] + f.y0 * normal[1] + f.z0 * normal[2]);
  ier = 0;
  count = 0;
  const auto patch = rec::load<rec::PatchRecord>(cell);
  const I4 orders[2] = {patch.cu, patch.cv};
  const I8 coefficients = I8(orders[0]) * orders[1];
  isg::WorkTable table;
  R8* polynomial = fixedPolynomial;
  if (coefficients > kStaticCoefficients) {
    if (!table.reserve(I4(coefficients + 1))) {
      ier = ier::kAllocationRefused;
      return 1;
    }
    polynomial = table.doubles();
  }
  OrderWord answered{};
  R8* values = polynomial + 1;
  if (ynucpp(1, 2, 3, orders, reinterpret_cast<const R8*>(rec::word(cell, rec::PatchRecord::kHeadWords + 1)),
             normal, &answered.ku, values, ier) != 0)
    return 1;
  std::memcpy(polynomial, &answered, sizeof answered);
  values[0] += constant;
  const R8 interval[2] = {0.0, 1.0};
  for (const Border& b : kBorders) {
    I4 unused = 0, order = 0;
    if (ynuepp(1, 2, &answered.ku, values, 1, b.fixed, b.value, unused, order, border.coefficients, ier) != 0)
      return 1;
    border.order = order;
    border.zero = 0;
    I4 found = 2;
    R8 extra[2] = {}, zeros[2] = {};
    ynozf1(&border, ynf1po, 4, kZeroTolerance, interval, 7, found, extra, zeros, ier);
    if (ier == kZerosInformation) ier = 0;
    if (ier != 0) return 1;
    for (I4 k = 0; k < found && k < 2; ++k) {
      ub[count] = b.fixed == 1 ? b.value : zeros[k];
      vb[count] = b.fixed == 1 ? zeros[k] : b.value;
      ++count;
    }
  }
  return 0;
}

}  // extern "C"
