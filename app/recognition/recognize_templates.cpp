// CRecognize: the wrappers of the engine's form-template calls. Each passes
// the request's attributes and area list and the view's window (none
// without a view) and returns the engine's result: below 0 cancelled or
// failed, otherwise the template number plus one.

#include "app/core/message_boxes.h"
#include "app/recognition/recognize.h"

namespace quvel::app {
namespace {

// The template mode of the page-level template calls.
constexpr int kTemplateCallMode = 8;

}  // namespace

void CRecognize::keepTemplate(short result, bool pending) {
  if (result <= 0) return;
  templateNumber_ = static_cast<std::int16_t>(result - 1);
  if (pending) templatePending_ = 1;
}

short CRecognize::MatchTemplateAuto(ui::WindowRef view, RecognitionRequest& request, char* folder,
                                    std::int16_t* numberOut) {
  lastTemplateResult_ = calls_.autoTemplateMatching(view, request.attributes, request.areaList, kTemplateCallMode,
                                                    nullptr, nullptr, folder, numberOut);
  return lastTemplateResult_;
}

short CRecognize::ReadTemplateInto(ui::WindowRef view, RecognitionRequest& request, char* folder, int number,
                                   std::int16_t* numberOut) {
  lastTemplateResult_ = calls_.readTemplate(view, request.attributes, request.areaList, kTemplateCallMode, nullptr,
                                            nullptr, folder, number, numberOut);
  return lastTemplateResult_;
}

short CRecognize::ConfirmTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder,
                                  std::int16_t* numberOut) {
  return calls_.confTemplate(view, request.attributes, request.areaList, kTemplateCallMode, nullptr, nullptr, folder,
                             numberOut);
}

namespace {

// One of the template dialogs, placed at the view's position.
template <typename List>
short templateDialog(short (*call)(void*, void*, List, int, int, int, char*), ui::WindowRef window,
                     RecognitionRequest& request, char* folder, const ViewPosition& p) {
  return call(window, request.attributes, request.areaList, p.zoom, p.scrollX, p.scrollY, folder);
}

}  // namespace

short CRecognize::RegisterTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int /*ignored*/,
                                   const ViewPosition& p) {
  if (view == nullptr) return 0;
  const short result = templateDialog(calls_.regTemplate, view, request, folder, p);
  keepTemplate(result, false);
  return result;
}

short CRecognize::LoadTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int /*ignored*/,
                               const ViewPosition& p) {
  if (view == nullptr) return 0;
  const short result = templateDialog(calls_.redTemplate, view, request, folder, p);
  keepTemplate(result, true);
  return result;
}

short CRecognize::MatchTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int /*ignored*/,
                                const ViewPosition& p) {
  if (view == nullptr) return 0;
  const short result = templateDialog(calls_.matTemplate, view, request, folder, p);
  keepTemplate(result, true);
  return result;
}

// Deleting and modifying show their dialogs over the main window.
short CRecognize::DeleteTemplate(ui::WindowRef /*view*/, RecognitionRequest& request, char* folder,
                                 int /*ignored*/, const ViewPosition& p) {
  const short result = templateDialog(calls_.delTemplate, mainWindow(), request, folder, p);
  keepTemplate(result, false);
  return result;
}

short CRecognize::ModifyTemplate(ui::WindowRef /*view*/, RecognitionRequest& request, char* folder,
                                 int /*ignored*/, const ViewPosition& p) {
  const short result = templateDialog(calls_.modTemplate, mainWindow(), request, folder, p);
  keepTemplate(result, false);
  return result;
}

short CRecognize::ExportTemplate(char* folder, ui::WindowRef view) { return calls_.exportTemplate(view, folder); }

short CRecognize::ReadInTemplate(short value, Fld** areaList, char* folder) {
  const short result = calls_.getReadinTemplate(value, areaList, folder);
  keepTemplate(result, true);
  return result;
}

}  // namespace quvel::app
