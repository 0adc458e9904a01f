#pragma once
// The program around the image view, without it: settings, a profile and
// the zoom command the test holds, every command and scroll written down.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/imageview/image_view_host.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/settings/settings_values.h"

namespace quvel::app::test {

class FakeViewHost : public ImageViewHost {
 public:
  int mode = 0;
  bool fullScreen = false;
  Settings settings;
  COcrDwView* view = nullptr;
  std::vector<int> zoomCommands;
  std::vector<int> frameCommands;
  std::vector<std::pair<int, ImageViewPos>> textScrolls;
  std::map<std::string, int> profile;
  int statusDpi = -1;

  int runMode() const override { return mode; }
  Settings& frameSettings() override { return settings; }
  int profileInt(const char* key, int defaultValue) override {
    const auto it = profile.find(key);
    return it == profile.end() ? defaultValue : it->second;
  }
  void writeProfileInt(const char* key, int value) override { profile[key] = value; }
  // The application stores the command and zooms the view.
  void onViewZoom(int command) override {
    zoomCommands.push_back(command);
    if (view != nullptr) view->ChangeZoom(zoomDivisorOfCommand(command));
  }
  void sendFrameCommand(int command) override { frameCommands.push_back(command); }
  void setStatusResolution(int dpi) override { statusDpi = dpi; }
  bool fullScreenText() const override { return fullScreen; }
  void scrollTextView(int bits, ImageViewPos position) override { textScrolls.emplace_back(bits, position); }
  void fillAreaNumberCombo() override {}
};

}  // namespace quvel::app::test
