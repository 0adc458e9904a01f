// The page pass of recognition: grouping, the reader of each group, the
// messages of failures and the writing of the groups' cells.

#include "engine/linerecog/recog_dispatch.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "engine/linerecog/result_stream.h"
#include "engine/linerecog/stop_window.h"
#include "records/fld_list.h"
#include "platform/base/cp932.h"
#include "platform/base/rect.h"

namespace {

constexpr short kDispatchDone = 0;
constexpr int kGroupRead = 1;
constexpr int kGroupNotRead = 0;
constexpr std::int16_t kFirstEuropean = 1;
constexpr std::int16_t kLastEuropean = 2000;
// Largest page of the multi-language engine: below A1, in millimetres.
constexpr std::int32_t kLongSideLimit = 841;
constexpr std::int32_t kShortSideLimit = 594;
// The fallback when the recogniser has no message of its own.
constexpr std::string_view kNoPatternDictionary = "認識パターン辞書が見つかりません";

// Before the reason the multi-language engine could not be loaded.
constexpr std::string_view kNoMultiLangEngine = "欧文は英語認識で読みます。多言語認識エンジンがありません: ";

bool isEuropeanLanguage(std::int16_t language) { return language >= kFirstEuropean && language <= kLastEuropean; }

// The message of a group result (UTF-8); empty for none.
std::string_view groupResultMessage(int result) {
  switch (result) {
    case 0:
      return "認識を失敗しました ";
    case -3:
      return "グレースケール画像が存在しません";
    case -4:
      return "字種ファイルに非認識対象文字が含まれています";
    case -5:
      return "字種ファイルに記述上の誤りがあります";
    case -110:
    case dorvane::linerecog::kNoMemory:
      return "メモリーが足りません";
    case -121:
      return "字種ファイルが開けません";
    case -128:
      return "字種ファイルが壊れています";
    default:
      return {};
  }
}

void showUtf8Message(const PageContext& page, std::string_view utf8) {
  const auto text = quvel::utf8ToCp932(utf8, quvel::Unconvertible::Replace);
  if (text) showPageMessage(page, text->c_str());
}

// Everything one dispatch holds, released on every return.
class PageDispatch {
 public:
  PageDispatch(const PageContext& page, Fld* list, LayoutFlds* flds, const CPICT_INFO* colorImage, CPICT_INFO* image,
               CPICT_INFO* altImage, quvel::ui::WindowRef window)
      : page_(page), list_(list), flds_(flds), image_(image), altImage_(altImage), window_(window) {
    context_.recognition = &recognitionOf(page);
    context_.colorImage = colorImage;
    context_.binaryImage = image;
  }
  PageDispatch(const PageDispatch&) = delete;
  PageDispatch& operator=(const PageDispatch&) = delete;
  ~PageDispatch() {
    if (stopWindowOpened_) closeStopWindow();
    if (pageSetUp_) multiLangPageEnd();
  }

  short run();

 private:
  void filterPictures();
  // The multi-language engine's page: 0 go on, any other value ends the
  // dispatch with it.
  int setUpMultiLangPage();
  int dispatchGroup(Fld* first, int count, std::int16_t language);
  int readEuropeanGroup(Fld* first, int count, std::int16_t language);
  int readJapaneseGroup(Fld* first, int count);
  // The dispatch's handling of a reader's result: the group's cells, a
  // message, or the freed layout after a stop.
  int settleGroup(int result, Fld* first, int count);
  void openStopWindowOnce();

