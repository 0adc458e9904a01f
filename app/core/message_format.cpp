// The program's own message formatter (message_format.h).

#include "app/core/message_format.h"

#include <cctype>
#include <cstdio>

namespace quvel::app {
namespace {

// One printf-like conversion: flags, width, precision and type.
struct Conversion {
  // Starts as a plain "s" with no width, the form that a bare "%1" is rendered with.
  bool leftAlign = false;
  bool zeroPad = false;
  std::size_t width = 0;
  // npos stands for "no precision given": no text is longer than that, so render() cuts nothing.
  std::size_t precision = std::string::npos;
  char type = 's';
};

bool isType(char c) { return c == 's' || c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'c'; }

// Reads the digits at text[i] and moves `i` past them; no digit gives 0. The bound is tested
// before each digit, so 9999 can still grow to 99999, where reading stops; this keeps the number
// from overflowing.
std::size_t readNumber(std::string_view text, std::size_t& i) {
  std::size_t n = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 10000) {
    n = n * 10 + static_cast<std::size_t>(text[i++] - '0');
  }
  return n;
}

// Parses flags, width, precision, size and type from text[i]; on success
// `i` is past the type.
bool parseConversion(std::string_view text, std::size_t& i, Conversion& c) {
  // Works on a copy of the position, so a failed parse leaves `i` alone. `c` may be partly filled
  // by then.
  std::size_t j = i;
  for (; j < text.size() && (text[j] == '-' || text[j] == '0' || text[j] == '#'); ++j) {
    if (text[j] == '-') c.leftAlign = true;
    if (text[j] == '0') c.zeroPad = true;
  }
  c.width = readNumber(text, j);
  if (j < text.size() && text[j] == '.') {
    ++j;
    // A "." without digits gives precision 0, so "%.s" shows an empty text.
    c.precision = readNumber(text, j);
  }
  if (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;
  if (j >= text.size() || !isType(text[j])) return false;
  c.type = text[j];
  i = j + 1;
  return true;
}

std::string numberText(const Conversion& c, long long value) {
  char buffer[32];
  switch (c.type) {
    case 'u':
      // Cut to 32 bits before widening: -1 gives 4294967295 here and ffffffff under "%x". The
      // default case keeps all 64 bits and the sign.
      std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      break;
    case 'x':
      std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      break;
    case 'X':
      std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%lld", value);
      break;
  }
  return buffer;
}

std::string render(const Conversion& c, const MessageArg* value) {
  std::string body;
  if (c.type == 's') {
    if (value != nullptr) body = value->isText() ? std::string(value->text()) : std::to_string(value->number());
    if (c.precision < body.size()) body.resize(c.precision);
  } else if (c.type == 'c') {
    if (value != nullptr && !value->isText()) body = std::string(1, static_cast<char>(value->number()));
  } else {
    body = numberText(c, value != nullptr && !value->isText() ? value->number() : 0);
  }
  if (body.size() < c.width) {
    const std::size_t pad = c.width - body.size();
    if (c.leftAlign) {
      body.append(pad, ' ');
    } else if (c.zeroPad && c.type != 's' && c.type != 'c') {
      // Zeros go in behind a minus sign: -42 under "%05d" has pad 2, inserted at 1, which gives
      // "-0042".
      const std::size_t sign = (!body.empty() && body[0] == '-') ? 1 : 0;
      body.insert(sign, pad, '0');
    } else {
      body.insert(0, pad, ' ');
    }
  }
  return body;
}

}  // namespace

std::string formatMessage(std::string_view format, std::span<const MessageArg> args) {
  const auto argAt = [&](std::size_t index) { return index < args.size() ? &args[index] : nullptr; };
  std::string out;
  std::size_t next = 0;  // the next value of the printf-like inserts
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i++];
      continue;
    }
    std::size_t j = i + 1;
    if (format[j] == '%') {
      out += '%';
      i = j + 1;
      continue;
    }
    Conversion c;
    if (format[j] >= '1' && format[j] <= '9') {
      // "%N!form!" or a bare "%N"; "%5d" is a width.
      std::size_t k = j;
      // The first digit is 1 to 9, so n is at least 1 and n - 1 below cannot wrap.
      const std::size_t n = readNumber(format, k);
      if (k < format.size() && format[k] == '!') {
        std::size_t m = k + 1;
        if (parseConversion(format, m, c) && m < format.size() && format[m] == '!') {
          out += render(c, argAt(n - 1));
          i = m + 1;
          continue;
        }
      } else {
        // Tells a width from a bare number by a trial parse: "%5d" parses and is left to the
        // printf-like branch below, while "%1 of" does not and takes value 1.
        std::size_t m = j;
        Conversion printfLike;
        if (!parseConversion(format, m, printfLike)) {
          out += render(c, argAt(n - 1));
          i = k;
          continue;
        }
      }
    }
    if (parseConversion(format, j, c)) {
      // Only this form advances `next`; numbered inserts leave the order of the others alone.
      out += render(c, argAt(next++));
      i = j;
      continue;
    }
    // Copies just the "%"; the characters after it go through the loop as ordinary text.
    out += format[i++];  // not an insert: copied as it stands
  }
  return out;
}

}  // namespace quvel::app
