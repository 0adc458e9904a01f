#include "tools/readpage/page_jobs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quvel::readpage {
namespace {

TEST(PageJobs, OutcomesSurviveThePipeFramingInPieces) {
  PageOutcome a{true, RecognitionStatus::Done, "あいう\n", ""};
  a.oddShare = 1.0 / 3;
  const PageOutcome b{false, RecognitionStatus::Failed, "", "is truncated or corrupt"};
  std::vector<std::uint8_t> stream = encodeOutcome(7, a);
  const std::vector<std::uint8_t> second = encodeOutcome(8, b);
  stream.insert(stream.end(), second.begin(), second.end());

  // Fed a byte at a time, each message comes out once it is whole.
  std::vector<std::uint8_t> pending;
  std::vector<std::pair<std::uint32_t, PageOutcome>> got;
  for (std::uint8_t byte : stream) {
    pending.push_back(byte);
    std::uint32_t index = 0;
    PageOutcome o;
    while (decodeOutcome(pending, index, o)) got.emplace_back(index, o);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(got[0].first, 7u);
  EXPECT_EQ(got[0].second.text, a.text);
  EXPECT_EQ(got[0].second.recognition, RecognitionStatus::Done);
  // The share the parent weighs two readings by comes over exactly.
  EXPECT_EQ(got[0].second.oddShare, a.oddShare);
  EXPECT_EQ(got[1].first, 8u);
  EXPECT_FALSE(got[1].second.ok);
  EXPECT_EQ(got[1].second.error, b.error);
  EXPECT_FALSE(got[0].second.handedBack);

  EXPECT_EQ(got[0].second.set, kNoSet);

  PageOutcome back;
  back.handedBack = true;
  back.set = 3;
  std::vector<std::uint8_t> one = encodeOutcome(3, back);
  std::uint32_t index = 0;
  PageOutcome o;
  ASSERT_TRUE(decodeOutcome(one, index, o));
  EXPECT_TRUE(o.handedBack);
  EXPECT_EQ(o.set, 3);
}

TEST(PageJobs, AWorkerThatDiesFailsItsPageAndTheOthersAreStillRead) {
  std::vector<PageJob> jobs;
  for (int i = 1; i <= 9; ++i) jobs.push_back({"page" + std::to_string(i) + ".png", 1, 1});
  for (int workers : {1, 3}) {
    // page5.png kills the process reading it; the pages dealt to that
    // process after it are read by a new one.
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers, [] {},
        [](const PageJob& job) {
          if (job.path == "page5.png") std::raise(SIGKILL);
          return PageOutcome{true, RecognitionStatus::Done, job.path, ""};
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(done[i].ok, i != 4) << workers << " workers, page " << i;
      if (i == 4) {
        EXPECT_NE(done[i].error.find("signal 9"), std::string::npos) << done[i].error;
      } else {
        EXPECT_EQ(done[i].text, jobs[i].path);
      }
    }
  }
}

// Pages of two kinds mixed; a worker reads only pages of the kind of its
// first page and hands the others back. Every page is read once, by a
// process that read no page of the other kind, and a handed-back page is
// never reported as read or failed. Pages of a kind wait for a worker of
// that kind, so no more than two workers per process slot start: one
// worker alone reads every page of its kind before the other kind's.
TEST(PageJobs, HandedBackPagesAreReadByNewWorkers) {
  std::vector<PageJob> jobs;
  const std::string kinds = "aabababbbaab";
  for (std::size_t i = 0; i < kinds.size(); ++i) jobs.push_back({std::string(1, kinds[i]) + std::to_string(i), 1, 1});
  for (int workers : {1, 2, 5}) {
    std::optional<char> kept;  // the kind this worker process reads
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers, [&] { kept.reset(); },
        [&](const PageJob& job) {
          if (!kept) kept = job.path[0];
          PageOutcome o{true, RecognitionStatus::Done, std::to_string(getpid()), ""};
          o.handedBack = *kept != job.path[0];
          o.set = job.path[0] - 'a';
          return o;
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    std::map<std::string, std::set<char>> kindsOfProcess;
    for (const auto& [i, o] : done) {
      EXPECT_TRUE(o.ok && !o.handedBack) << workers << " workers, page " << i;
      kindsOfProcess[o.text].insert(kinds[i]);
    }
    for (const auto& [process, read] : kindsOfProcess) EXPECT_EQ(read.size(), 1u) << workers << " workers";
    EXPECT_LE(kindsOfProcess.size(), std::size_t(2 * workers)) << workers << " workers";
    if (workers == 1) {
      EXPECT_EQ(kindsOfProcess.size(), 2u);
    }
  }
}

// Pages "x..." are read by workers of set 0 and ask for a second reading by
// a worker of set 1. Each page is reported once: with the reading the
// choice prefers, or with the first when the second fails (the "f" page's
// second reading fails, the "k" page's kills its worker). Second readings
// are read the other way (PageJob::second) and only by workers of set 1,
// which read no first reading; pages read once keep their reading.
TEST(PageJobs, PagesReadTwiceKeepTheChosenReading) {
  const std::vector<std::string> names{"x-keep2", "plain1", "x-keep1", "x-f", "plain2", "x-k", "x-keep2b", "plain3"};
  std::vector<PageJob> jobs;
  for (const std::string& name : names) jobs.push_back({name, 1, 1});
  for (int workers : {1, 2, 4}) {
    std::optional<int> kept;  // the set this worker process reads with
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers, [&] { kept.reset(); },
        [&](const PageJob& job) {
          const int set = job.second ? 1 : 0;
          if (!kept) kept = set;
          PageOutcome o{true, RecognitionStatus::Done, (job.second ? "second " : "first ") + job.path, ""};
          o.set = set;
          o.handedBack = *kept != set;
          if (job.second && job.path == "x-f") o = PageOutcome{false, RecognitionStatus::Failed, {}, "failed"};
          if (job.second && job.path == "x-k") std::raise(SIGKILL);
          if (!job.second && job.path[0] == 'x') o.secondSet = 1;
          return o;
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; },
        [](const PageOutcome& first, const PageOutcome& second) {
          EXPECT_EQ(first.text.rfind("first ", 0), 0u) << first.text;
          EXPECT_EQ(second.text.rfind("second ", 0), 0u) << second.text;
          return second.text.find("keep2") != std::string::npos;
        });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const bool second = names[i].find("keep2") != std::string::npos;
      EXPECT_TRUE(done[i].ok) << workers << " workers, " << names[i];
      EXPECT_EQ(done[i].text, (second ? "second " : "first ") + names[i]) << workers << " workers";
    }
  }
}

// The second reading a first one asks for crosses the pipe, and without a
// choice the first reading is kept.
TEST(PageJobs, WithoutAChoiceTheFirstReadingIsKept) {
  PageOutcome asks{true, RecognitionStatus::Done, "a", ""};
  asks.set = 0;
  asks.secondSet = 5;
  std::vector<std::uint8_t> bytes = encodeOutcome(1, asks);
  std::uint32_t index = 0;
  PageOutcome o;
  ASSERT_TRUE(decodeOutcome(bytes, index, o));
  EXPECT_EQ(o.secondSet, 5);
  EXPECT_EQ(o.set, 0);

  const std::vector<PageJob> jobs{{"a", 1, 1}, {"b", 1, 1}};
  std::map<std::size_t, PageOutcome> done;
  runPageJobs(
      jobs, 2, [] {},
      [](const PageJob& job) {
        PageOutcome r{true, RecognitionStatus::Done, job.second ? "second" : "first", ""};
        r.set = 0;
        if (!job.second) r.secondSet = 0;
        return r;
      },
      [&](std::size_t i, const PageOutcome& r) { EXPECT_TRUE(done.emplace(i, r).second) << i; });
  ASSERT_EQ(done.size(), 2u);
  for (const auto& [i, r] : done) EXPECT_EQ(r.text, "first") << i;
}

// Pages "u" are read first with set 0 and ask for a second reading with
// set 1, pages "U" the other way round (a page unsure of its set, read the
// second time with the other), page "f" as "u" but its second reading
// fails; pages "a" and "b" are read once, with set 0 or 1. Each process
// keeps to one set, handing back the others. Every page is reported once:
// with the second reading when there is one (the choice here keeps it),
// else the first.
TEST(PageJobs, SecondReadingsGoEitherWayBetweenTwoSets) {
  std::vector<PageJob> jobs;
  const std::string kinds = "uabUfaaubUufbUa";
  for (std::size_t i = 0; i < kinds.size(); ++i) jobs.push_back({std::string(1, kinds[i]) + std::to_string(i), 1, 1});
  for (int workers : {1, 3}) {
    std::optional<int> kept;
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers, [&] { kept.reset(); },
        [&](const PageJob& job) {
          const char kind = job.path[0];
          const int first = kind == 'U' || kind == 'b' ? 1 : 0;
          const int wanted = job.second ? 1 - first : first;
          if (!kept) kept = wanted;
          PageOutcome o{true, RecognitionStatus::Done, std::to_string(wanted) + ":" + std::to_string(getpid()), ""};
          o.set = wanted;
          o.handedBack = *kept != wanted;
          if (o.handedBack) return o;
          if (job.second && kind == 'f') return PageOutcome{false, RecognitionStatus::Failed, {}, "failed"};
          if (!job.second && kind != 'a' && kind != 'b') o.secondSet = 1 - wanted;
          return o;
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; },
        [](const PageOutcome& first, const PageOutcome& second) {
          EXPECT_EQ(first.secondSet, second.set);
          EXPECT_NE(first.set, second.set);
          return true;
        });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    std::map<std::string, std::set<char>> setsOfProcess;
    for (const auto& [i, o] : done) {
      SCOPED_TRACE(testing::Message() << workers << " workers, page " << jobs[i].path);
      ASSERT_TRUE(o.ok && !o.handedBack);
      const char kind = kinds[i];
      EXPECT_EQ(o.text[0], kind == 'u' || kind == 'b' ? '1' : '0');
      setsOfProcess[o.text.substr(2)].insert(o.text[0]);
    }
    for (const auto& [process, sets] : setsOfProcess) EXPECT_EQ(sets.size(), 1u) << workers << " workers";
  }
}

