// The properties of the automation object "Quvel.Application" read and
// written from outside through org.freedesktop.DBus.Properties, on a
// private session bus as the methods' test does (label "data"): each
// family's table once without an image view and once after a page was
// read.

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/ui/tests/automation_client.h"
#include "app/main/ui/tests/page_png.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::n;

// Get and Set belong to this standard interface, so the automation interface's name travels as
// their first argument instead of addressing the call.
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// The page the cases read: its size and resolution.
constexpr int kPageWidth = 800;
// The window test expects these same numbers back from DrawWidth, DrawHeight and DrawDpi, so the
// drawn page and those expectations change together.
constexpr int kPageHeight = 600;
constexpr int kPageDpi = 300;

// A blank page with a black bar, as a 1-bit PNG.
fs::path writePage(const fs::path& file) {
  QImage page = test::blankMonoPage(kPageWidth, kPageHeight);
  // The bar covers x 100 to 599 and y 100 to 139, that is 500 by 40 pixels, well inside the 800 by
  // 600 page.
  for (int y = 100; y < 140; ++y) {
    for (int x = 100; x < 600; ++x) page.setPixel(x, y, 1);
  }
  return test::savePng(page, kPageDpi, file);
}

// One step of a family's table: write `set` (unless it is kNoWrite), then
// read `reads`.
constexpr int kNoWrite = -32768;
// `reads` differs from `set` where a write is ignored, limited or turned into another value:
// DefaultDpi written as 100 reads 200.
struct Step {
  const char* property;
  int set;
  int reads;
};

class AutomationProperties : public test::AutomationBusTest {
 protected:
  // A failed read is recorded as a test failure here but does not stop the test. The caller then
  // gets an invalid QVariant if the reply is empty.
  QVariant get(const char* property) {
    const QDBusMessage reply = client_->callOn(kProperties, "Get", {test::kAutomationInterface, property});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << property << ": " << reply.errorMessage().toStdString();
    if (reply.arguments().isEmpty()) return {};
    // Get answers with a D-Bus variant around the value, so the QDBusVariant has to be unwrapped
    // before the value can be converted.
    return reply.arguments().front().value<QDBusVariant>().variant();
  }
  // Returns the raw reply without checking it, because some cases expect an error. The value is
  // wrapped in a QDBusVariant since Set takes a variant; the type inside still has to suit the
  // property.
  QDBusMessage set(const char* property, const QVariant& value) {
    return client_->callOn(kProperties, "Set",
                           {test::kAutomationInterface, property, QVariant::fromValue(QDBusVariant(value))});
  }
  int number(const char* property) {
    const QVariant value = get(property);
    // -1000 marks an unreadable property. It has to differ from -1, which several properties
    // answer when there is no page.
    return value.isValid() ? value.toInt() : -1000;
  }

  // Steps run in order against one running program and build on each other: Form written as 9
  // reads 3 only because the step before stored 3. Reordering a table changes its expected values.
  void runSteps(const std::vector<Step>& steps, const char* when) {
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << when << ": " << step.property << " = " << step.set);
      if (step.set != kNoWrite) {
        const QDBusMessage reply = set(step.property, n(step.set));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
      }
      EXPECT_EQ(number(step.property), step.reads);
    }
  }
  // Reads the page (the bus starts the program first): an image view.
  void readPage() {
    const fs::path png = writePage(run_->home() / "page.png");
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next
    // statement.
    ASSERT_FALSE(png.empty());
    // The one-argument number() above reads properties and hides any number() from outside the
    // class, so the method's answer is taken from the reply directly.
    const QDBusMessage reply = call("OcrFileRead", {QString::fromStdString(png.string())});
    ASSERT_FALSE(reply.arguments().isEmpty()) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.arguments().front().toInt(), 0);
  }
};

