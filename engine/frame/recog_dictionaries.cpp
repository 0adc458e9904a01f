// The recognition dictionary set: paths, the openings in order and the close.

#include "engine/frame/recog_dictionaries.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout/regions/region_model.h"
#include "engine/linerecog/chinese_binding.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/oblique_lines.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_messages.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/kestrun.h"

namespace {

namespace fs = std::filesystem;

// Opens the engine's recognition dictionaries as one set and closes them again. The three
// variables here hold the state between calls: whether a set is open, and the result and message
// of the Japanese opening. Opening builds every path from the dictionary folder and the user
// folder, then goes through the Japanese, English and Chinese readers, the reject dictionary and
// the region model in that order. Only the Chinese mode and the region model decide the value
// returned; the Japanese result is kept for a later question, and English trouble goes to the
// message box.
bool setOpen = false;
int japaneseResult = 0;
std::string japaneseMessage;

std::string joined(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// The format must take the folder as %s first and the number as %d second. With folder "D" and
// number 7, "%s/AppData/sysApp%03d.dat" gives "D/AppData/sysApp007.dat".
std::string numbered(const char* format, const std::string& folder, int number) {
  const int size = std::snprintf(nullptr, 0, format, folder.c_str(), number);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  // The first snprintf only measured. The + 1 lets this one write its terminator onto the string's
  // own, which lies just past size().
  std::snprintf(out.data(), out.size() + 1, format, folder.c_str(), number);
  return out;
}

// The pointers lead into the strings of `texts`, which must outlive the result and not be added to
// meanwhile: a growing vector moves its strings.
std::vector<const char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<const char*> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(t.c_str());
  return out;
}

// The user's transfer table: copied from the dictionary folder when the
// user folder has none (an existing file is never overwritten).
void provideUserTransTbl(const std::string& dictionaries, const std::string& user) {
  const fs::path target = joined(user, "transTbl.lin");
  std::error_code error;
  if (fs::is_regular_file(target, error)) return;
  // The error code form does not throw on a failed copy, and the code is not looked at, so the
  // open goes on without the table.
  fs::copy_file(joined(dictionaries, "transTbl.lin"), target, fs::copy_options::skip_existing, error);
}

void openJapaneseSet(const std::string& d, const std::string& u, const int* numbers, int count, const char* value16,
                     int value17) {
  std::vector<std::string> templates;
  std::vector<std::string> indexes;
  // A null list or a count of 0 leaves both vectors empty, and the recogniser is then told of 0
  // templates.
  for (int i = 0; numbers != nullptr && i < count; ++i) {
    templates.push_back(numbered("%s/AppData/sysApp%03d.dat", d, numbers[i]));
    indexes.push_back(numbered("%s/AppData/sysApp%03d.inx", d, numbers[i]));
  }
  const std::vector<const char*> templatePointers = pointersTo(templates);
  const std::vector<const char*> indexPointers = pointersTo(indexes);
  const std::string path[] = {joined(d, "brevik10red.lin"),    joined(d, "brevik10yellow.lin"),
                              joined(d, "brevik10green.lin"),  joined(d, "brevik10blue.lin"),
                              joined(d, "brevik10purple.lin"), joined(d, "brevik10deepblue.lin"),
                              joined(d, "brevik10redspl.lin"), joined(d, "brevik10yellowspl.lin"),
                              joined(d, "brevik10greenspl.lin")};
  // The paths made by joined() inside the call live until the call returns. value16 is a pointer
  // by type but is passed on as a number, cut to its low 32 bits.
  japaneseResult = openRecogDic(path[0].c_str(), path[1].c_str(), path[2].c_str(), path[3].c_str(), path[4].c_str(),
                                path[5].c_str(), path[6].c_str(), path[7].c_str(), path[8].c_str(),
                                templatePointers.data(), indexPointers.data(), static_cast<std::int16_t>(templates.size()),
                                joined(u, "brevik10lrn.lin").c_str(), joined(u, "brevik10lrnspl.lin").c_str(),
                                joined(u, "transTbl.lin").c_str(),
                                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value16)),
                                static_cast<std::int16_t>(value17));
  const char* message = getRecogDicMessage();
  // The message is copied into our own string, with null as "", so japaneseSetOpenResult can hand
  // it out later.
  japaneseMessage = message != nullptr ? message : "";
}

