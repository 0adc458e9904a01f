// The user character patterns and one-box reading exports (Rcg_*).

#include "recog_jpn/user_patterns.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>

#include "records/records.h"
#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/learn_exchange.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/user_learning_files.h"

namespace quvel::kestrun {

namespace {

// The full-width forms of the half-width katakana and marks 0xA1..0xDF.
constexpr char32_t kHalfWidthKatakana[] = {
    U'。', U'「', U'」', U'、', U'・', U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー',
    U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ', U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ',
    U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ',
    U'ム', U'メ', U'モ', U'ヤ', U'ユ', U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン', U'゛', U'゜'};
static_assert(std::size(kHalfWidthKatakana) == 0xDF - 0xA1 + 1);

constexpr char kUserTemplateName[] = "brevik10lrn.lin";
constexpr char kUserIndexName[] = "brevik10lrnspl.lin";
constexpr char kSystemLearningFolder[] = "AppData";
// The largest exchange file the common library takes.
constexpr std::size_t kMaxExchangeBytes = brennick::kExchangeHeaderSize +
                                          brennick::kMaxLearnTemplates * brennick::kTemplateRecordSize +
                                          brennick::kMaxLearnLinks * brennick::kLinkRecordSize +
                                          brennick::kPseudoCodeLast * brennick::kPseudoEntrySize;

bool isSingleByteCharacter(std::uint8_t b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

}  // namespace

std::uint16_t fullWidthCode(std::uint8_t b) {
  char32_t u = 0;
  if (b == 0x20)
    u = U'\u3000';
  else if (b >= 0x21 && b <= 0x7E)
    u = 0xFF01 + (b - 0x21);
  else if (b >= 0xA1 && b <= 0xDF)
    u = kHalfWidthKatakana[b - 0xA1];
  return u != 0 ? unicodeToSjisCode(u) : 0;
}

std::optional<std::vector<std::uint16_t>> codesOfCp932String(const char* text) {
  std::vector<std::uint16_t> codes;
  if (text == nullptr) return codes;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  while (*p != 0) {
    std::uint16_t code;
    if (isSingleByteCharacter(*p)) {
      code = fullWidthCode(*p);
      p += 1;
    } else {
      if (p[1] == 0) return std::nullopt;
      code = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
      p += 2;
    }
    if (code == 0) return std::nullopt;
    if (codes.size() < kLearnCodeSlots) codes.push_back(code);
  }
  return codes;
}

UserLearningPaths userLearningPathsBeside(const std::filesystem::path& exchangeFile) {
  const std::filesystem::path folder = exchangeFile.parent_path();
  return {(folder / kUserTemplateName).string(), (folder / kUserIndexName).string()};
}

SystemLearningPaths systemLearningPaths(const std::filesystem::path& dataFolder, const std::int32_t* numbers,
                                        std::int32_t count) {
  SystemLearningPaths out;
  const std::filesystem::path folder = dataFolder / kSystemLearningFolder;
  for (std::int32_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "sysApp%03d", static_cast<int>(numbers[i]));
    out.templates.push_back((folder / (std::string(name) + ".dat")).string());
    out.index.push_back((folder / (std::string(name) + ".inx")).string());
  }
  return out;
}

bool exchangeFitsSet(const std::vector<std::uint8_t>& bytes, std::size_t greenCount) {
  brennick::LearnExchange exchange;
  if (brennick::parseLearnExchange(bytes, exchange) != kRcgOk || exchange.featureVersion != brennick::kFeatureVersion)
    return false;
  for (std::size_t i = 0; i + kClusterLinkSize <= exchange.links.size(); i += kClusterLinkSize) {
    const ClusterLink l = parseClusterLink(exchange.links.data() + i);
    if ((l.flags & kLinkLearned) == 0 || l.parent >= greenCount) return false;
  }
  return true;
}

namespace {

// Empties both user files (copies of them as read): true when both were
// replaced.
bool emptyUserFiles(const UserFile& templates, const UserFile& index) {
  UserFile t = templates, i = index;
  t.bytes.clear();
  i.bytes.clear();
  UserFile* files[] = {&t, &i};
  return replaceUserFiles(files) == kRcgOk;
}

// The caller's 1-bit bitmap (rows padded to 32 bits) and rectangle as the
// recogniser's picture and box.
struct CallerBox {
  CPICT_INFO picture{};
  std::array<std::int32_t, 4> rect{};
};

// False when the bitmap is missing or empty, or the rectangle (the low 16
// bits of each value, signed) is not a box inside it.
bool makeCallerBox(const std::uint8_t* pixels, std::int16_t width, std::int16_t height, const std::int32_t* rect,
                   CallerBox& out) {
  if (pixels == nullptr || rect == nullptr || width <= 0 || height <= 0) return false;
  for (std::size_t i = 0; i < 4; ++i) out.rect[i] = static_cast<std::int16_t>(rect[i] & 0xFFFF);
  const auto [x1, y1, x2, y2] = out.rect;
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= width || y2 >= height) return false;
  out.picture.pixels = const_cast<std::uint8_t*>(pixels);
  out.picture.bytesPerRow = (width + 31) / 32 * 4;
  out.picture.width = width;
  out.picture.height = height;
  out.picture.bitsPerPixel = 1;
  return true;
}

// The recogniser's own character-attribute table, every code allowed, made
// current for one reading; the table that was current before is current
// again when the reading ends, whatever way it ends.
class AllCodesAllowed {
 public:
  AllCodesAllowed() : slot_(getRcgAttrTblList()), saved_(*slot_) { *slot_ = table().data(); }
  ~AllCodesAllowed() { *slot_ = saved_; }
  AllCodesAllowed(const AllCodesAllowed&) = delete;
  AllCodesAllowed& operator=(const AllCodesAllowed&) = delete;

