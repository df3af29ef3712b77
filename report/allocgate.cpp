// The report layer's allocation gate.

#include "report/allocgate.h"

namespace {

struct Gate {
  int refuseAt = 0;  // request number to refuse; 0 none
  int requests = 0;
  bool given = false;
};

Gate& gate() {
  static Gate g;
  return g;
}

}  // namespace

bool rpt::allocationGranted() {
  Gate& g = gate();
  ++g.requests;
  // Equality makes this a single refusal: with refuseAt 3, requests 1 and 2 pass, the third fails
  // and the fourth passes again.
  if (g.refuseAt != 0 && g.requests == g.refuseAt) {
    g.given = true;
    return false;
  }
  return true;
}

// Replacing the whole gate restarts the count, so n is relative to this call.
void rpt::test::refuseAllocation(int n) { gate() = Gate{n, 0, false}; }
bool rpt::test::refusalGiven() { return gate().given; }
int rpt::test::allocationRequests() { return gate().requests; }
