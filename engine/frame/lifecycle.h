#pragma once
// The library's load and unload steps. They run once each, from a static
// initialiser when the library (or a program holding its code) is loaded and
// from its destructor when it is unloaded; a second call does nothing.
//
// And the start and end of the engine over the recognisers they are given:
// the exports of the same names (engine/frame/dorvane.h) run these with
// loadedRecognisers().

class RecognitionStartup;

// Sets the page state empty with no folders and the messages on.
void engineLoad();

// Releases the multi-language engine binding, everything the page state
// holds, and quits the OmniPage engine.
void engineUnload();

namespace dorvane {

short initLayoutParam(const RecognitionStartup& recognisers, const char* charKindTitleFile,
                      const int* systemAppNumbers, int systemAppCount, const int* englishLearnNumbers,
                      int englishLearnCount, int omniPageFolderFlag, int engineOption);
int InitLayout(const RecognitionStartup& recognisers, const char* dictionaryFolder, const char* userFolder,
               int openFlag, int engineOption);
int PreLayout(const RecognitionStartup& recognisers, void* argument1, void* argument2);
int PostLayout(const RecognitionStartup& recognisers);
int CloseAlloc(const RecognitionStartup& recognisers);

}  // namespace dorvane
