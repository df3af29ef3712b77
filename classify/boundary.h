// A face's boundary sampled into segments of its support's parameter plane (cell +
// fraction on a patch surface, plane parameters on a plane), and the parity test of a
// parameter point against them.  Internal to classify/.
#pragma once

#include <vector>

#include "platform/records.h"
#include "platform/types.h"

namespace cls {

struct Segment {
  R8 u0, v0, u1, v1;
};

// The stretch of an edge's curve (kind 249 on a support of kind 4 or 5) appended as
// segments, 8 per arc.
void appendSegments(const void* curve, const rec::EdgeLimits& limits, I4 kind, std::vector<Segment>& segments);

// True when a ray from (u, v) along +u crosses the segments an odd number of times.
bool inside(const std::vector<Segment>& segments, R8 u, R8 v);

}  // namespace cls
