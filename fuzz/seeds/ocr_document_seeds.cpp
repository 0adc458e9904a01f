/*
 * Builds a small work folder of three pages, has COcrFile write documents from it and stores the
 * results as seeds. addPage fills the page list, the work files and the text pages of the host; a
 * selection block made from the list then tells the writer which pages to take. The first page is
 * also gathered by olderPage and written once in each of the versions 1 to 10. The folder slots
 * are shared state: they must point to the work folder before the host is used, and are freed only
 * after it is gone.
 */
#include "fuzz/seeds/ocr_document_seeds.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "app/document/page_layout_file.h"
#include "app/document/result_layout_file.h"
#include "app/document/fixtures/old_ocr_file_writer.h"
#include "fuzz/scratch_folder.h"
#include "platform/ui/headless_ui.h"

namespace quvel::fuzz {
namespace {

namespace fs = std::filesystem;
using namespace quvel::app;

void put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A page of the list with every work file; with text when `recognised`.
void addPage(HeadlessOcrFileHost& host, const fs::path& work, const std::string& title, bool image,
             bool recognised) {
  // A page without an image still gets an image path, but its dpi is 0 and neither the .tif nor
  // the .drw file is written.
  PageRecord record;
  record.dpi = image ? 300 : 0;
  record.imagePath = (work / (title + ".tif")).string();
  record.sourcePath = "/scans/" + title + ".png";
  const int id = host.pageList.AddPageCopy(record);
  if (image) {
    put(record.imagePath, "image " + title);
    // The length 2 is given because the second byte is zero and would otherwise end the string.
    // The file has 2 + 14 = 16 bytes.
    put(work / (title + ".drw"), std::string("\x01\x00", 2) + std::string(14, '\x05'));
  }
  put(work / "FLD" / (title + ".fld"), "fld " + title);
  put(work / "FLD" / (title + ".fld.rcg"), "rcg " + title);
  put(work / "FLD" / "Image" / (title + ".bpc"), "bpc " + title);
  if (!recognised) return;
  CTextPage& pages = host.TextPages();
  pages.AddPage(static_cast<std::uint16_t>(id));
  std::vector<TextCell> cells(2);
  writeCharacterCell(cells[0], CharacterCell{0x82A0, 1});
  writeControlCell(cells[1], 0);
  TextPageHeader header;
  // cellCount must match the cells vector, which the header only points to, so cells has to live
  // until WritePageText returns.
  header.cellCount = 2;
  header.cells = cells.data();
  header.pageId = static_cast<std::uint16_t>(id);
  const std::vector<Rect> rects{{0, 0, 0, 0}, {1, 1, 20, 20}};
  const std::vector<PictureAreaRecord> areas{{0, 1, 1, 9, 9}};
  if (pages.WritePageText({&header, 1, areas, rects, nullptr}) != 1) throw std::runtime_error("text page");
  std::string name;
  if (pages.GetFltFileName(name, 0) == 1) put(name, "flt " + title);
  if (pages.GetFlaFileName(name, 0) == 1) put(name, "fla " + title);
}

// A file that cannot be opened gives empty bytes, not an exception.
Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The work files of the recognised page `title` (made by addPage), with a
// page layout and a result layout file of their current forms, for the
// files of the older versions.
app::fixtures::OldOcrPageFiles olderPage(HeadlessOcrFileHost& host, const fs::path& work, const std::string& title) {
  PageLayout layout;
  TableCellRecord cell;
  cell.table = cell.row = cell.column = 1;
  // Width and height agree with tableRect below: 41 - 1 = 40 and 50 - 30 = 20. Change them
  // together.
  cell.width = 40;
  cell.height = 20;
  cell.borders = 0x01020101;
  cell.tableRect = {1, 30, 41, 50};
  layout.cells = {cell};
  layout.areas = {LayoutAreaRecord{1, kAreaText, 0, 20, {1, 1, 20, 20}, 0, 0}};
  layout.lines = {LayoutLineRecord{{0, 25, 60, 26}, 0, 1}};
  Fld field{};
  field.x2 = field.y2 = 20;
  field.attr.kind = kFldKindText;
  // The result layout is put together by hand here: two 16-bit ones, then a single field record.
  Bytes fla;
  ByteWriter w(fla);
  w.u16(1);
  w.u16(1);
  WriteFldRecord(w, field);

  app::fixtures::OldOcrPageFiles files;
  const PageRecord* record = nullptr;
  for (const PageRecord& r : host.pageList.records()) {
    // Matches the image path without folder and extension, so page1.tif is found by the title
    // page1.
    if (fs::path(r.imagePath).stem() == title) record = &r;
  }
  if (record == nullptr) throw std::runtime_error("no page " + title);
  files.pageRecord.resize(kPageRecordSize);
  writePageRecord(*record, PageRecordBytes(files.pageRecord.data(), kPageRecordSize));
  files.image = readAll(work / (title + ".tif"));
  files.ruledLines = readAll(work / (title + ".drw"));
  // This name is fixed, not made from title, so the function suits only the page whose text is
  // stored as TEXT.0001. The caller passes page1, the first page added.
  files.textPage = readAll(work / "TEXT" / "TEXT.0001");
  files.pageLayout = writePageLayout(layout);
  files.layoutFields = readAll(work / "FLD" / (title + ".fld"));
  files.resultLayout = fla;
  files.recognitionImage = readAll(work / "FLD" / (title + ".fld.rcg"));
  files.oneBitImage = readAll(work / "FLD" / "Image" / (title + ".bpc"));
  return files;
}

}  // namespace

void writeOcrDocumentSeeds(const SeedWriter& seeds) {
  const fs::path root = fs::path(scratchFolder().path()) / "ocr-seeds";
  const fs::path work = root / "work";
  for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work / sub);
  ui::HeadlessEngineUi ui;
  // Declared after ui, so it is destroyed first and never outlives the object it refers to.
  ui::ScopedEngineUi scope(ui);
  setMessagesEnabled(false);
  InitFolderSlots();
  SetFolderSlot(kSlotWorkFolder, work.string());
  {
    // The inner block destroys the host, the document and the selection handles before the slots
    // are freed and the folder is removed.
    HeadlessOcrFileHost host;
    addPage(host, work, "page1", true, true);
    addPage(host, work, "photo", true, false);
    addPage(host, work, "nolonger", false, true);
    std::vector<SelectedPageEntry> entries;
    for (const PageRecord& record : host.pageList.records()) {
      entries.push_back({1, static_cast<std::uint16_t>(record.id), "p"});
    }
    UniqueGHandle block(makePageSelectionBlock(entries));
    COcrFile file(host);
    const fs::path target = root / "three.quv";
    if (file.Write(target.string(), static_cast<std::int16_t>(entries.size()), block.get(), 0) != 1) {
      throw std::runtime_error("the OCR document writer failed");
    }
    seeds.writeWithDamage("ocr_document", "three_pages.quv", readAll(target));
    // One page only, and a file of no pages.
    entries.resize(1);
    // The first block was made from all three entries, so the shortened list, now only page1,
    // needs a block of its own.
    UniqueGHandle one(makePageSelectionBlock(entries));
    const fs::path single = root / "one.quv";
    if (file.Write(single.string(), 1, one.get(), 0) != 1) throw std::runtime_error("the OCR document writer failed");
    seeds.write("ocr_document", "one_page.quv", readAll(single));
    // Seven bytes in all: the letters QUV, the byte 11 and three zeros, with no page data after
    // them.
    seeds.write("ocr_document", "no_pages.quv", Bytes{'Q', 'U', 'V', 11, 0, 0, 0});
    // The same recognised page in the older versions' layouts.
    const auto older = olderPage(host, work, "page1");
    for (int version = 1; version <= 10; ++version) {
      seeds.writeWithDamage("ocr_document", "version_" + std::to_string(version) + ".quv",
                            app::fixtures::writeOldOcrFile(version, older));
    }
  }
  FreeFolderSlots();
  setMessagesEnabled(true);
  fs::remove_all(root);
}

}  // namespace quvel::fuzz