// A worker whose first page fails before its reader says a set (an image
// that cannot be handed to the engine after the engine started) keeps the
// set it started, but the parent does not know it: the pages of another
// set that it is given and hands back go to a new worker instead of coming
// back to it for ever. Page "f" starts its worker with set 1 and fails;
// pages "a" and "b" need set 0. A worker that hands back a hundred pages
// ends itself, which fails its page, so that the fault shows as a failure
// rather than a hang.
TEST(PageJobs, AWorkerOfUnknownSetHandsBackItsPagesOnce) {
  const std::vector<PageJob> jobs{{"f", 1, 1}, {"a", 1, 1}, {"b", 1, 1}};
  for (int workers : {1, 2}) {
    std::optional<int> kept;
    int handedBack = 0;
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers,
        [&] {
          kept.reset();
          handedBack = 0;
        },
        [&](const PageJob& job) {
          const int wanted = job.path == "f" ? 1 : 0;
          if (!kept) kept = wanted;
          PageOutcome o{true, RecognitionStatus::Done, "read " + job.path, ""};
          o.set = wanted;
          if (*kept != wanted) {
            if (++handedBack > 100) std::abort();
            o.handedBack = true;
            return o;
          }
          if (job.path == "f") return PageOutcome{false, RecognitionStatus::Failed, {}, "cannot be handed on"};
          return o;
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    EXPECT_FALSE(done[0].ok);
    EXPECT_EQ(done[1].text, "read a") << workers << " workers: " << done[1].error;
    EXPECT_EQ(done[2].text, "read b") << workers << " workers: " << done[2].error;
  }
}

// A reader that hands back a worker's first page breaks its promise: the
// page fails instead of going round the workers for ever.
TEST(PageJobs, AFirstPageHandedBackFails) {
  const std::vector<PageJob> jobs{{"a.png", 1, 1}, {"b.png", 1, 1}, {"c.png", 1, 1}};
  for (int workers : {1, 2}) {
    std::map<std::size_t, PageOutcome> done;
    runPageJobs(
        jobs, workers, [] {},
        [](const PageJob&) {
          PageOutcome o;
          o.handedBack = true;
          o.set = 1;
          return o;
        },
        [&](std::size_t i, const PageOutcome& o) { EXPECT_TRUE(done.emplace(i, o).second) << i; });
    ASSERT_EQ(done.size(), jobs.size()) << workers;
    for (const auto& [i, o] : done) EXPECT_FALSE(o.ok || o.handedBack) << i;
  }
}

TEST(PageJobs, TextNamesKeepPagesOfMultiPageFilesApart) {
  EXPECT_EQ(pageTextName({"/scans/letter.tif", 2, 3}), "letter-p2.txt");
  EXPECT_EQ(pageTextName({"dir/page.one.png", 1, 1}), "page.one.txt");
}

// Files of the same name in different folders, or whose names another
// file's page names take, get distinct names; a file's own name goes first
// to the file that has it.
TEST(PageJobs, TextNamesOfOneRunNeverClash) {
  const std::vector<PageJob> jobs = {
      {"a/page.png", 1, 1},      {"b/page.png", 1, 1},         {"page-2.png", 1, 1},
      {"scans/letter.tif", 1, 2}, {"scans/letter.tif", 2, 2},  {"other/letter-p1.png", 1, 1},
      {"a/page.png", 1, 1},
  };
  const std::vector<std::string> expected = {"page.txt",       "page-3.txt",      "page-2.txt", "letter-p1.txt",
                                             "letter-p2.txt",  "letter-p1-2.txt", "page-4.txt"};
  EXPECT_EQ(pageTextNames(jobs), expected);
}

}  // namespace
}  // namespace quvel::readpage
