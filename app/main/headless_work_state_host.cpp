// The work-state host without windows (headless_work_state_host.h).

#include "app/main/headless_work_state_host.h"

namespace quvel::app {
namespace {

// Stands in for the windows while work state is saved and restored. Calls that would change a
// window are written as text to the calls list, and most also update plain members. The capture
// methods read those members back, so a placed window or a zoom shows up in the next captured
// state. The text document is created on demand and shared by later calls.
std::string rectText(const WorkWindowState& w) {
  return std::to_string(w.rect.x1) + "," + std::to_string(w.rect.y1) + "," + std::to_string(w.rect.x2) + "," +
         std::to_string(w.rect.y2) + (w.visible != 0 ? " shown" : " hidden");
}

}  // namespace

COcrTxDoc* HeadlessWorkStateHost::makeTextDocument() {
  // An existing document is returned as it is, with its changes.
  if (doc_ == nullptr) {
    doc_ = std::make_unique<COcrTxDoc>(settings_, textPages);
    // The document is given the address of view_, so view_ must stay declared before doc_ to be
    // destroyed after it.
    doc_->AddView(&view_);
    // A failed start leaves no half-made document: the result is null and HasTextView stays false.
    if (doc_->OnNewDocument() != 1) doc_.reset();
  }
  return doc_.get();
}

void HeadlessWorkStateHost::OpenWaitMessage(const std::string& title) {
  waitTitles.push_back(title);
  ++openWaitBoxes;
}

WorkTextState HeadlessWorkStateHost::CaptureTextState() {
  // Without a document the counts are defaults, even if textPages holds pages.
  if (doc_ == nullptr) return {};
  return {textPages.GetRecognizedCount(), textPages.GetCurrentPage(),
          static_cast<std::int16_t>(doc_->IsModified() ? 1 : 0)};
}

WorkDisplayState HeadlessWorkStateHost::CaptureDisplayState() {
  WorkDisplayState state;
  state.syncMode = static_cast<std::int16_t>(syncMode);
  state.textOnImage = static_cast<std::int16_t>(textOnImage);
  state.textColour = textColour;
  // A window placed before its view exists is remembered but not reported.
  if (doc_ != nullptr) state.text = textWindow;
  if (imageView) {
    state.image = imageWindow;
    state.zoom = static_cast<std::int16_t>(zoom);
  }
  return state;
}

COcrTxDoc* HeadlessWorkStateHost::OpenNewTextDocument() {
  calls.push_back("new text document");
  // The call is recorded even when it is set to fail.
  return textDocumentFails ? nullptr : makeTextDocument();
}

bool HeadlessWorkStateHost::OpenNewImageDocument() {
  calls.push_back("new image document");
  // A failure also drops an image view that was open before.
  imageView = !imageDocumentFails;
  return imageView;
}

bool HeadlessWorkStateHost::ActivatePage(int id) {
  calls.push_back("activate " + std::to_string(id));
  // On failure activePage keeps the earlier page.
  if (activateFails) return false;
  activePage = id;
  return true;
}

void HeadlessWorkStateHost::SetRestoredLayoutImage(int imageMode, int paramA, int paramB) {
  calls.push_back("layout image " + std::to_string(imageMode) + " " + std::to_string(paramA) + " " +
                  std::to_string(paramB));
}

void HeadlessWorkStateHost::PlaceTextWindow(const WorkWindowState& window) {
  textWindow = window;
  calls.push_back("text window " + rectText(window));
}

void HeadlessWorkStateHost::PlaceImageWindow(const WorkWindowState& window) {
  imageWindow = window;
  calls.push_back("image window " + rectText(window));
}

void HeadlessWorkStateHost::ZoomImageView(int divisor) {
  zoom = divisor;
  calls.push_back("zoom " + std::to_string(divisor));
}

void HeadlessWorkStateHost::OnTileSideBySide() {
  syncMode = 1;
  calls.push_back("side by side");
}

void HeadlessWorkStateHost::OnTileStacked() {
  syncMode = 2;
  calls.push_back("stacked");
}

void HeadlessWorkStateHost::OnShowTextOnImage() {
  // This is a toggle: a second call turns the display off again, so callers check TextOnImage
  // first.
  textOnImage = textOnImage != 0 ? 0 : 1;
  calls.push_back("text on image");
}

}  // namespace quvel::app
