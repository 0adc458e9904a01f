#pragma once
// The entry point of libquvel_pdfencrypt.so, the PDF encryption on qpdf:
// a module loaded by the first encryption (pdf_security.cpp), so that the
// program maps qpdf and the TLS libraries it links only when a PDF is
// saved with security.

#include <cstdint>

namespace quvel::app {

inline constexpr char kPdfEncryptLibraryName[] = "libquvel_pdfencrypt.so";
inline constexpr char kPdfEncryptEntryName[] = "quvelEncryptPdf";

// quvelEncryptPdf(path, userPassword, ownerPassword, permissionBits,
// restrictions): rewrites the PDF at `path` encrypted with AES-256
// (revision 6), the passwords UTF-8 ("" for none), the permission bits
// those of the PDF standard security handler, `restrictions` nonzero when
// the permissions apply; the file is replaced only when the encrypted file
// is complete. 1 done; 0 not, the file as it was.
using PdfEncryptEntry = int (*)(const char* path, const char* userPassword, const char* ownerPassword,
                                std::uint32_t permissionBits, int restrictions);

}  // namespace quvel::app
