// The moving-tables test mode (ZORK7_MOVING_TABLES=1 in the environment; set up by
// tests/support/main.cpp): the host moves every table that grows and poisons the place it
// left, and the work tables and result lists grow by what is needed only.
#pragma once

namespace testsupport {

// True when the test program runs with moving tables.  Tests of the allocator's or a table's
// own growth rules (capacities, places kept, counts of requests) skip in this mode.
bool movingTables();

}  // namespace testsupport
