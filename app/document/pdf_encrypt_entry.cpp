// The entry point of libquvel_pdfencrypt.so (pdf_encrypt_entry.h) on qpdf.

#include "app/document/pdf_encrypt_entry.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/base/export.h"
#include "platform/base/pending_file.h"

namespace {

// Permission bits (PDF standard security handler, P entry).
constexpr std::uint32_t kPermitPrint = 0x004;
constexpr std::uint32_t kPermitModify = 0x008;
constexpr std::uint32_t kPermitExtract = 0x010;
constexpr std::uint32_t kPermitAnnotate = 0x020;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

QUVEL_C_EXPORT int quvelEncryptPdf(const char* path, const char* userPassword, const char* ownerPassword,
                                   std::uint32_t bits, int restrictions) {
  if (path == nullptr || userPassword == nullptr || ownerPassword == nullptr) return 0;
  quvel::PendingFile out;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // Opened with an empty password, so a PDF that needs one to open throws here and ends as 0.
    pdf.processFile(path, "");
    if (!out.open(path)) return 0;
    // The stream gets its own duplicate descriptor, so closing it doesn't close the one `out`
    // holds.
    std::unique_ptr<std::FILE, FileCloser> file(fdopen(out.duplicateDescriptor(), "wb"));
    if (!file) return 0;
    QPDFWriter writer(pdf);
    // The false leaves closing the stream to FileCloser rather than to qpdf.
    writer.setOutputFile(path, file.get(), false);
    // The extract bit governs both accessibility and copying. Assembling pages and filling in
    // forms have no bit here and are allowed only with the restrictions off. The last argument
    // encrypts the metadata too.
    writer.setR6EncryptionParameters(userPassword, ownerPassword, (bits & kPermitExtract) != 0,
                                     (bits & kPermitExtract) != 0, restrictions == 0, (bits & kPermitAnnotate) != 0,
                                     restrictions == 0, (bits & kPermitModify) != 0,
                                     (bits & kPermitPrint) != 0 ? qpdf_r3p_full : qpdf_r3p_none, true);
    writer.write();
    // FileCloser drops the result of fclose, so a failed write of buffered data has to be caught
    // here, before the commit.
    if (std::fflush(file.get()) != 0) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return out.commit() ? 1 : 0;
}
