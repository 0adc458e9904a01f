#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {

// The engine's recognition entry is not part of this build yet: the page is
// laid out but gives no text.
RecognitionStatus recognizeLaidOutPage(RecognizedText& text, int& engineResult) {
  text = RecognizedText{};
  engineResult = 0;
  return RecognitionStatus::NotAvailable;
}

}  // namespace quvel::readpage
