/*
 * Holds three process-wide integer switches behind setters that normalise their input and return
 * the stored value.
 */
#include "engine/layout/measures/recognition_switches.h"

namespace {

int lowQualityRecog = 0;
int rejectoutRecog = 0;
int captionMerge = 0;

}  // namespace

int SetLowQualityRecog(int on) {
  lowQualityRecog = on != 0 ? 1 : 0;
  return lowQualityRecog;
}

int GetLowQualityRecog() { return lowQualityRecog; }

int SetRejectoutRecog(unsigned int mode) {
  // The parameter is unsigned, so a caller's -1 arrives as a huge number and is stored as 0.
  rejectoutRecog = mode <= 2 ? static_cast<int>(mode) : 0;
  return rejectoutRecog;
}

int GetRejectoutRecog() { return rejectoutRecog; }

int SetCaptionMergeFlag(int on) {
  captionMerge = on != 0 ? 1 : 0;
  return captionMerge;
}

int GetCaptionMergeFlag() { return captionMerge; }
