#pragma once
// The common recogniser library: shared recognition state, per-code tables,
// character-kind filter, candidate edits, size tests, image measures and the
// character features that the layout engine and the Japanese recogniser
// share. This umbrella header gathers the headers of the library's exports;
// each source file has its own.
//
// Every function here is a by-name C export. Character codes are 16-bit
// Shift-JIS values with the lead byte high; codes below 0x8000 (and above 0)
// are pseudo codes that stand for strings of codes. Statuses are the
// recogniser's (statuses.h): 1 success, negative failure.
//
// All state is process-wide and not thread-safe, like the recognisers that
// use it: one page, field and box at a time. The feature code is the
// exception (feature_version.h).

#include "platform/brennick/statuses.h"

// Shared state, character kinds and plain utilities.
#include "platform/brennick/char_kind.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/utilities.h"

// Pseudo codes and the learning exchange file.
#include "platform/brennick/learn_exchange.h"
#include "platform/brennick/pseudo_codes.h"

// Character boxes: candidates and sizes.
#include "platform/brennick/box_measures.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/size_tests.h"

// Ink measures of 1-bit pictures.
#include "platform/brennick/image_measures.h"

// Features of character boxes, which the recognition dictionaries are
// trained on.
#include "platform/brennick/feature_version.h"
#include "platform/brennick/gradient_feature.h"
#include "platform/brennick/normalise.h"
#include "platform/brennick/peripheral_feature.h"
#include "platform/brennick/shape_class.h"
#include "platform/brennick/zoom.h"
