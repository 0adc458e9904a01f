// The automation object's result, output and template methods called from
// outside, on a private session bus (ctest runs this binary under
// dbus-run-session with session-bus.conf; label "data"): the bus starts the
// program of this build tree offscreen, in a private home; a rendered page
// is read, its text saved and answered by line, character and field; a
// picture is read without becoming a page; the registered templates are
// listed and chosen.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main/fixtures/program_run.h"
#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/page_png.h"
#include "app/main/ui/tests/read_text_rate.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using fixtures::fileText;
using test::n;
using test::errorRatePercent;
using test::kCerFloorPercent;
using test::s;

// The files below `folder` whose name is `name`.
std::vector<fs::path> filesNamed(const fs::path& folder, const std::string& name) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().filename() == name) found.push_back(it->path());
  }
  return found;
}

// A template table of the engine with `count` registered templates and no
// name file: the engine names them "管理番号<n>のﾃﾝﾌﾟﾚｰﾄ*".
void writeTemplateTable(const fs::path& file, int count) {
  constexpr std::size_t kTableBytes = 90576;
  std::vector<std::uint8_t> table(kTableBytes, 0);
  const std::string version = "layout 100";
  std::copy(version.begin(), version.end(), table.begin());
  writeLe32(table.data() + 20, 300);
  writeLe32(table.data() + 24, static_cast<std::uint32_t>(count));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(table.data()),
                                             static_cast<std::streamsize>(table.size()));
}

class AutomationResults : public test::AutomationBusTest {
 protected:
  void SetUp() override {
    test::AutomationBusTest::SetUp();
    // The lists of numbers some methods answer.
    qDBusRegisterMetaType<QList<short>>();
  }

  // The reply's values; none (after a failure) for an error.
  QVariantList values(const char* method, const QVariantList& arguments = {}) {
    const QDBusMessage reply = call(method, arguments);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage().toStdString();
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QVariantList();
  }
  QString text(const char* method, const QVariantList& arguments = {}) {
    const QVariantList v = values(method, arguments);
    return v.isEmpty() ? QString() : v.front().toString();
  }

  // A rendered page of known text as a PNG file in the run's home; none
  // without the test font.
  fs::path renderedPage(rp::Page& page) {
    std::unique_ptr<dictbuild::FontFace> face = dictbuild::testing::openTestFace("ipa-gothic");
    if (!face) return {};
    rp::renderPage(*face, page);
    return test::writePng(page.image, run_->home() / "page.png");
  }
};

TEST_F(AutomationResults, APictureIsReadWithoutBecomingAPage) {
  rp::Page page;
  const fs::path png = renderedPage(page);
  if (png.empty()) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";

  const QString read = text("InstantOCR", {s(png.string())});
  EXPECT_LE(errorRatePercent(page, read), kCerFloorPercent) << read.toStdString();
  EXPECT_FALSE(read.endsWith(QChar(0x1A)));
  // No page, no result: nothing to answer from.
  EXPECT_EQ(text("OcrGetResult"), QString());
  EXPECT_EQ(number("SetupTextLineInfo"), -3);
  EXPECT_EQ(number("GetRejectInfo", {n(0)}), -2);
  EXPECT_EQ(number("GetFieldFontType", {n(1), n(0), n(0)}), -100);

  // Names too short, too long, of no picture.
  for (const std::string& name : {std::string("a"), std::string(260, 'a'), (run_->home() / "none.png").string()})
    EXPECT_EQ(text("InstantOCR", {s(name)}), QString()) << name.size();
}

