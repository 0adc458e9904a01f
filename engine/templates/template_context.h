#pragma once
// The form-template state of the engine (`TemplateContext`, one record kept
// in the page state) and the paths of a template folder.
//
// A template folder holds the table "template.tbl", the name file
// "template.tnm" and one data file per template, named by the template's
// display name. Paths are UTF-8 with "/" separators; names and texts inside
// the files are CP932.
//
// The record is trivially destructible: the page state that holds it is
// constant-initialised. Its ruled-line lists are the engine's to free.

#include <cstdint>
#include <string>

#include "records/keisen.h"

inline constexpr int kTemplateTextSize = 1024;
// Candidates of one matching run, best first.
inline constexpr int kTemplateMaxCandidates = 30;

inline constexpr char kTemplateTableName[] = "template.tbl";
inline constexpr char kTemplateNamesName[] = "template.tnm";

// Status byte of a slot in the table.
enum : std::uint8_t {
  kTemplateExcluded = 0,     // in use, not matched
  kTemplateMatchTarget = 1,  // in use and matched
  kTemplateFree = 254,       // deleted
};

struct TemplateCandidate {
  std::int32_t slot;
  double score;
};

struct TemplateContext {
  KeisenLists keisenLists{};             // the template's ruled lines
  int mode = 0;                          // template mode value handed in by the caller
  char folder[kTemplateTextSize]{};      // template folder, no final separator
  char tablePath[kTemplateTextSize]{};   // the folder followed by "/template.tbl"
  char nameBuffer[kTemplateTextSize]{};  // name of the template being read or registered (CP932)
  std::int32_t slotCount = 0;            // slot count of the table last opened
  std::int32_t matchedSlot = -1;         // slot last accepted by matching, -1 when none
  std::int32_t candidatePos = 0;         // position of the shown candidate
  std::int32_t candidateCount = 0;       // 0..kTemplateMaxCandidates
  TemplateCandidate candidates[kTemplateMaxCandidates]{};
  void* ownerWindow = nullptr;           // window of the running template call
  void* ownerDC = nullptr;               // its drawing target
  int currentNumber = 0;                 // slot shown in or chosen by the dialog
  int accepted = 0;                      // 1: a template was read or matched and accepted
  std::uint8_t status = kTemplateMatchTarget;  // stored for the template being registered
  std::int32_t xOffset = 0, yOffset = 0;       // drawing offsets of the template overlay
  std::int16_t dragX = 0, dragY = 0;           // last mouse position of a drag of the overlay
};

namespace dorvane {

// Starts a template call: remembers the owner window (its own drawing
// target) when one is given, keeps the mode value, copies the folder
// without one final "/" and builds the table path; clears the accepted
// flag. False (nothing changed) for a null folder or one too long for the
// context's paths.
bool setTemplateFolder(TemplateContext& context, void* ownerWindow, int mode, const char* folder);

// Forgets the owner window and its drawing target. 0.
int releaseTemplateDC(TemplateContext& context);

// Rebuilds tablePath from folder. False when it does not fit.
bool makeTablePath(TemplateContext& context);

// folder + "/" (unless it ends with one) + name.
std::string templateFolderFile(const char* folder, const std::string& name);

// The name file of the context's folder.
std::string makeNamesPath(const TemplateContext& context);

// Empties the candidate list and forgets the matched slot.
void clearTemplateCandidates(TemplateContext& context);

}  // namespace dorvane