TEST_F(AutomationProperties, AttributeFamilyReadsBackWhatItStoredWithAndWithoutAnImageView) {
  // Refused values show up in two ways: Form 9 and InsertCRMode 3 keep the value stored before,
  // while Rubi 5 and RcgTextSectionNum 2 read 0.
  const std::vector<Step> steps{
      {"Form", 1, 1},
      {"Form", 3, 3},
      {"Form", 9, 3},  // ignored
      {"RcgMixedRatio", 0, 0},
      {"RcgMixedRatio", 2, 2},
      {"InsertCRMode", 2, 2},
      {"InsertCRMode", 3, 2},
      {"Rubi", 2, 2},
      {"Rubi", 1, 1},
      {"Rubi", 5, 0},
      {"RcgTextFlow", 2, 2},
      {"RcgHorzLine", 1, 1},
      {"RcgHorzLine", 0, 0},
      {"RcgKeisenAuto", 1, 1},
      {"CellConnect", 0, 0},
      {"RcgVertDotsep", 1, 1},
      {"BlancOutMode", 1, 1},
      {"Language", 14, 14},
      {"Language", 2, 2},
      {"Language", 58, 2},
      {"Language", 201, 2},  // no Asian engine runs
      {"Language", 0, 0},
      {"LetterDirection", 3, 3},
      {"LetterDirection", 2, 2},
      {"RcgTextSectionNum", 2, 0},
      {"RcgTableColumnNum", 1, 1},
  };
  runSteps(steps, "without an image view");
  // LetterDirection 9 reads 2 because the table's last write to it was 2; this call has to follow
  // the table.
  runSteps({{"CharAttr", 0x1234, 0x1234}, {"LetterDirection", 9, 2}}, "without an image view");
  readPage();
  runSteps(steps, "with an image view");
  // The area editor takes any direction, other than 1 to 4 as undecided.
  runSteps({{"LetterDirection", 9, 0}}, "with an image view");
  // A value of the wrong type is the bus's error.
  EXPECT_EQ(set("Form", QString("1")).type(), QDBusMessage::ErrorMessage);
  // The refused string leaves the 3 that the table stored last.
  EXPECT_EQ(number("Form"), 3);
}

TEST_F(AutomationProperties, SettingsFamilyFollowsItsRules) {
  // DefaultDpi is limited at both ends, 100 giving 200 and 1200 giving 600, whereas
  // PostReadRotation -5 is ignored and stays 1. RecgBetterMode is only read, at the point where
  // RcgJEngineLevel is 4.
  const std::vector<Step> steps{
      {"PostReadRotation", 1, 1},
      {"PostReadRotation", -5, 1},
      {"PostScanNoiseRemove", 3, 3},
      {"DefaultDpi", 100, 200},
      {"DefaultDpi", 1200, 600},
      {"RcgRubiType", 3, 3},
      {"RcgRubiType", 0, 3},
      {"PostReadCameraCorrection", 2, 2},
      {"PostReadCameraCorrection", 0, 0},
      {"PostReadColorCorrect", 1, 1},
      {"PostReadBinMethod", 1, 1},
      {"PostReadBinMethod", 0, 0},
      {"PostScanBinMethod", 1, 1},
      {"PostScanBinMethod", 7, 1},
      {"RcgJEngineLevel", 4, 4},
      {"RecgBetterMode", kNoWrite, 1},
      {"RcgJEngineLevel", 7, 4},
      {"RcgJEngineLevel", 1, 1},
      {"Conv2SingleByteChar", 2, 2},
      {"Conv2SingleByteChar", 5, 2},
      {"RecoveryMode", 5, 0},
      {"FieldConnect", 2, 0},
      {"OutKeisen", 1, 1},
      {"OutTableOnly", 1, 1},
      {"UseHankakuTable", 0, 0},
      {"PostReadAutoReverse", 0, 0},
      {"PostScanPhotoExtract", 0, 0},
      {"RecgMode", 1, 0},  // no Western multi-language engine
      {"RcgRejectEngine", 3, 3},
  };
  runSteps(steps, "without an image view");
  readPage();
  runSteps(steps, "with an image view");

  // ProcessPriority is 32-bit: idle, then normal; high where the system
  // allows a lower nice value.
  const auto priority = [&](int value) {
    // A plain int is passed here, not n(): the last check of this test shows that an n() value is
    // refused for this property.
    EXPECT_EQ(set("ProcessPriority", value).type(), QDBusMessage::ReplyMessage);
    return get("ProcessPriority").toInt();
  };
  EXPECT_EQ(priority(-1), -1);
  EXPECT_EQ(priority(0), 0);
  const int high = priority(1);
  EXPECT_TRUE(high == 1 || high == 0) << high;
  // A value above 1 has to answer as 1 did, so it is compared with `high` and holds whether the
  // system granted the raise or not.
  EXPECT_EQ(priority(7), high);
  EXPECT_EQ(set("ProcessPriority", n(1)).type(), QDBusMessage::ErrorMessage);
}

