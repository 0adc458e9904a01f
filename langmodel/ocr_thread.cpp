/*
 * Keeps one process-wide session, holding the page image, the mapped data files and a message,
 * behind a small C interface. Opening a page checks the arguments, maps the files and borrows the
 * pixels. Correcting wraps the session in callbacks that read boxes on demand and hands them to
 * correctCells, which does the real work. Closing drops the image but leaves the files mapped, so
 * the next page can reuse them. Scoring a text shares those files and needs no open page.
 */
#include "langmodel/ocr_thread.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "langmodel/box_runs.h"
#include "langmodel/cell_correction.h"
#include "langmodel/colon_dots.h"
#include "langmodel/model_files.h"
#include "recog_jpn/kestrun.h"

namespace {

using quvel::langmodel::CorrectorModels;
using quvel::langmodel::ReadCandidate;

// Candidates asked of the recogniser per box.
constexpr std::int16_t kReadCapacity = 10;

// While `open` is true, `pixels` points to the caller's image and `models` is set; OcrThreadOpen
// sets the flag last, after both. The session owns the models but never the pixels.
struct PageSession {
  const std::uint8_t* pixels = nullptr;
  std::int16_t width = 0, height = 0;
  bool open = false;
  std::unique_ptr<CorrectorModels> models;
  std::string message;
};

// Built on first use and then shared by every export. Nothing here locks it.
PageSession& session() {
  static PageSession s;
  return s;
}

// Reads a box of the page's layout image with the recogniser.
void readBox(const PageSession& s, const CellRect& rect, std::vector<ReadCandidate>& out) {
  const std::int32_t box[4] = {rect.x1, rect.y1, rect.x2, rect.y2};
  std::uint16_t codes[kReadCapacity] = {}, distances[kReadCapacity] = {};
  // A zero or negative count adds no candidates, and the min keeps the loop inside the two arrays.
  const std::int16_t n = Rcg_Char_Dist(s.pixels, s.width, s.height, box, codes, distances, kReadCapacity);
  for (std::int16_t i = 0; i < std::min(n, kReadCapacity); ++i) out.push_back({codes[i], distances[i]});
}

// The box's distances to `codes` by the recogniser: the first `exact` in
// full, the rest within `reach` of the nearest of those.
bool readCodeDistances(const PageSession& s, const CellRect& rect, std::span<const std::uint16_t> codes,
                       std::size_t exact, std::uint16_t reach, std::vector<std::uint16_t>& out) {
  out.assign(codes.size(), 0);
  // The recogniser takes 16-bit counts, so longer lists are refused before the casts below;
  // `exact` fits as well because it is at most the list's size.
  if (codes.empty() || codes.size() > INT16_MAX || exact > codes.size()) return false;
  const std::int32_t box[4] = {rect.x1, rect.y1, rect.x2, rect.y2};
  const auto n = static_cast<std::int16_t>(codes.size());
  // Only a full count is a success. On false, `out` still has one entry per code, but its values
  // are not to be used.
  return Rcg_Code_Dist(s.pixels, s.width, s.height, box, codes.data(), out.data(), n,
                       static_cast<std::int16_t>(exact), reach) == n;
}

// Whether the box lies on the page and is a blob (blob_offers.h).
bool boxIsBlob(const quvel::langmodel::PageBits& page, const CellRect& rect) {
  // Corners are inclusive, so on a page 100 wide x2 may be 99 but not 100. The test must come
  // before inkShareOf, which is given the rectangle as it stands.
  if (rect.x1 < 0 || rect.y1 < 0 || rect.x1 > rect.x2 || rect.y1 > rect.y2 || rect.x2 >= page.width ||
      rect.y2 >= page.height)
    return false;
  return quvel::langmodel::inkShareOf(page, rect) >= quvel::langmodel::kBlobInkShare;
}

// Maps the data files at these paths unless they are mapped already; false
// with the reason in the session's message.
bool openModels(PageSession& s, const char* dictionaryPath, const char* ngramPath) {
  if (s.models && quvel::langmodel::sameCorrectorModels(*s.models, dictionaryPath, ngramPath)) return true;
  // The page's models go with the old mapping: a page open on them is no
  // longer open.
  s.open = false;
  // A failed mapping leaves `models` null, so the next call tries again instead of matching the
  // old paths.
  s.models = quvel::langmodel::openCorrectorModels(dictionaryPath, ngramPath, &s.message);
  return s.models != nullptr;
}

}  // namespace

