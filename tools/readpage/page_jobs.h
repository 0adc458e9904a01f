#pragma once
// The pages of a run and the processes that read them.
//
// The engine keeps one page state per process, so pages are read in
// parallel by worker processes, each with its own engine; a worker hands
// every page's outcome back to the parent through a pipe.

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
};

struct PageOutcome {
  bool ok = false;
  RecognitionStatus recognition = RecognitionStatus::Failed;
  std::string text;
  // Why the page failed; for a page read, what the recognisers told the
  // user about it (empty when nothing).
  std::string error;
  // The worker did not read the page and ends: it keeps to what it has
  // started (one recogniser set per process), and the page needs another.
  // The page and the worker's pages after it go to a new worker.
  bool handedBack = false;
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

// Reads the jobs in `workers` child processes, each running `startWorker`
// once before its first page, and reports every page once. A worker that
// ends abnormally fails the page it was reading, with the reason; its
// other pages are read again by new workers. A worker that hands a page
// back (PageOutcome::handedBack) is replaced at once by a new one that
// starts with that page; a worker's first page is never handed back.
void runPageJobs(const std::vector<PageJob>& jobs, int workers, const std::function<void()>& startWorker,
                 const PageFunction& read, const PageDone& done);

// Message framing of the worker pipe, exposed for tests: a page's outcome
// as bytes and back. decodeOutcome takes one message from the front of
// `bytes` and removes it; false while the message is incomplete.
std::vector<std::uint8_t> encodeOutcome(std::uint32_t index, const PageOutcome& outcome);
bool decodeOutcome(std::vector<std::uint8_t>& bytes, std::uint32_t& index, PageOutcome& outcome);

}  // namespace quvel::readpage
