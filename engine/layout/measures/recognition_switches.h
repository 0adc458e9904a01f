#pragma once
// Engine-wide switches: the caption-merge switch of the layout, and the
// recognition switches that the recogniser library reads: the low-quality
// (degraded print) switch and the reject output switch. Each
// lives for the whole process, starts at 0 when the library is loaded and
// changes only through its setter (engine start-up and end leave it alone).
// The main program sets the last two before it recognises a page, and the
// caption switch from its settings.

#include "platform/base/export.h"

// SetLowQualityRecog: 1 when `on` is nonzero, else 0; stores and
// returns it.
QUVEL_C_EXPORT int SetLowQualityRecog(int on);
// GetLowQualityRecog: 1 while degraded print is to be repaired before
// recognition, else 0.
QUVEL_C_EXPORT int GetLowQualityRecog();

// SetRejectoutRecog: stores `mode` when it is 0, 1 or 2 and 0 for
// any other value; returns what it stored.
QUVEL_C_EXPORT int SetRejectoutRecog(unsigned int mode);
// GetRejectoutRecog: 0 no reject marks, 1 marks of doubtful
// characters, 2 marks and the language reject pass of line recognition.
QUVEL_C_EXPORT int GetRejectoutRecog();

// SetCaptionMergeFlag: 1 when `on` is nonzero, else 0; stores and returns
// it.
QUVEL_C_EXPORT int SetCaptionMergeFlag(int on);
// GetCaptionMergeFlag: 1 while captions and picture pieces next to a
// picture field are merged into it after an area is laid out.
QUVEL_C_EXPORT int GetCaptionMergeFlag();
