// One running program per user (single_instance.h).

#include "app/main/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <cerrno>
#include <deque>
#include <map>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

QString qtPath(const std::string& utf8) { return QString::fromStdString(utf8); }

// The length field of the frame at `bytes` (offset 1, u32 LE).
std::uint32_t frameLength(std::string_view bytes) {
  // The caller must supply at least five bytes. Bytes 2C 01 00 00 give 44 + (1 << 8) = 300. The
  // cast to uint8_t comes first because a signed char of 0x80 or more would spread its sign into
  // the higher bits.
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[1 + i])) << (8 * i);
  }
  return length;
}

// Tests the raw number before it is cast, so no value outside the enum gets into an
// InstanceRequest.
bool knownKind(std::uint8_t kind) {
  return kind == static_cast<std::uint8_t>(InstanceRequestKind::kCommand) ||
         kind == static_cast<std::uint8_t>(InstanceRequestKind::kActivate);
}

// True for well-formed UTF-8: no overlong forms, surrogates or values past
// U+10FFFF.
bool validUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    char32_t value = 0;
    // Leads C0 and C1 could only start overlong forms, and F5 upwards only values past U+10FFFF.
    // They fall to the last branch together with stray continuation bytes.
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, value = b & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte. E3 81 at the end of the text needs index
    // 2 of 2 bytes and is refused before the loop reads past the end.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
      value = (value << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule out bad values: E0 80 80 decodes to 0, below 0x800, and ED
    // A0 80 to the surrogate 0xD800.
    const char32_t smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The uid of the process at the other end of a connected local socket; -1
// when the system does not say.
long long peerUid(qintptr descriptor) {
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  // The kernel supplies these credentials, not the peer's messages. The wider return type keeps -1
  // distinct from a real uid.
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return static_cast<long long>(credentials.uid);
}

// `folder` exists as a real folder of the user's own with no access for
// others, or is made so.
bool privateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test even when it points to a folder of the user.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  // Mode 0755 leaves 055 under the mask and is tightened to 0700; a folder already closed to
  // others is not changed.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

}  // namespace

// The inverse of readInstanceFrames. A kActivate request without text becomes the five bytes 02 00
// 00 00 00.
std::string instanceFrame(const InstanceRequest& request) {
  std::string frame;
  const auto length = static_cast<std::uint32_t>(request.text.size());
  frame.push_back(static_cast<char>(request.kind));
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  frame += request.text;
  return frame;
}

bool instanceRequestText(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  // Runs before the encoding is known. It cannot reject half of a CP932 double-byte character,
  // whose second byte is at least 0x40 and never 0x7F.
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t') return false;
    if (b == 0x7F) return false;
  }
  // UTF-8 is tried first, so bytes that would be valid in both encodings are read as UTF-8.
  if (validUtf8(bytes)) {
    utf8.assign(bytes);
    return true;
  }
  auto converted = cp932ToUtf8(bytes);
  if (!converted) return false;
  utf8 = std::move(*converted);
  return true;
}

InstanceFrames readInstanceFrames(std::string_view bytes) {
  InstanceFrames frames;
  // consumed never passes the size, so the unsigned subtraction cannot wrap. With 12 bytes and a
  // first frame of 3 text bytes, consumed becomes 8 and the 4 left are too few for a header.
  while (bytes.size() - frames.consumed >= kInstanceFrameHeaderBytes) {
    const std::string_view frame = bytes.substr(frames.consumed);
    const auto kind = static_cast<std::uint8_t>(frame[0]);
    const std::uint32_t length = frameLength(frame);
    // Checked before waiting for the text, so a sender announcing too great a length is refused on
    // its header alone and its text is not gathered.
    if (!knownKind(kind) || length > kMaxInstanceRequestBytes) {
      frames.refused = true;
      break;
    }
    if (frame.size() - kInstanceFrameHeaderBytes < length) break;
    InstanceRequest request{static_cast<InstanceRequestKind>(kind), {}};
    if (!instanceRequestText(frame.substr(kInstanceFrameHeaderBytes, length), request.text)) {
      frames.refused = true;
      break;
    }
    frames.requests.push_back(std::move(request));
    frames.consumed += kInstanceFrameHeaderBytes + length;
  }
  return frames;
}

std::string instanceFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return {};
  const std::string folder = runtime.toStdString() + "/" + std::string(kInstanceFolderName);
  return privateFolder(folder) ? folder : std::string();
}

// A connection passes from accept() to read(), which cuts its bytes into frames; take() answers
// and queues each request, and drain() hands the queue to the handler. A socket has an entry in
// buffers only while it is being served.
struct SingleInstance::Impl {
  std::string folder;
  uid_t allowedPeer;
  std::unique_ptr<QLockFile> lock;
  std::unique_ptr<QLocalServer> server;
  std::map<QLocalSocket*, QByteArray> buffers;
  std::deque<InstanceRequest> queue;
  InstanceRequestHandler* handler = nullptr;
  bool draining = false;

  void accept();
  void read(QLocalSocket* socket);
  void refuse(QLocalSocket* socket);
  void take(QLocalSocket* socket, InstanceRequest request);
  void drain();
};

void SingleInstance::Impl::accept() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    if (peerUid(socket->socketDescriptor()) != static_cast<long long>(allowedPeer)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Creates the empty buffer; read() ignores a socket that has none.
    buffers[socket];
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { read(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
      buffers.erase(socket);
      socket->deleteLater();
    });
  }
}

