// The report layer's allocation gate, which every record, element array, list and graph
// node goes through, so that a refused allocation can be simulated.
#pragma once

#include <new>
#include <utility>

namespace rpt {

// ---- allocations of the report layer ----
// Every record, element array, list and graph node is allocated through here, so that a
// refused allocation can be simulated.  Counts one request; false when it is refused.
bool allocationGranted();

template <class T, class... A>
T* tryNew(A&&... args) {
  return allocationGranted() ? new (std::nothrow) T(std::forward<A>(args)...) : nullptr;
}

template <class T>
T* tryNewArray(int n) {
  return allocationGranted() ? new (std::nothrow) T[static_cast<unsigned>(n)] : nullptr;
}

namespace test {
// The n-th next allocation request of the report layer (counted from 1) is refused; 0 disarms.
void refuseAllocation(int n);
bool refusalGiven();
int allocationRequests();  // since the last refuseAllocation call
}  // namespace test

}  // namespace rpt
