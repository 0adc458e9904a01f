// The automation object's properties: the dispatch by family, and the page,
// image and window family with the recognition areas (automation.h). The
// attribute family is in automation_properties_attributes.cpp, the settings
// in automation_properties_settings.cpp, the text lines and tables in
// automation_properties_results.cpp.

#include <array>
#include <string>

#include "app/core/folder_slots.h"
#include "app/core/frame_services.h"
#include "app/core/message_switch.h"
#include "app/document/page_list.h"
#include "app/main/automation.h"
#include "app/main/automation_frame.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// The zoom divisors of the commands 32855 to 32863, in that order.
constexpr std::array<int, 9> kZoomDivisors{1, 2, 3, 4, 5, 6, 8, 12, 16};

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// ---- Dispatch: the caller was checked where the bus call came in
// (automation_properties_bus.cpp).


short CApplication::ReadNumber(AutomationProperty property) {
  // The table row decides which reader runs, so a property works only if its family there matches
  // the function holding its case. An id without a row reads as -1, the value several readers also
  // give for nothing available.
  const AutomationPropertyInfo* info = findAutomationProperty(property);
  if (info == nullptr) return -1;
  switch (info->family) {
    case PropertyFamily::kAttribute: return ReadAttribute(property);
    case PropertyFamily::kSetting: return ReadSetting(property);
    case PropertyFamily::kWindow: return ReadWindow(property);
    case PropertyFamily::kArea: return ReadArea(property);
    case PropertyFamily::kTextLine: return ReadTextLine(property);
    case PropertyFamily::kTable: return ReadTable(property);
  }
  return -1;
}

void CApplication::WriteNumber(AutomationProperty property, short value) {
  const AutomationPropertyInfo* info = findAutomationProperty(property);
  // Unknown and read-only ids end here without any sign to the caller. The family writers below
  // therefore need no read-only check of their own.
  if (info == nullptr || info->readOnly) return;
  switch (info->family) {
    case PropertyFamily::kAttribute: WriteAttribute(property, value); return;
    case PropertyFamily::kSetting: WriteSetting(property, value); return;
    case PropertyFamily::kWindow: WriteWindow(property, value); return;
    case PropertyFamily::kArea: WriteArea(property, value); return;
    // There is no lower bound: with lineCount_ at 12, a write of 13 is dropped and the old line
    // stays, while 0 or -3 is stored. ReadTextLine and CurrentLineText then treat a line below 1
    // as no line and answer -1 or an empty text.
    case PropertyFamily::kTextLine:
      // CurTextLine: any line up to the line count.
      if (property == P::CurTextLine && value <= lineCount_) curTextLine_ = value;
      return;
    case PropertyFamily::kTable: WriteTable(property, value); return;
  }
}

// The text properties are chosen by id, not by family: they are spread over the window, text-line
// and table families in the property table, and the family readers return numbers.
QString CApplication::ReadText(AutomationProperty property) {
  switch (property) {
    case P::CurTextString: return CurrentLineText();
    case P::TemplateDir: {
      std::string folder;
      // A slot that cannot be read gives a null string, which a client sees as an empty folder
      // name.
      return GetFolderSlot(kSlotTemplateFolder, folder) ? QString::fromStdString(folder) : QString();
    }
    case P::ReplaceListFile:
      return QString::fromStdString(app_.FrameSettings().textOf("FilePath", "ReplaceListFile"));
    case P::UserPatternFile: {
      // The learning dictionary's file once its driver is up.
      const UserPatterns* patterns = app_.UserPatternStoreOf().Patterns();
      return QString::fromStdString(patterns != nullptr ? patterns->GetUserPatternFile()
                                                        : app_.Recognizer().GetUserPatternFile());
    }
    default: return {};  // CellText: always empty
  }
}

