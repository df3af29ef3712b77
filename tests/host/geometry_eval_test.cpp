// The power-basis evaluators against a plain sum of the terms: polynomials and their
// derivatives, patch cells and their jets, uv arcs and their images, on random coefficients
// at the ends of the range, inside and outside it, up to the highest orders.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/geomrec.h"
#include "host/geometry/eval.h"
#include "host/geometry/feet.h"
#include "host/geometry/kernel.h"
#include "platform/records.h"

namespace {

using geo::Point3;

// d-th derivative of sum c_k t^k and the sum of the magnitudes of its terms, in long double.
struct Reference {
  long double value = 0, scale = 0;
};
Reference powerSum(const std::vector<double>& c, double t, int d) {
  Reference r;
  for (std::size_t k = std::size_t(d); k < c.size(); ++k) {
    long double f = 1;
    for (int m = 0; m < d; ++m) f *= static_cast<long double>(k - std::size_t(m));
    const long double term = c[k] * f * std::pow(static_cast<long double>(t), static_cast<long double>(k - std::size_t(d)));
    r.value += term;
    r.scale += std::fabs(term);
  }
  return r;
}

void expectNear(double got, const Reference& want, const char* what) {
  EXPECT_LE(std::fabs(static_cast<long double>(got) - want.value), 1e-12L * (want.scale + 1e-300L)) << what;
}

std::vector<double> randomCoefficients(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> any(-3.0, 3.0);
  std::vector<double> c(static_cast<std::size_t>(n));
  for (auto& x : c) x = any(rng);
  return c;
}

// Parameters of the table: the ends, the middle, a random inner value and two outside.
std::vector<double> parameters(std::mt19937& rng) {
  std::uniform_real_distribution<double> inner(0.0, 1.0);
  return {0.0, 1.0, 0.5, inner(rng), -0.25, 1.3};
}

const int kOrders[] = {1, 2, 3, 4, 7, 10, 21};

TEST(GeometryEval, PolynomialDerivativesMatchTheSumOfTheirTerms) {
  std::mt19937 rng(37);
  for (const int n : kOrders) {
    const auto c = randomCoefficients(rng, n);
    std::vector<std::uint64_t> record(std::size_t(n) + 2, 0);  // the coefficients from word 3
    std::memcpy(record.data() + 2, c.data(), sizeof(double) * c.size());
    for (const double t : parameters(rng)) {
      double jet[3] = {-1, -1, -1};
      geo::hornerJet(c.data(), n, t, 2, jet);
      for (int d = 0; d <= 4; ++d) {
        SCOPED_TRACE(testing::Message() << "n " << n << " t " << t << " d " << d);
        const double h = geo::hornerDerivative(c.data(), n, t, d);
        expectNear(h, powerSum(c, t, d), "hornerDerivative");
        EXPECT_EQ(geo::polyAt(record.data(), 3, n, t, d), h);
        if (d <= 2) {
          EXPECT_EQ(jet[d], h) << "one pass";
        }
      }
      EXPECT_EQ(geo::horner(c.data(), n, t), geo::hornerDerivative(c.data(), n, t, 0));
    }
  }
}

// The Bernstein coefficients give back the polynomial: sum b_i C(d, i) t^i (1 - t)^(d - i),
// on the orders of the records and past them.
TEST(GeometryEval, BernsteinCoefficientsGiveBackThePolynomial) {
  std::mt19937 rng(3);
  for (const int n : {1, 2, 3, 4, 10, 21, 22, 25}) {
    const auto c = randomCoefficients(rng, n);
    std::vector<double> b(std::size_t(n), 0.0);
    geo::powerToBernstein(c.data(), n, b.data());
    for (const double t : {0.0, 1.0, 0.3, 0.77}) {
      const Reference want = powerSum(c, t, 0);
      const Reference size = powerSum(c, 1.0, 0);
      long double got = 0, binomial = 1;
      for (int i = 0; i < n; ++i) {
        got += b[std::size_t(i)] * binomial * std::pow(static_cast<long double>(t), static_cast<long double>(i)) *
               std::pow(1.0L - t, static_cast<long double>(n - 1 - i));
        binomial = binomial * (n - 1 - i) / (i + 1);
      }
      EXPECT_LE(std::fabs(got - want.value), 1e-12L * size.scale) << "n " << n << " t " << t;
    }
  }
}

// A cell of cu x cv random coefficients per coordinate.
struct Cell {
  int cu, cv;
  std::vector<std::uint64_t> words;
  std::vector<double> coef;  // [k][j][i]

