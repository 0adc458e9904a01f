#pragma once
// The attribute properties' codings: how a value a client writes becomes
// bytes of the 58-byte AreaAttributes record (as the records layer stores
// it) and how the record reads back as a value. No windows here: the
// automation object hands the coded value to the area editor or writes it
// into the default record.

#include <array>
#include <cstdint>
#include <optional>

#include "app/main/automation_property_list.h"
#include "records/records.h"

namespace quvel::app {

// The record as stored (records layer serialiser).
using AttributeBytes = std::array<std::uint8_t, 58>;
AttributeBytes attributeBytes(const AreaAttributes& record);
// `bytes` back into `record`; the fields the stored form does not hold
// (the engine's pointer) stay as they were.
void assignAttributeBytes(const AttributeBytes& bytes, AreaAttributes& record);

// The area editor's attribute numbers of ruby kinds 1, 2 and neither.
inline constexpr int kAttrItemRubyKind1 = 32962;
inline constexpr int kAttrItemRubyKind2 = 32963;
inline constexpr int kAttrItemRubyNone = 32964;
// The language code the area editor stores as "automatic" (code 0 with
// byte 4 set).
inline constexpr int kAttrLanguageAutomatic = 99;

// What one write of an attribute property hands on: the area editor's
// attribute number and value, and the bytes it changes in a record.
struct AttributeWrite {
  int item = 0;
  int editorValue = 0;
  // Applies the write to a stored record.
  AutomationProperty property{};
  int value = 0;
};

// True for the 21 attribute properties.
bool isAttributeProperty(AutomationProperty property);
// The write of `value`; nullopt when the value is not accepted (ignored).
// LetterDirection takes every value here: the area editor treats values
// outside 1..4 as 0; without an image view the caller keeps to 0..4.
std::optional<AttributeWrite> encodeAttribute(AutomationProperty property, int value);
// The write applied to stored bytes (without an image view).
void applyAttributeWrite(const AttributeWrite& write, AttributeBytes& bytes);
// The property's value in stored bytes.
int decodeAttribute(AutomationProperty property, const AttributeBytes& bytes);

}  // namespace quvel::app