 private:
  // Filled once: while it is current, the only writer of the current map
  // (learning a template) admits codes, which it already does.
  static std::array<std::uint8_t, 65536>& table() {
    static std::array<std::uint8_t, 65536> t = [] {
      std::array<std::uint8_t, 65536> all;
      all.fill(1);
      return all;
    }();
    return t;
  }
  std::uint8_t** slot_;
  std::uint8_t* saved_;
};

// Reads one box of the caller's bitmap into `out`; false when the bitmap
// or the rectangle does not do.
bool readOneBox(const std::uint8_t* pixels, std::int16_t width, std::int16_t height, const std::int32_t* rect,
                bool allKinds, Recg& out) {
  CallerBox box;
  if (!makeCallerBox(pixels, width, height, rect, box)) return false;
  out = Recg{};
  out.x1 = box.rect[0];
  out.y1 = box.rect[1];
  out.x2 = box.rect[2];
  out.y2 = box.rect[3];
  rcg__.kindRestriction = 0;
  const AllCodesAllowed allowed;
  if (allKinds) (void)setRecogCharKind(kKindAll, 0);
  (void)recognizeChar(&box.picture, &out, nullptr, kDirectionMaskHorizontal | kDirectionMaskVertical);
  return true;
}

// How many candidates of `r` fit `capacity`.
std::int16_t candidatesToCopy(const Recg& r, std::int16_t capacity) {
  return std::clamp<std::int16_t>(std::min(r.candidateCount, capacity), 0, kRecgCandidates);
}

// Reads one box (every code allowed, the kind setting left alone) and
// writes the codes of what fits `capacity` and their `field` values.
template <typename Value>
std::int16_t readCandidates(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                            const std::int32_t* rect, std::uint16_t* codes, Value* values,
                            Value (Recg::*field)[kRecgCandidates], std::int16_t capacity) {
  Recg r;
  if (codes == nullptr || values == nullptr || !readOneBox(pixels, width, height, rect, false, r)) return 0;
  const std::int16_t n = candidatesToCopy(r, capacity);
  std::copy_n(r.codes, n, codes);
  std::copy_n(r.*field, n, values);
  return n;
}

}  // namespace

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int16_t Rcg_RgstUPT(std::int32_t* learnedIndex, const char* codeString, const std::uint8_t* pixels,
                         std::int16_t width, std::int16_t height, const std::int32_t* rect) {
  try {
    const auto codes = codesOfCp932String(codeString);
    CallerBox box;
    if (!codes || learnedIndex == nullptr || !makeCallerBox(pixels, width, height, rect, box)) return 0;
    const std::int16_t status = registCharToRecogLearnDic(
        &box.picture, codes->data(), static_cast<std::int16_t>(codes->size()), box.rect.data(), learnedIndex);
    return status == kRcgOk ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

std::int16_t Rcg_RemoveUPT(std::int32_t index) {
  return registCharToRecogLearnDicModify(0, index, kModifyDelete) == kRcgOk ? 1 : 0;
}

std::int16_t Rcg_ModifyUPT(std::int32_t index, std::uint16_t enable) {
  return registCharToRecogLearnDicModify(0, index, enable != 0 ? kModifyEnable : kModifyDisable) == kRcgOk ? 1 : 0;
}

std::int16_t Rcg_ChangeUPT(std::int32_t count, const std::int32_t* numbers, const char* exchangePath) {
  DictionarySet& s = dictionarySet();
  if (exchangePath == nullptr || count < 0 || count > INT16_MAX || (count > 0 && numbers == nullptr)) return 0;
  try {
    const UserLearningPaths user = userLearningPathsBeside(exchangePath);
    const SystemLearningPaths sys =
        systemLearningPaths(quvel::dataFolder(reinterpret_cast<const void*>(&Rcg_ChangeUPT)), numbers, count);
    std::vector<const char*> sysTemplates, sysIndex;
    for (std::int32_t i = 0; i < count; ++i) {
      sysTemplates.push_back(sys.templates[i].c_str());
      sysIndex.push_back(sys.index[i].c_str());
    }

    // An exchange file that cannot become this set's user dictionary
    // changes nothing: neither the user's files nor the open set.
    // An empty exchange file (a new user-pattern file's) is an empty user
    // dictionary.
    FileBytes exchange;
    if (!s.open || exchange.read(exchangePath, kMaxExchangeBytes + 1) != kRcgOk) return 0;
    const bool empty = exchange.size() == 0;
    if (!empty && !exchangeFitsSet({exchange.bytes().begin(), exchange.bytes().end()}, s.green.size())) return 0;
    UserFile oldTemplates, oldIndex;
    if (readUserFile(user.templates, oldTemplates) != kRcgOk || readUserFile(user.index, oldIndex) != kRcgOk) return 0;
    if (empty ? !emptyUserFiles(oldTemplates, oldIndex)
              : importUserLearnDic(user.templates.c_str(), user.index.c_str(), exchangePath, kPseudoCodeMaxLength) != 1)
      return 0;

    (void)detachRecogLearnDic();
    if (attachRecogDic(sysTemplates.data(), sysIndex.data(), static_cast<std::int16_t>(count), user.templates.c_str(),
                       user.index.c_str()) == kRcgOk)
      return 1;
    // The set could not take them (it is closed now): the user keeps the
    // patterns they had.
    restoreUserFile(oldTemplates);
    restoreUserFile(oldIndex);
    return 0;
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryReading;
  }
}

std::int16_t Rcg_ExportUPT(const char* exchangePath) {
  if (exchangePath == nullptr) return -1;
  try {
    const UserLearningPaths user = userLearningPathsBeside(exchangePath);
    return exportUserLearnDic(user.templates.c_str(), user.index.c_str(), exchangePath, kPseudoCodeMaxLength) == 1
               ? 0
               : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

std::int16_t Rcg_Onechar(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                         const std::int32_t* rect, std::uint16_t* codes, std::int16_t capacity) {
  Recg r;
  if (codes == nullptr || !readOneBox(pixels, width, height, rect, true, r)) return 0;
  const std::int16_t n = candidatesToCopy(r, capacity);
  std::copy_n(r.codes, n, codes);
  return n;
}

std::int16_t Rcg_Char_Dist(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                           const std::int32_t* rect, std::uint16_t* codes, std::uint16_t* distances,
                           std::int16_t capacity) {
  return readCandidates(pixels, width, height, rect, codes, distances, &Recg::distances, capacity);
}

std::int16_t Rcg_Onechar_Conf(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                              const std::int32_t* rect, std::uint16_t* codes, std::uint8_t* confidence,
                              std::int16_t capacity) {
  return readCandidates(pixels, width, height, rect, codes, confidence, &Recg::confidence, capacity);
}
