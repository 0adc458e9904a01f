// The template commands on the current page (page_loops.h): a stored form
// template matched in the template dialog, or the read dialog's outcome
// taken over; the page's areas then come from the template.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "app/core/folder_slots.h"
#include "app/core/frame_services.h"
#include "app/recognition/page_loops.h"

namespace quvel::app {
namespace {

// The engine may write a folder of up to 259 bytes back into the buffer.
constexpr std::size_t kFolderBufferBytes = 272;

// What both commands prepare: the request filled by the view with zero
// counts, the view's position and the template folder.
struct TemplateCall {
  RecognitionRequest request;
  ViewPosition position;
  std::array<char, kFolderBufferBytes> folder{};
};

void prepare(LoopContext& context, TemplateCall& call) {
  context.view->GetRecogInput(call.request, false);
  call.position = context.view->Position();
  call.request.cellCount = 0;
  call.request.rectCount = 0;
  call.request.thirdCount = 0;
  std::string folder;
  if (context.frame != nullptr) context.frame->GetLastFolder(kSlotTemplateFolder, folder);
  std::memcpy(call.folder.data(), folder.data(), std::min(folder.size(), kMaxPathBytes - 1));
}

// After the engine's answer: the folder kept, and with a template taken
// over the selection cleared and, in layout-processing mode, the page laid
// out at once.
void takeOver(LoopContext& context, TemplateCall& call, short result, bool storeImage) {
  if (result >= 0 && context.frame != nullptr) context.frame->SetLastFolder(kSlotTemplateFolder, call.folder.data());
  if (result <= 0) return;
  context.view->DeselectAreas();
  if (storeImage) context.view->StoreImageToPageList();
  if (context.frame != nullptr && context.frame->GetImmediateLayoutMode() != 0) OnLayoutSelected(context);
}

}  // namespace

short OnTemplateMatch(LoopContext& context) {
  if (context.view == nullptr) return 0;
  TemplateCall call;
  prepare(context, call);
  context.view->SetTemplateMouse(true);
  const short result = context.driver->MatchTemplate(call.request, call.folder.data(), call.position);
  takeOver(context, call, result, false);
  context.view->SetTemplateMouse(false);
  context.view->Repaint();
  return result;
}

short ReadInTemplate(LoopContext& context, short value) {
  short result = 0;
  if (context.view != nullptr) {
    TemplateCall call;
    prepare(context, call);
    result = context.driver->ReadInTemplate(value, call.request.areaList, call.folder.data());
    takeOver(context, call, result, true);
    context.view->SetTemplateMouse(false);
    context.view->Repaint();
  }
  // The read dialog's run mode ends here, with or without a view.
  if (context.frame != nullptr) context.frame->SetRunMode(kRunModeIdle);
  return result;
}

}  // namespace quvel::app
