#pragma once
// What the engine's start and end ask of the recognisers: the dictionary
// set, the multi-language engine and the OmniPage engine. The library's
// exports hand the lifecycle steps (engine/frame/lifecycle.h) the loaded
// recognisers; tests hand them a double.

class RecognitionStartup {
 public:
  virtual ~RecognitionStartup() = default;

  // Opens every recognition dictionary and model from the library folder.
  // omniPageFolder is the folder of the outside OmniPage engine or null. 1
  // when everything opened; -111 out of memory, -121 the Chinese engine's
  // language could not be set, or the failing result of the region model.
  virtual short openDictionaries(const char* libraryFolder, const int* systemAppNumbers, int systemAppCount,
                                 const int* englishLearnNumbers, int englishLearnCount, const char* omniPageFolder,
                                 int engineOption) const = 0;
  // Frees the five lists of the current layout, the language reject tables
  // and the region model and closes the recogniser's dictionaries; the
  // recogniser's close result.
  virtual int closeDictionaries() const = 0;

  // The multi-language engine: bind loads it from the library folder (1
  // when every entry point was found); start runs it once per process for
  // the window.
  virtual int bindMultiLangEngine() const = 0;
  virtual int startMultiLangEngine(void* window, const char* mode, void* argument1, void* argument2) const = 0;

  // The OmniPage engine: start from a folder (0 started, -1 not), quit,
  // and whether it is started (nonzero).
  virtual short startOmniPage(const char* folder) const = 0;
  virtual void quitOmniPage() const = 0;
  virtual short omniPageStarted() const = 0;
};

// The recognisers of this library.
const RecognitionStartup& loadedRecognisers();
