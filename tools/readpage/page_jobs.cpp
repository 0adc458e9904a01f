#include "tools/readpage/page_jobs.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/base/byte_order.h"

namespace quvel::readpage {

namespace {

// Message: u32 index, u8 ok, u8 recognition status, u8 handed back, u8 set
// (0xFF none), u8 second set (0xFF none), u32 text bytes, u32 error bytes,
// u64 odd share (the bits of the double), then the text and the error.
constexpr std::size_t kHeaderBytes = 25;
constexpr std::size_t kOffIndex = 0;
constexpr std::size_t kOffOk = 4;
constexpr std::size_t kOffRecognition = 5;
constexpr std::size_t kOffHandedBack = 6;
constexpr std::size_t kOffSet = 7;
constexpr std::size_t kOffSecondSet = 8;
constexpr std::size_t kOffTextBytes = 9;
constexpr std::size_t kOffErrorBytes = 13;
constexpr std::size_t kOffOddShare = 17;
constexpr std::uint8_t kNoSetByte = 0xFF;
// A page given to a worker: its u32 index, then u8 1 for its second
// reading (PageJob::second), else 0.
constexpr std::size_t kPageOrderBytes = 5;
constexpr std::size_t kOffOrderSecond = 4;

std::uint8_t setByte(int set) { return set >= 0 && set <= kMaxSet ? std::uint8_t(set) : kNoSetByte; }
int setOfByte(std::uint8_t byte) { return byte == kNoSetByte ? kNoSet : int(byte); }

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

// False at the end of the stream (or on an error) before `size` bytes.
bool readAll(int fd, std::uint8_t* to, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, to + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// What every worker of a run is given.
struct WorkerTask {
  const std::vector<PageJob>& jobs;
  const std::function<void()>& startWorker;
  const PageFunction& read;
};

// Reads the pages the parent gives until it shuts its end for writing.
[[noreturn]] void workerMain(int fd, const WorkerTask& task) {
  task.startWorker();
  std::uint8_t order[kPageOrderBytes];
  while (readAll(fd, order, sizeof order)) {
    const std::uint32_t i = readLe32(order);
    if (i >= task.jobs.size()) break;
    PageJob job = task.jobs[i];
    job.second = order[kOffOrderSecond] != 0;
    if (!writeAll(fd, encodeOutcome(i, task.read(job)))) _exit(3);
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

// The end status of a child process.
int waitForProcess(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;  // the parent's end of the worker's socket
  std::vector<std::uint8_t> pending;
  std::optional<std::size_t> page;  // the page it reads
  int set = kNoSet;                 // the set of the pages it read
  bool readAny = false;             // it has reported a page
};

// The pages not yet given to a worker: those whose set is unknown, in the
// order given, and those handed back, by the set they need.
class PageQueue {
 public:
  explicit PageQueue(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) unknown_.push_back(i);
  }
  bool empty() const { return unknown_.empty() && waiting_.empty(); }

  // A page handed back waits for a worker of `set` (not kNoSet).
  void handBack(std::size_t page, int set) { waiting_[set].push_back(page); }
  // A page taken that no worker could be given goes back to the front.
  void putBack(std::size_t page, int set) {
    if (set == kNoSet) {
      unknown_.push_front(page);
    } else {
      waiting_[set].push_front(page);
    }
  }

  // The next page for a worker that read with `set`: one waiting for that
  // set, else one of unknown set. A worker that has read nothing with a set
  // takes any page, those waiting first (they need a new worker).
  std::optional<std::size_t> takeFor(int set, int& pageSet) {
    pageSet = set;
    if (set == kNoSet && !waiting_.empty()) {
      pageSet = waiting_.begin()->first;
      return takeWaiting(waiting_.begin());
    }
    if (const auto it = waiting_.find(set); it != waiting_.end()) return takeWaiting(it);
    pageSet = kNoSet;
    if (unknown_.empty()) return std::nullopt;
    const std::size_t page = unknown_.front();
    unknown_.pop_front();
    return page;
  }

 private:
  using Waiting = std::map<int, std::deque<std::size_t>>;
  std::size_t takeWaiting(Waiting::iterator it) {
    const std::size_t page = it->second.front();
    it->second.pop_front();
    if (it->second.empty()) waiting_.erase(it);
    return page;
  }

  std::deque<std::size_t> unknown_;
  Waiting waiting_;
};

class Dispatch {
 public:
  Dispatch(const WorkerTask& task, std::size_t workers, const PageDone& done, const PageChoice& keepSecond)
      : task_(task), workers_(workers), done_(done), keepSecond_(keepSecond), queue_(task.jobs.size()) {}

  void run() {
    fillPool();
    std::vector<pollfd> fds;
    while (!pool_.empty()) {
      fds.clear();
      for (const Worker& w : pool_) fds.push_back({w.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
        abandon();
        return;
      }
      for (const pollfd& p : fds) {
        if (p.revents != 0) serve(p.fd);
      }
      std::erase_if(pool_, [](const Worker& w) { return w.fd < 0; });
      fillPool();
    }
  }

 private:
  // Starts workers on the pages left until the pool is full. When no
  // worker can be started and none runs, the pages left fail.
  void fillPool() {
    while (pool_.size() < workers_ && !queue_.empty()) {
      int set = kNoSet;
      const std::size_t page = *queue_.takeFor(kNoSet, set);
      if (!startWorker(page, set)) {
        queue_.putBack(page, set);
        break;
      }
    }
    if (!pool_.empty()) return;
    while (!queue_.empty()) {
      int set = kNoSet;
      const std::size_t page = *queue_.takeFor(kNoSet, set);
      fail(page, "no reader process could be started");
    }
  }

  bool startWorker(std::size_t page, int set) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return false;
    std::fflush(nullptr);  // nothing buffered is written twice by the child
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      for (const Worker& other : pool_) close(other.fd);
      workerMain(ends[1], task_);
    }
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      return false;
    }
    Worker& w = pool_.emplace_back();
    w.pid = pid;
    w.fd = ends[0];
    give(w, page, set);
    return true;
  }

  // Hands `page` to the worker; when it cannot be sent (the worker has
  // ended) the page goes back to the queue.
  void give(Worker& w, std::size_t page, int set) {
    std::uint8_t order[kPageOrderBytes];
    writeLe32(order, std::uint32_t(page));
    order[kOffOrderSecond] = firsts_.count(page) != 0 ? 1 : 0;
    if (send(w.fd, order, sizeof order, MSG_NOSIGNAL) == ssize_t(sizeof order)) {
      w.page = page;
      return;
    }
    queue_.putBack(page, set);
    shutdown(w.fd, SHUT_WR);
  }

  void serve(int fd) {
    Worker& w = *std::find_if(pool_.begin(), pool_.end(), [fd](const Worker& x) { return x.fd == fd; });
    std::uint8_t buffer[65536];
    const ssize_t n = read(w.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      end(w);
      return;
    }
    w.pending.insert(w.pending.end(), buffer, buffer + n);
    std::uint32_t index = 0;
    PageOutcome outcome;
    while (decodeOutcome(w.pending, index, outcome)) {
      if (!w.page || *w.page != index) continue;  // not the page it was given
      w.page.reset();
      report(w, index, outcome);
      int set = kNoSet;
      // A worker that handed a page back while its set is not known here
      // (what it read so far failed before saying a set) would be given
      // the pages waiting for any set, that same page among them, and
      // hand them back for ever: it ends, and a new worker takes them.
      if (outcome.handedBack && w.set == kNoSet) {
        shutdown(w.fd, SHUT_WR);
        continue;
      }
      if (const std::optional<std::size_t> next = queue_.takeFor(w.set, set)) {
        give(w, *next, set);
      } else {
        shutdown(w.fd, SHUT_WR);  // nothing left for its set: it ends
      }
    }
  }

  void report(Worker& w, std::size_t index, const PageOutcome& outcome) {
    if (!outcome.handedBack) {
      w.readAny = true;
      if (outcome.set != kNoSet) w.set = outcome.set;
      finish(index, outcome);
      return;
    }
    if (w.readAny && outcome.set != kNoSet) {
      queue_.handBack(index, outcome.set);
      return;
    }
    // A worker that has read nothing keeps every page.
    fail(index, "the reader process handed back its first page");
  }

  // A page's reading: its first, which waits for the second when it asks
  // for one, or its second, weighed against the first.
  void finish(std::size_t index, const PageOutcome& outcome) {
    const auto first = firsts_.find(index);
    if (first == firsts_.end()) {
      if (outcome.ok && outcome.secondSet != kNoSet) {
        firsts_.emplace(index, outcome);
        queue_.handBack(index, outcome.secondSet);
        return;
      }
      done_(index, outcome);
      return;
    }
    const bool second = outcome.ok && keepSecond_ && keepSecond_(first->second, outcome);
    done_(index, second ? outcome : first->second);
    firsts_.erase(first);
  }

  // A page not read: failed with `why`, or its first reading when it has
  // one.
  void fail(std::size_t index, const std::string& why) {
    const auto first = firsts_.find(index);
    if (first == firsts_.end()) {
      done_(index, PageOutcome{false, RecognitionStatus::Failed, {}, why});
      return;
    }
    done_(index, first->second);
    firsts_.erase(first);
  }

  // The worker's stream has ended: the process is waited for, and the page
  // it was reading fails with the reason.
  void end(Worker& w) {
    close(w.fd);
    w.fd = -1;
    const int status = waitForProcess(w.pid);
    if (w.page) fail(*w.page, endReason(status));
  }

  // The workers cannot be watched: each is ended (its stream closed) and
  // its page and every page left fail.
  void abandon() {
    for (Worker& w : pool_) end(w);
    pool_.clear();
    while (!queue_.empty()) {
      int set = kNoSet;
      const std::size_t page = *queue_.takeFor(kNoSet, set);
      fail(page, "the reader processes cannot be watched");
    }
  }

  const WorkerTask& task_;
  std::size_t workers_;
  const PageDone& done_;
  const PageChoice& keepSecond_;
  PageQueue queue_;
  std::vector<Worker> pool_;
  // The first readings of pages that wait for their second.
  std::map<std::size_t, PageOutcome> firsts_;
};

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
  bytes[kOffSet] = setByte(outcome.set);
  bytes[kOffSecondSet] = setByte(outcome.secondSet);
  writeLe32(bytes.data() + kOffTextBytes, std::uint32_t(outcome.text.size()));
  writeLe32(bytes.data() + kOffErrorBytes, std::uint32_t(outcome.error.size()));
  writeLe64(bytes.data() + kOffOddShare, std::bit_cast<std::uint64_t>(outcome.oddShare));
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
  outcome.set = setOfByte(bytes[kOffSet]);
  outcome.secondSet = setOfByte(bytes[kOffSecondSet]);
  outcome.oddShare = std::bit_cast<double>(readLe64(bytes.data() + kOffOddShare));
  const char* text = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
  outcome.text.assign(text, textBytes);
  outcome.error.assign(text + textBytes, errorBytes);
  bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(kHeaderBytes + textBytes + errorBytes));
  return true;
}

void runPageJobs(const std::vector<PageJob>& jobs, int workers, const std::function<void()>& startWorker,
                 const PageFunction& read, const PageDone& done, const PageChoice& keepSecond) {
  const WorkerTask task{jobs, startWorker, read};
  Dispatch(task, std::size_t(std::max(1, workers)), done, keepSecond).run();
}

}  // namespace quvel::readpage
