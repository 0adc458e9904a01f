// The real engine entry points of the recognition driver.

#include "app/recognition/engine_calls.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/frame/dorvane.h"
#include "platform/base/data_folder.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/pseudo_codes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::app {
namespace {

using RecognizeBox = short (*)(const CPICT_INFO*, Recg*, const TextLine*);

// The Chinese reader is the engine's to load (it does so when a Chinese
// mode is set): the driver only takes the library the engine already has,
// from the engine's own folder, and never starts Tesseract itself.
RecognizeBox loadedChineseBoxEntry() {
  const std::filesystem::path folder = moduleFolder(reinterpret_cast<const void*>(&initLayoutParam));
  if (folder.empty()) return nullptr;
  for (const std::filesystem::path& path :
       {folder / "libquvel_chinese.so", folder.parent_path() / "lib" / "libquvel_chinese.so"}) {
    // Kept open until the process ends, as the engine keeps it.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) continue;
    return reinterpret_cast<RecognizeBox>(dlsym(library, "zanthelRecognizeBox"));
  }
  return nullptr;
}

short chineseBoxOfEngine(const CPICT_INFO* image, Recg* box, const TextLine* line) {
  const RecognizeBox entry = loadedChineseBoxEntry();
  return entry != nullptr ? entry(image, box, line) : 0;
}

}  // namespace

EngineCalls realEngineCalls() {
  EngineCalls c{};
  c.setRcgEngin = &SetRcgEngin;
  c.setRejectoutRecog = &SetRejectoutRecog;
  c.setObliqueRecog = &SetObliqueRecog;
  c.setLowQualityRecog = &SetLowQualityRecog;
  c.getLayout = &GetLayout;
  c.getRecg = &GetRecg;
  c.instantRecognize = &InstantRecognize;
  c.getLayoutImage = &GetLayoutImage;
  c.immediateLayout = &ImmediateLayout;
  c.undoLayout = &UndoLayout;
  c.redoLayout = &RedoLayout;
  c.reorderLayout = &ReorderLayout;
  c.deleteFld = &DeleteFld;
  c.exchangeFld = &ExchangeFld;
  c.changeFldForm = &ChangeFldForm;
  c.freeSfldAll = &free_Sfld_all;
  c.deleteHVKeisenInRegion = &DeleteHVKeisenInRegion;
  c.getSelectedRect = &GetSelectedRect;
  c.autoTemplateMatching = &Auto_template_matching;
  c.readTemplate = &ReadTemplate;
  c.confTemplate = &ConfTemplate;
  c.regTemplate = &RegTemplate;
  c.redTemplate = &RedTemplate;
  c.matTemplate = &MatTemplate;
  c.delTemplate = &DelTemplate;
  c.modTemplate = &ModTemplate;
  c.exportTemplate = &ExportTemplate;
  c.getReadinTemplate = &GetReadinTemplate;
  c.rcgOnechar = &Rcg_Onechar;
  c.rcgOnecharConf = &Rcg_Onechar_Conf;
  c.chineseRecognizeBox = &chineseBoxOfEngine;
  c.setCharspecFilename = &SetCharspecFilename;
  c.initLayoutParam = &initLayoutParam;
  c.getCodeStringFromPseudoCode = &getCodeStringFromPseudoCode;
  return c;
}

}  // namespace quvel::app
