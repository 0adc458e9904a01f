// Fuzz driver of the requests a later start sends the running program
// (readInstanceFrames, then parseShellRequest on each request's text). The
// frames taken must lie within the bytes, each text must be text the
// program takes again unchanged (UTF-8 without control bytes), a file name
// must lie inside its request, and a request written back must read back
// the same when it fits a frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/main/shell_requests.h"
#include "app/main/single_instance.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const InstanceFrames frames = readInstanceFrames(bytes);
  fuzzCheck(frames.consumed <= size, "frames taken past the bytes");
  for (const InstanceRequest& request : frames.requests) {
    std::string again;
    fuzzCheck(instanceRequestText(request.text, again) && again == request.text, "a taken text is not taken again");
    ShellVerb verb = ShellVerb::kOpen;
    std::string file;
    if (parseShellRequest(request.text, verb, file) == ShellParse::kRequest) {
      fuzzCheck(file.size() < request.text.size() && file.find('"') == std::string::npos,
                "a file name past its request");
    }
    if (request.text.size() > kMaxInstanceRequestBytes) continue;
    const InstanceFrames reread = readInstanceFrames(instanceFrame(request));
    fuzzCheck(!reread.refused && reread.requests.size() == 1 && reread.requests[0].text == request.text &&
                  reread.requests[0].kind == request.kind,
              "a request written back reads back otherwise");
  }
  return 0;
}
