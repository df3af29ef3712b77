// Exported marker of the topology library: a host calls it to learn that the library is
// linked.
#pragma once

extern "C" int ORBENHALL_PLX2_INTERNAL_ZORK7Topology();  // answers 1
