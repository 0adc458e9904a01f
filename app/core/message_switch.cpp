// The application-wide message switch (message_switch.h).

#include "app/core/message_switch.h"

namespace quvel::app {
namespace {

bool gMessagesEnabled = true;

}  // namespace

bool messagesEnabled() { return gMessagesEnabled; }

void setMessagesEnabled(bool on) { gMessagesEnabled = on; }

}  // namespace quvel::app