  Cell(std::mt19937& rng, int cu_, int cv_) : cu(cu_), cv(cv_) {
    coef = randomCoefficients(rng, 3 * cu * cv);
    words.assign(std::size_t(rec::PatchRecord::words(cu, cv)), 0);
    rec::PatchRecord h{};
    h.length = static_cast<I2>(rec::PatchRecord::words(cu, cv));
    h.cu = static_cast<I2>(cu);
    h.cv = static_cast<I2>(cv);
    rec::store(words.data(), h);
    std::memcpy(words.data() + rec::PatchRecord::kHeadWords, coef.data(), sizeof(double) * coef.size());
  }
  // d^(a+b)/du^a dv^b of coordinate k as a sum of its terms.
  Reference at(int k, double u, double v, int a, int b) const {
    Reference r;
    for (int j = 0; j < cv; ++j) {
      std::vector<double> row(static_cast<std::size_t>(cu));
      for (int i = 0; i < cu; ++i) row[std::size_t(i)] = coef[std::size_t((k * cv + j) * cu + i)];
      const Reference x = powerSum(row, u, a);
      std::vector<double> unit(static_cast<std::size_t>(j) + 1, 0.0);
      unit[std::size_t(j)] = 1.0;
      const Reference y = powerSum(unit, v, b);
      r.value += x.value * y.value;
      r.scale += x.scale * std::fabs(y.value);
    }
    return r;
  }
};

TEST(GeometryEval, PatchDerivativesAndJetsMatchTheSumOfTheirTerms) {
  std::mt19937 rng(7);
  const int shapes[][2] = {{1, 1}, {2, 2}, {10, 2}, {2, 10}, {4, 7}, {3, 1}, {21, 21}};
  for (const auto& shape : shapes) {
    const Cell cell(rng, shape[0], shape[1]);
    const void* patch = cell.words.data();
    const auto ts = parameters(rng);
    for (const double u : ts)
      for (const double v : {ts[0], ts[1], ts[3], ts[5]}) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.cu << " x " << cell.cv << " at " << u << ", " << v);
        for (int a = 0; a <= 3; ++a)
          for (int b = 0; a + b <= 3; ++b) {
            const Point3 got = geo::patchEval(patch, u, v, a, b);
            for (int k = 0; k < 3; ++k) expectNear(got[std::size_t(k)], cell.at(k, u, v, a, b), "patchEval");
          }
        // The iso line at v sums in the other order: the point within the same rounding.
        const Point3 along = geo::CellAtV(patch, v).at(u);
        for (int k = 0; k < 3; ++k) expectNear(along[std::size_t(k)], cell.at(k, u, v, 0, 0), "iso line at v");
        // Every member of a jet is patchEval's to the bit, and those above its order are zero.
        const geo::Jet all = geo::patchJet(patch, u, v);
        const std::pair<const Point3 geo::Jet::*, std::array<int, 2>> members[] = {
            {&geo::Jet::p, {0, 0}},   {&geo::Jet::su, {1, 0}},  {&geo::Jet::sv, {0, 1}},
            {&geo::Jet::suu, {2, 0}}, {&geo::Jet::suv, {1, 1}}, {&geo::Jet::svv, {0, 2}}};
        for (int order = 0; order <= 2; ++order) {
          const geo::Jet j = geo::cellJet(patch, u, v, order);
          const geo::Jet line = geo::CellAtU(patch, u, order).at(v);
          for (const auto& [member, ab] : members) {
            const Point3 want = ab[0] + ab[1] <= order ? geo::patchEval(patch, u, v, ab[0], ab[1]) : Point3{};
            EXPECT_EQ(j.*member, want) << "order " << order << " derivative " << ab[0] << ", " << ab[1];
            EXPECT_EQ(line.*member, want) << "iso line, order " << order;
            EXPECT_EQ(all.*member, geo::patchEval(patch, u, v, ab[0], ab[1]));
          }
        }
      }
  }
}

