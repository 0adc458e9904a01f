/*
 * Loads the recogniser's shared library at run time and looks up its entry points by unmangled
 * name, so a renamed, C++-mangled or hidden export shows up here as a null symbol. It also checks
 * that one name resolves to the very function this program links, and that an internal mangled
 * name cannot be found.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/brennick/brennick.h"

// The layout engine and the program bind the recogniser by name.
TEST(KestrunExports, ResolveByName) {
  // RTLD_NOW resolves undefined functions during the load, so a missing dependency gives a null
  // handle here instead of failing at a later call.
  void* lib = dlopen(KESTRUN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"openRecogDic", "RecogDataInitialize", "attachRecogDic", "closeRecogDic", "attachRecogLearnDic",
        "detachRecogLearnDic", "SetRcgEngin", "GetRcgEngin", "isRcgEnginAvailable", "setMixedGrade", "setRecogCharZoom",
        "SetHalfCharMode", "setRecogLightPrint", "setRecogDoubledRows", "getRecogDoubledRows", "getRecogLightPrint", "getRecogDicMessage", "pcmkwk", "pcmkwk2", "featCompress", "recognizeChar",
        "recognizeCharOnce", "recognizeAlternatives", "registCharToRecogLearnDic", "registCharToRecogLearnDicModify", "SetOnlyLearnDic",
        "GetLearnAttr", "Rcg_RgstUPT", "Rcg_RemoveUPT", "Rcg_ModifyUPT", "Rcg_ChangeUPT", "Rcg_ExportUPT",
        "Rcg_Onechar", "Rcg_Char_Dist", "Rcg_Code_Dist", "Rcg_Onechar_Conf", "selectRecogPass", "SetPostProcMode",
        "CheckValidCode", "getAddressKeywordID", "getKeywordRank"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // setRecogCharKind of the recogniser's interface is the common library's.
  EXPECT_EQ(dlsym(lib, "setRecogCharKind"), reinterpret_cast<void*>(&setRecogCharKind));
  // Internal functions stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN5quvel7kestrun13dictionarySetEv"), nullptr);
  dlclose(lib);
}
