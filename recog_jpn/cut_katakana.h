#pragma once
// Katakana whose strokes bold print leaves apart and the segmenter cut into
// boxes of their own, the long left-falling stroke read as the radical 丿:
//   - joinCutRi: リ, a short upright stroke and 丿 beside it;
//   - joinCutRu: ル, 丿 and the レ beside it.
// Both join the two boxes into one that reads the katakana. Horizontal
// lines only (rcg__.direction 0).

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether `box` (read 丿) and the box before it in the chosen list `head`
// are リ's two strokes: the one before not after a Latin letter or digit
// and not read as one unless as a one-stroke letter or digit (１ ｌ Ｉ ｉ)
// after a Japanese letter, at most a quarter of the standard size wide,
// 0.4 to 0.8 times as high as `box` with its top within 0.15 standard
// sizes of `box`'s, at most 0.15 standard sizes apart from it, the two
// together at most 0.85 standard sizes wide. When they are, the box before
// reads リ, holds both rectangles and `box` is unlinked and freed; `box` is
// then updated to the joined box.
bool joinCutRi(const TextLine* line, Recg* head, Recg*& box);

// Whether `box` (read 丿) and the box after it, read レ, are ル's strokes:
// `box` at most 0.45 standard sizes wide, at most 0.15 apart from the レ,
// its bottom within 0.15 standard sizes of the レ's, the two together at
// most 1.1 standard sizes wide. When they are, `box` reads ル and holds
// both rectangles; the レ is unlinked and freed.
bool joinCutRu(const TextLine* line, Recg* head, Recg* box);

}  // namespace quvel::kestrun
