// The merge of two pages (merge_pages.h).

#include "app/imageview/merge_pages.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/core/work_paths.h"
#include "app/document/page_record.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Merges the two selected pages into one image and opens it as a new page. Run checks the
// selection and the resolutions, derives a page name and a work file, and has the host's dialog
// write the merged picture there. The second image's place is worked out from the dialog's answer,
// and file and place are captured for a delayed call of finish, which loads the file, deletes it
// and selects that place. The object and its host must therefore outlive the delay.
std::string cp932(const char* utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// The longest path the page list stores.
constexpr std::size_t kMergePathBytes = kPagePathBytes;

// A quarter turn either way exchanges width and height; 0 and 180 keep them.
bool sideways(int rotation) { return rotation == 90 || rotation == 270; }

// The image's size in the merged image.
void turnedSize(const MergeSource& image, int rotation, int& width, int& height) {
  width = sideways(rotation) ? image.height : image.width;
  height = sideways(rotation) ? image.width : image.height;
}

// Ties the wait cursor to a scope, so the early returns in Run and finish switch it off too.
class WaitCursor {
 public:
  explicit WaitCursor(MergePagesHost& host) : host_(host) { host_.SetWaitCursor(true); }
  ~WaitCursor() { host_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  MergePagesHost& host_;
};

}  // namespace

std::string mergeSelectTwoMessage() { return cp932("合成する２つの画像を選択してください。"); }
std::string mergeDpiMessage() { return cp932("２つの画像のDPIが異なります。同じDPIの画像を選択してください。"); }

// At 200 dpi: 4000 / 25.4 = 157.48, cut to 157.
int mergeMargin(int dpi) { return static_cast<int>(dpi * 20 / 25.4); }

Rect mergedSecondRect(const MergeArrangement& choice, const MergeSource& first, const MergeSource& second,
                      int margin) {
  int firstWidth = 0;
  int firstHeight = 0;
  int width = 0;
  int height = 0;
  turnedSize(first, choice.firstRotation, firstWidth, firstHeight);
  turnedSize(second, choice.secondRotation, width, height);
  // Arrangements 1 and 4 keep this corner. With margin 157 and a 1000 x 1400 first image turned by
  // 90, arrangement 2 moves left to 157 + 1400 = 1557 while top stays 157.
  int left = margin;
  int top = margin;
  if (choice.arrangement == 2) left = margin + firstWidth;
  if (choice.arrangement == 3) top = margin + firstHeight;
  return Rect{left, top, left + width, top + height};
}

std::string mergedPageName(int id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", id);
  return std::string("画像結合") + digits + ".tif";
}

bool MergeTwoPages::Run(std::function<void(bool)> done) {
  const WaitCursor wait(host_);
  const std::vector<int> pages = host_.SelectedImagePages();
  if (pages.size() != 2) {
    host_.ShowMessage(mergeSelectTwoMessage());
    return false;
  }
  CDrawListDlg& list = host_.PageList();
  PageRecord records[2];
  for (int i = 0; i < 2; ++i) {
    if (list.GetPageRecord(pages[i], records[i]) != 1) {
      host_.ShowMessage(mergeSelectTwoMessage());
      return false;
    }
  }
  if (records[0].dpi != records[1].dpi) {
    host_.ShowMessage(mergeDpiMessage());
    return false;
  }
  const int id = list.NewPageId();
  const std::string name = mergedPageName(id);
  // Id 0 or a name already in the list ends the command without a message.
  if (id == 0 || list.FindPageByPath(name) != 0) return false;
  std::string output = name;
  if (!MakeWorkTifPath(output, kMergePathBytes)) return false;
  output = std::filesystem::path(output).replace_extension(".png").string();

  const MergeSource first{records[0].imagePath, records[0].width, records[0].height};
  const MergeSource second{records[1].imagePath, records[1].width, records[1].height};
  const int margin = mergeMargin(records[0].dpi);
  const MergeArrangement choice = host_.RunMergeDialog(first, second, output, margin);
  // Cancelling returns true, but nothing is scheduled and `done` is not called.
  if (choice.arrangement == kMergeCancelled) return true;
  const Rect place = mergedSecondRect(choice, first, second, margin);
  host_.RunLater(kMergeLoadDelayMs, [this, output, place, done = std::move(done)] {
    const bool loaded = finish(output, place);
    if (done) done(loaded);
  });
  return true;
}

bool MergeTwoPages::finish(const std::string& file, const Rect& second) {
  const WaitCursor wait(host_);
  const bool loaded = host_.LoadMergedPage(file);
  // Deleted whether or not it loaded; a failed removal does not change the result.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (!loaded) return false;
  // Read after the load, so the selection follows the zoom in force by then. Zero or less counts
  // as 1 to keep the divisions defined; at divisor 2 a left edge of 1557 becomes 778.
  const int divisor = host_.ZoomDivisor() > 0 ? host_.ZoomDivisor() : 1;
  host_.SelectInTouchUp(Rect{second.x1 / divisor, second.y1 / divisor, second.x2 / divisor, second.y2 / divisor});
  return true;
}

}  // namespace quvel::app
