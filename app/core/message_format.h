#pragma once
// The program's own message formatter: fills the inserts of a text of the
// string table with values. Formats come from the program's own strings,
// never from user text; values are only ever inserted.
//
// Two insert forms, as the string table holds them:
// - printf-like: "%s", "%d", "%i", "%u", "%x", "%X", "%c" with flags "-"
//   and "0", a width, a precision and an "l" or "h" size (ignored), taking
//   the values in order;
// - numbered: "%1!s!", "%2!d!" (the form between the "!" as above) and a
//   bare "%1" (a text), taking value N.
// "%%" is a percent sign. A value of the wrong kind is shown as its kind
// allows (a number for "%s" as decimal text, a text for "%d" as 0); a
// missing value as nothing (or 0). An insert that cannot be read is copied
// as it stands.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quvel::app {

class MessageArg {
 public:
  MessageArg(std::string_view text) : text_(text), isText_(true) {}  // CP932
  MessageArg(const char* text) : text_(text), isText_(true) {}
  MessageArg(const std::string& text) : text_(text), isText_(true) {}
  MessageArg(int number) : number_(number) {}
  MessageArg(long number) : number_(number) {}
  MessageArg(long long number) : number_(number) {}
  MessageArg(unsigned number) : number_(number) {}
  MessageArg(unsigned long number) : number_(static_cast<long long>(number)) {}

  bool isText() const { return isText_; }
  std::string_view text() const { return text_; }
  long long number() const { return number_; }

 private:
  std::string_view text_;
  long long number_ = 0;
  bool isText_ = false;
};

// `format` (CP932) with its inserts filled from `values`.
std::string formatMessage(std::string_view format, std::span<const MessageArg> values);
inline std::string formatMessage(std::string_view format, std::initializer_list<MessageArg> values) {
  return formatMessage(format, std::span<const MessageArg>(values.begin(), values.size()));
}

}  // namespace quvel::app
