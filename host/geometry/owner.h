// Owner lookup: which element's stored zone holds a given address of `data`.
#pragma once

#include <optional>

#include "platform/types.h"

namespace geo {

struct Owner {
  I4 element;  // pointer
  I4 zone;
  I4 type;     // as lectyp answers it
};

// The element, zone and type whose stored zone contains the address; nullopt for an
// address no zone holds (a copy in a work table, on the stack, ...).
std::optional<Owner> whoOwns(const void* address);

}  // namespace geo
