#pragma once
// The recognition dictionary set of the engine: in one call every
// dictionary that page recognition needs is opened (the Japanese
// recogniser's set, the English recogniser's, the language reject
// dictionary and the region model of the layout; the Chinese readers'
// folder is opened when their library is first loaded, by the first
// Chinese mode), and the tangent table of the oblique pass is built; one
// call closes them again.
//
// Paths are built in std::string, never in fixed buffers: D is the
// dictionary folder, U the user data folder (when set: the learning
// dictionaries and the transfer table are taken from it, and a missing
// transfer table is first copied there from D).
//
// A second open closes the first. The Japanese set's result is not a
// failure of the open (a missing pattern dictionary is reported by the
// reading that needs it) but is kept, with the recogniser's message.

// Opens the set from `dictionaryFolder`; `userFolder` may be null or empty.
// systemAppNumbers: the system-application learning dictionaries
// AppData/sysApp%03d.dat and .inx; englishLearnNumbers: the English
// system-learning dictionaries brevik10englishsyslrn%d; value16 and value17
// go to the Japanese recogniser as its last two arguments (the second is
// its engine mode). 1; -121 when the Chinese mode 0 cannot be set; or the
// failing result of the region model (-111, -121, -123).
short openAllRecogDic(const char* dictionaryFolder, const char* userFolder, const int* systemAppNumbers,
                      int systemAppCount, const int* englishLearnNumbers, int englishLearnCount, const char* value16,
                      int value17);

// Opens the English recogniser's dictionaries and shows the message it
// leaves, if any, in the engine's message box; its result (that of its
// openEnglishRecogDic). Tesseract itself starts at the recogniser's first
// use: a start that fails there shows its message then.
int openEnglishRecogDicWithMessage(const char* englishPath, const char* const* systemLearnPaths, int systemLearnCount,
                                   const char* learnPath, const char* transTblPath);

// Frees the reject dictionary and the region model and closes the Japanese
// recogniser's set; its close result. The English and Chinese readers are
// not closed. (The caller frees the page's layout.)
int closeAllRecogDic();

// The result of the Japanese set's last opening (0 before any, and after a
// close), with its message (CP932, "" when none) in *message when given.
int japaneseSetOpenResult(const char** message);