// A grid of one cell on words 5.., and a uv arc of order n on it.
TEST(GeometryEval, ArcJetsAndImagesMatchTheirSeparateEvaluations) {
  std::mt19937 rng(11);
  const Cell cell(rng, 10, 2);
  std::vector<std::uint64_t> grid(rec::PatchSurfaceRecord::kHeadWords, 0);
  rec::store(grid.data(), rec::PatchSurfaceRecord{1, 1, 3, 0, {}});
  grid.insert(grid.end(), cell.words.begin(), cell.words.end());
  const rec::PlaneRecord plane{1, 0.6, 0, 2, 0.8, 0, 3, 0, 1};
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  for (const int n : kOrders) {
    std::array<std::uint64_t, rec::UvArc::words(rec::kMaxArcOrder)> arc{};
    rec::store(arc.data(), rec::UvArc{{static_cast<I2>(rec::UvArc::words(n)), static_cast<I2>(n), 0, 0}, 1, 1, 0});
    // u and v in [0, 1] at the ends, the rest small so that the arc stays near the cell
    for (int k = 1; k <= n; ++k) {
      rec::setF64w(arc.data(), rec::UvArc::uWord(k), k == 1 ? fraction(rng) : 0.3 * (fraction(rng) - 0.5) / k);
      rec::setF64w(arc.data(), rec::UvArc::vWord(n, k), k == 1 ? fraction(rng) : 0.3 * (fraction(rng) - 0.5) / k);
    }
    for (const double t : parameters(rng)) {
      SCOPED_TRACE(testing::Message() << "order " << n << " t " << t);
      // the point is each polynomial's own evaluation, to the bit
      EXPECT_EQ(geo::uvArcEval(arc.data(), t, 0),
                (std::array<double, 2>{geo::polyAt(arc.data(), rec::UvArc::uWord(1), n, t),
                                       geo::polyAt(arc.data(), rec::UvArc::vWord(n, 1), n, t)}));
      for (int order = 0; order <= 2; ++order) {
        const auto jet = geo::uvArcJet(arc.data(), t, order);
        for (int d = 0; d <= 2; ++d)
          EXPECT_EQ(jet[std::size_t(d)], (d <= order ? geo::uvArcEval(arc.data(), t, d) : std::array<double, 2>{}));
      }
      // The image by the chain rule on separate evaluations of the support.
      const auto uv = geo::uvArcEval(arc.data(), t), d1 = geo::uvArcEval(arc.data(), t, 1),
                 d2 = geo::uvArcEval(arc.data(), t, 2);
      for (const geo::Support s : {geo::Support{grid.data(), geo::kLimitedSurface}, geo::Support{&plane, geo::kPlane}}) {
        auto at = [&](int a, int b) { return *geo::supportPoint(s.record, s.type, 1, 1, uv[0], uv[1], a, b); };
        const Point3 first = geo::add(geo::scale(at(1, 0), d1[0]), geo::scale(at(0, 1), d1[1]));
        Point3 second = geo::scale(at(2, 0), d1[0] * d1[0]);
        second = geo::add(second, geo::scale(at(1, 1), 2.0 * d1[0] * d1[1]));
        second = geo::add(second, geo::scale(at(0, 2), d1[1] * d1[1]));
        second = geo::add(second, geo::scale(at(1, 0), d2[0]));
        second = geo::add(second, geo::scale(at(0, 1), d2[1]));
        EXPECT_EQ(geo::uvImage(s, arc.data(), t, 0), at(0, 0));
        EXPECT_EQ(geo::uvImage(s, arc.data(), t, 1), first);
        EXPECT_EQ(geo::uvImage(s, arc.data(), t, 2), second);
        EXPECT_FALSE(geo::uvImage(s, arc.data(), t, 3));
        // The same in one pass, the orders above the one asked zero.
        const Point3 want[3] = {at(0, 0), first, second};
        for (int order = 0; order <= 2; ++order) {
          const auto jet = geo::uvImageJet(s, arc.data(), t, order);
          ASSERT_TRUE(jet);
          for (int d = 0; d <= 2; ++d) EXPECT_EQ((*jet)[std::size_t(d)], d <= order ? want[d] : Point3{}) << order << d;
        }
        EXPECT_FALSE(geo::uvImageJet(s, arc.data(), t, 3));
        // The support read once serves every parameter and order alike.
        const geo::UvArcImage image(s, arc.data());
        for (int order = 0; order <= 2; ++order) {
          EXPECT_EQ(image.at(t, order), want[order]) << order;
          const auto jet = image.jet(t, order);
          ASSERT_TRUE(jet);
          for (int d = 0; d <= 2; ++d) EXPECT_EQ((*jet)[std::size_t(d)], d <= order ? want[d] : Point3{}) << order << d;
        }
        EXPECT_FALSE(image.at(t, 3));
        EXPECT_FALSE(image.jet(t, -1));
      }
    }
  }
  // A cell outside the grid has no image.
  std::array<std::uint64_t, rec::UvArc::words(2)> outside{};
  rec::store(outside.data(), rec::UvArc{{static_cast<I2>(rec::UvArc::words(2)), 2, 0, 0}, 2, 1, 0});
  for (int order = 0; order <= 2; ++order) {
    EXPECT_FALSE(geo::uvImage({grid.data(), geo::kLimitedSurface}, outside.data(), 0.5, order));
    EXPECT_FALSE(geo::uvImageJet({grid.data(), geo::kLimitedSurface}, outside.data(), 0.5, order));
    const geo::UvArcImage image({grid.data(), geo::kLimitedSurface}, outside.data());
    EXPECT_FALSE(image.at(0.5, order));
    EXPECT_FALSE(image.jet(0.5, order));
    // nor one on a support of another type
    std::array<std::uint64_t, rec::UvArc::words(2)> inside{};
    rec::store(inside.data(), rec::UvArc{{static_cast<I2>(rec::UvArc::words(2)), 2, 0, 0}, 1, 1, 0});
    EXPECT_TRUE(geo::UvArcImage({grid.data(), geo::kLimitedSurface}, inside.data()).at(0.5, order));
    EXPECT_FALSE(geo::UvArcImage({grid.data(), 7}, inside.data()).at(0.5, order));
  }
}

}  // namespace

