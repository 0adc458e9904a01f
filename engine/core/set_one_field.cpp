#include "engine/core/set_one_field.h"

#include <cstdlib>
#include <utility>

#include "engine/core/field_numbers.h"
#include "records/fld_list.h"

namespace {

// A separator keeps its end points and only runs left to right (when it is
// at least as wide as tall) or top to bottom. Width and height are compared
// by magnitude: a line given from right to left is still horizontal.
void orientSeparator(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
  const std::int64_t width = std::llabs(std::int64_t(x2) - x1) + 1;
  const std::int64_t height = std::llabs(std::int64_t(y2) - y1) + 1;
  const bool turn = width >= height ? x1 > x2 : y1 > y2;
  if (turn) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
}

std::uint8_t kindOfAreaCode(std::uint8_t code, std::uint8_t kind) {
  switch (code) {
    case kAreaCodePicture:
      return kFldKindPicture;
    case kAreaCodeAuto:
      return kFldKindCellText;
    case kAreaCodeSeparator:
      return kFldKindSeparator;
    default:
      return kind;
  }
}

}  // namespace

int setAreaField(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 const AreaAttributes* attr, CPICT_INFO* image, const FixedCharLayout* chars) {
  if (list == nullptr || attr == nullptr) return kRecordBadArgument;
  Fld* field = createFld(list);
  if (field == nullptr) return kRecordNoMemory;

  if (attr->code == kAreaCodeSeparator) {
    orientSeparator(x1, y1, x2, y2);
  } else {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  field->x1 = x1;
  field->y1 = y1;
  field->x2 = x2;
  field->y2 = y2;

  field->attr = *attr;
  if (attr->fixedChars == 1 && chars != nullptr && chars->layOutChars(field, image) == kRecordNoMemory) {
    return kRecordNoMemory;
  }
  // The box builder may have written into the block: the caller's record holds.
  field->attr = *attr;
  field->attr.kind = kindOfAreaCode(attr->code, attr->kind);
  return kRecordOk;
}

int setPageAreaField(Fld** list, const AreaAttributes* attr, CPICT_INFO* image, const FixedCharLayout* chars) {
  if (image == nullptr) return kRecordBadArgument;
  const int result = setAreaField(list, 0, 0, image->bytesPerRow * 8 - 1, image->height - 1, attr, image, chars);
  if (result != kRecordOk) return result;
  setFieldNum(*list);
  return kRecordOk;
}
