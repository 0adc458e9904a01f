/*
 * Runs one blur correction over a locked bitmap. After the header check the rows go to the library
 * without padding; a first call estimates three blur values, and a second builds the restored
 * picture from them in a separate buffer. That buffer is written over the bitmap only when both
 * calls have succeeded, so a failure on the way leaves the pixels alone. A scope object keeps the
 * percentage window open around both calls, and its record travels through the library to
 * deblurProgress, which receives null when no window is open.
 */
#include "engine/imageprep/deblur.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "platform/base/dib.h"

namespace {

// Texts of the percentage window, CP932.
constexpr const char* kWindowCaption = "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x8F\x88\x97\x9D\x92\x86";  // レイアウト処理中
constexpr const char* kDoneLabel = "\x8F\x88\x97\x9D\x8D\xCF\x82\xDD";  // 処理済み
constexpr const char* kPercentFormat = "%d \x81\x93";                    // %d ％
constexpr const char* kEstimating =
    "\x8E\xE8\x82\xD4\x82\xEA\x81\x45\x83\x73\x83\x93\x82\xDA\x82\xAF\x89\xF0\x90\xCD\x92\x86...";  // 手ぶれ・ピンぼけ解析中...
constexpr const char* kRestoring =
    "\x8E\xE8\x82\xD4\x82\xEA\x81\x45\x83\x73\x83\x93\x82\xDA\x82\xAF\x95\xE2\x90\xAE\x8F\x88\x97\x9D\x92\x86...";  // 手ぶれ・ピンぼけ補整処理中...

constexpr double kKernelExtent = 3.0;
constexpr double kDamping = 0.3;

// The percentage window for the length of one correction: open when asked
// for, closed on every way out.
class PercentWindowScope {
 public:
  PercentWindowScope(bool show, const DeblurContext& context) {
    if (!show || !quvel::ui::engineUi().percentWindowOpen(context.owner, kWindowCaption, kDoneLabel)) return;
    window_.pumpMessages = context.pumpMessages;
    // Set only once the window has opened, so a refused window gets no caption changes and no
    // close.
    open_ = true;
  }
  ~PercentWindowScope() {
    if (open_) quvel::ui::engineUi().percentWindowClose();
  }
  PercentWindowScope(const PercentWindowScope&) = delete;
  PercentWindowScope& operator=(const PercentWindowScope&) = delete;

  void setCaption(const char* caption) {
    if (open_) quvel::ui::engineUi().percentWindowSetCaption(caption);
  }
  // The library hands this pointer back to deblurProgress, so the scope object must outlive both
  // library calls.
  void* handle() { return open_ ? &window_ : nullptr; }

 private:
  DeblurWindow window_;
  bool open_ = false;
};

// The bitmap's rows as the library takes them: the rows themselves when
// they carry no padding, else a packed copy.
class PackedRows {
 public:
  PackedRows(std::uint8_t* rows, std::size_t rowBytes, std::size_t stride, std::size_t height)
      : rows_(rows), rowBytes_(rowBytes), stride_(stride), height_(height) {
    // A width of 4 gives 12 bytes in a stride of 12 and needs no copy; a width of 5 gives 15 bytes
    // in a stride of 16 and is packed.
    if (rowBytes_ == stride_) return;
    copy_.resize(rowBytes_ * height_);
    for (std::size_t y = 0; y < height_; ++y) std::memcpy(&copy_[y * rowBytes_], rows_ + y * stride_, rowBytes_);
  }
  const std::uint8_t* data() const { return copy_.empty() ? rows_ : copy_.data(); }
  // Writes packed rows back over the bitmap's rows.
  void copyBack(const std::vector<std::uint8_t>& packed) const {
    // packed must hold exactly rowBytes_ * height_ bytes, since its size alone sets the length of
    // this copy.
    if (rowBytes_ == stride_) {
      std::memcpy(rows_, packed.data(), packed.size());
      return;
    }
    // Going row by row leaves the padding bytes of the bitmap as they were.
    for (std::size_t y = 0; y < height_; ++y) std::memcpy(rows_ + y * stride_, &packed[y * rowBytes_], rowBytes_);
  }

 private:
  std::uint8_t* rows_;
  std::size_t rowBytes_;
  std::size_t stride_;
  std::size_t height_;
  std::vector<std::uint8_t> copy_;
};

int correctRows(std::uint8_t* rows, const quvel::DibLayout& layout, int level, const DeblurContext& context) {
  const int width = int(layout.width);
  const int height = int(layout.height);
  const std::size_t rowBytes = std::size_t(width) * 3;
  PercentWindowScope window(level >= 2 && context.messagesOn, context);
  const PackedRows packed(rows, rowBytes, layout.stride, layout.height);

  window.setCaption(kEstimating);
  double p1 = 0, p2 = 0, p3 = 0;
  const int estimate =
      context.library.getPsf(packed.data(), width, height, &p1, &p2, &p3, deblurProgress, window.handle());
  // A picture without edges is still restored, with p1 to p3 as the estimate left them: 0 where it
  // set nothing.
  if (estimate != kICorrectOk && estimate != kICorrectNoEdges) return estimate;

  std::vector<std::uint8_t> out(rowBytes * layout.height);
  window.setCaption(kRestoring);
  const int restored = context.library.getImage(packed.data(), out.data(), width, height, p1, p2, p3, kKernelExtent,
                                                kDamping, deblurProgress, window.handle());
  if (restored != kICorrectOk) return restored;
  packed.copyBack(out);
  return 0;
}

}  // namespace

int deblurDib(quvel::GHandle dib, int level, const DeblurContext& context) {
  if (dib == nullptr) return kDeblurNoPixels;
  quvel::GLockGuard lock(dib);
  auto* block = static_cast<std::uint8_t*>(lock.data());
  if (block == nullptr) return kDeblurNoPixels;
  quvel::DibLayout layout;
  // Must pass before bitsOffset and the layout's sizes are used to address rows in the block.
  if (quvel::validateDib({block, quvel::ghSize(dib)}, layout) != quvel::DibError::None) return kDeblurNoPixels;
  if (layout.header.bitCount != 24 || layout.height == 0) return kDeblurNoPixels;
  std::uint8_t* rows = block + layout.bitsOffset;
  try {
    return correctRows(rows, layout, level, context);
  } catch (const std::bad_alloc&) {
    // The row copy and the output buffer are both allocated before copyBack runs, and unwinding
    // has already closed the window.
    return kICorrectNoMemory;  // the pixels are untouched
  }
}

int deblurProgress(void* window, int percent) {
  if (window == nullptr) return 0;
  const auto* w = static_cast<const DeblurWindow*>(window);
  if (w->pumpMessages != nullptr) w->pumpMessages();
  char text[32];
  std::snprintf(text, sizeof text, kPercentFormat, percent);
  quvel::ui::engineUi().percentWindowSetPercent(text);
  // The text is shown before this test, even for a value out of range; 100 goes on, 101 stops.
  return percent < 0 || percent > 100 ? 1 : 0;
}
