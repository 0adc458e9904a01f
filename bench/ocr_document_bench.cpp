// The OCR document file on 100 A4 pages at 300 dpi, each with its work
// image, ruled lines, field files and a recognised text of 2,000
// characters: saving them (COcrFile::Write), opening the file into an empty
// work folder (COcrFile::Load), and, for comparison, a plain copy of the
// same work files. Target: save and open each at most 1.5 times the copy.
// No engine is started: the headless host stands for the windows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "bench/a4_page.h"
#include "bench/private_folder.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel;
using namespace quvel::app;

constexpr int kPages = 100;
constexpr int kCharacters = 2000;

// Fills the file with a repeatable pattern: each byte is its index times 131 plus the seed, cut to
// 8 bits, so seed 1 gives 1, 132, 7 and so on. The seed makes the kinds of file differ from one
// another.
void writeBytes(const fs::path& path, std::size_t size, std::uint8_t seed) {
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) & 0xFF);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A bilevel A4 page of text-like lines, saved as a PackBits TIFF.
bool writePageImage(const std::string& path) {
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  if (!benchpage::createA4Page(picture, 1)) return false;
  // Bands of 30 inked rows alternate with 30 blank ones, inside margins of 200 rows and 25 bytes
  // (200 pixels).
  for (int y = 200; y < benchpage::kA4Height300 - 200; y += 60) {
    for (int row = y; row < y + 30; ++row) {
      std::uint8_t* line = picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.bytesPerRow;
      for (int x = 25; x < picture.bytesPerRow - 25; ++x) {
        // Every fifth byte gets four black pixels in its middle. The marked byte shifts by two
        // from row to row: x = 25 in row 200, x = 27 in row 201.
        line[x] = static_cast<std::uint8_t>((x * 7 + row) % 5 == 0 ? 0x3C : 0);
      }
    }
  }
  picture.filePath = path.c_str();
  picture.saveFileType = kPictFileTiff;
  picture.tiffCompression = kTiffCompressionPackBits;
  const bool saved = SaveImageFileProc(&picture) == kImgOk;
  ClearCPictInfo(&picture);
  return saved;
}

// A work folder of kPages recognised pages, the headless host over it.
struct BenchPages {
  // The order of the members matters: root is initialised from folder, and folder is destroyed
  // last, after everything that works inside it.
  benchfolder::PrivateFolder folder{"ocr-document-bench"};
  fs::path root = folder.path();
  fs::path work;
  std::unique_ptr<HeadlessOcrFileHost> host;
  ui::HeadlessEngineUi ui;
  // Declared after ui, which it refers to, so that it is destroyed first.
  std::unique_ptr<ui::ScopedEngineUi> scope;

