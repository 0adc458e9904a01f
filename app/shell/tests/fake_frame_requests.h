#pragma once
// A frame that takes other programs' requests and writes down what it was
// asked to do, for the request handling and the frame's bus object.

#include <string>
#include <vector>

#include "app/shell/frame_messages.h"

namespace quvel::app::shell {

class FakeFrameRequests : public FrameRequestPort {
 public:
  bool WindowEnabled() override { return enabled; }
  int CurrentRunMode() override { return runMode; }
  void RunCommand(const std::string& command) override { calls.push_back("run " + command); }
  void OpenImage(const std::string& path) override { calls.push_back("open " + path); }
  void ImportCamera(const std::string& root) override { calls.push_back("camera " + root); }
  bool enabled = true;
  int runMode = 0;
  std::vector<std::string> calls;
};

}  // namespace quvel::app::shell
