// Helpers shared by the test-model builders.
#pragma once

#include <optional>
#include <utility>

#include "cdb_internal.h"
#include "platform/records.h"
#include "testmodel.h"

namespace hostmodel::detail {

// cdb::create, throwing when the store refuses.
Ptr make(const cdb::NewElement& element);
// cdb::joinRing, throwing when refused.
void join(I4 link, Ptr element, Ptr place);
rec::Point3 p3(V3 v);
// A zone of n words (at least one) set to 0.
Words zeroed(I4 n);
// The first word of an element's zone, nullptr when absent.
const std::byte* zoneOf(Ptr element, I4 zone);
// The start and end point in space of an edge.
std::optional<std::pair<rec::Point3, rec::Point3>> edgeEnds(Ptr edge);

}  // namespace hostmodel::detail
