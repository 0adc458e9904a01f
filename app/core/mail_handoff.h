#pragma once
// Recognised text handed to the user's mail client: its compose window
// opens with the recipient, subject and body filled in, through the
// desktop's "xdg-email". The program goes on while the mail client is
// open.
//
// The texts come from recognised pages, which anyone can write: they are
// handed over as separate arguments, never through a shell, and a
// recipient is passed only when it is a plain address (no leading "-",
// which would be read as an option, no scheme, no "?" or "&", which could
// add headers or attachments, no spaces or control characters).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/string_table.h"

namespace quvel::app {

inline constexpr StringId kIdsMailSendFailed = 61842;

// Starts the mail program.
class MailLauncher {
 public:
  virtual ~MailLauncher();
  // True when the mail program is installed.
  virtual bool installed() = 0;
  // Starts `arguments` (the program first, UTF-8) without waiting for it.
  // `failed` is called, later and on the thread that runs the program's
  // events, when the program could not start or ended with a failure
  // status. False when it could not start at once (then `failed` is not
  // called).
  virtual bool start(const std::vector<std::string>& arguments, std::function<void()> failed) = 0;
};

// The program's launcher: "xdg-email" found on the PATH, started as a
// child process whose end the program's event loop reports (without an
// event loop it is started detached, and its status is not known).
MailLauncher& xdgEmailLauncher();

// True when the mail program is installed; otherwise shows
// "MAPIがインストールされていません。" and returns false.
bool IsMapiEnabled(MailLauncher& launcher = xdgEmailLauncher());

// The arguments of the mail program for `recipient`, `subject` and `body`
// (CP932): "xdg-email --utf8 --subject S --body B", then the recipient when
// it is a plain address (UTF-8 throughout).
std::vector<std::string> mailArguments(std::string_view recipient, std::string_view subject, std::string_view body);

// True when `address` (UTF-8) may be handed to the mail program.
bool isPlainMailAddress(std::string_view address);

// Opens the mail client's compose window with `recipient` (may be empty),
// `subject` and `body` (CP932) after the check of IsMapiEnabled; when the
// mail program cannot start or fails, shows message 61842.
void SendMailMessage(std::string_view recipient, std::string_view subject, std::string_view body,
                     MailLauncher& launcher = xdgEmailLauncher());

}  // namespace quvel::app