namespace {

// A stretch's point and derivatives in one pass equal to its separate evaluations, on a plane
// and on a grid of one cell, over two arcs: the first from its middle, the second up to its
// middle.
TEST(GeometryEval, AStretchsJetMatchesItsSeparateEvaluations) {
  std::mt19937 rng(12);
  const Cell cell(rng, 6, 3);
  std::vector<std::uint64_t> grid(rec::PatchSurfaceRecord::kHeadWords, 0);
  rec::store(grid.data(), rec::PatchSurfaceRecord{1, 1, 3, 0, {}});
  grid.insert(grid.end(), cell.words.begin(), cell.words.end());
  const rec::PlaneRecord plane{1, 0.6, 0, 2, 0.8, 0, 3, 0, 1};
  const geomrec::Words curve = geomrec::uvCurve(
      {{1, 1, {0.1, 0.5, 0.2, -0.1}, {0.2, 0.3, -0.2, 0.1}}, {1, 1, {0.8, -0.4, 0.1, 0.0}, {0.4, 0.2, 0.1, -0.05}}});
  const geomrec::Words limits = geomrec::edgeLimits(1, 2, 0.5, 0.5);
  for (const auto& [support, kind] : {std::pair<const void*, I4>{grid.data(), geo::kSurfaceKind},
                                      std::pair<const void*, I4>{&plane, geo::kPlaneKind}}) {
    SCOPED_TRACE(kind);
    const auto c = geo::CurveStretch::make(kind, curve.data(), limits.data(), support);
    ASSERT_TRUE(c);
    for (const double s : {0.0, 0.3, 0.999, 1.0, 1.25, 2.0}) {
      const auto j = c->jet(s);
      EXPECT_EQ(j[0], c->point(s)) << s;
      EXPECT_EQ(j[1], c->derivative(s, 1)) << s;
      EXPECT_EQ(j[2], c->derivative(s, 2)) << s;
    }
  }
}

}  // namespace

