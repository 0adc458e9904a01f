#pragma once
// The security step of a saved PDF file: the main window's PDF security
// record and the encryption of a written PDF in place with qpdf.
//
// The file is encrypted with AES-256 (PDF 2.0 security handler, revision
// 6). The open password (when its switch is on) is the user password; the
// permission password (when the restrictions switch is on) the owner
// password, with the allowed printing, changing and copying; with the
// restrictions off everything is allowed. Passwords are used for the
// encryption only, never written or logged anywhere.

#include <cstdint>
#include <string>

#include "app/settings/settings_values.h"

namespace quvel::app {

struct PdfSecurityRecord {
  int restrictions = 0;            // PdfOwnePassword: the permission password and permissions apply
  std::string permissionPassword;  // CP932, at most 32 bytes
  int openPasswordOn = 0;          // PdfUserPassword
  std::string openPassword;        // CP932, at most 32 bytes
  int allowPrinting = 0;
  int allowChanging = 0;
  int allowCopying = 0;            // copying of text and images, and accessibility
};

// The record as the main window's settings hold it.
PdfSecurityRecord pdfSecurityFromSettings(const Settings& settings);
// True when the step has work to do: restrictions or an open password.
bool pdfSecurityWanted(const PdfSecurityRecord& record);

// Permission bits of the PDF standard security handler that the record
// grants: with the restrictions on, 0x804 for printing, 0x28 for changing
// and 0x10 for copying; with them off 0xF3C (everything).
std::uint32_t pdfPermissionBits(const PdfSecurityRecord& record);

// Rewrites the PDF at `path` encrypted as the record says, replacing it
// only when the encrypted file is complete. False, the file as it was,
// when it cannot be read or the encrypted file cannot be written.
bool encryptPdfFile(const std::string& path, const PdfSecurityRecord& record);

}  // namespace quvel::app
