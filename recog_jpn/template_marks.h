#pragma once
// TemplateMarks: which system templates the coarse search at hand has
// taken, kept as a search number per template, so that a new search starts
// with none taken without clearing a mark.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/alloc/alloc_array.h"

namespace quvel::kestrun {

class TemplateMarks {
 public:
  // Room for `count` templates, none taken; false (and empty) when out of
  // memory.
  [[nodiscard]] bool allocate(std::size_t count) {
    current_ = 0;
    return stamps_.allocate(count);
  }
  void reset() {
    stamps_.reset();
    current_ = 0;
  }
  std::size_t size() const { return stamps_.size(); }

  // Starts a search: no template is taken. A stamp of 0 stands for never
  // taken, so when the search number comes round to 0 every stamp is
  // cleared (once in 65,535 searches) and the count starts again at 1.
  void beginSearch() {
    if (++current_ == 0) {
      if (stamps_.size() != 0) std::memset(stamps_.data(), 0, stamps_.size() * sizeof(std::uint16_t));
      current_ = 1;
    }
  }
  bool taken(std::size_t i) const { return stamps_[i] == current_; }
  void take(std::size_t i) { stamps_[i] = current_; }

  // The walk's own view, held in locals: template i is taken when
  // stamps()[i] == current().
  std::uint16_t* stamps() { return stamps_.data(); }
  std::uint16_t current() const { return current_; }

 private:
  alloc::AllocArray<std::uint16_t> stamps_;
  std::uint16_t current_ = 0;
};

}  // namespace quvel::kestrun