TEST_F(AutomationProperties, WindowAndAreaFamiliesFollowTheImageView) {
  // Every property is readwrite on the bus.
  const QDBusMessage introspection = client_->callOn("org.freedesktop.DBus.Introspectable", "Introspect");
  ASSERT_FALSE(introspection.arguments().isEmpty());
  const QString xml = introspection.arguments().front().toString();
  // Adding or removing a property on the bus changes this count and the next one. Properties that
  // ignore writes, such as DrawDpi, are counted as readwrite too.
  EXPECT_EQ(xml.count("<property "), 105);
  EXPECT_EQ(xml.count("access=\"readwrite\""), 105);
  EXPECT_EQ(xml.count("<interface name=\"org.freedesktop.DBus.Properties\">"), 1);

  runSteps({{"DrawWidth", kNoWrite, -1},
            {"DrawHeight", kNoWrite, -1},
            {"DrawDpi", 100, -1},  // read-only: accepted, ignored
            {"TextPageNum", kNoWrite, 0},
            {"CurTextPage", 1, 0},
            {"TWndNum", kNoWrite, 0},
            {"CurTWndId", kNoWrite, -1},
            {"ImageQuality", 5, 0},
            {"RcgNum", kNoWrite, -1},
            {"RcgLeft", 5, -1},
            {"RcgActiveId", 1, -1}},
           "without an image view");
  // DispScale 7 is ignored and leaves 12, while 8 is stored. ShowCancel takes any nonzero value
  // tried here as 1, so 5 reads 1.
  const std::vector<Step> both{
      {"DispScale", 12, 12}, {"DispScale", 7, 12}, {"DispScale", 8, 8}, {"ShowCancel", 5, 1},
      {"ShowCancel", 0, 0},  {"OutFormat", 3, 3},  {"EnableMenu", 0, 0}, {"EnableMenu", 1, 1},
      {"ShowMessage", 0, 0}, {"ShowMessage", 1, 1}, {"WindowVisible", 1, 1},
  };
  runSteps(both, "without an image view");
  readPage();
  runSteps(both, "with an image view");
  // With one text page, CurTextPage 5 stays at 1. No areas exist yet, so RcgNum is 0 and RcgLeft
  // reads 0, where both were -1 without a view.
  runSteps({{"DrawWidth", kNoWrite, kPageWidth},
            {"DrawHeight", kNoWrite, kPageHeight},
            {"DrawDpi", 100, kPageDpi},
            {"TextPageNum", kNoWrite, 1},
            {"CurTextPage", 1, 1},
            {"CurTextPage", 5, 1},
            {"RcgNum", kNoWrite, 0},
            {"RcgActiveId", kNoWrite, -1},
            {"RcgLeft", kNoWrite, 0}},
           "with an image view");
  // The id is chosen by the program, so it is read first and written back instead of being
  // compared with a fixed number.
  const int page = number("DrawActiveId");
  EXPECT_GT(page, 0);
  runSteps({{"DrawActiveId", page, page}}, "with an image view");

  // Paths as UTF-8.
  const QString folder = QString::fromStdString((run_->home() / "テンプレート").string());
  EXPECT_EQ(set("TemplateDir", folder).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(get("TemplateDir").toString(), folder);
  const QString list = QString::fromStdString((run_->home() / "置換.txt").string());
  EXPECT_EQ(set("ReplaceListFile", list).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(get("ReplaceListFile").toString(), list);
  // Another learning dictionary (a missing file starts empty); one that
  // cannot be loaded leaves the current one.
  const QString patterns = QString::fromStdString((run_->home() / "patterns.upt").string());
  EXPECT_EQ(set("UserPatternFile", patterns).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(get("UserPatternFile").toString(), patterns);
  // The stream below is a temporary that closes at the end of its statement, so the text is in the
  // file before the program is told to load it.
  const fs::path damaged = run_->home() / "damaged.upt";
  { std::ofstream(damaged) << "not a dictionary"; }
  // The write itself succeeds even though the file cannot be loaded; only reading the property
  // back shows that the earlier dictionary stayed.
  EXPECT_EQ(set("UserPatternFile", QString::fromStdString(damaged.string())).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(get("UserPatternFile").toString(), patterns);
}

TEST_F(AutomationProperties, TextLineAndTableFamiliesBeforeAnySetup) {
  // CurTextLine 3 falls back to 0, but CurRow 4 and CurColm 2 are stored although RowNum and
  // ColNum are 0: they are not checked against the table's size here.
  const std::vector<Step> steps{
      {"CurTextLine", 0, 0},  {"CurTextLine", 3, 0},  // above the line count
      {"CurTextSize", kNoWrite, -1}, {"TableNum", kNoWrite, 0}, {"CurTable", 2, 0},
      {"RowNum", kNoWrite, 0}, {"ColNum", kNoWrite, 0}, {"CurRow", 4, 4}, {"CurColm", 2, 2},
      {"CellLeft", kNoWrite, 0}, {"CellBottom", kNoWrite, 0}, {"CellWidth", kNoWrite, 0},
      {"CellHeight", kNoWrite, 0},
  };
  runSteps(steps, "without an image view");
  // A failed read would also convert to an empty string; the check inside get() is what tells the
  // two apart.
  EXPECT_EQ(get("CurTextString").toString(), QString());
  EXPECT_EQ(get("CellText").toString(), QString());
  readPage();
  // Opening a page alone fills neither the line nor the table values, so the same table holds
  // unchanged.
  runSteps(steps, "with an image view");
  EXPECT_EQ(get("CurTextString").toString(), QString());
}

}  // namespace
}  // namespace quvel::app
