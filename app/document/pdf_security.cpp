// The PDF security step (pdf_security.h); the encryption is qpdf's, in the
// module libquvel_pdfencrypt.so loaded by the first encryption.

#include "app/document/pdf_security.h"

#include "app/document/pdf_encrypt_entry.h"
#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"

namespace quvel::app {
namespace {

// Turns the settings into a security record, the record into permission bits, and passes both with
// the file's path to an encryption function looked up in a separate module. The passwords stay
// CP932 in the record and become UTF-8 just before the call. encryptPdfFile doesn't consult
// pdfSecurityWanted: with both switches off it would still encrypt, with two empty passwords and
// everything allowed.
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

PdfEncryptEntry loadEncryptEntry() {
  // The address of this function tells the lookup which loaded module's folder to search.
  return reinterpret_cast<PdfEncryptEntry>(libraryEntryBesideModule(reinterpret_cast<const void*>(&loadEncryptEntry),
                                                                    kPdfEncryptLibraryName, kPdfEncryptEntryName));
}

// Loaded once and kept until the process ends; null when the module is
// missing or lacks its entry.
PdfEncryptEntry encryptEntry() {
  // The static is initialised once, even with several threads, and a null is kept as well: after a
  // failed load later calls fail without trying again.
  static const PdfEncryptEntry entry = loadEncryptEntry();
  return entry;
}

}  // namespace

PdfSecurityRecord pdfSecurityFromSettings(const Settings& settings) {
  PdfSecurityRecord record;
  // The key strings are what the stored settings are found by, so they must stay spelled exactly
  // like this. "data1" holds the permission password and "data2" the open password.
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
  // With the restrictions off the three switches are ignored. With them on, printing and copying
  // give 0x804 | 0x10 = 0x814.
  if (record.restrictions == 0) return kPermitAll;
  std::uint32_t bits = 0;
  if (record.allowPrinting != 0) bits |= kPermitPrint | kPermitPrintHigh;
  if (record.allowChanging != 0) bits |= kPermitModify | kPermitAnnotate;
  if (record.allowCopying != 0) bits |= kPermitExtract;
  return bits;
}

bool encryptPdfFile(const std::string& path, const PdfSecurityRecord& record) {
  const std::uint32_t bits = pdfPermissionBits(record);
  // A password whose switch is off is passed as empty, even if the record still holds one.
  const std::string user = record.openPasswordOn != 0 ? passwordUtf8(record.openPassword) : std::string();
  const std::string owner = record.restrictions != 0 ? passwordUtf8(record.permissionPassword) : std::string();
  const PdfEncryptEntry encrypt = encryptEntry();
  return encrypt != nullptr && encrypt(path.c_str(), user.c_str(), owner.c_str(), bits, record.restrictions) == 1;
}

}  // namespace quvel::app
