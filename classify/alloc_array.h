#pragma once
// An array of plain values in a block of the engine allocator (the shared
// one of platform/alloc).

#include "platform/alloc/alloc_array.h"

namespace quvel::wendrill {

using alloc::AllocArray;

}  // namespace quvel::wendrill
