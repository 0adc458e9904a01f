// The file dialog with a panel: the panel's place, the type change, the
// caller's veto and the overwrite question, driven offscreen.

#include "app/core/ui/panel_file_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Tests PanelFileDialog through a subclass that records what its two hooks receive and can refuse
// the chosen names. On accept() the name gains its suffix and goes to OnFileNameOK, where true
// means refused. Only a name that passes leads to the overwrite question, and only if the file
// exists; the dialog then closes unless the answer is No. The questions go to a headless UI, which
// has to be in place before the dialog is accepted.
class VetoDialog : public PanelFileDialog {
 public:
  // The filter text alternates labels and patterns between bars and ends with two bars. Type 0 is
  // therefore *.quv, and type 1 covers *.txt and *.text.
  VetoDialog(const std::string& folder)
      : PanelFileDialog(nullptr, "保存のテスト", folder, QFileDialog::AcceptSave,
                        "文書 (*.quv)|*.quv|テキスト|*.txt;*.text||") {}
  bool veto = true;
  std::vector<int> typeChanges;
  std::vector<QStringList> checked;

 protected:
  void OnTypeChange(int index) override { typeChanges.push_back(index); }
  bool OnFileNameOK(const QStringList& files) override {
    // Recorded before the answer is given, so refused attempts are counted too.
    checked.push_back(files);
    return veto;
  }
};

// The object name belongs to Qt's own file dialog, so the box is found only when the native dialog
// is not used.
QLineEdit* nameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// The user types `name` into the name box of the shown dialog.
void typeName(QFileDialog& dialog, const QString& name) {
  QLineEdit* box = nameBox(dialog);
  ASSERT_NE(box, nullptr);
  box->setFocus();
  // Cleared first because typed keys are added to the text already there.
  box->clear();
  QTest::keyClicks(box, name);
}

TEST(PanelFileDialog, ThePanelSitsBelowAndTheTypeChangeIsReported) {
  test::TestHome home;
  VetoDialog dialog(home.root().string());
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("保存のテスト"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("text")) << "the last plain extension";
  auto* panel = new QLabel(QStringLiteral("panel"));
  // The dialog becomes the panel's parent and so deletes it; the test must not.
  dialog.setPanel(panel);
  EXPECT_EQ(dialog.panel(), panel);
  EXPECT_EQ(panel->parentWidget(), &dialog);
  dialog.resize(700, 500);
  dialog.show();
  auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(combo, nullptr);
  EXPECT_GT(panel->geometry().top(), combo->geometry().top()) << "below the standard controls";
  combo->setFocus();
  // A key press on the closed combo box moves from type 0 to 1 as a user's choice. The single
  // entry recorded also shows that opening the dialog reported nothing.
  QTest::keyClick(combo, Qt::Key_Down);  // the user's choice, not the program's
  EXPECT_EQ(dialog.typeChanges, std::vector<int>{1});
  dialog.hide();
}

TEST(PanelFileDialog, AVetoKeepsTheNameAndAnExistingFileIsAskedAbout) {
  test::TestHome home;
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  const fs::path existing = home.root() / "old.quv";
  test::writeFile(existing, "kept");
  VetoDialog dialog(home.root().string());
  // Replaces the suffix taken from the filter; otherwise "old" would become old.text and miss the
  // existing file.
  dialog.setDefaultSuffix(QStringLiteral("quv"));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  typeName(dialog, QStringLiteral("old"));
  dialog.accept();
  ASSERT_EQ(dialog.checked.size(), 1u);
  // The hook sees the full path with the suffix added, while the name box keeps what was typed.
  EXPECT_EQ(dialog.checked[0], QStringList{QString::fromStdString(existing.string())});
  EXPECT_TRUE(dialog.isVisible()) << "vetoed";
  EXPECT_EQ(nameBox(dialog)->text(), QStringLiteral("old")) << "the name as typed";
  // The refusal comes before the overwrite question, so nothing has been asked yet.
  EXPECT_TRUE(ui.messages().empty());

  dialog.veto = false;
  dialog.accept();  // No, the default
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui.messages().size(), 1u);
  // Messages are held as CP932. If the conversion fails, the empty fallback makes this an ordinary
  // mismatch.
  EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text).value_or(""), existing.string() + " は既に存在します。\n上書きしますか？");
  EXPECT_EQ(ui.messages()[0].buttons, ui::MessageButtons::YesNoDefaultNo);

  // The same name is accepted a third time; now the question is answered with Yes and the dialog
  // closes.
  ui.setAnswer(ui::MessageResult::Yes);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenFiles(), std::vector<std::string>{existing.string()});

  // A new file is not asked about; the suffix is added.
  ui.clear();
  VetoDialog fresh(home.root().string());
  fresh.setDefaultSuffix(QStringLiteral("quv"));
  fresh.veto = false;
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
  typeName(fresh, QStringLiteral("new"));
  fresh.accept();
  EXPECT_EQ(fresh.result(), QDialog::Accepted);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(fresh.chosenFiles(), std::vector<std::string>{(home.root() / "new.quv").string()});
}

}  // namespace
}  // namespace quvel::app
