// Small element sets made directly in the host's element store, for the element services'
// tests: planes, wires (line element and its geometry), edges, faces, volumes and skins
// with their zones, and elements of any type.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/cdb_internal.h"
#include "platform/cdb.h"
#include "platform/records.h"

namespace fx {

using Words = std::vector<std::uint64_t>;
using Zones = std::vector<std::pair<I4, Words>>;

inline I4 make(I4 type, I4 subtype, const std::vector<I4>& parts = {}, Zones zones = {}, I4 support = 0,
               const std::vector<I4>& kinds = {}) {
  cdb::NewElement e;
  e.type = type;
  e.subtype = subtype;
  for (std::size_t k = 0; k < parts.size(); ++k) e.parts.push_back({parts[k], k < kinds.size() ? kinds[k] : 0});
  e.support = support;
  e.zones = std::move(zones);
  I4 ier = 0;
  const I4 p = cdb::create(e, ier);
  EXPECT_NE(p, 0) << "element of type " << type;
  return p;
}

inline I4 number(I4 pointer) {
  I4 n = 0, ier = 0;
  giurec(pointer, n, ier);
  return n;
}

inline bool erased(I4 pointer) { return lecefa(pointer) != 0; }

inline I4 plane(I4 subtype = 0) { return make(4, subtype, {}, {{2, Words(9, 0)}}); }

struct Wire {
  I4 line, geometry;
};
inline Wire wire() {
  Wire w{make(2, 0), make(246, 0, {}, {{2, Words(6, 0)}, {3, Words(3, 0)}})};
  cdb::joinRing(122, w.geometry, w.line);
  return w;
}

// An edge on `support` that joins the 124 ring of `ring` (a geometric element or an edge).
inline I4 edge(I4 support, I4 ring = 0) {
  const I4 e = make(249, 0, {}, {{2, Words(4, 0)}, {3, Words(3, 0)}}, support);
  if (ring != 0) cdb::joinRing(124, e, ring);
  return e;
}

inline Words loopTable(const std::vector<std::vector<I4>>& loops) {
  Words z(std::size_t(rec::FaceLoopTable::words(I4(loops.size()))), 0);
  std::uint64_t* r = &z.at(0);
  rec::FaceLoopTable::setLoops(r, I4(loops.size()));
  for (std::size_t l = 0; l < loops.size(); ++l) rec::FaceLoopTable::setEdges(r, I4(l + 1), I4(loops[l].size()));
  return z;
}

inline I4 face(const std::vector<std::vector<I4>>& loops) {
  std::vector<I4> parts;
  for (const auto& l : loops) parts.insert(parts.end(), l.begin(), l.end());
  return make(6, 0, parts, {{2, loopTable(loops)}});
}

// Zone 2 of a volume: the domains' face counts, then one sense byte per face.
inline Words boundaryRecord(const std::vector<I4>& facesPerDomain, const std::vector<int>& senses) {
  const I4 d = I4(facesPerDomain.size()), f = I4(senses.size());
  Words z(std::size_t(rec::BoundaryRecord::words(d, f)), 0);
  std::uint64_t* r = &z.at(0);
  rec::BoundaryRecord::setDomains(r, d);
  for (I4 k = 1; k <= d; ++k) rec::BoundaryRecord::setFaces(r, k, facesPerDomain[std::size_t(k - 1)]);
  for (I4 k = 1; k <= f; ++k) rec::BoundaryRecord::setSense(r, k, senses[std::size_t(k - 1)]);
  return z;
}

inline I4 volume(const std::vector<std::vector<I4>>& domains, I4 type = 7, I4 subtype = 0) {
  std::vector<I4> parts, counts;
  for (const auto& d : domains) {
    parts.insert(parts.end(), d.begin(), d.end());
    counts.push_back(I4(d.size()));
  }
  return make(type, subtype, parts, {{2, boundaryRecord(counts, std::vector<int>(parts.size(), 1))}});
}

inline I4 skin(const std::vector<I4>& faces) { return make(13, 0, faces); }

}  // namespace fx
