// The registered main window (frame_services.h).

#include "app/core/frame_services.h"

namespace quvel::app {
namespace {

FrameServices* registered = nullptr;

}  // namespace

FrameServices::~FrameServices() = default;

FrameServices* frameServices() { return registered; }

FrameServices* setFrameServices(FrameServices* frame) {
  FrameServices* previous = registered;
  registered = frame;
  return previous;
}

}  // namespace quvel::app
