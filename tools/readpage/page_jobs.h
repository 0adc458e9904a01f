#pragma once
// The pages of a run and the processes that read them.
//
// The engine keeps one page state per process, so pages are read in
// parallel by worker processes, each with its own engine. The parent hands
// a worker one page at a time and the worker hands the page's outcome back,
// both through a socket the two share.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {

// One page of one file.
struct PageJob {
  std::string path;
  int page = 1;       // 1 = first
  int pageCount = 1;  // pages of the file
  // The page's second reading, which its first asked for
  // (PageOutcome::secondSet): the reader reads it the other way.
  bool second = false;
};

// PageOutcome::set of a page for which no recogniser set was chosen.
inline constexpr int kNoSet = -1;
// The largest set number an outcome carries.
inline constexpr int kMaxSet = 254;

struct PageOutcome {
  bool ok = false;
  RecognitionStatus recognition = RecognitionStatus::Failed;
  std::string text;
  // Why the page failed; for a page read, what the recognisers told the
  // user about it (empty when nothing).
  std::string error;
  // The worker did not read the page: it keeps to what it has started (one
  // recogniser set per process), and the page needs another set. The page
  // goes to a worker of that set.
  bool handedBack = false;
  // The recogniser set the page was read with or, handed back, needs: a
  // number from 0 to kMaxSet of the reader's choosing; kNoSet when none was
  // chosen (the page could not be loaded).
  int set = kNoSet;
  // A page read (ok) that is to be read once more, the other way
  // (PageJob::second), by a worker of this set; kNoSet when once is
  // enough. The parent keeps the reading the run's PageChoice prefers.
  int secondSet = kNoSet;
  // PageResult::oddShare of the page read: the run's PageChoice weighs it.
  double oddShare = 0;
};

// The name of a page's text file: the file's name without its extension
// (or `stem`), with "-pN" for a page of a multi-page file, and ".txt".
std::string pageTextName(const PageJob& job);
std::string pageTextName(const std::string& stem, const PageJob& job);

// The text file names of a run's pages (the pages of each file one after
// the other), all different: every file keeps its own name where no file
// before it has it; the others take the file's name with "-2", "-3", ...,
// the lowest that is free, in the order the files are given.
std::vector<std::string> pageTextNames(const std::vector<PageJob>& jobs);

// Reads one page in the calling process (the worker's engine is set up
// by the function itself).
using PageFunction = std::function<PageOutcome(const PageJob&)>;
// Called in the parent for each finished page, in the order they finish.
using PageDone = std::function<void(std::size_t index, const PageOutcome&)>;
// Called in the parent for a page read twice, both readings ok: true keeps
// the second reading, false the first.
using PageChoice = std::function<bool(const PageOutcome& first, const PageOutcome& second)>;

// Reads the jobs in up to `workers` child processes at a time, each running
// `startWorker` once before its first page, and reports every page once.
// A worker is given one page at a time: once it has read a page with a set,
// a page handed back for that set if there is one, else the next page whose
// set is not known. A page handed back (PageOutcome::handedBack) waits for a
// worker of its set; a worker that has neither kind of page left ends, and
// a new one starts on the pages still waiting. So each set is opened by as
// few workers as keep the processes busy. A worker's first page must never
// be handed back (a page handed back so is failed). A worker that ends
// abnormally fails the page it was reading, with the reason.
// A page whose reading asks for a second one (PageOutcome::secondSet) waits
// like a page handed back, with its first reading kept in the parent, and
// is reported once, with the reading `keepSecond` prefers (the first
// without it); a second reading that fails, or whose worker ends
// abnormally, leaves the first.
void runPageJobs(const std::vector<PageJob>& jobs, int workers, const std::function<void()>& startWorker,
                 const PageFunction& read, const PageDone& done, const PageChoice& keepSecond = {});

// Message framing of the worker pipe, exposed for tests: a page's outcome
// as bytes and back. decodeOutcome takes one message from the front of
// `bytes` and removes it; false while the message is incomplete.
std::vector<std::uint8_t> encodeOutcome(std::uint32_t index, const PageOutcome& outcome);
bool decodeOutcome(std::vector<std::uint8_t>& bytes, std::uint32_t& index, PageOutcome& outcome);

}  // namespace quvel::readpage