int OcrThreadOpen(const std::uint8_t* pixels, int width, int height, const char* dictionaryPath,
                  const char* ngramPath, void* /*instance*/, int /*resolution*/, int /*reserved*/) {
  PageSession& s = session();
  // Closed first, so that any early return below leaves no page open, even if one was open before.
  s.open = false;
  s.message.clear();
  if (pixels == nullptr || dictionaryPath == nullptr || ngramPath == nullptr) {
    s.message = "no page image or no data file named";
    return -1;
  }
  // The session and the recogniser hold sizes as 16-bit signed numbers: 32767 passes, 32768 is
  // refused.
  if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX) {
    s.message = "the page image is larger than the recogniser reads";
    return -1;
  }
  if (!openModels(s, dictionaryPath, ngramPath)) return 0;
  s.pixels = pixels;
  s.width = static_cast<std::int16_t>(width);
  s.height = static_cast<std::int16_t>(height);
  s.open = true;
  return 1;
}

int OcrThreadCorrect(TextCell* cells, int /*reserved*/, int count, const CellRect* rects, int accuracyPriority) {
  PageSession& s = session();
  // Without an open page the cells stay untouched and the result is 0, the same as when nothing
  // needed changing.
  if (!s.open || !s.models || cells == nullptr || rects == nullptr || count <= 0) return 0;
  const quvel::langmodel::CandidateReader read = [&s](const CellRect& rect, std::vector<ReadCandidate>& out) {
    readBox(s, rect, out);
  };
  // Rows are padded to whole 32-bit words: a width of 32 gives 4 bytes a row, a width of 33 gives
  // 8.
  const quvel::langmodel::PageBits page{s.pixels, s.width, s.height,
                                        static_cast<std::size_t>((s.width + 31) / 32 * 4)};
  const quvel::langmodel::MarkReader marks = [&page](const CellRect& rect) {
    return quvel::langmodel::cornerMarkOf(page, rect);
  };
  // These callbacks hold references to the local `page` and to the session, so they must not be
  // kept beyond this call.
  quvel::langmodel::BlobReader blobs;
  blobs.isBlob = [&page](const CellRect& rect) { return boxIsBlob(page, rect); };
  blobs.distances = [&s](const CellRect& rect, std::span<const std::uint16_t> codes, std::size_t exact,
                         std::uint16_t reach, std::vector<std::uint16_t>& out) {
    return readCodeDistances(s, rect, codes, exact, reach, out);
  };
  const quvel::langmodel::DotsReader dots = [&page](const CellRect& rect) {
    return quvel::langmodel::boxHoldsTwoDotsSideBySide(page, rect);
  };
  // `count` limits the cells only. No rectangle count is passed, so the span takes the block's
  // full size and `rects` must point to a block that large.
  return quvel::langmodel::correctCells({cells, static_cast<std::size_t>(count)},
                                        {rects, static_cast<std::size_t>(kOcrThreadMaxRects)}, *s.models, read,
                                        accuracyPriority == 1, marks, blobs, dots,
                                        {getRecogDoubledRows() != 0, getRecogLightPrint() != 0})
      .cellsChanged;
}

// The models and the message are left alone, and closing twice does no harm.
int OcrThreadClose() {
  PageSession& s = session();
  s.open = false;
  s.pixels = nullptr;
  return 1;
}

int OcrThreadTextScore(const char* dictionaryPath, const char* ngramPath, const std::uint16_t* codes, int count,
                       double* meanLog) {
  PageSession& s = session();
  s.message.clear();
  // A null `codes` is accepted with a count of 0; that text has no characters and scores 0.
  if (dictionaryPath == nullptr || ngramPath == nullptr || meanLog == nullptr || (codes == nullptr && count > 0) ||
      count < 0) {
    s.message = "no text or no data file named";
    return -1;
  }
  // Naming other files here closes an open page, and OcrThreadCorrect then returns 0 until the
  // page is opened again.
  if (!openModels(s, dictionaryPath, ngramPath)) return 0;
  *meanLog = quvel::langmodel::meanCharacterLog(s.models->ngram, {codes, static_cast<std::size_t>(count)});
  return 1;
}

// The pointer leads into the session's own string, so a caller must copy the text before the next
// open or score call, which clears it.
const char* OcrThreadMessage() { return session().message.c_str(); }
