#pragma once
// The generated dictionary set opened for a segmentation test, with the
// recogniser's set-up calls (grade, zoom, character kinds) routed to the
// Japanese recogniser as the frame routes them. A test hands it down in its
// state's page context (`state.page = recognizer->context()`).

#include <gtest/gtest.h>

#include <memory>

#include "engine/linerecog/tests/data_test_support.h"

namespace segtest {

// Opens the set into *recognizer (the test fails when it is missing).
inline void openLayoutRecogniser(std::unique_ptr<datatest::OpenRecognizer>* recognizer) {
  datatest::openDataSet(recognizer, datatest::RecogniserSettings::kRouted);
}

}  // namespace segtest