void SingleInstance::Impl::refuse(QLocalSocket* socket) {
  // The length is given because the answer is itself a zero byte. It is flushed before the
  // connection is closed so that the sender can read it.
  socket->write("\0", 1);
  socket->flush();
  socket->disconnectFromServer();
  buffers.erase(socket);
}

void SingleInstance::Impl::read(QLocalSocket* socket) {
  auto found = buffers.find(socket);
  if (found == buffers.end()) return;
  QByteArray& buffer = found->second;
  buffer += socket->readAll();
  InstanceFrames frames = readInstanceFrames(std::string_view(buffer.constData(), static_cast<std::size_t>(buffer.size())));
  // The start of a partial frame stays in the buffer and is completed by the next readyRead.
  buffer.remove(0, static_cast<qsizetype>(frames.consumed));
  // Whole frames ahead of a refused one are still taken, and their answers go out before the
  // refusal, in the order sent.
  for (InstanceRequest& request : frames.requests) take(socket, std::move(request));
  if (frames.refused) refuse(socket);
}

void SingleInstance::Impl::take(QLocalSocket* socket, InstanceRequest request) {
  // Answering before the work keeps the sender's timeout independent of how long the handler
  // takes.
  socket->write("\1", 1);
  socket->flush();
  queue.push_back(std::move(request));
  // The timer lets read() finish before the handler runs. With the server as its context, a
  // pending call is dropped once release() destroys the server.
  QTimer::singleShot(0, server.get(), [this] { drain(); });
}

// One request at a time: a request whose work runs an event loop of its
// own leaves the ones that arrive meanwhile for this loop.
void SingleInstance::Impl::drain() {
  if (draining) return;
  draining = true;
  while (!queue.empty() && handler != nullptr) {
    // Taken off the queue before the handler is called, since a nested event loop may append to
    // the queue meanwhile. The handler pointer is tested again on each round because release()
    // clears it.
    const InstanceRequest request = std::move(queue.front());
    queue.pop_front();
    if (request.kind == InstanceRequestKind::kActivate) {
      handler->onActivate();
    } else {
      handler->onShellRequest(request.text);
    }
  }
  draining = false;
}

SingleInstance::SingleInstance(std::string folder, uid_t allowedPeer) : impl_(std::make_unique<Impl>()) {
  impl_->folder = std::move(folder);
  impl_->allowedPeer = allowedPeer;
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Lock SingleInstance::acquire() {
  if (impl_->folder.empty()) return Lock::kUnavailable;
  auto lock = std::make_unique<QLockFile>(qtPath(impl_->folder + "/" + std::string(kInstanceLockName)));
  // Only a dead holder makes the lock stale, never its age: a program that
  // runs for days keeps it.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    impl_->lock = std::move(lock);
    return Lock::kAcquired;
  }
  // LockFailedError means another holder has the lock. Other errors, such as a folder that cannot
  // be written, say nothing about a second instance.
  return lock->error() == QLockFile::LockFailedError ? Lock::kOtherRuns : Lock::kUnavailable;
}

bool SingleInstance::listen(InstanceRequestHandler& handler) {
  // Requests are taken by the application's event loop: without an
  // application there is none.
  if (!held() || QCoreApplication::instance() == nullptr) return false;
  impl_->handler = &handler;
  // A socket left by a holder that died: the lock says it is ours now.
  const QString path = qtPath(socketPath());
  // Must stay behind the held() test: without the lock this could remove the socket of a running
  // instance.
  QLocalServer::removeServer(path);
  impl_->server = std::make_unique<QLocalServer>();
  // Has to be set before listen(), which applies the access rights when it creates the socket.
  impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(impl_->server.get(), &QLocalServer::newConnection, impl_->server.get(),
                   [impl = impl_.get()] { impl->accept(); });
  if (impl_->server->listen(path)) return true;
  impl_->server.reset();
  return false;
}

// Can be called repeatedly; the destructor calls it too. The lock goes last, so a start that then
// acquires it does not meet this object's server still listening.
void SingleInstance::release() {
  if (!impl_) return;
  impl_->handler = nullptr;
  impl_->queue.clear();
  if (impl_->server) {
    impl_->server->close();
    impl_->buffers.clear();
    impl_->server.reset();
  }
  if (impl_->lock) {
    impl_->lock->unlock();
    impl_->lock.reset();
  }
}

bool SingleInstance::held() const { return impl_->lock != nullptr; }

const std::string& SingleInstance::folder() const { return impl_->folder; }

std::string SingleInstance::socketPath() const { return impl_->folder + "/" + std::string(kInstanceSocketName); }

int sendInstanceRequests(const std::string& folder, const std::vector<InstanceRequest>& requests, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(qtPath(folder + "/" + std::string(kInstanceSocketName)));
  if (!socket.waitForConnected(timeoutMs)) return -1;
  int taken = 0;
  // Stops at the first request that is not taken, so the count is also the index of the first one
  // left over: with the second of three refused, the result is 1.
  for (const InstanceRequest& request : requests) {
    const std::string frame = instanceFrame(request);
    if (socket.write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size())) break;
    while (socket.bytesToWrite() > 0) {
      if (!socket.waitForBytesWritten(timeoutMs)) break;
    }
    // The answer may already have arrived while the frame was being written; waiting for new data
    // would then run into the timeout.
    if (socket.bytesAvailable() < 1 && !socket.waitForReadyRead(timeoutMs)) break;
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != 1) break;
    ++taken;
  }
  socket.disconnectFromServer();
  return taken;
}

}  // namespace quvel::app