  const PageContext& page_;
  Fld* list_;
  LayoutFlds* flds_;
  CPICT_INFO* image_;
  CPICT_INFO* altImage_;
  quvel::ui::WindowRef window_;
  GroupWriteContext context_;
  std::vector<quvel::Rect> pictures_;
  bool stopWindowOpened_ = false;
  bool pageSetUp_ = false;
  bool multiLang_ = false;
  // A reader failed: the dispatch ends with its result.
  bool ended_ = false;
};

short PageDispatch::run() {
  if (recgOutputState().pictureFilter == 1) filterPictures();
  context_.pictures = pictures_;
  const int pageResult = setUpMultiLangPage();
  if (pageResult != 0) return static_cast<short>(pageResult);

  Fld* first = list_->next;
  if (first == list_) return kDispatchDone;
  RecgGroupKey key = recgGroupKeyOf(*first);
  int count = 1;
  int result = kDispatchDone;
  for (Fld* field = first->next; field != list_; field = field->next) {
    if (joinsRecgGroup(key, *field)) {
      ++count;
      key.lastFieldNo = field->fieldNo;
      key.lastColumn = field->column;
      continue;
    }
    result = dispatchGroup(first, count, key.language);
    if (ended_ || result != kDispatchDone) return static_cast<short>(result);
    first = field;
    count = 1;
    key = recgGroupKeyOf(*field);
  }
  return static_cast<short>(dispatchGroup(first, count, key.language));
}

// Fields wholly inside a picture field are dropped; the pictures'
// rectangles keep their characters out of the stream.
void PageDispatch::filterPictures() {
  std::vector<quvel::Rect> rects;
  for (Fld* f = list_->next; f != list_; f = f->next) {
    if (f->attr.kind == kFldKindPicture) rects.push_back({f->x1, f->y1, f->x2, f->y2});
  }
  for (Fld* f = list_->next; f != list_; f = f->next) {
    if (f->attr.kind == kFldKindPicture) continue;
    for (const quvel::Rect& p : rects) {
      if (f->x1 >= p.x1 && f->y1 >= p.y1 && f->x2 <= p.x2 && f->y2 <= p.y2) {
        f = freeFldBp(f);
        break;
      }
    }
  }
  pictures_ = std::move(rects);
}

int PageDispatch::setUpMultiLangPage() {
  if (multiLangEngineLoaded() == 0) bindMultiLangEngine();
  multiLang_ = multiLangEngineLoaded() != 0 && recgOutputState().englishEngine != 1;
  if (!multiLang_) return 0;
  bool european = false;
  for (Fld* f = list_->next; f != list_ && !european; f = f->next) european = isEuropeanLanguage(f->attr.language);
  if (!european) return 0;
  const std::int32_t dpi = image_->xResolution > 0 ? image_->xResolution : 1;
  const std::int32_t w = static_cast<std::int32_t>(double(image_->bytesPerRow * 8 / dpi) * 25.4);
  const std::int32_t h = static_cast<std::int32_t>(double(image_->height / dpi) * 25.4);
  if (std::max(w, h) >= kLongSideLimit || std::min(w, h) >= kShortSideLimit) return kDispatchPageTooLarge;
  startMultiLangEngine(window_, "Layout", "", recgOutputState().userDataFolder);
  multiLangPageWindow(window_);
  const int imageResult = multiLangPageImage(*image_);
  if (imageResult < 0) return imageResult;
  pageSetUp_ = true;
  return imageResult;
}

int PageDispatch::dispatchGroup(Fld* first, int count, std::int16_t language) {
  if (count <= 0) return kDispatchDone;
  return isEuropeanLanguage(language) ? readEuropeanGroup(first, count, language) : readJapaneseGroup(first, count);
}

void PageDispatch::openStopWindowOnce() {
  if (stopWindowOpened_) return;
  openStopWindow(window_);
  stopWindowOpened_ = true;
}

int PageDispatch::readEuropeanGroup(Fld* first, int count, std::int16_t language) {
  if (multiLang_) {
    if (stopWindowOpened_) {
      closeStopWindow();
      stopWindowOpened_ = false;
    }
    return multiLangRecognizeGroup(window_, first, count, *image_, &context_.fldCounter, language,
                                   recgOutputState().recogOption);
  }
  if (recgOutputState().englishEngine != 1) {
    // Say once why European text is read by the English recogniser.
    if (const char* why = takeMultiLangEngineMissing(); why != nullptr)
      showUtf8Message(page_, std::string(kNoMultiLangEngine) + why);
  }
  if (!stopWindowOpened_) {
    openStopWindowOnce();
    if (CheckStopPress() != 0) return settleGroup(kRecgStopped, first, count);
    setStopWindowMode(kStopModeEnglish);
  }
  const int result = recognitionOf(page_).recognizeEnglishFlds(first, count, image_, flds_);
  return settleGroup(result, first, count);
}

int PageDispatch::readJapaneseGroup(Fld* first, int count) {
  openStopWindowOnce();
  const char* why = nullptr;
  const int opened = recognitionOf(page_).japaneseSetOpenResult(&why);
  if (opened != 1 && GetGBKLang() == 0) {
    // Without the recogniser's dictionaries nothing can be read: say why
    // the set did not open rather than what a reading would report.
    if (why != nullptr && why[0] != '\0') {
      showPageMessage(page_, why);
    } else {
      showUtf8Message(page_, kNoPatternDictionary);
    }
    ended_ = true;
    return opened < 0 ? opened : -121;
  }
  const int result = recognizeGroup(page_, first, image_, count, flds_, 0, altImage_);
  return settleGroup(result, first, count);
}

int PageDispatch::settleGroup(int result, Fld* first, int count) {
  if (result == kGroupRead) {
    writeGroupCells(first, count, context_);
    return kDispatchDone;
  }
  if (result == kRecgStopped) {
    ended_ = true;
    for (int i = kLayoutFields; i <= kLayoutExtra; ++i) freeFldList(&flds_->list[i]);
    return kRecgStopped;
  }
  const std::string_view message = groupResultMessage(result);
  if (!message.empty()) showUtf8Message(page_, message);
  if (result == kGroupNotRead) {
    // A group its reader could not read (0; also every European group
    // while no English recogniser is present) must not end the page
    // silently: the page's result would still be 0, its later groups
    // would never be read and their text would be lost. The group keeps
    // its place in the stream (its fields' markers and whatever was read),
    // and the page goes on.
    writeGroupCells(first, count, context_);
    return kDispatchDone;
  }
  ended_ = true;
  return result;
}

}  // namespace

RecgGroupKey recgGroupKeyOf(const Fld& first) {
  RecgGroupKey key;
  key.code = first.attr.code;
  key.direction = first.attr.direction;
  key.language = first.attr.language;
  return key;
}

bool joinsRecgGroup(const RecgGroupKey& key, const Fld& field) {
  if (field.attr.code != key.code || field.attr.language != key.language) return false;
  if (field.attr.kind == kFldKindTable) return false;
  if (key.code != kAreaCodeAuto) return field.attr.direction == key.direction;
  return field.fieldNo > key.lastFieldNo || (field.fieldNo == key.lastFieldNo && field.column >= key.lastColumn);
}

short dispatchRecgByLang(const PageContext& page, Fld* list, std::int32_t, std::int32_t, LayoutFlds* flds,
                         const CPICT_INFO* colorImage, CPICT_INFO* image, CPICT_INFO* altImage,
                         quvel::ui::WindowRef window) {
  if (list == nullptr) return kDispatchDone;
  PageDispatch dispatch(page, list, flds, colorImage, image, altImage, window);
  return dispatch.run();
}
