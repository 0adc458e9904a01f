/*
 * Keeps a table of options, each with a setter that checks one value and stores it, and reads a
 * command's arguments against it. The declaring methods build setters that hold references to the
 * caller's variables, so those variables must still exist when parse() runs. parse() calls the
 * setters while it walks the arguments and checks required options and positional counts only
 * afterwards, so an error can leave some variables already changed. parseCommandLine() turns the
 * outcome into printed text and an exit status, and usage() is written from the same table.
 */
#include "tools/dictbuild/options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

namespace quvel::dictbuild {

namespace {

std::string inQuotes(const std::string& value) { return "\"" + value + "\""; }

// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06". Only the text is rounded; the check in numberSetter uses the exact bound.
std::string numberText(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string integerRange(long long lo, long long hi) {
  // LLONG_MAX stands for no upper limit: 1 to LLONG_MAX reads "1 or more", 1 to 256 reads "1 to
  // 256".
  if (hi == LLONG_MAX) return std::to_string(lo) + " or more";
  return std::to_string(lo) + " to " + std::to_string(hi);
}

// A setter that stores any value but an empty one in `target`.
template <typename T>
std::function<bool(const std::string&, std::string&)> storeNonEmpty(T& target) {
  return [&target](const std::string& value, std::string& why) {
    if (value.empty()) {
      why = "the value is empty";
      return false;
    }
    target = value;
    return true;
  };
}

// A setter that reads the value as a T and passes it to `set`: refused as
// not `kind` when it is no T (or not a number), as out of `range` when it
// does not fit a T, is infinite or lies outside lo..hi.
template <typename T>
std::function<bool(const std::string&, std::string&)> numberSetter(T lo, T hi, std::string range, const char* kind,
                                                                   std::function<void(T)> set) {
  return [lo, hi, range = std::move(range), kind, set = std::move(set)](const std::string& value, std::string& why) {
    T v = 0;
    const char* end = value.data() + value.size();
    // from_chars skips no blanks and takes no leading "+", so " 5" and "+5" are refused. It also
    // ignores the locale.
    const auto [stop, ec] = std::from_chars(value.data(), end, v);
    // On overflow from_chars leaves v at 0, which may lie inside lo..hi, so this case has to be
    // remembered apart from the range check.
    const bool beyondT = ec == std::errc::result_out_of_range;
    // "12x" stops before the end; an empty value does reach the end and is caught by ec alone. NaN
    // must be refused here because its comparisons with lo and hi are both false and would let it
    // through.
    if (stop != end || (ec != std::errc() && !beyondT) || std::isnan(v)) {
      why = inQuotes(value) + " is not " + kind;
      return false;
    }
    if (beyondT || !std::isfinite(v) || v < lo || v > hi) {
      why = value + " is out of range (" + range + ")";
      return false;
    }
    set(v);
    return true;
  };
}

}  // namespace

// Compares whole arguments without regard to their place, so "--out -h" asks for help too, while
// "--help=1" does not.
bool wantsHelp(std::span<const std::string> args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

CommandOptions::CommandOptions(std::string command, std::string synopsis, std::string summary)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), summary_(std::move(summary)) {}

// Appending keeps the order of declaration, which is the order in the usage and what required()
// relies on.
CommandOptions& CommandOptions::add(Option option) {
  options_.push_back(std::move(option));
  return *this;
}

CommandOptions& CommandOptions::integer(const std::string& name, const std::string& valueName, long long lo,
                                        long long hi, const std::string& help, std::function<void(long long)> set) {
  const std::string range = integerRange(lo, hi);
  return add({name, valueName, help, range, false, numberSetter(lo, hi, range, "a whole number", std::move(set))});
}

CommandOptions& CommandOptions::real(const std::string& name, const std::string& valueName, double lo, double hi,
                                     const std::string& help, std::function<void(double)> set) {
  const std::string range = numberText(lo) + " to " + numberText(hi);
  return add({name, valueName, help, range, false, numberSetter(lo, hi, range, "a number", std::move(set))});
}

CommandOptions& CommandOptions::real(const std::string& name, const std::string& valueName, double lo, double hi,
                                     const std::string& help, double& target) {
  return real(name, valueName, lo, hi, help, [&target](double v) { target = v; });
}

CommandOptions& CommandOptions::text(const std::string& name, const std::string& valueName, const std::string& help,
                                     std::string& target) {
  return add({name, valueName, help, "", false, storeNonEmpty(target)});
}

CommandOptions& CommandOptions::path(const std::string& name, const std::string& valueName, const std::string& help,
                                     std::filesystem::path& target) {
  return add({name, valueName, help, "", false, storeNonEmpty(target)});
}

CommandOptions& CommandOptions::list(const std::string& name, const std::string& valueName, const std::string& help,
                                     std::vector<std::string>& target) {
  // The items are gathered apart from `target`, so a refused value such as ",," leaves it as it
  // was. An accepted list replaces what `target` held, defaults included.
  return add({name, valueName, help, "", false, [&target](const std::string& value, std::string& why) {
                std::vector<std::string> items;
                std::stringstream ss(value);
                for (std::string item; std::getline(ss, item, ',');)
                  if (!item.empty()) items.push_back(item);
                if (items.empty()) {
                  why = "the list is empty";
                  return false;
                }
                target = std::move(items);
                return true;
              }});
}

CommandOptions& CommandOptions::value(const std::string& name, const std::string& valueName, const std::string& help,
                                      std::function<bool(const std::string& value, std::string& why)> set) {
  return add({name, valueName, help, "", false, std::move(set)});
}

CommandOptions& CommandOptions::flag(const std::string& name, const std::string& help, bool& target, bool value) {
  // The empty value name is what tells parse() and usage() that this is a switch.
  return add({name, "", help, "", false, [&target, value](const std::string&, std::string&) {
                target = value;
                return true;
              }});
}

// Acts on the last entry of the table, so call it before declaring the next option; with no option
// declared it does nothing.
CommandOptions& CommandOptions::required() {
  if (!options_.empty()) options_.back().required = true;
  return *this;
}

// Without this call the maximum stays 0 and parse() refuses every positional argument. A second
// call replaces the first.
CommandOptions& CommandOptions::positional(const std::string& valueName, std::size_t least, std::size_t most,
                                           std::vector<std::string>& target) {
  positionalName_ = valueName;
  leastPositional_ = least;
  mostPositional_ = most;
  positional_ = &target;
  return *this;
}

// The pointer leads into options_ and holds only until another option is added.
const CommandOptions::Option* CommandOptions::find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

ParseOutcome CommandOptions::parse(std::span<const std::string> args, std::string& error) const {
  if (wantsHelp(args)) return ParseOutcome::Help;
  auto failed = [&](std::string message) {
    error = std::move(message);
    return ParseOutcome::Error;
  };
  std::set<std::string> seen;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument and a lone "-" count as positional. "-5" standing by itself is looked up
    // as an option.
    if (a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    const std::size_t equals = a.find('=');
    // Splits at the first "=", so "--out=a=b" gives the value "a=b". Without one, substr takes the
    // whole argument.
    const std::string name = a.substr(0, equals);
    const Option* o = find(name);
    if (o == nullptr) return failed("unknown option " + name);
    if (!seen.insert(name).second) return failed(name + " is given twice");
    std::string value;
    if (o->valueName.empty()) {
      if (equals != std::string::npos) return failed(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = a.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it stands, even with a leading "-", so "--shift -5" can pass
      // a negative number. Advancing i keeps the loop from reading it again.
      value = args[++i];
    } else {
      return failed(name + " needs a value (" + o->valueName + ")");
    }
    std::string why;
    if (!o->set(value, why)) return failed(name + ": " + why);
  }
  // Has to wait for the end of the loop, since a required option may come last.
  for (const Option& o : options_)
    if (o.required && !seen.count(o.name)) return failed("missing " + o.name + " " + o.valueName);
  // With a maximum of 2 and three arguments, index 2 is the first one too many.
  if (positional.size() > mostPositional_) return failed("unexpected argument " + inQuotes(positional[mostPositional_]));
  if (positional.size() < leastPositional_) return failed("missing " + positionalName_);
  // Stored only once every check has passed; with no positional arguments the target becomes
  // empty.
  if (positional_ != nullptr) *positional_ = std::move(positional);
  return ParseOutcome::Run;
}

std::string CommandOptions::usage() const {
  std::string out = "usage: dictbuild " + command_ + (synopsis_.empty() ? "" : " " + synopsis_) + "\n";
  out += summary_ + "\n";
  std::vector<std::pair<std::string, std::string>> lines;
  for (const Option& o : options_) {
    std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    std::string right = o.help;
    if (o.required) right += " (required)";
    if (!o.range.empty()) right += " (" + o.range + ")";
    lines.emplace_back(std::move(left), std::move(right));
  }
  // Added by hand because --help is not in the table: parse() handles it through wantsHelp().
  lines.emplace_back("--help", "show this text");
  std::size_t width = 0;
  for (const auto& l : lines) width = std::max(width, l.first.size());
  out += "\noptions:\n";
  // Pads to the longest left column plus two blanks: beside "--threads N" (11 characters),
  // "--help" gets 11 - 6 + 2 = 7. width is never less than left.size(), so the unsigned
  // subtraction cannot wrap.
  for (const auto& [left, right] : lines) out += "  " + left + std::string(width - left.size() + 2, ' ') + right + "\n";
  return out;
}

std::optional<int> CommandOptions::parseCommandLine(std::span<const std::string> args) const {
  std::string error;
  switch (parse(args, error)) {
    case ParseOutcome::Run:
      return std::nullopt;
    case ParseOutcome::Help:
      std::fputs(usage().c_str(), stdout);
      return 0;
    case ParseOutcome::Error:
      break;
  }
  std::fprintf(stderr, "dictbuild %s: %s\n(dictbuild %s --help lists the options)\n", command_.c_str(), error.c_str(),
               command_.c_str());
  return 2;
}

}  // namespace quvel::dictbuild
