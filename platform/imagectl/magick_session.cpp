// MagickSession: GraphicsMagick's set-up shared by the sessions alive
// (magick_session.h).

#include "platform/imagectl/magick_session.h"

#include <Magick++.h>

#include <mutex>

namespace quvel::imagectl {
namespace {

// The library's state is the process's; these mirror it. The count says how
// many sessions hold the library, `ready` whether its set-up succeeded.
struct SessionCount {
  std::mutex mutex;
  int users = 0;
  bool ready = false;
};

SessionCount& sessionCount() {
  static SessionCount count;
  return count;
}

// Every path or URL the library would open by itself is refused.
MagickPassFail refuseAccess(const MagickLib::ConfirmAccessMode, const char*, MagickLib::ExceptionInfo* exception) {
  MagickLib::ThrowException(exception, MagickLib::FileOpenError, "access refused", nullptr);
  return MagickFail;
}

bool initialiseLibrary() {
  MagickLib::ExceptionInfo exception;
  MagickLib::GetExceptionInfo(&exception);
  MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
  const bool ok = exception.severity < MagickLib::ErrorException;
  MagickLib::DestroyExceptionInfo(&exception);
  if (!ok) return false;
  MagickLib::MagickSetConfirmAccessHandler(refuseAccess);
  MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kImgMaxDimension);
  MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kImgMaxDimension);
  MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kCtlMaxPixels);
  MagickLib::SetMagickResourceLimit(MagickLib::DiskResource, 0);
  MagickLib::SetMagickResourceLimit(MagickLib::MapResource, 0);
  return true;
}

}  // namespace

MagickSession::MagickSession() {
  SessionCount& count = sessionCount();
  std::lock_guard lock(count.mutex);
  if (count.users == 0) count.ready = initialiseLibrary();
  ++count.users;
  ok_ = count.ready;
}

MagickSession::~MagickSession() {
  SessionCount& count = sessionCount();
  std::lock_guard lock(count.mutex);
  if (--count.users == 0) {
    MagickLib::DestroyMagick();
    count.ready = false;
  }
}

}  // namespace quvel::imagectl