TEST_F(AutomationResults, ARecognisedPageIsSavedAndAnsweredByLineCharacterAndField) {
  rp::Page page;
  const fs::path png = renderedPage(page);
  if (png.empty()) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
  // No result yet: nothing saved, no answers.
  EXPECT_TRUE(values("OcrOutputFileAll", {n(1), s((run_->home() / "none.txt").string())}).value(0).toBool());
  EXPECT_EQ(number("GetConf", {n(0), n(0)}), -1);
  ASSERT_EQ(number("OcrFileRead", {s(png.string())}), 0);
  ASSERT_EQ(number("OcrRecognize"), 0);
  const QString result = text("OcrGetResult");
  ASSERT_FALSE(result.isEmpty());

  // The current page as text, and every page.
  const fs::path out = run_->home() / "out.txt";
  ASSERT_EQ(number("OcrOutputFile", {n(1), s(out.string())}), 0);
  const QString saved = QString::fromStdString(cp932ToUtf8(fileText(out), Unconvertible::Replace).value_or(""));
  EXPECT_LE(errorRatePercent(page, saved), kCerFloorPercent) << saved.toStdString();
  EXPECT_TRUE(saved.contains(result.section("\r\n", 0, 0))) << saved.toStdString();
  const fs::path all = run_->home() / "all.txt";
  EXPECT_FALSE(values("OcrOutputFileAll", {n(1), s(all.string())}).value(0).toBool());
  EXPECT_TRUE(fs::exists(all));
  // An empty name saves nothing and asks nothing.
  EXPECT_TRUE(values("OcrOutputFileAll", {n(1), s("")}).value(0).toBool());

  // The page as UTF-16 text from the text window.
  const QString wide = text("OcrGetResultEx");
  EXPECT_LE(errorRatePercent(page, wide), kCerFloorPercent) << wide.toStdString();

  // One line table entry per line.
  EXPECT_EQ(number("SetupTextLineInfo"), result.count("\r\n") + 1);

  // Characters: reject information, boxes and confidence levels.
  const int characters = number("SetupResultRect");
  ASSERT_GT(characters, 0);
  const int reject = number("GetRejectInfo", {n(0)});
  EXPECT_TRUE((reject >= 0 && reject < 128) || (reject >= 1000 && reject < 1128)) << reject;
  EXPECT_EQ(number("GetRejectInfo", {n(characters)}), -1);
  EXPECT_EQ(number("GetRejectInfo", {n(-1)}), -1);
  const QVariantList negative = values("GetResultCharRect", {n(-1)});
  ASSERT_EQ(negative.size(), 5);
  EXPECT_EQ(negative[0].toInt(), 1);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(negative[i].toInt(), 0);

  // The levels of the page's distances (none while recognition stores
  // none), by list entry and by character.
  const QVariantList levels = values("GetConfLevel");
  ASSERT_EQ(levels.size(), 2);
  const QList<short> list = qdbus_cast<QList<short>>(levels[0]);
  EXPECT_EQ(levels[1].toInt(), list.size());
  for (const short level : list) EXPECT_TRUE(level >= 1 && level <= 8) << level;
  EXPECT_EQ(number("GetConf", {n(0), n(1)}), list.isEmpty() ? -1 : list.front());
  EXPECT_EQ(number("GetConf", {n(list.size()), n(1)}), -1);
  EXPECT_EQ(number("GetConf", {n(-1), n(1)}), -1);
  const int first = number("GetConf", {n(0), n(0)});
  EXPECT_TRUE(list.isEmpty() ? first == -1 : first >= 1 && first <= 8) << first;
  EXPECT_EQ(number("GetConf", {n(characters), n(0)}), -1);

  // Fields: the first one's text is part of the page's.
  const QString field = text("GetFieldText", {n(1)});
  ASSERT_FALSE(field.isEmpty());
  EXPECT_TRUE(result.contains(field.section("\r\n", 0, 0))) << field.toStdString();
  EXPECT_EQ(text("GetFieldText", {n(999)}), QString());
  EXPECT_GE(number("GetFieldFontType", {n(1), n(0), n(0)}), 0);
  EXPECT_EQ(number("GetFieldFontType", {n(999), n(0), n(0)}), -100);
  EXPECT_EQ(number("SetupCellinfo"), 0);

  // No replace list in the text window yet; no DocuWorks, and the client's
  // file is not copied anywhere.
  EXPECT_EQ(number("ReplaceText"), -1);
  const fs::path xdw = run_->home() / "client-document.xdw";
  { std::ofstream(xdw) << "not ours"; }
  EXPECT_EQ(number("EmbedOcrTextIntoXDWDocument", {s(xdw.string())}), -1);
  EXPECT_EQ(filesNamed(run_->home(), xdw.filename().string()).size(), 1u);
  EXPECT_EQ(number("GetLayoutTemplateLastError"), 0);
}

TEST_F(AutomationResults, RegisteredTemplatesAreListedAndChosenByName) {
  // The first call starts the program, which makes its template folder.
  const int none = number("InitTemplateNameList");
  EXPECT_LE(none, 0);
  for (const int index : {0, -1, 5}) {
    const QVariantList entry = values("GetTemplateName", {n(index)});
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry[0].toString(), QString());
    EXPECT_EQ(entry[1].toInt(), -1);
  }
  EXPECT_LT(number("SetLayoutTemplate", {n(2), s("管理番号1のﾃﾝﾌﾟﾚｰﾄ*")}), 0);

  const std::vector<fs::path> folders = filesNamed(run_->home(), "Template");
  ASSERT_EQ(folders.size(), 1u) << "no template folder in the program's home";
  writeTemplateTable(folders.front() / "template.tbl", 2);
  ASSERT_EQ(number("InitTemplateNameList"), 2);
  const QVariantList second = values("GetTemplateName", {n(1)});
  ASSERT_EQ(second.size(), 2);
  EXPECT_EQ(second[0].toString(), QString::fromUtf8("管理番号1のﾃﾝﾌﾟﾚｰﾄ*"));
  EXPECT_EQ(second[1].toInt(), 1);
  // Index equal to the count, or negative: no entry.
  for (const int index : {2, -1}) {
    const QVariantList entry = values("GetTemplateName", {n(index)});
    ASSERT_EQ(entry.size(), 2);
    EXPECT_EQ(entry[0].toString(), QString());
    EXPECT_EQ(entry[1].toInt(), -1);
  }
  EXPECT_EQ(number("SetLayoutTemplate", {n(2), s("管理番号1のﾃﾝﾌﾟﾚｰﾄ*")}), 1);
  EXPECT_EQ(number("SetLayoutTemplate", {n(1), s("")}), 0);
  EXPECT_EQ(number("SetLayoutTemplate", {n(0), s("")}), 0);
}

}  // namespace
}  // namespace quvel::app
