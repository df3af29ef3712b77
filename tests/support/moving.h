// The moving-tables test mode (ZORK7_MOVING_TABLES=1 in the environment; set up by
// tests/support/main.cpp): the host moves every table that grows and poisons the place it
// left, and the work tables and result lists grow by what is needed only.
#pragma once

namespace testsupport {

// True when the test program runs with moving tables.  Tests of the allocator's or a table's
// own growth rules (capacities, places kept, counts of requests) skip in this mode.
bool movingTables();

// The refusal loops over whole Booleans skip in this mode: every record made past a table's
// end is a request of its own there, so a loop refusing each in turn grows with the square
// of the records and runs for many minutes.  They run in the plain mode; the mode reaches
// the refusal paths of tight growth through the routines' own refusal tests.
#define ZORK7_SKIP_WHOLE_BOOLEAN_REFUSALS_WHEN_MOVING()                                           \
  do {                                                                                            \
    if (::testsupport::movingTables()) GTEST_SKIP() << "whole-Boolean refusal loop: plain mode only"; \
  } while (0)

}  // namespace testsupport
