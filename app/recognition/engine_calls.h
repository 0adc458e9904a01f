#pragma once
// The engine entry points the recognition driver calls, as one table of
// function pointers: the exports of libdorvane and libkestrun, the common
// recogniser library's two text calls and the Chinese reader's one-box
// entry. The driver holds its own copy (no global table); realEngineCalls()
// fills it with the real exports, and a test replaces single entries.

#include <cstdint>

#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "records/recg_param.h"
#include "records/records.h"

namespace quvel::app {

struct EngineCalls {
  // ---- Flags of a page (kestrun, dorvane)
  std::int16_t (*setRcgEngin)(std::uint32_t mode);
  int (*setRejectoutRecog)(unsigned int mode);
  int (*setObliqueRecog)(int value);
  int (*setLowQualityRecog)(int on);

  // ---- Layout and recognition (dorvane)
  short (*getLayout)(void* window, AreaAttributes* defaults, Fld** areaList, const char* templateFolder,
                     int templateNumber, int languageNumber);
  short (*getRecg)(void* window, void* attributes, GHandle picture, void* areaList, int zoom, GetRecgParam* param,
                   void* templateFolder, void* templateNumber, int fontSwitch);
  int (*instantRecognize)(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                          GHandle cellBuffer, int* cellCount, GHandle rectBuffer, int* rectCount, void* ignored);
  CPICT_INFO* (*getLayoutImage)();
  short (*immediateLayout)(void* window, AreaAttributes* attr, Fld** areaList, const std::int32_t* rect, int option,
                           int historyFlag, int rebinarize, int reclose);
  // The layout history: one step back or forward, the fields in reading
  // order again.
  short (*undoLayout)(Fld** areaList);
  short (*redoLayout)(Fld** areaList);
  short (*reorderLayout)(int mode, Fld** areaList);

  // ---- Result fields and ruled lines of the current layout (dorvane)
  int (*deleteFld)(int number, int unused);
  int (*exchangeFld)(int target, int source);
  int (*changeFldForm)(const AreaAttributes* attr, int number, int type);
  short (*freeSfldAll)(Fld** list, int historyFlag);
  int (*deleteHVKeisenInRegion)(const Rect* region);
  // The ruled-line cell around an image point: 1 and the cell, or 0.
  short (*getSelectedRect)(const std::int32_t* point, std::int32_t* rect);

  // ---- Form templates (dorvane)
  short (*autoTemplateMatching)(void* window, void* attributes, Fld** areaList, int templateMode, void* unused5,
                                void* unused6, char* templateFolder, std::int16_t* templateNumber);
  short (*readTemplate)(void* window, void* attributes, Fld** areaList, int templateMode, void* unused5,
                        void* unused6, char* templateFolder, int templateNumber, std::int16_t* numberOut);
  short (*confTemplate)(void* window, void* attributes, void* areaList, int templateMode, void* unused5,
                        void* unused6, char* templateFolder, void* numberOut);
  short (*regTemplate)(void* window, void* attributes, Fld** areaList, int zoom, int scrollX, int scrollY,
                       char* templateFolder);
  short (*redTemplate)(void* window, void* attributes, void* areaList, int zoom, int scrollX, int scrollY,
                       char* templateFolder);
  short (*matTemplate)(void* window, void* attributes, Fld** areaList, int zoom, int scrollX, int scrollY,
                       char* templateFolder);
  short (*delTemplate)(void* window, void* attributes, void* areaList, int zoom, int scrollX, int scrollY,
                       char* templateFolder);
  short (*modTemplate)(void* window, void* attributes, void* areaList, int zoom, int scrollX, int scrollY,
                       char* templateFolder);
  short (*exportTemplate)(void* window, void* folder);
  short (*getReadinTemplate)(short value, Fld** areaList, char* templateFolder);

  // ---- One character (kestrun; the Chinese reader)
  std::int16_t (*rcgOnechar)(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                             const std::int32_t* rect, std::uint16_t* codes, std::int16_t capacity);
  std::int16_t (*rcgOnecharConf)(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                 const std::int32_t* rect, std::uint16_t* codes, std::uint8_t* confidence,
                                 std::int16_t capacity);
  // The Chinese reader's one-box entry: the box's candidates filled, 1; 0
  // when nothing could be read (also when the reader is not loaded).
  short (*chineseRecognizeBox)(const CPICT_INFO* image, Recg* box, const TextLine* line);

  // ---- Start (brennick, dorvane)
  std::int16_t (*setCharspecFilename)(const char* baseName);
  short (*initLayoutParam)(const char* charKindTitleFile, const int* systemAppNumbers, int systemAppCount,
                           const int* englishLearnNumbers, int englishLearnCount, int omniPageFolderFlag,
                           int engineOption);
  std::int16_t (*getCodeStringFromPseudoCode)(std::uint16_t code, char* buffer);
};

// The table of the real exports.
EngineCalls realEngineCalls();

}  // namespace quvel::app
