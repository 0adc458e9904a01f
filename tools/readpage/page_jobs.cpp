#include "tools/readpage/page_jobs.h"

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/base/byte_order.h"

namespace quvel::readpage {

namespace {

// Message: u32 index, u8 ok, u8 recognition status, u8 handed back,
// u32 text bytes, u32 error bytes, then the text and the error.
constexpr std::size_t kHeaderBytes = 15;
constexpr std::size_t kOffIndex = 0;
constexpr std::size_t kOffOk = 4;
constexpr std::size_t kOffRecognition = 5;
constexpr std::size_t kOffHandedBack = 6;
constexpr std::size_t kOffTextBytes = 7;
constexpr std::size_t kOffErrorBytes = 11;

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::vector<std::uint8_t> pending;
  std::vector<std::size_t> unreported;  // job indexes in reading order
  bool handedBack = false;              // the first unreported page was handed back
};

// What every worker of a run is given.
struct WorkerTask {
  const std::vector<PageJob>& jobs;
  const std::function<void()>& startWorker;
  const PageFunction& read;
};

[[noreturn]] void workerMain(int fd, const std::vector<std::size_t>& mine, const WorkerTask& task) {
  task.startWorker();
  for (std::size_t i : mine) {
    const PageOutcome outcome = task.read(task.jobs[i]);
    if (!writeAll(fd, encodeOutcome(std::uint32_t(i), outcome))) _exit(3);
    if (outcome.handedBack) break;
  }
  close(fd);
  // Whatever the engine holds is released when the process ends; exit
  // handlers of the parent's libraries are not run twice.
  _exit(0);
}

std::string endReason(int status) {
  if (WIFSIGNALED(status)) return "the reader process ended on signal " + std::to_string(WTERMSIG(status));
  return "the reader process ended with status " + std::to_string(WEXITSTATUS(status));
}

// Starts pool[k] on its unreported pages: a child process that keeps
// only its own pipe. False when no pipe or process could be had (pid -1).
bool startWorkerProcess(std::vector<Worker>& pool, std::size_t k, const WorkerTask& task) {
  Worker& w = pool[k];
  w.pid = -1;
  w.fd = -1;
  w.pending.clear();
  w.handedBack = false;
  int ends[2];
  if (pipe(ends) != 0) return false;
  std::fflush(nullptr);  // nothing buffered is written twice by the child
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    for (const Worker& other : pool) {
      if (other.fd >= 0) close(other.fd);
    }
    workerMain(ends[1], w.unreported, task);
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return false;
  }
  w.pid = pid;
  w.fd = ends[0];
  return true;
}

// The end status of a child process.
int waitForProcess(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A worker whose pipe ended after it handed a page back is replaced by a
// new one on its unreported pages.
void replaceIfHandedBack(std::vector<Worker>& pool, Worker& w, const WorkerTask& task) {
  if (!w.handedBack || w.unreported.empty()) return;
  waitForProcess(w.pid);
  const std::size_t k = std::size_t(&w - pool.data());
  startWorkerProcess(pool, k, task);  // when it fails (pid -1) its pages fail after the round
}

void collect(std::vector<Worker>& workers, const PageDone& done, const WorkerTask& task) {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    for (const Worker& w : workers) {
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    }
    if (fds.empty()) return;
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      Worker& w = *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == p.fd; });
      std::uint8_t buffer[65536];
      const ssize_t n = read(w.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        replaceIfHandedBack(workers, w, task);
        continue;
      }
      w.pending.insert(w.pending.end(), buffer, buffer + n);
      std::uint32_t index = 0;
      PageOutcome outcome;
      while (decodeOutcome(w.pending, index, outcome)) {
        if (outcome.handedBack) {
          w.handedBack = true;
          continue;
        }
        std::erase(w.unreported, std::size_t(index));
        done(index, outcome);
      }
    }
  }
}

// One round: the pending jobs dealt out to worker processes in turn. A
// worker that ends before reporting all its pages failed on the first of
// them, which is reported with the reason; the rest go into `retry`.
void runRound(const std::vector<std::size_t>& pending, std::size_t workers, const WorkerTask& task,
              const PageDone& done, std::vector<std::size_t>& retry) {
  const std::size_t count = std::min(workers, pending.size());
  std::vector<Worker> pool(count);
  for (std::size_t k = 0; k < pending.size(); ++k) pool[k % count].unreported.push_back(pending[k]);
  for (std::size_t k = 0; k < count; ++k) {
    if (!startWorkerProcess(pool, k, task)) break;
  }
  collect(pool, done, task);
  for (Worker& w : pool) {
    std::string reason = "no reader process could be started";
    if (w.pid > 0) reason = endReason(waitForProcess(w.pid));
    if (w.unreported.empty()) continue;
    if (w.pid <= 0) {
      for (std::size_t i : w.unreported) done(i, PageOutcome{false, RecognitionStatus::Failed, {}, reason});
      continue;
    }
    done(w.unreported.front(), PageOutcome{false, RecognitionStatus::Failed, {}, reason});
    retry.insert(retry.end(), w.unreported.begin() + 1, w.unreported.end());
  }
}

}  // namespace

