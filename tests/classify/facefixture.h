// Faces as the point classification's tests take them: a point of space turned into the
// parameters of a face's support, a face's records as the point-in-face entries take them
// (its support, its edges' zone addresses loop by loop, its senses), the classification of
// a point by every entry, and Booleans run through sweope.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/sweope.h"
#include "boolean/driver/driver.h"
#include "classify/classify.h"
#include "host/host.h"
#include "host/hosttest.h"
#include "host/testmodel.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/growlist.h"
#include "booltools/booltools.h"

namespace clstest {

// A point of a support's parameters: cells (1, 1 on a plane) and the parameters in them.
struct Uv {
  I4 iu = 1, iv = 1;
  R8 u = 0, v = 0;
};

// The face's support: its record and kind (4 a plane, 5 a cell surface).
struct Support {
  const std::byte* record = nullptr;
  I4 kind = 0;
};
inline Support supportOf(I4 face) {
  I4 length = 0, record = 0, edges = 0, support = 0, kind = 0;
  EXPECT_EQ(adrfac(face, length, record, edges, support, kind), 1);
  return {blk::zoneStart(support), kind};
}

// The parameters of a point of space on the face's support (the nearest foot on a cell
// surface; distance out: how far the point lies from it).
inline Uv parametersOf(I4 face, const rec::Point3& p, R8* distance = nullptr) {
  const Support s = supportOf(face);
  Uv uv;
  if (s.kind == 4) {
    const auto pl = rec::load<rec::PlaneRecord>(s.record);
    const rec::Point3 o = pl.origin(), a = pl.u(), b = pl.v();
    const R8 d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    auto dot = [](const R8* x, const rec::Point3& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const R8 aa = dot(a.data(), a), ab = dot(a.data(), b), bb = dot(b.data(), b), det = aa * bb - ab * ab;
    const R8 da = dot(d, a), db = dot(d, b);
    uv.u = (bb * da - ab * db) / det;
    uv.v = (aa * db - ab * da) / det;
    if (distance != nullptr) {
      R8 q[3];
      for (int k = 0; k < 3; ++k) q[k] = o[k] + uv.u * a[k] + uv.v * b[k] - p[k];
      *distance = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    }
    return uv;
  }
  R8 foot[3] = {}, su[3] = {}, sv[3] = {};
  I4 i = 0, j = 0;
  souper(p.data(), s.record, uv.u, uv.v, i, j, foot, su, sv);
  EXPECT_NE(i, 0) << "no foot";
  uv.iu = i;
  uv.iv = j;
  if (distance != nullptr) *distance = std::sqrt(std::pow(foot[0] - p[0], 2) + std::pow(foot[1] - p[1], 2) + std::pow(foot[2] - p[2], 2));
  return uv;
}

// The face's records for the point-in-face entries: the area from the element records (word
// w the zone address w), each edge's zone addresses in the face's order, the edge counts
// of its loops, sensfa's senses.
struct Records {
  Support support;
  std::vector<I4> curves, limits, counts, senses, edges;
  static const std::byte* area() { return blk::zoneStart(1); }
  I4 n() const { return I4(curves.size()); }
};
inline Records recordsOf(I4 face) {
  Records r;
  r.support = supportOf(face);
  I4 address = 0, length = 0;
  EXPECT_EQ(adres1(face, 2, address, length), 0);
  const std::byte* table = blk::zoneStart(address);
  for (I4 l = 1; l <= rec::FaceLoopTable::loops(table); ++l) r.counts.push_back(rec::FaceLoopTable::edges(table, l));
  I4 cursor = 0, flag = 0, edge = 0;
  while (lecpas(face, cursor, cursor, flag, edge) == 0) {
    if (flag != 0) continue;
    I4 len = 0, curve = 0, limits = 0, limitsLength = 0, support = 0, kind = 0;
    EXPECT_EQ(adrare(edge, len, curve, limits, limitsLength, support, kind), 1);
    r.curves.push_back(curve);
    r.limits.push_back(limits);
    r.edges.push_back(edge);
  }
  r.senses.assign(r.curves.size() + 1, 0);
  I4 ier = -1;
  sensfa(face, r.senses.data(), ier);
  EXPECT_EQ(ier, 0);
  r.senses.resize(r.curves.size());
  return r;
}

// The loops' answers combined as a face's: outside the first loop or inside a later one
// is outside, on any is on.
template <class OneLoop>
I4 combined(const Records& r, OneLoop&& loop) {
  I4 offset = 0, first = -2;
  for (std::size_t l = 0; l < r.counts.size(); ++l) {
    const I4 position = loop(offset, r.counts[l]);
    if (position == 0) return 0;
    if ((l == 0 && position == 1) || (l > 0 && position < 0)) return 1;
    if (l == 0) first = position;
    offset += r.counts[l];
  }
  return first;
}

// The position of the point by every entry, each named; the engine closed (the prtf entries
// build a cache for the one request).
struct Answer {
  std::string entry;
  I4 position;
};
inline std::vector<Answer> everyEntry(I4 face, const Uv& p) {
  const Records r = recordsOf(face);
  std::vector<Answer> out;
  const std::byte* s = r.support.record;
  const std::byte* y = Records::area();
  const bool cells = r.support.kind == 5;
  const R8 t = blk::TOL(1);
  I4 position = 9, ier = -1, state = -1;
  pptfac(p.iu, p.iv, p.u, p.v, face, position, ier);
  EXPECT_EQ(ier, 0);
  out.push_back({"pptfac", position});
  position = 9;
  pptfac1(p.iu, p.iv, p.u, p.v, face, r.senses.data(), position, ier);
  EXPECT_EQ(ier, 0);
  out.push_back({"pptfac1", position});
  // the whole boundary, its loops assembled
  const std::vector<I4> zeros(r.curves.size() + 1, 0);
  auto assembled = [&](const char* name, auto&& call) {
    I4 q = 9;
    call(q);
    out.push_back({name, q});
  };
  if (cells) {
    assembled("pptfad", [&](I4& q) { pptfad(p.iu, p.iv, p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), t, q); });
    assembled("pptfas", [&](I4& q) { pptfas(p.iu, p.iv, p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), t, q); });
    assembled("prtfad", [&](I4& q) {
      q = -1;
      prtfad(p.iu, p.iv, p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), zeros.data(), t, q, 0, state);
    });
  } else {
    assembled("pptfap", [&](I4& q) { pptfap(p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), t, q); });
    assembled("pptfar", [&](I4& q) { pptfar(p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), t, q); });
    assembled("prtfap", [&](I4& q) {
      q = -1;
      prtfap(p.u, p.v, s, y, r.n(), r.curves.data(), r.limits.data(), zeros.data(), t, q, 0, state);
    });
  }
  EXPECT_EQ(state, 0);  // the engine is closed
  // loop by loop with the senses
  auto byLoops = [&](const char* name, auto&& call) {
    out.push_back({name, combined(r, [&](I4 offset, I4 m) {
                     I4 q = 9;
                     call(offset, m, q);
                     return q;
                   })});
  };
  if (cells) {
    byLoops("pptfdx", [&](I4 o, I4 m, I4& q) {
      pptfdx(p.iu, p.iv, p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], t, q);
    });
    byLoops("pptfmx", [&](I4 o, I4 m, I4& q) {
      pptfmx(p.iu, p.iv, p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], t, q);
    });
    byLoops("prtfdx", [&](I4 o, I4 m, I4& q) {
      q = -1;
      prtfdx(p.iu, p.iv, p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], zeros.data(), t, q, 1, state);
    });
  } else {
    byLoops("pptfpx", [&](I4 o, I4 m, I4& q) {
      pptfpx(p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], t, q);
    });
    byLoops("pptfnx", [&](I4 o, I4 m, I4& q) {
      pptfnx(p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], t, q);
    });
    byLoops("prtfpx", [&](I4 o, I4 m, I4& q) {
      q = -1;
      prtfpx(p.u, p.v, s, y, m, &r.curves[o], &r.limits[o], &r.senses[o], zeros.data(), t, q, 1, state);
    });
  }
  return out;
}

