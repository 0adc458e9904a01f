#pragma once
// The working-folder tree: the folder where the open document's page files
// lie (folder slot 8) and its fixed sub-folders.
//
// The working folder is "Temp" ("Temp2" for a start by automation) in the
// application-data folder ("<user data>/_AppData_/15.0"). When that cannot
// be made, "VhoTemp" ("VhoTemp2") in the program folder, and when that is
// not writable either (an installed share/quvel), the same name in
// $XDG_CACHE_HOME/quvel. The working folder holds page images of the user's
// documents: it is made 0700, and an existing one of ours is set to 0700.
// Paths are UTF-8 and shorter than kMaxPathBytes.

#include <array>
#include <string>
#include <string_view>

namespace quvel::app {

// The sub-folders of every working folder, made in this order.
inline constexpr std::array<std::string_view, 8> kWorkSubFolders = {"PRV", "TEXT",      "FLT",     "FLA",
                                                                    "FLD", "FLD/Image", "PDFWORK", "XML"};

// "Temp", or "Temp2" for a start by automation.
std::string_view workFolderName(bool automation);

// Makes `folder` (one level: its parent must exist) with mode 0700 when
// missing, sets an existing folder of this user to 0700, and makes the
// sub-folders that are missing (failures there are ignored). True when
// `folder` is then a folder this process can write in.
bool makeWorkFolderTree(const std::string& folder);

// Finds and makes the working folder of this instance: `folder` gets the
// folder used. False when none of the candidates could be made (`folder`
// then names the last one tried), for the start-up to report; the caller
// stores a found folder as folder slot 8.
bool CreateWorkFolders(bool automation, std::string& folder);

}  // namespace quvel::app
