// The output kinds of the recognition-result save dialog
// (result_save_kinds.h).

#include "app/document/result_save_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

namespace quvel::app {
namespace {

// Codes of the full list in list order; the short list's codes, whose
// first entry (Unicode text) saves with the plain-text code 1.
constexpr std::array<int, 20> kFullKinds = {1, 14, 92, 101, 2, 3, 4, 8, 5, 11, 15, 6, 102, 7, 9, 12, 103, 10, 104, 106};
// The order must match the entries of kResultSaveFilterShort, because a list position is the only
// link between them: position 8 is code 102 here and the ninth entry, *.xlsx, there.
constexpr std::array<int, 13> kShortKinds = {1, 92, 101, 2, 5, 11, 15, 6, 102, 12, 103, 104, 106};

constexpr int kEngineKindShortList = 2;

template <std::size_t N>
int positionIn(const std::array<int, N>& kinds, int kind) {
  // A kind that is not held gives 0, the same as a match on the first entry, so callers cannot
  // tell the two apart. Code 14 looked up in the short list gives 0, which translates back to code
  // 1.
  const auto it = std::find(kinds.begin(), kinds.end(), kind);
  return it == kinds.end() ? 0 : static_cast<int>(it - kinds.begin());
}

// The next number of a dotted version from `at`, which moves past it and
// its dot; 0 when there is none.
long nextComponent(std::string_view text, std::size_t& at) {
  long value = 0;
  const char* begin = text.data() + at;
  const char* end = text.data() + text.size();
  // With no digits at the position, from_chars stops where it began, and with a number too large
  // for long it stops after the digits. Both count as 0, and the scan below still finds the next
  // dot.
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc()) value = 0;
  at = static_cast<std::size_t>(stop - text.data());
  while (at < text.size() && text[at] != '.') ++at;
  // Stepping over the dot is what lets the caller's loop end. From "10a.2" the first call returns
  // 10 and leaves the position on the 2.
  if (at < text.size()) ++at;
  return value;
}

std::string_view fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Each entry is a label and its patterns parted by "|", with "||" closing the list. Adding,
// removing or moving an entry needs the same change in kFullKinds.
const std::string_view kResultSaveFilterFull =
    "テキスト (*.txt)|*.txt|Unicodeテキスト (*.txt)|*.txt|Word(*.doc)|*.doc|Word2007以降(*.docx)|*.docx|RTF "
    "(*.rtf)|*.rtf|一太郎形式 (*.jtd)|*.jtd|HTML (*.htm; *.html)|*.htm;*.html|XHTML (*.htm; *.html; *.xhtm; "
    "*.xhtml)|*.htm;*.html;*.xhtm;*.xhtml|PDF (*.pdf)|*.pdf|PDF画像 (透明テキスト付き) (*.pdf)|*.pdf|高圧縮PDF画像 "
    "(透明テキスト付き) (*.pdf)|*.pdf|Excel (*.xls)|*.xls|Excel2007以降 (*.xlsx)|*.xlsx|CSV (ブロック改行) "
    "(*.csv)|*.csv|CSV (ページ改行) (*.csv)|*.csv|PowerPoint(*.ppt)|*.ppt|PowerPoint2007以降(*.pptx)|*.pptx|"
    "任意区切り文字テキスト (*.txt)|*.txt|XPSドキュメント(*.xps)|*.xps|電子書籍EPUB3(*.epub)|*.epub||";
const std::string_view kResultSaveFilterShort =
    "Unicodeテキスト (*.txt)|*.txt|Word(*.doc)|*.doc|Word2007以降(*.docx)|*.docx|RTF (*.rtf)|*.rtf|PDF "
    "(*.pdf)|*.pdf|PDF画像 (透明テキスト付き) (*.pdf)|*.pdf|高圧縮PDF画像 (透明テキスト付き) (*.pdf)|*.pdf|Excel "
    "(*.xls)|*.xls|Excel2007以降 (*.xlsx)|*.xlsx|PowerPoint(*.ppt)|*.ppt|PowerPoint2007以降(*.pptx)|*.pptx|"
    "XPSドキュメント(*.xps)|*.xps|電子書籍EPUB3(*.epub)|*.epub||";

int KindFromListPosition(int position, int engineKind) {
  if (engineKind == kEngineKindShortList) {
    return position >= 0 && position < static_cast<int>(kShortKinds.size()) ? kShortKinds[position] : 1;
  }
  return position >= 0 && position < static_cast<int>(kFullKinds.size()) ? kFullKinds[position] : 1;
}

int ListPositionFromKind(int kind, int engineKind) {
  return engineKind == kEngineKindShortList ? positionIn(kShortKinds, kind) : positionIn(kFullKinds, kind);
}

std::string_view GetKindExtension(int kind) {
  switch (kind) {
    case 2: return ".rtf";
    case 3: return ".jtd";
    case 4:
    case 8: return ".htm";
    case 5:
    case 11:
    case 15: return ".pdf";
    case 6: return ".xls";
    case 7:
    case 9: return ".csv";
    case 12: return ".ppt";
    case 92: return ".doc";
    case 101: return ".docx";
    case 102: return ".xlsx";
    case 103: return ".pptx";
    case 104: return ".xps";
    case 106: return ".epub";
    default: return ".txt";
  }
}

int TransferCommandForKind(int kind) {
  switch (kind) {
    case 6: return 33018;
    case 12: return 33019;
    case 92: return 33017;
    case 94: return 33023;
    default: return 0;
  }
}

// The sizes are compared first because std::equal takes its length from the name alone and would
// otherwise read past kWord. Only the name's characters are lowered, so kWord must stay in lower
// case.
bool IsWordProgram(std::string_view programPath) {
  const std::string_view name = fileNameOf(programPath);
  constexpr std::string_view kWord = "winword.exe";
  return name.size() == kWord.size() && std::equal(name.begin(), name.end(), kWord.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

int CompareDottedVersions(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    const long x = i < a.size() ? nextComponent(a, i) : 0;
    const long y = j < b.size() ? nextComponent(b, j) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::optional<int> MajorVersion(std::string_view productVersion) {
  int value = 0;
  const auto [stop, error] = std::from_chars(productVersion.data(), productVersion.data() + productVersion.size(), value);
  if (error != std::errc() || stop == productVersion.data()) return std::nullopt;
  return value;
}

int TransferTargetRule(int kind, std::string_view programPath, std::string_view productVersion, int* version) {
  if (TransferCommandForKind(kind) == 0 || programPath.empty()) return 0;
  if (version != nullptr) {
    if (const std::optional<int> major = MajorVersion(productVersion)) *version = *major;
  }
  if (kind == 92 && !IsWordProgram(programPath)) return 0;
  if (kind == 12 && !productVersion.empty()) {
    if (CompareDottedVersions(productVersion, "10.0.0.0") < 0) return 0;
    if (CompareDottedVersions(productVersion, "12.0.0.0") >= 0) {
      if (version != nullptr) *version = 12;
      return 1;
    }
  }
  return 1;
}

int FindTransferTargetApp(int kind, int* version) {
  // No office program can be looked up here (no program path to hand to
  // the rule).
  return TransferTargetRule(kind, std::string_view(), std::string_view(), version);
}

}  // namespace quvel::app
