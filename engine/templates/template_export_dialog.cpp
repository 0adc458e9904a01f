// The template export dialog's model.

#include "engine/templates/template_export_dialog.h"

#include <cstring>
#include <filesystem>

#include "engine/templates/template_conversion.h"
#include "engine/templates/template_files.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "platform/base/cp932.h"
#include "platform/base/global_memory.h"
#include "platform/ui/engine_ui.h"
#include "records/engine_results.h"

namespace dorvane {

namespace {

// Backs a dialog that copies chosen templates from a source folder into a new folder elsewhere.
// Choosing a source fills the list of names together with a parallel list of selection flags, and
// a line number indexes both. OK depends on a destination and at least one selected line, and is
// recomputed as either changes. Pressing it turns the selected lines into slot numbers, runs the
// export and finishes the dialog whether or not the export succeeded.
constexpr char kExportFolderName[] = "Template";

std::string text(const char* utf8) { return quvel::utf8ToCp932(utf8).value_or(std::string()); }

// The folder "Template" in `parent`.
std::string exportFolderIn(const std::string& parent) { return templateFolderFile(parent.c_str(), kExportFolderName); }

// The folder exportTemplates makes "Template" in: the destination's parent
// when the destination is such a folder, else the destination itself.
std::string exportParent(const std::string& destination) {
  std::filesystem::path path(destination);
  // A trailing separator leaves the path without a file name, so it is dropped first.
  // "D:/Work/Template/" and "D:/Work/Template" both give "D:/Work", while "D:/Work" comes back
  // unchanged.
  if (!path.has_filename()) path = path.parent_path();
  if (path.filename() == kExportFolderName) return path.parent_path().string();
  return path.string();
}

// The message of a failed export.
int exportMessage(int result, const std::string& destination) {
  switch (result) {
    case -1: return kExportMessageCannotOpen;
    // The code -2 alone does not tell the two causes apart, so the disk is asked whether the
    // folder is there.
    case -2: return templatePathExists(destination) ? kExportMessageFolderExists : kExportMessageCannotOpenFile;
    case kEngineFileOpen: return kExportMessageCannotOpenFile;
    case kEngineFileRead: return kExportMessageCannotRead;
    default: return kExportMessageCannotWrite;
  }
}

}  // namespace

TemplateExportDialogModel::TemplateExportDialogModel(void* owner, const char* folder, Message message)
    : owner_(owner), message_(std::move(message)) {
  if (folder == nullptr || folder[0] == 0 || !setTemplateFolder(context_, owner, 0, folder)) return;
  // When the check fails, the dialog still opens, with an empty list, and another source can be
  // browsed for.
  if (checkTemplateFolder(context_) == 0) loadNames();
}

std::string TemplateExportDialogModel::caption() const { return text("テンプレートのエクスポート"); }

std::string TemplateExportDialogModel::nameText(int line) const {
  return line >= 0 && line < nameCount() ? names_[static_cast<std::size_t>(line)].name : std::string();
}

bool TemplateExportDialogModel::lineSelected(int line) const {
  return line >= 0 && line < nameCount() && selected_[static_cast<std::size_t>(line)];
}

void TemplateExportDialogModel::loadNames() {
  names_.clear();
  quvel::GHandle list = nullptr;
  const int count = listTemplateNames(context_, &list);
  // Owns the handle from here on; the lock below sits in an inner scope, so it is released before
  // the handle is freed.
  const quvel::UniqueGHandle owned(list);
  if (count > 0 && list != nullptr) {
    const quvel::GLockGuard lock(list);
    const std::span<const std::uint8_t> bytes(lock.as<const std::uint8_t>(), quvel::ghSize(list));
    for (int i = 0; i < count; ++i) {
      TemplateNameRecord record;
      // Records that do not decode are skipped, so a line number may differ from the record's
      // index; the export therefore uses the record's own slot.
      if (decodeTemplateNameRecord(bytes, i, record)) names_.push_back(std::move(record));
    }
  }
  selected_.assign(names_.size(), false);
}

bool TemplateExportDialogModel::takeFolder(const char* chosen) {
  char folder[kTemplateTextSize]{};
  // The length must leave room for the terminating zero, or the copy below would overrun the
  // buffer.
  if (std::strlen(chosen) >= sizeof folder) return false;
  std::strcpy(folder, chosen);
  if (checkTemplateFolderVersion(owner_, folder, sizeof folder) != 0) return false;
  TemplateTable table;
  // The table is loaded only as a test. The context changes last, so a folder refused by the
  // checks above leaves the current source and its list in place.
  if (loadTemplateTable(templateFolderFile(folder, kTemplateTableName), table) != kEngineOk) return false;
  return setTemplateFolder(context_, owner_, context_.mode, folder);
}

void TemplateExportDialogModel::pressSourceBrowse() {
  std::string chosen;
  if (!quvel::ui::engineUi().chooseFolder(owner_, text("テンプレートフォルダ選択:"), context_.folder, chosen)) return;
  if (!takeFolder(chosen.c_str())) {
    show(kExportMessageCannotOpen);
    return;
  }
  loadNames();
  // The new list has nothing selected; a destination already chosen is kept.
  okEnabled_ = false;
}

void TemplateExportDialogModel::pressDestinationBrowse() {
  std::string chosen;
  if (!quvel::ui::engineUi().chooseFolder(owner_, text("テンプレートフォルダ選択:"), context_.folder, chosen)) return;
  const std::string destination = exportFolderIn(chosen);
  if (templatePathExists(destination)) {
    show(kExportMessageFolderExists);
    return;
  }
  destination_ = destination;
  updateOk();
}

void TemplateExportDialogModel::setSelection(const std::vector<int>& lines) {
  // The given lines replace the previous selection; numbers out of range are ignored and repeats
  // do no harm.
  selected_.assign(names_.size(), false);
  for (const int line : lines) {
    if (line >= 0 && line < nameCount()) selected_[static_cast<std::size_t>(line)] = true;
  }
  updateOk();
}

void TemplateExportDialogModel::updateOk() {
  bool any = false;
  for (const bool s : selected_) any = any || s;
  okEnabled_ = !destination_.empty() && any;
}

void TemplateExportDialogModel::pressOk() {
  // Typed destination text does not refresh the OK state until the field loses focus, so it is
  // recomputed here.
  updateOk();
  if (!okEnabled_ || finished_) return;
  std::vector<std::int32_t> slots;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (selected_[i]) slots.push_back(names_[i].slot);
  }
  const std::string parent = exportParent(destination_);
  const int r = exportTemplates(context_, slots, parent.c_str());
  if (r != kEngineOk) {
    show(exportMessage(r, exportFolderIn(parent)));
    finish(0);
    return;
  }
  finish(1);
}

void TemplateExportDialogModel::finish(int result) {
  // Both lists are emptied together to keep their sizes equal; the result stays readable
  // afterwards.
  names_.clear();
  selected_.clear();
  finished_ = true;
  result_ = result;
}

int showTemplateExportDialog(void* owner, const char* folder, TemplateExportDialogModel::Message message) {
  TemplateExportDialogModel model(owner, folder, std::move(message));
  quvel::ui::engineUi().runTemplateExportDialog(owner, model);
  return model.result();
}

}  // namespace dorvane
