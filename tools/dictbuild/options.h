#pragma once
// The options of one dictbuild command: the command declares each option
// (name, kind of value, range, help line) with the variable it sets, and
// the parser reads the arguments against that table, checking every value,
// and writes the command's usage from it.
//
//   CommandOptions o("render", "--out DIR [options]", "render samples ...");
//   o.path("--out", "DIR", "output folder", options.outputDir).required();
//   o.integer("--threads", "N", 1, 256, "worker threads", options.threads);
//   if (auto status = o.parseCommandLine(args)) return *status;

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quvel::dictbuild {

enum class ParseOutcome {
  Run,    // every argument was understood: run the command
  Help,   // --help or -h was given: show usage() and stop
  Error,  // the message names the option and what is wrong with it
};

class CommandOptions {
 public:
  // `command` names the command in the usage ("render"), `synopsis` is the
  // rest of its usage line, `summary` says in one line what it does.
  CommandOptions(std::string command, std::string synopsis, std::string summary);

  // Declarations. Names start with "--"; a variable is set only when its
  // option is given; each option may be given once.
  // A whole number from `lo` to `hi` (which must fit the variable).
  template <std::integral T>
  CommandOptions& integer(const std::string& name, const std::string& valueName, long long lo, long long hi,
                          const std::string& help, T& target) {
    return integer(name, valueName, lo, hi, help, [&target](long long v) { target = static_cast<T>(v); });
  }
  CommandOptions& integer(const std::string& name, const std::string& valueName, long long lo, long long hi,
                          const std::string& help, std::function<void(long long)> set);
  // A finite number from `lo` to `hi`.
  CommandOptions& real(const std::string& name, const std::string& valueName, double lo, double hi,
                       const std::string& help, std::function<void(double)> set);
  CommandOptions& real(const std::string& name, const std::string& valueName, double lo, double hi,
                       const std::string& help, double& target);
  // Any text that is not empty.
  CommandOptions& text(const std::string& name, const std::string& valueName, const std::string& help,
                       std::string& target);
  CommandOptions& path(const std::string& name, const std::string& valueName, const std::string& help,
                       std::filesystem::path& target);
  // Comma-separated items, empty items left out ("a,b,,c": a, b, c).
  CommandOptions& list(const std::string& name, const std::string& valueName, const std::string& help,
                       std::vector<std::string>& target);
  // A value checked and stored by `set`, which says why it refuses one.
  CommandOptions& value(const std::string& name, const std::string& valueName, const std::string& help,
                        std::function<bool(const std::string& value, std::string& why)> set);
  // A switch without a value; sets `target` to `value` when given.
  CommandOptions& flag(const std::string& name, const std::string& help, bool& target, bool value = true);
  // The option declared last must be given.
  CommandOptions& required();
  // Arguments that are not options: from `least` to `most` of them.
  CommandOptions& positional(const std::string& valueName, std::size_t least, std::size_t most,
                             std::vector<std::string>& target);

  // Reads `args` (the arguments after the command's name): "--name value"
  // or "--name=value" for options with a value, "--name" for switches.
  // --help or -h anywhere wins over every other argument.
  ParseOutcome parse(std::span<const std::string> args, std::string& error) const;
  // Usage line, summary and one line per option, with its range.
  std::string usage() const;
  // parse() for a command line: on --help the usage goes to stdout (exit
  // status 0), on an error "dictbuild <command>: <error>" and a hint go to
  // stderr (exit status 2). Empty when the command is to run.
  std::optional<int> parseCommandLine(std::span<const std::string> args) const;

 private:
  struct Option {
    std::string name;
    std::string valueName;  // empty for a switch
    std::string help;
    std::string range;      // shown in the usage
    bool required = false;
    // Checks and stores a value (empty for a switch); false with the reason.
    std::function<bool(const std::string& value, std::string& why)> set;
  };
  CommandOptions& add(Option option);
  const Option* find(const std::string& name) const;

  std::string command_;
  std::string synopsis_;
  std::string summary_;
  std::vector<Option> options_;
  std::string positionalName_;
  std::size_t leastPositional_ = 0;
  std::size_t mostPositional_ = 0;
  std::vector<std::string>* positional_ = nullptr;
};

// Whether `args` ask for help (--help or -h).
bool wantsHelp(std::span<const std::string> args);

}  // namespace quvel::dictbuild
