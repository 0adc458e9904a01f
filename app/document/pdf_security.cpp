// The PDF security step (pdf_security.h) on qpdf.

#include "app/document/pdf_security.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

constexpr const char* kSettings = "Settings";
// Permission bits (PDF standard security handler, P entry).
constexpr std::uint32_t kPermitPrint = 0x004;
constexpr std::uint32_t kPermitModify = 0x008;
constexpr std::uint32_t kPermitExtract = 0x010;
constexpr std::uint32_t kPermitAnnotate = 0x020;
constexpr std::uint32_t kPermitPrintHigh = 0x800;
constexpr std::uint32_t kPermitAll = 0xF3C;

// Passwords of revision 6 are UTF-8.
std::string passwordUtf8(const std::string& cp932) {
  return cp932ToUtf8(cp932, Unconvertible::Replace).value_or(std::string());
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

PdfSecurityRecord pdfSecurityFromSettings(const Settings& settings) {
  PdfSecurityRecord record;
  record.restrictions = settings.intOf(kSettings, "PdfOwnePassword");
  record.permissionPassword = settings.textOf(kSettings, "data1");
  record.openPasswordOn = settings.intOf(kSettings, "PdfUserPassword");
  record.openPassword = settings.textOf(kSettings, "data2");
  record.allowPrinting = settings.intOf(kSettings, "PdfPermPrintr");
  record.allowChanging = settings.intOf(kSettings, "PdfPermModify");
  record.allowCopying = settings.intOf(kSettings, "PdfPermCopy");
  return record;
}

bool pdfSecurityWanted(const PdfSecurityRecord& record) {
  return record.restrictions != 0 || record.openPasswordOn != 0;
}

std::uint32_t pdfPermissionBits(const PdfSecurityRecord& record) {
  if (record.restrictions == 0) return kPermitAll;
  std::uint32_t bits = 0;
  if (record.allowPrinting != 0) bits |= kPermitPrint | kPermitPrintHigh;
  if (record.allowChanging != 0) bits |= kPermitModify | kPermitAnnotate;
  if (record.allowCopying != 0) bits |= kPermitExtract;
  return bits;
}

bool encryptPdfFile(const std::string& path, const PdfSecurityRecord& record) {
  const std::uint32_t bits = pdfPermissionBits(record);
  const std::string user = record.openPasswordOn != 0 ? passwordUtf8(record.openPassword) : std::string();
  const std::string owner = record.restrictions != 0 ? passwordUtf8(record.permissionPassword) : std::string();
  PendingFile out;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str(), "");
    if (!out.open(path)) return false;
    std::unique_ptr<std::FILE, FileCloser> file(fdopen(out.duplicateDescriptor(), "wb"));
    if (!file) return false;
    QPDFWriter writer(pdf);
    writer.setOutputFile(path.c_str(), file.get(), false);
    writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), (bits & kPermitExtract) != 0,
                                     (bits & kPermitExtract) != 0, record.restrictions == 0,
                                     (bits & kPermitAnnotate) != 0, record.restrictions == 0,
                                     (bits & kPermitModify) != 0,
                                     (bits & kPermitPrint) != 0 ? qpdf_r3p_full : qpdf_r3p_none, true);
    writer.write();
    if (std::fflush(file.get()) != 0) return false;
  } catch (const std::exception&) {
    return false;
  }
  return out.commit();
}

}  // namespace quvel::app