void openEnglishSet(const std::string& d, const std::string& u, const int* numbers, int count) {
  std::vector<std::string> learned;
  for (int i = 0; numbers != nullptr && i < count; ++i) learned.push_back(numbered("%s/brevik10englishsyslrn%d", d, numbers[i]));
  const std::vector<const char*> pointers = pointersTo(learned);
  // The result is dropped: a failing English set does not stop the rest of the opening.
  openEnglishRecogDicWithMessage(joined(d, "brevik10english.lin").c_str(), pointers.data(),
                                 static_cast<int>(learned.size()), joined(d, "brevik10englishlrn.lin").c_str(),
                                 joined(u, "transTbl.lin").c_str());
}

// The message of an English recogniser whose start failed at its first use.
void showEnglishStartMessage(const char* message) { ::showMessageText(message); }

}  // namespace

int openEnglishRecogDicWithMessage(const char* englishPath, const char* const* systemLearnPaths, int systemLearnCount,
                                   const char* learnPath, const char* transTblPath) {
  const int result = ::openEnglishRecogDicAtFirstUse(englishPath, systemLearnPaths, systemLearnCount, learnPath,
                                                     transTblPath, showEnglishStartMessage);
  // This shows what the opening itself left; a start failing later comes through the callback
  // handed over above.
  if (const char* message = ::takeEnglishRecogDicMessage(); message != nullptr) ::showMessageText(message);
  return result;
}

int SetGBKLang(int mode) {
  const char* missing = nullptr;
  const int taken = setChineseMode(mode, &missing);
  // `missing` stays null unless setChineseMode sets it, so the box appears only when there is
  // something to tell.
  if (missing != nullptr) ::showMessageText(missing);
  return taken;
}

short openAllRecogDic(const char* dictionaryFolder, const char* userFolder, const int* systemAppNumbers,
                      int systemAppCount, const int* englishLearnNumbers, int englishLearnCount, const char* value16,
                      int value17) {
  if (setOpen) closeAllRecogDic();
  const std::string d = dictionaryFolder != nullptr ? dictionaryFolder : "";
  const bool userSet = userFolder != nullptr && userFolder[0] != '\0';
  // Without a user folder the dictionary folder serves as both, and no transfer table is copied,
  // since source and target would be the same file.
  const std::string u = userSet ? userFolder : d;
  if (userSet) provideUserTransTbl(d, u);

  openJapaneseSet(d, u, systemAppNumbers, systemAppCount, value16, value17);
  // Set whatever the Japanese result was, and before the early return below, so that the next open
  // closes what this one opened.
  setOpen = true;
  static_cast<void>(initTanTable());
  openEnglishSet(d, u, englishLearnNumbers, englishLearnCount);
  // The Chinese readers' library is loaded when a Chinese mode is first set.
  openChineseReadersAtFirstUse(joined(d, "GBKdic").c_str());
  // On this return neither the reject dictionary nor the region model has been loaded, but the set
  // still counts as open.
  if (SetGBKLang(0) != 1) return -121;
  loadLangRejectDic(joined(d, "LangRjct.dic").c_str());
  const int region = openRegionModel(d.c_str());
  return static_cast<short>(region == kRegionModelOk ? 1 : region);
}

// Does not look at setOpen, so a call with no set open still goes through every release.
int closeAllRecogDic() {
  freeLangRejectDic();
  closeRegionModel();
  setOpen = false;
  japaneseResult = 0;
  japaneseMessage.clear();
  return closeRecogDic();
}

int japaneseSetOpenResult(const char** message) {
  // The pointer leads into japaneseMessage and holds only until the next open or close changes
  // that string.
  if (message != nullptr) *message = japaneseMessage.c_str();
  return japaneseResult;
}
