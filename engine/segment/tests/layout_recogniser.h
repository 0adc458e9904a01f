#pragma once
// The generated dictionary set opened for a segmentation test, with the
// recogniser's set-up calls (grade, zoom, character kinds) routed to the
// Japanese recogniser as the frame routes them.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine_services.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "platform/brennick/char_kind.h"
#include "recog_jpn/kestrun.h"

namespace segtest {

// Opens the set into *recognizer (the test fails when it is missing) and
// routes the set-up calls; the recogniser puts the table back when it goes.
inline void openLayoutRecogniser(std::unique_ptr<datatest::OpenRecognizer>* recognizer) {
  datatest::openDataSet(recognizer);
  if (::testing::Test::HasFatalFailure()) return;
  EngineServices& s = engineServices();
  s.setMixedGrade = ::setMixedGrade;
  s.setRecogCharZoom = ::setRecogCharZoom;
  s.setRecogCharKind = ::setRecogCharKind;
}

}  // namespace segtest
