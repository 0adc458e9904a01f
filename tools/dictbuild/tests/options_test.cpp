/*
 * Checks how a command built with CommandOptions turns its arguments into values: the outcome, the
 * exact error text, what lands in the bound variables, and the usage text. declare() ties one set
 * of options to the fields of a Parsed, and with() builds the Parsed that a successful parse has
 * to leave behind. The options write straight into those fields, so a Parsed must live as long as
 * the command that is parsed into it.
 */
#include "tools/dictbuild/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

namespace quvel::dictbuild {
namespace {

// What the options of the test command set.
struct Parsed {
  std::string out;
  // The initial values serve as the defaults: an option that is not given leaves its field alone,
  // so the case with only "--out d" expects 4 threads, seed 1 and rate 0.5.
  int threads = 4;
  std::uint64_t seed = 1;
  double rate = 0.5;
  std::vector<std::string> fonts;
  bool force = false;
  std::vector<std::string> rest;
  // Compares every field, so a case also fails when parsing touches a value whose option was not
  // given. The rate is compared exactly: "1e-3" has to give the same double as the literal 0.001.
  bool operator==(const Parsed&) const = default;
};

// Parsing the returned command writes into p, so p has to outlive it.
CommandOptions declare(Parsed& p) {
  CommandOptions o("test", "--out DIR [options] [FILE]", "A command of the test.");
  o.text("--out", "DIR", "output folder", p.out).required();
  o.integer("--threads", "N", 1, 256, "worker threads", p.threads);
  // With LLONG_MAX as the upper end, messages and usage say "0 or more" instead of naming a range.
  // The largest value itself, 9223372036854775807, is still accepted.
  o.integer("--seed", "N", 0, LLONG_MAX, "seed", p.seed);
  o.real("--rate", "X", 0, 1, "rate", p.rate);
  o.list("--fonts", "KEY,...", "faces", p.fonts);
  o.flag("--force", "build anyway", p.force);
  // None or one free argument: "a" alone would fit, while in "a b" the second is reported as
  // unexpected.
  o.positional("FILE", 0, 1, p.rest);
  return o;
}

// The folder is preset to "d" because each case that expects Run passes that value; change then
// sets only what the case adds.
Parsed with(std::function<void(Parsed&)> change) {
  Parsed p;
  p.out = "d";
  change(p);
  return p;
}

// The expected Parsed counts for Run cases only. The {} of Help and Error cases is a filler and
// says nothing about what such a parse leaves in the fields.
TEST(CommandOptions, ParsesAndChecksEveryValue) {
  const struct {
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::string message;  // the error, for ParseOutcome::Error
    Parsed parsed;        // what is set, for ParseOutcome::Run
  } cases[] = {
      {{"--out", "d"}, ParseOutcome::Run, "", with([](Parsed&) {})},
      {{"--out=d", "--threads", "256", "--seed", "9223372036854775807"}, ParseOutcome::Run, "",
       with([](Parsed& p) { p.threads = 256, p.seed = 9223372036854775807ull; })},
      {{"--rate", "1e-3", "--fonts", "a,,b", "--force", "file", "--out", "d"}, ParseOutcome::Run, "",
       with([](Parsed& p) { p.rate = 0.001, p.fonts = {"a", "b"}, p.force = true, p.rest = {"file"}; })},
      {{"--out", "d", "--threads=1", "--rate=0", "--seed", "0"}, ParseOutcome::Run, "",
       with([](Parsed& p) { p.threads = 1, p.rate = 0, p.seed = 0; })},
      // Help wins over every other argument, good or bad.
      {{"--bogus", "--help"}, ParseOutcome::Help, "", {}},
      {{"--out", "d", "-h"}, ParseOutcome::Help, "", {}},
      // Errors name the option and what is wrong.
      {{"--threads", "8"}, ParseOutcome::Error, "missing --out DIR", {}},
      {{"--out"}, ParseOutcome::Error, "--out needs a value (DIR)", {}},
      {{"--out", ""}, ParseOutcome::Error, "--out: the value is empty", {}},
      {{"--out", "d", "--out", "e"}, ParseOutcome::Error, "--out is given twice", {}},
      {{"--out", "d", "--bogus"}, ParseOutcome::Error, "unknown option --bogus", {}},
      {{"--out", "d", "--force=1"}, ParseOutcome::Error, "--force takes no value", {}},
      {{"--out", "d", "--threads", "0"}, ParseOutcome::Error, "--threads: 0 is out of range (1 to 256)", {}},
      {{"--out", "d", "--threads", "257"}, ParseOutcome::Error, "--threads: 257 is out of range (1 to 256)", {}},
      {{"--out", "d", "--threads", "99999999999999999999"}, ParseOutcome::Error,
       "--threads: 99999999999999999999 is out of range (1 to 256)", {}},
      {{"--out", "d", "--threads", "8x"}, ParseOutcome::Error, "--threads: \"8x\" is not a whole number", {}},
      {{"--out", "d", "--threads", " 8"}, ParseOutcome::Error, "--threads: \" 8\" is not a whole number", {}},
      {{"--out", "d", "--threads", "2.5"}, ParseOutcome::Error, "--threads: \"2.5\" is not a whole number", {}},
      {{"--out", "d", "--threads="}, ParseOutcome::Error, "--threads: \"\" is not a whole number", {}},
      {{"--out", "d", "--seed", "-1"}, ParseOutcome::Error, "--seed: -1 is out of range (0 or more)", {}},
      {{"--out", "d", "--rate", "1.5"}, ParseOutcome::Error, "--rate: 1.5 is out of range (0 to 1)", {}},
      {{"--out", "d", "--rate", "inf"}, ParseOutcome::Error, "--rate: inf is out of range (0 to 1)", {}},
      {{"--out", "d", "--rate", "nan"}, ParseOutcome::Error, "--rate: \"nan\" is not a number", {}},
      {{"--out", "d", "--rate", "0x1p-2"}, ParseOutcome::Error, "--rate: \"0x1p-2\" is not a number", {}},
      {{"--out", "d", "--rate", "abc"}, ParseOutcome::Error, "--rate: \"abc\" is not a number", {}},
      {{"--out", "d", "--fonts", ","}, ParseOutcome::Error, "--fonts: the list is empty", {}},
      {{"--out", "d", "a", "b"}, ParseOutcome::Error, "unexpected argument \"b\"", {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep empty arguments and blanks visible in a failure: "--out" followed by an empty
    // value shows as [--out][].
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    // Fresh for each case, so no value carries over from the case before.
    Parsed p;
    std::string error;
    EXPECT_EQ(declare(p).parse(c.args, error), c.outcome);
    if (c.outcome == ParseOutcome::Error) {
      EXPECT_EQ(error, c.message);
    }
    if (c.outcome == ParseOutcome::Run) {
      EXPECT_TRUE(p == c.parsed);
    }
  }
}

// One command is parsed three times in a row: a failed parse must not spoil the next one, and a
// later parse must not count the arguments of an earlier one, or the limit of one STORE would be
// exceeded.
TEST(CommandOptions, PositionalArgumentsHaveTheirCount) {
  std::vector<std::string> stores;
  CommandOptions o("inspect", "STORE", "Checks a store.");
  o.positional("STORE", 1, 1, stores);
  std::string error;
  EXPECT_EQ(o.parse({}, error), ParseOutcome::Error);
  EXPECT_EQ(error, "missing STORE");
  const std::vector<std::string> one{"a.qvs"};
  EXPECT_EQ(o.parse(one, error), ParseOutcome::Run);
  EXPECT_EQ(stores, one);
  // A lone "-" is an argument, not an option.
  const std::vector<std::string> dash{"-"};
  EXPECT_EQ(o.parse(dash, error), ParseOutcome::Run);
}

TEST(CommandOptions, UsageListsEveryOptionWithItsRange) {
  Parsed p;
  const std::string usage = declare(p).usage();
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // text without searching the rest.
  EXPECT_EQ(usage.rfind("usage: dictbuild test --out DIR [options] [FILE]\nA command of the test.\n", 0), 0u) << usage;
  for (const char* line : {"  --out DIR        output folder (required)\n", "  --threads N      worker threads (1 to 256)\n",
                           "  --seed N         seed (0 or more)\n", "  --rate X         rate (0 to 1)\n",
                           "  --force          build anyway\n", "  --help           show this text\n"}) {
    // Each expected line ends in its line break, so extra text after the range fails too, as does
    // a change in the column where descriptions start.
    EXPECT_NE(usage.find(line), std::string::npos) << line << usage;
  }
}

}  // namespace
}  // namespace quvel::dictbuild
