#pragma once
// Field numbers of a list: every field, or the fields of one kind, numbered
// 1, 2, 3 ... in list order.
//
// List arguments are list sentinels (null = no list).

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"

// Numbers every field 1, 2, 3 ... in list order and sets its column to -1.
// Returns the list (null for a null list).
QUVEL_C_EXPORT Fld* setFieldNum(Fld* list);

// The same counting only the fields of the kind (attribute byte 18); the
// others are left alone. Returns the list.
Fld* setFieldNumOfKind(Fld* list, std::uint8_t kind);
