#pragma once
// Camera-shake and defocus correction of a 24-bit bitmap in place, through
// the deblurring library (platform/icorrect): the blur is estimated, the
// picture restored, and the restored rows copied back over the bitmap's.
//
// - deblurDib: the correction, with the percentage window while it runs;
// - deblurProgress: the library's progress callback.

#include "platform/base/global_memory.h"
#include "platform/icorrect/icorrect.h"
#include "platform/ui/engine_ui.h"

// The deblurring library's two entries, replaceable for tests.
struct DeblurLibrary {
  int (*getPsf)(const std::uint8_t* data, int width, int height, double* p1, double* p2, double* p3,
                ICorrectProgress callback, void* window) = ICorrectGetPSF;
  int (*getImage)(const std::uint8_t* data, std::uint8_t* out, int width, int height, double p1, double p2, double p3,
                  double extent, double damping, ICorrectProgress callback, void* window) = ICorrectGetImage;
};

// What the correction needs from the running call: the window that owns
// the percentage window, whether the engine's messages are on, and how the
// engine pumps the caller's events (may be null: no pumping).
struct DeblurContext {
  quvel::ui::WindowRef owner = nullptr;
  bool messagesOn = false;
  void (*pumpMessages)() = nullptr;
  DeblurLibrary library;
};

// The percentage window as the progress callback receives it (null: none).
struct DeblurWindow {
  void (*pumpMessages)() = nullptr;
};

enum : int { kDeblurNoPixels = -1 };

// Restores the 24-bit bitmap in `dib` in place. The header is checked
// against the block first (negative heights are top-down rows). With level
// 2 or more and the messages on, the percentage window is shown while the
// library works. Rows whose width * 3 is not a multiple of 4 are packed for
// the library and unpacked after; otherwise the bitmap's rows are handed
// over as they are. Returns 0 restored; kDeblurNoPixels when the block
// cannot be locked, is not a valid 24-bit bitmap or has no rows; otherwise
// the library's failing result (the estimate's kICorrectNoEdges is not a
// failure). A failure leaves the pixels unchanged.
int deblurDib(quvel::GHandle dib, int level, const DeblurContext& context);

// The progress callback: 0 at once without a window; otherwise pumps the
// engine's messages, shows the percentage ("%d ％") and answers 1 (stop)
// when it lies outside 0..100, else 0.
int deblurProgress(void* window, int percent);
