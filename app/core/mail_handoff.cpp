// Recognised text handed to the mail client (mail_handoff.h).

#include "app/core/mail_handoff.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "app/core/message_boxes.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kMailProgram = "xdg-email";

// Characters without a counterpart are replaced; if the conversion yields nothing at all, the text
// is empty.
std::string utf8Of(std::string_view cp932) { return cp932ToUtf8(cp932, Unconvertible::Replace).value_or(""); }

void showText(std::string_view utf8) {
  showMessageBox(mainWindow(), utf8ToCp932(utf8, Unconvertible::Replace).value_or(""), kMbOk);
}

// Takes and captures nothing, so it also serves as the launcher's late callback, after
// SendMailMessage has returned.
void showSendFailed() { showMessageBox(mainWindow(), loadString(kIdsMailSendFailed).value_or(""), kMbOk); }

class XdgEmailLauncher final : public MailLauncher {
 public:
  bool installed() override { return !QStandardPaths::findExecutable(QString::fromLatin1(kMailProgram)).isEmpty(); }

  bool start(const std::vector<std::string>& arguments, std::function<void()> failed) override {
    if (arguments.empty()) return false;
    QStringList list;
    // Starts at 1, since the first entry is the program itself; each of the others stays one
    // argument, whatever spaces or quotes it holds.
    for (std::size_t i = 1; i < arguments.size(); ++i) list << QString::fromStdString(arguments[i]);
    const QString program = QString::fromStdString(arguments.front());
    // Without an application object no event loop would report the end, so `failed` is never
    // called on this path.
    if (QCoreApplication::instance() == nullptr) return QProcess::startDetached(program, list);
    // Has no parent: the finished handler deletes it, or the branch below when it never started.
    auto* process = new QProcess();
    // `failed` is captured by value because it runs after start() has returned. The object is
    // released with deleteLater, as its own signal is still being delivered here.
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
      if (status != QProcess::NormalExit || code != 0) failed();
      process->deleteLater();
    });
    process->setProgram(program);
    process->setArguments(list);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    // A process that never started does not emit finished, so it is deleted here and only the
    // false return tells the caller.
    if (!process->waitForStarted()) {
      delete process;
      return false;
    }
    return true;
  }
};

}  // namespace

MailLauncher::~MailLauncher() = default;

MailLauncher& xdgEmailLauncher() {
  static XdgEmailLauncher launcher;
  return launcher;
}

bool IsMapiEnabled(MailLauncher& launcher) {
  if (launcher.installed()) return true;
  showText("MAPIがインストールされていません。");
  return false;
}

bool isPlainMailAddress(std::string_view address) {
  if (address.empty() || address.front() == '-') return false;
  for (const char c : address) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20:
    // 0xC3 passes, a tab (0x09) does not.
    const auto u = static_cast<unsigned char>(c);
    if (c == ':' || c == '?' || c == '&' || c == ' ' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> mailArguments(std::string_view recipient, std::string_view subject, std::string_view body) {
  std::vector<std::string> arguments = {kMailProgram, "--utf8", "--subject", utf8Of(subject), "--body", utf8Of(body)};
  // Converted before the check, so that the bytes tested are those handed over. A refused
  // recipient is left out, while subject and body still go.
  const std::string address = utf8Of(recipient);
  if (isPlainMailAddress(address)) arguments.push_back(address);
  return arguments;
}

void SendMailMessage(std::string_view recipient, std::string_view subject, std::string_view body,
                     MailLauncher& launcher) {
  if (!IsMapiEnabled(launcher)) return;
  // A false return shows the message at once; after a true one only the callback can, so one
  // failure gives one box.
  if (!launcher.start(mailArguments(recipient, subject, body), showSendFailed)) showSendFailed();
}

}  // namespace quvel::app
