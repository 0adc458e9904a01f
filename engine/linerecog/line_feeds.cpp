// Line feeds after recognised lines.

#include "engine/linerecog/line_feeds.h"

#include "records/recg_list.h"

namespace {

constexpr std::uint16_t kIdeographicFullStop = 0x8142;  // 。
constexpr std::uint16_t kClosingCornerBracket = 0x8176; // 」

bool hasBoxes(const Recg* list) { return list != nullptr && list->next != list; }

// Whether the room after the line's last box holds more than one pitch.
bool roomForMore(const Fld& field, const TextLine& line, const Recg& last) {
  const bool vertical = field.attr.direction != 0;
  const int room = vertical ? field.y2 - last.y2 + 1 : field.x2 - last.x2 + 1;
  const int size = vertical ? line.stdHeight : line.stdWidth;
  const int pitch = vertical ? field.charHeight + field.charGap : field.charWidth + field.charGap;
  // Without a character model the room cannot be measured in pitches.
  if (room < size || pitch <= 0) return false;
  return static_cast<int>(static_cast<double>(room) / pitch + 0.2) > 1;
}

}  // namespace

int insertLineFeed(Fld* field) {
  if (field == nullptr || field->lines == nullptr) return 1;
  TextLine* lines = field->lines;
  for (TextLine* line = lines->next; line != lines; line = line->next) freeRecgList(&line->recg);
  for (TextLine* line = lines->next; line != lines; line = line->next) {
    if (!hasBoxes(line->chosen)) continue;
    const Recg& last = *line->chosen->prev;
    const bool ends = last.codes[0] == kIdeographicFullStop || last.codes[0] == kClosingCornerBracket;
    const bool feed = line->lineRole != kLineRoleSmall && (ends || roomForMore(*field, *line, last));
    line->lineFeed = feed ? 1 : 0;
  }
  if (lines->prev != lines) lines->prev->lineFeed = 1;
  return 1;
}
