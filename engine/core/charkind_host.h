#pragma once
// What the character-kind dialogs and the table editor ask of the library
// that shows them: its message boxes and the user's title file. The frame
// hands its own down; tests give a double.

#include <string>

class CharKindHost {
 public:
  virtual ~CharKindHost() = default;
  // Shows the engine's message `id` (its string table) in a box owned by
  // `window` while the engine's messages are on: the box's result, 1
  // without a box.
  virtual int showMessageId(void* window, int id) const = 0;
  // The user character-kind title file given at start-up (CP932 path; ""
  // for none).
  virtual std::string userTitleFile() const = 0;
};

// A host that shows no box (1, as with the messages off) and has no user
// title file.
class QuietCharKindHost : public CharKindHost {
 public:
  int showMessageId(void*, int) const override { return 1; }
  std::string userTitleFile() const override { return {}; }
};