// WriteNumber's read-only test does not cover this path. The default case is what keeps the
// read-only texts unchanged, so a new read-only text must stay out of the cases above it.
void CApplication::WriteText(AutomationProperty property, const QString& value) {
  switch (property) {
    case P::TemplateDir: (void)SetFolderSlot(kSlotTemplateFolder, utf8(value)); return;
    case P::ReplaceListFile: app_.FrameSettings().textOf("FilePath", "ReplaceListFile") = utf8(value); return;
    // Without a loaded dictionary the write does nothing, although ReadText still answers with the
    // recogniser's file name in that state.
    case P::UserPatternFile:
      // The old dictionary stays when the new one cannot be loaded.
      if (UserPatterns* patterns = app_.UserPatternStoreOf().Patterns()) (void)patterns->ChangeUserPatternFile(utf8(value));
      return;
    default: return;  // CurTextString, CellText: read-only
  }
}

// ---- The page, the image and the windows

short CApplication::ReadWindow(AutomationProperty property) {
  // Each of these three can be null, and each case tests just the ones it uses. A single early
  // return would not do, because the fallback differs by property: -1 for the resolution, 0 for
  // the page numbers, and the stored flags need none of them.
  AutomationFramePort* automation = app_.FrameAutomation();
  MainFramePort* frame = app_.MainFrame();
  FrameServices* services = frameServices();
  switch (property) {
    case P::DrawWidth:
    case P::DrawHeight: {
      GHandle* image = nullptr;
      int width = 0;
      int height = 0;
      // One call fills both sizes, so width and height share the case; the image handle is
      // required by the signature and not used here.
      if (!app_.GetCurrentImage(image, width, height)) return -1;
      return static_cast<short>(property == P::DrawWidth ? width : height);
    }
    case P::DrawDpi: return static_cast<short>(automation != nullptr ? automation->PageImageDpi() : -1);
    case P::DispScale: return static_cast<short>(app_.GetZoomDivisor());
    // This is the page's position in the list, not its id. WriteWindow passes the same false to
    // GetPageIdByOrder; keep the two flags alike, or a number read here may not lead back to the
    // same page when written.
    case P::CurTextPage:
      if (frame == nullptr || services == nullptr) return 0;
      return static_cast<short>(frame->PageList().GetPageOrder(services->GetCurPageId(), false));
    case P::TextPageNum: return static_cast<short>(frame != nullptr ? frame->PageList().size() : 0);
    // The page id itself, as opposed to the position CurTextPage gives; 0 stands for no frame
    // services.
    case P::DrawActiveId: return static_cast<short>(services != nullptr ? services->GetCurPageId() : 0);
    // The stored number is returned as it was written, without asking the window: after a write of
    // 5 it reads 5.
    case P::WindowVisible: return windowVisible_;
    // At most one text view is reported, so the pair is either count 1 with id 0, or count 0 with
    // id -1.
    case P::TWndNum: return app_.GetActiveTextView() != nullptr ? 1 : 0;
    case P::CurTWndId: return app_.GetActiveTextView() != nullptr ? 0 : -1;
    case P::EnableMenu: return enableMenu_;
    case P::ShowCancel: return showCancel_;
    case P::ShowMessage: return messagesEnabled() ? 1 : 0;
    case P::OutFormat: return outFormat_;
    default: return 0;  // ImageQuality
  }
}

