#pragma once
// A fake recogniser for one test: it answers chosen readings per rectangle
// (or a default one) and logs the set-up and recognition calls. A test
// hands it to the layout in its state's page context
// (`state.page = fake.context()`), or to a step that takes the recognisers.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/base/rect.h"

namespace layouttest {

struct Reading {
  std::uint16_t code = 0x82A0;  // あ
  std::uint16_t distance = 100;
  std::uint16_t code2 = 0;      // a second candidate when nonzero
  std::uint16_t distance2 = 0;
  std::uint8_t flag = 0;
  std::int16_t result = 1;      // the recogniser's answer
};

// Field recognition (the line driver, the engine mode, the dictionary set,
// English fields) answers as while no recogniser is loaded: the layout reads
// boxes only.
class FakeRecogniser : public UnloadedRecognition {
 public:
  FakeRecogniser() = default;
  FakeRecogniser(const FakeRecogniser&) = delete;
  FakeRecogniser& operator=(const FakeRecogniser&) = delete;

  void set(const quvel::Rect& r, const Reading& reading) { readings[std::tie(r.x1, r.y1, r.x2, r.y2)] = reading; }

  // A page context whose recogniser is this one.
  PageContext context() const {
    PageContext page;
    page.recognition = this;
    return page;
  }

  std::int16_t recognizeChar(const CPICT_INFO*, Recg* box, const TextLine*, std::int32_t direction) const override {
    return read(*box, "japanese " + std::to_string(direction));
  }
  short chineseMode() const override { return static_cast<short>(chineseModeValue); }
  // No Chinese one-box recogniser: logged, answers 0 (not available).
  short recognizeChineseBox(const CPICT_INFO*, Recg*, const TextLine*) const override {
    calls.push_back("chinese");
    return 0;
  }
  // Without an English reader the Japanese one reads the box in either
  // direction, as the loaded recognisers do without English data.
  std::int16_t recognizeEnglishChar(const CPICT_INFO*, Recg* box, const TextLine*) const override {
    return read(*box, englishReader ? "english" : "japanese 3");
  }
  int englishRecogniserPresent() const override { return englishPresent; }
  std::uint16_t setMixedGrade(std::uint16_t grade) const override {
    calls.push_back("grade " + std::to_string(grade));
    return grade;
  }
  std::int16_t setCharZoom(std::uint16_t level) const override {
    calls.push_back("zoom " + std::to_string(level));
    return zoomResult;
  }
  std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const override {
    calls.push_back("kind " + std::to_string(mask) + " " + std::to_string(mask2));
    return kindResult;
  }
  int verifySmallTextAreas(LayoutFlds*, CPICT_INFO*) const override { return 1; }
  int recognizeRegionFlds(Fld*, CPICT_INFO*, LayoutFlds*, int, CPICT_INFO*) const override { return -1; }
  int listMeanDistances(Fld*) const override { return 0; }

  // The recognitions only ("japanese 3", "english"), in order.
  std::vector<std::string> recognitions() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind("japanese", 0) == 0 || c == "english") out.push_back(c);
    return out;
  }

  Reading fallback;
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>, Reading> readings;
  mutable std::vector<std::string> calls;
  mutable std::vector<quvel::Rect> boxes;  // rectangles recognised, in order
  std::int16_t kindResult = 1;
  std::int16_t zoomResult = 1;
  std::int32_t chineseModeValue = 0;
  int englishPresent = 0;  // what englishRecogniserPresent answers
  bool englishReader = true;  // false: English boxes are read as Japanese ones

 private:
  std::int16_t read(Recg& box, const std::string& call) const {
    calls.push_back(call);
    boxes.push_back(quvel::Rect{box.x1, box.y1, box.x2, box.y2});
    auto it = readings.find(std::tie(box.x1, box.y1, box.x2, box.y2));
    const Reading& r = it != readings.end() ? it->second : fallback;
    if (r.result < 1) return r.result;
    box.codes[0] = r.code;
    box.distances[0] = r.distance;
    box.flags[0] = r.flag;
    box.candidateCount = 1;
    if (r.code2 != 0) {
      box.codes[1] = r.code2;
      box.distances[1] = r.distance2;
      box.candidateCount = 2;
    }
    return 1;
  }
};

}  // namespace layouttest