std::string pageTextName(const PageJob& job) { return pageTextName(std::filesystem::path(job.path).stem().string(), job); }

std::string pageTextName(const std::string& stem, const PageJob& job) {
  std::string name = stem;
  if (job.pageCount > 1) name += "-p" + std::to_string(job.page);
  return name + ".txt";
}

std::vector<std::string> pageTextNames(const std::vector<PageJob>& jobs) {
  // The jobs of one file are consecutive; each file is a range [first, end).
  std::vector<std::pair<std::size_t, std::size_t>> files;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (i == 0 || jobs[i].page <= jobs[i - 1].page || jobs[i].path != jobs[i - 1].path) files.push_back({i, i});
    files.back().second = i + 1;
  }
  std::vector<std::string> names(jobs.size());
  std::set<std::string> taken;
  const auto fits = [&](const std::string& stem, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      if (taken.count(pageTextName(stem, jobs[i])) != 0) return false;
    }
    return true;
  };
  const auto take = [&](const std::string& stem, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) taken.insert(names[i] = pageTextName(stem, jobs[i]));
  };
  // Own names first, in the order given, so that a suffix never takes the
  // name another file has of its own; then the files left get the lowest
  // free suffix.
  std::vector<std::size_t> left;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const auto [first, end] = files[f];
    const std::string stem = std::filesystem::path(jobs[first].path).stem().string();
    if (fits(stem, first, end)) {
      take(stem, first, end);
    } else {
      left.push_back(f);
    }
  }
  for (std::size_t f : left) {
    const auto [first, end] = files[f];
    const std::string stem = std::filesystem::path(jobs[first].path).stem().string();
    for (int n = 2;; ++n) {
      const std::string suffixed = stem + "-" + std::to_string(n);
      if (fits(suffixed, first, end)) {
        take(suffixed, first, end);
        break;
      }
    }
  }
  return names;
}

std::vector<std::uint8_t> encodeOutcome(std::uint32_t index, const PageOutcome& outcome) {
  // Sized once: the text and the error are copied into place.
  std::vector<std::uint8_t> bytes(kHeaderBytes + outcome.text.size() + outcome.error.size());
  writeLe32(bytes.data() + kOffIndex, index);
  bytes[kOffOk] = outcome.ok ? 1 : 0;
  bytes[kOffRecognition] = std::uint8_t(outcome.recognition);
  bytes[kOffHandedBack] = outcome.handedBack ? 1 : 0;
  writeLe32(bytes.data() + kOffTextBytes, std::uint32_t(outcome.text.size()));
  writeLe32(bytes.data() + kOffErrorBytes, std::uint32_t(outcome.error.size()));
  std::uint8_t* text = bytes.data() + kHeaderBytes;
  if (!outcome.text.empty()) std::memcpy(text, outcome.text.data(), outcome.text.size());
  if (!outcome.error.empty()) std::memcpy(text + outcome.text.size(), outcome.error.data(), outcome.error.size());
  return bytes;
}

bool decodeOutcome(std::vector<std::uint8_t>& bytes, std::uint32_t& index, PageOutcome& outcome) {
  if (bytes.size() < kHeaderBytes) return false;
  const std::size_t textBytes = readLe32(bytes.data() + kOffTextBytes);
  const std::size_t errorBytes = readLe32(bytes.data() + kOffErrorBytes);
  if (bytes.size() - kHeaderBytes < textBytes || bytes.size() - kHeaderBytes - textBytes < errorBytes) return false;
  index = readLe32(bytes.data() + kOffIndex);
  outcome.ok = bytes[kOffOk] != 0;
  outcome.recognition = RecognitionStatus(bytes[kOffRecognition]);
  outcome.handedBack = bytes[kOffHandedBack] != 0;
  const char* text = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
  outcome.text.assign(text, textBytes);
  outcome.error.assign(text + textBytes, errorBytes);
  bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(kHeaderBytes + textBytes + errorBytes));
  return true;
}

void runPageJobs(const std::vector<PageJob>& jobs, int workers, const std::function<void()>& startWorker,
                 const PageFunction& read, const PageDone& done) {
  std::vector<std::size_t> pending(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) pending[i] = i;
  // Every round reports at least one page, so the rounds end.
  while (!pending.empty()) {
    std::vector<std::size_t> retry;
    runRound(pending, std::size_t(std::max(1, workers)), WorkerTask{jobs, startWorker, read}, done, retry);
    std::sort(retry.begin(), retry.end());
    pending = std::move(retry);
  }
}

}  // namespace quvel::readpage
