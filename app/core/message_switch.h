#pragma once
// The application-wide message switch: while it is off, saves, readers and
// checks show no message boxes (automation turns it off to run without
// dialogs). On when the program starts.

namespace quvel::app {

bool messagesEnabled();
void setMessagesEnabled(bool on);

}  // namespace quvel::app
