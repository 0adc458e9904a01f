#pragma once
// The Chinese and Korean readers (libquvel_chinese.so, platform/chinese),
// loaded at run time, so that the engine starts and reads Japanese when
// the library or the Tesseract library it needs is missing.
//
// The library is opened once, by absolute path: beside the module that
// holds the engine, else in the lib/ folder beside that module's folder (a
// program or test in bin/ or tests/ of a build); the loader's search path
// never decides which reader runs. Its exports are bound by name. When it
// cannot be loaded or lacks an export, every call answers "not available":
// mode 0 is the only mode taken, a refused mode leaves a message naming the
// library and the Debian package of Tesseract, nothing is read.

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

struct ChineseReaderCalls {
  // Reading mode 0, 100, 200 or 300: 0 taken, negative refused.
  int (*setLanguage)(int mode);
  // The Chinese folder (CP932 path): 0 or a negative status.
  int (*openDic)(const char* folder);
  // Direction 0 horizontal, 1 vertical: 0 or a negative status.
  int (*setDirection)(int direction);
  // The CP932 text naming what a refused mode lacks, once; null otherwise.
  const char* (*takeMessage)();
  // Opens the box and field reader: 0 or a negative status.
  int (*openReader)();
  // One box into its candidates: 1, or 0 and below not read.
  short (*recognizeBox)(const CPICT_INFO* image, Recg* box, const TextLine* line);
  // Every line of a field into its chosen list: 1 or more read, below 1 not.
  int (*recognizeFld)(const CPICT_INFO* image, Fld* field);
};

// The readers' calls; the library is loaded at the first call.
const ChineseReaderCalls& chineseReaders();

// Opens the Chinese folder (CP932 path) and the box and field reader (the
// readers' openDic and openReader, whose results are not kept): at once
// when the library is loaded, else as soon as chineseReaders() loads it.
// Does not load the library.
void openChineseReadersAtFirstUse(const char* folder);

// True once chineseReaders() has loaded the library or found it missing.
bool chineseReadersLookedFor();

// 1 when the library was loaded and bound, else 0.
int chineseReadersLoaded();