// Negative (inside), 0 (on) or 1 (outside) as a word for messages.
enum class Expect { In, On, Out };
inline bool matches(I4 position, Expect e) {
  return e == Expect::In ? position < 0 : e == Expect::On ? position == 0 : position == 1;
}
inline const char* name(Expect e) { return e == Expect::In ? "in" : e == Expect::On ? "on" : "out"; }

// ---- Booleans through sweope ----
// The results of the Boolean opcode (1 union, 2 intersection, 3 difference) of the two
// volumes (element pointers): the result volumes.
inline std::vector<I4> sweopeResults(I4 opcode, I4 a, I4 b, I4& ier) {
  std::vector<I4> out;
  ier = testsupport::sweopeOf(opcode, a, b, out);
  isterz1();
  return out;
}

// The faces (parts) of a volume, domain after domain.
inline std::vector<I4> facesOf(I4 volume) {
  std::vector<I4> faces;
  I4 cursor = 0, flag = 0, part = 0;
  while (lecpas(volume, cursor, cursor, flag, part) == 0)
    if (flag == 0) faces.push_back(part);
  return faces;
}

// The face of the list whose support is the plane through `point` with the normal along
// axis k (0, 1, 2); 0 when none.
inline I4 planeFaceAt(const std::vector<I4>& faces, int axis, R8 level) {
  for (const I4 f : faces) {
    const Support s = supportOf(f);
    if (s.kind != 4) continue;
    const auto pl = rec::load<rec::PlaneRecord>(s.record);
    const rec::Point3 a = pl.u(), b = pl.v(), o = pl.origin();
    const R8 n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const R8 len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    bool along = true;
    for (int k = 0; k < 3; ++k)
      if (k != axis && std::fabs(n[k]) > 1e-9 * len) along = false;
    if (along && std::fabs(o[std::size_t(axis)] - level) < 1e-9) return f;
  }
  return 0;
}

}  // namespace clstest
