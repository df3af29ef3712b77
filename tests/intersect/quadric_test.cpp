#include "section_fixture.h"

namespace {
using namespace sectest;

void dump(const Tables& tables, const Result& r) {
  printf("count %d kind %d ier %d sp %d\n", r.count, r.kind, r.ier, r.sectionPlane);
  for (I4 i = 1; i <= r.count; ++i) {
    auto c = tables.conic(i);
    printf("conic %g %g %g %g %g %g %g %g %g\n", c.w1, c.w2, c.w3, c.w4, c.w5, c.w6, c.w7, c.w8, c.w9);
    const std::byte* sc = tables.surfaceCurve(i);
    const I4 arcs = rec::load<rec::CurveHead>(sc).arcs;
    auto sp = tables.surfaceSpan(i);
    printf("arcs %d span %d %d %g %g\n", arcs, sp.firstArc, sp.lastArc, sp.t1, sp.t2);
    I4 w = 2;
    for (I4 a = 1; a <= arcs; ++a) {
      auto h = rec::load<rec::UvArc>(sc, w);
      printf(" arc len %d order %d cell %d %d :", h.header.length, h.header.order, h.iu, h.iv);
      for (I4 k = 3; k <= h.header.length; ++k) printf(" %.4f", rec::f64w(sc, w + k - 1));
      printf("\n");
      w += h.header.length;
    }
  }
}

TEST_F(SectionFixture, Smoke) {
  const Surface cyl = surface(geomrec::cylinder({0, 0, 0}, {0, 0, 4}, 1.0));
  {
    const I4 plane = hostmodel::plane({0, 0, 0}, {std::cos(kPi / 6), std::sin(kPi / 6), 0}, {0, 0, 1});
    dump(tables, section(plane, cyl.element, tables));
  }
  {
    const I4 plane = hostmodel::plane({0, 0, 2}, {1, 0, 1}, {0, 1, 0});
    dump(tables, section(plane, cyl.element, tables));
  }
  const Surface sph = surface(geomrec::sphere({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, -kPi / 2, kPi / 2, 0, 2 * kPi));
  {
    const I4 plane = hostmodel::plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    dump(tables, section(plane, sph.element, tables));
  }
}
}  // namespace
