#pragma once
// SaveProgress: the progress dialog of one save, when the save shows one.
// The bar runs from 0 to a range with step 1; the dialog shows the target's
// path; Cancel is polled after each page. Without a dialog every call does
// nothing and nothing is ever cancelled.

#include <memory>
#include <string>
#include <string_view>

#include "app/core/prog_show.h"

namespace quvel::app {

class DialogViews;

class SaveProgress {
 public:
  // Opens the dialog over `views` (null: none) when `show` is set, titled
  // `caption` (UTF-8), showing `path` (UTF-8), its bar from 0 to `range`.
  SaveProgress(DialogViews* views, bool show, std::string_view caption, const std::string& path, int range);
  ~SaveProgress();
  SaveProgress(const SaveProgress&) = delete;
  SaveProgress& operator=(const SaveProgress&) = delete;

  // Moves the bar by `steps` steps.
  void advance(int steps);
  // Shows another path (UTF-8).
  void showPath(const std::string& path);
  // Pumps the events and tells whether Cancel was pressed.
  bool cancelled();

 private:
  std::unique_ptr<CProgShow> dialog_;
};

}  // namespace quvel::app