  // Folders and the work folder slot are set up before the host is created. If the first page
  // image cannot be written, the page list stays empty.
  BenchPages() {
    work = root / "work";
    makeWorkFolder();
    scope = std::make_unique<ui::ScopedEngineUi>(ui);
    setMessagesEnabled(false);
    InitFolderSlots();
    SetFolderSlot(kSlotWorkFolder, work.string());
    host = std::make_unique<HeadlessOcrFileHost>();
    const std::string first = (work / "page1.tif").string();
    if (!writePageImage(first)) return;
    std::vector<TextCell> cells(kCharacters + 1);
    for (int i = 0; i < kCharacters; ++i) {
      // The numbers run from 1 to 2000, within the 2001 entries of rects below; the extra cell at
      // the end takes the control code.
      writeCharacterCell(cells[i], CharacterCell{0x82A0, static_cast<std::int16_t>(i + 1)});
    }
    writeControlCell(cells[kCharacters], 0);
    std::vector<Rect> rects(kCharacters + 1, Rect{10, 10, 40, 40});
    for (int n = 1; n <= kPages; ++n) {
      const std::string title = "page" + std::to_string(n);
      PageRecord record;
      record.dpi = 300;
      record.width = benchpage::kA4Width300;
      record.height = benchpage::kA4Height300;
      record.imagePath = (work / (title + ".tif")).string();
      // The id the page list gives is used again for the text page and its header, so that both
      // lists speak of the same page.
      const int id = host->pageList.AddPageCopy(record);
      // Page 1 is the source itself; copy_file throws when the target exists.
      if (n > 1) fs::copy_file(first, record.imagePath);
      writeBytes(work / (title + ".drw"), 2 + 14 * 40, 1);
      writeBytes(work / "FLD" / (title + ".fld"), 40000, 2);
      writeBytes(work / "FLD" / (title + ".fld.rcg"), 200000, 3);
      writeBytes(work / "FLD" / "Image" / (title + ".bpc"), 300000, 4);
      host->TextPages().AddPage(static_cast<std::uint16_t>(id));
      TextPageHeader header;
      header.cellCount = kCharacters + 1;
      header.cells = cells.data();
      header.pageId = static_cast<std::uint16_t>(id);
      (void)host->TextPages().WritePageText({&header, 1, {}, rects, nullptr});
      std::string name;
      if (host->TextPages().GetFltFileName(name, 0) == 1) writeBytes(name, 8000, 5);
      if (host->TextPages().GetFlaFileName(name, 0) == 1) writeBytes(name, 2000, 6);
    }
  }
  // Members are destroyed only after this body, so the host is released by hand to go before the
  // folder slots it was created under.
  ~BenchPages() {
    host.reset();
    FreeFolderSlots();
  }
  // Creating FLD/Image also creates FLD, and the work folder itself where it is gone, as when the
  // open benchmark calls this again.
  void makeWorkFolder() const {
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work / sub);
  }
  UniqueGHandle allPages() const {
    std::vector<SelectedPageEntry> entries;
    for (const PageRecord& record : host->pageList.records()) {
      entries.push_back({1, static_cast<std::uint16_t>(record.id), "p"});
    }
    return UniqueGHandle(makePageSelectionBlock(entries));
  }
  std::uint64_t workBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
  }
};

// Built on the first call and shared by the benchmarks, which call it ahead of their loops, so the
// building is not timed. Each must leave the work folder as it found it.
BenchPages& pages() {
  static BenchPages bench;
  return bench;
}

void BM_PlainCopyOfTheWorkFiles(benchmark::State& state) {
  BenchPages& bench = pages();
  const fs::path copy = bench.root / "copy";
  for (auto _ : state) {
    // The previous copy has to go first, because fs::copy without an overwrite option fails on
    // existing files. This removal is timed too.
    fs::remove_all(copy);
    fs::copy(bench.work, copy, fs::copy_options::recursive);
  }
  fs::remove_all(copy);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.workBytes()));
}
BENCHMARK(BM_PlainCopyOfTheWorkFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveOcrDocument(benchmark::State& state) {
  BenchPages& bench = pages();
  const UniqueGHandle block = bench.allPages();
  const std::string target = (bench.root / "pages.quv").string();
  for (auto _ : state) {
    COcrFile file(*bench.host);
    if (file.Write(target, kPages, block.get(), 0) != 1) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(target)));
}
BENCHMARK(BM_SaveOcrDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenOcrDocument(benchmark::State& state) {
  BenchPages& bench = pages();
  const UniqueGHandle block = bench.allPages();
  const std::string target = (bench.root / "open.quv").string();
  if (COcrFile(*bench.host).Write(target, kPages, block.get(), 0) != 1) state.SkipWithError("the save failed");
  const fs::path kept = bench.root / "kept-work";
  // The slot still names bench.work, so the original files are moved aside and that path is free
  // for the loading. Both folders share one root, so this is a plain rename.
  fs::rename(bench.work, kept);
  for (auto _ : state) {
    // Emptying the folder and making a fresh host are not timed; each load starts without files or
    // pages from the one before.
    state.PauseTiming();
    fs::remove_all(bench.work);
    bench.makeWorkFolder();
    HeadlessOcrFileHost host;
    state.ResumeTiming();
    if (COcrFile(host).Load(target, 0) != kOcrLoadDone) state.SkipWithError("the open failed");
  }
  fs::remove_all(bench.work);
  // Puts the original pages back for later users of pages(). The loaded files must be removed
  // first, since a folder cannot be renamed onto one that is not empty.
  fs::rename(kept, bench.work);
  // Throughput counts the size of the document file, whereas the plain copy counts the work files.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(target)));
}
BENCHMARK(BM_OpenOcrDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
