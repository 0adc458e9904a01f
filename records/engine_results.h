#pragma once
// Result codes of the layout engine's exports. Exports return them as 16-bit
// signed values (callers use only the low 16 bits); internal steps use 1, 0
// and -111 in the same sense.

#include <cstdint>

enum EngineResult : std::int16_t {
  kEngineOk = 1,                // success (most operations)
  kEngineNothing = 0,           // nothing done or found, or failure where an export says so;
                                // success of SetFolderPath and of the image set-up
  kEngineNotRun = -1,           // the operation did not run (no image, no list, bad index)
  kEngineStopped = 99,          // the user stopped recognition with the stop window
  kEngineNoMemory = -111,       // out of memory
  kEngineFileOpen = -121,       // opening a file failed
  kEngineFileWrite = -122,      // writing a file failed
  kEngineFileRead = -123,       // reading a file failed
  kEngineFileClose = -124,      // closing a file failed
  kEngineTemplateName = -125,   // building a template file name failed
  kEngineWrongPicture = -132,   // a picture of the wrong kind
  kEngineBadArgument = -150,    // a required argument is missing or out of range
  kEngineNoTemplate = -160,     // template matching found no matching template
  kEngineBadFolderType = -1001, // SetFolderPath: folder type other than 1 to 4
  kEngineNoImage = -2001,       // page image too large for the multi-language engine, or none
};
