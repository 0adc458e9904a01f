#pragma once
// The line pipelines: every text line of a field goes through one of them
// before the recogniser's line driver chooses its characters. The pipeline
// recognises every box of the line's work list, measures the line, joins
// marks, the pieces of a line broken into pieces (broken_pieces.h) and
// narrow pairs, accepts boxes that stand well, splits poorly read wide
// boxes and hangs alternative groupings on the line. Its output is the
// rewritten work list (TextLine::recg): in order along the line, every
// box with its candidates; kind-60 boxes carrying the parts they were
// joined from as a ring; plain boxes heading chains of kind -2
// alternatives; and the marks 5, 10, 20, 30, 70, 80 and 120 on boxes
// accepted as they are. The result list (TextLine::chosen) is not touched.
//
// The box recognition cache (box_recognition.h) is freed when a line
// starts and after its last stage; after a failure it stays until the next
// line starts. The first result below 1 of a stage ends the pipeline and
// is returned (recogniser failures, kNoMemory for memory); the work list keeps
// what the stages so far made of it.
//
// A pipeline may run again on a line it has already been through: the
// joined boxes of the earlier run let their rings go first and are read as
// the boxes they are.

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// The horizontal pipeline, reading with `recognition`. `attributes` is the field's attribute block (an
// English line, english_line.h, takes the English path: only its poorly
// read wide boxes are split; the area code is read by measureLineH) or
// null. `rows` is how the page's rows were sampled (PageContext::rows): the
// join of broken pieces takes it (isBrokenLineH). Returns 1 when every
// stage succeeded, else the first failing result.
int recognizeLineH(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                   const CPICT_INFO* image, RowSampling rows = RowSampling::Full);

// The vertical pipeline: the horizontal stages with the axes turned (along
// the line is y, the recogniser reads with direction 2), the split of two
// half-width characters set side by side, and two split modes. A vertical
// line never takes the English path. In the Chinese modes 100 and 200 the
// split limit follows the line's character aspect and the half-height split
// is skipped. Same arguments and results.
int recognizeLineV(const RecognitionPort& recognition, TextLine* line, const AreaAttributes* attributes,
                   const CPICT_INFO* image, RowSampling rows = RowSampling::Full);