namespace {

// Steps of pi/16 in a turning, as the sampling hints count them.
double steps(double turn) { return std::ceil(turn / (std::numbers::pi / 16.0) - 1e-9); }

// The turning for a hint counts the steps of the sampled turning on a table of tangents:
// planar and helical ones turning evenly or not, by totals next to a step's threshold
// (m + 1e-9 steps) and clear of it, reversing, vanishing at some samples, of any size.
TEST(GeometryEval, TurningForAHintCountsTheStepsOfTheSampledTurning) {
  constexpr double kStep = std::numbers::pi / 16.0;
  struct Case {
    std::string name;
    std::function<Point3(double)> tangent;
    bool answered;  // the series settles it
  };
  std::vector<Case> cases;
  auto planar = [](double total, double size) {
    return [=](double t) { return Point3{size * std::cos(total * t), size * std::sin(total * t), 0.0}; };
  };
  for (const double total : {0.0, 0.3, 1.0, std::numbers::pi / 2, 2.5, 6.0})
    cases.push_back({"planar " + std::to_string(total), planar(total, 1.0), true});
  cases.push_back({"planar, large", planar(1.7, 1e6), true});
  cases.push_back({"planar, small", planar(1.7, 1e-6), true});
  cases.push_back({"planar, a turn and a half (the ratios past the series)", planar(3 * std::numbers::pi, 1.0), false});
  for (const int m : {1, 5, 8, 12})
    for (const double e : {-1e-6, -1e-12, 0.0, 1e-12, 1e-6})
      cases.push_back({"next to step " + std::to_string(m) + " by " + std::to_string(e),
                       planar((m + 1e-9 + e) * kStep, 1.0), std::fabs(e) >= 1e-6});
  cases.push_back({"helix turning unevenly",
                   [](double t) { return Point3{-std::sin(2 * t * t), std::cos(2 * t * t), 0.4}; }, true});
  cases.push_back({"reversing", [](double t) { return Point3{std::cos(40 * t), 0.1, 0.2 * t}; }, false});
  cases.push_back({"vanishing at some samples",
                   [](double t) {
                     const int k = int(std::lround(t * 32));
                     return k % 5 == 2 ? Point3{} : Point3{std::cos(1.2 * t), std::sin(1.2 * t), 0.0};
                   },
                   true});
  cases.push_back({"zero throughout", [](double) { return Point3{}; }, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double exact = geo::turning(c.tangent);
    const auto told = geo::turningForHint(c.tangent);
    if (told) {
      EXPECT_EQ(steps(*told), steps(exact)) << *told << " against " << exact;
      EXPECT_NEAR(*told, exact, 1e-7 * (1 + exact));  // the series' remainder: ratios up to 1/4
    }
    if (c.answered) {
      EXPECT_TRUE(told);
    }
  }
}

}  // namespace
