#include "recog_jpn/tests/engine_switches.h"

namespace {
int rejectOutput = 0;
}

extern "C" int GetRejectoutRecog() { return rejectOutput; }

namespace quvel::kestrun::test {

void setRejectOutput(int mode) { rejectOutput = mode; }

}  // namespace quvel::kestrun::test