void CApplication::WriteWindow(AutomationProperty property, short value) {
  AutomationFramePort* automation = app_.FrameAutomation();
  MainFramePort* frame = app_.MainFrame();
  FrameServices* services = frameServices();
  switch (property) {
    case P::DispScale:
      // The index in the table is the offset of the zoom command: 8 stands at index 6 and sends
      // kCmdZoomFirst + 6. A divisor that is not listed, such as 7, matches nothing and leaves the
      // zoom alone. The divisors are distinct, so at most one command is sent.
      for (std::size_t i = 0; i < kZoomDivisors.size(); ++i) {
        if (kZoomDivisors[i] == value) app_.OnViewZoom(kCmdZoomFirst + static_cast<int>(i));
      }
      return;
    case P::CurTextPage: {
      if (frame == nullptr || services == nullptr) return;
      const int id = frame->PageList().GetPageIdByOrder(value, false);
      // An id of 0 or less is not passed on, so a position without a page keeps the current page.
      if (id > 0) services->ChangePage(id, true);
      return;
    }
    case P::DrawActiveId:
      if (frame != nullptr) (void)frame->ActivatePage(value);
      return;
    case P::WindowVisible:
      // Stored before the port is tested, so the property reads back as written even when there is
      // no frame to show or hide.
      windowVisible_ = value;
      if (automation != nullptr) automation->ShowForAutomation(value != 0);
      return;
    case P::EnableMenu:
      enableMenu_ = value;
      // The run mode is the inverse of the property: EnableMenu 1 sets mode 0 and EnableMenu 0
      // sets mode 1. Another value, such as 2, is kept and read back but does not touch the mode.
      if (services != nullptr && (value == 0 || value == 1)) services->SetRunMode(value == 1 ? 0 : 1);
      return;
    // Folded to 0 or 1, unlike WindowVisible and EnableMenu, which keep the raw number.
    case P::ShowCancel: showCancel_ = value != 0 ? 1 : 0; return;
    case P::ShowMessage:
      // Two receivers are told: the switch that ReadWindow reads back gets a plain yes or no, and
      // the free function of the global namespace, picked by the leading ::, gets the number
      // unchanged.
      setMessagesEnabled(value != 0);
      (void)::ShowMessage(value);
      return;
    case P::OutFormat: outFormat_ = value; return;
    default: return;
  }
}

// ---- The recognition areas: -1 and nothing done without an image view

short CApplication::ReadArea(AutomationProperty property) {
  AutomationFramePort* automation = app_.FrameAutomation();
  if (automation == nullptr || app_.GetImageView() == nullptr) return -1;
  Rect rect;
  switch (property) {
    case P::RcgNum: return static_cast<short>(automation->ViewAreaCount());
    case P::RcgActiveId: return static_cast<short>(automation->ViewSelectedArea());
    // Each edge fetches the rectangle anew, so four reads are four independent queries and a
    // client may see edges from different moments if the area changes in between.
    case P::RcgLeft: return automation->ViewAreaRect(rect) ? static_cast<short>(rect.x1) : -1;
    case P::RcgTop: return automation->ViewAreaRect(rect) ? static_cast<short>(rect.y1) : -1;
    case P::RcgRight: return automation->ViewAreaRect(rect) ? static_cast<short>(rect.x2) : -1;
    case P::RcgBottom: return automation->ViewAreaRect(rect) ? static_cast<short>(rect.y2) : -1;
    default: return -1;
  }
}

void CApplication::WriteArea(AutomationProperty property, short value) {
  AutomationFramePort* automation = app_.FrameAutomation();
  if (automation == nullptr || app_.GetImageView() == nullptr) return;
  // Handled before the rectangle is fetched: choosing an area must not depend on ViewAreaRect
  // succeeding for the present one.
  if (property == P::RcgActiveId) {
    automation->SetViewActiveArea(value);
    return;
  }
  Rect rect;
  // One edge is changed by reading the whole rectangle, replacing a single field and writing all
  // four back. With 100, 100, 300, 200 a write of 150 to RcgLeft sends 150, 100, 300, 200. Without
  // a rectangle to start from there is nothing sensible to send for the other three edges.
  if (!automation->ViewAreaRect(rect)) return;
  switch (property) {
    case P::RcgLeft: rect.x1 = value; break;
    case P::RcgTop: rect.y1 = value; break;
    case P::RcgRight: rect.x2 = value; break;
    case P::RcgBottom: rect.y2 = value; break;
    // Leaves before the write-back, so an id that is no edge does not set the area again.
    default: return;
  }
  (void)automation->SetViewAreaRect(rect);
}

}  // namespace quvel::app
