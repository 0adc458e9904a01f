// The page terminator dialog's model (text_page_term_dialog.h).

#include "app/document/text_page_term_dialog.h"

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Moves the terminator switch and text between the settings, which hold CP932, and the dialog's
// members, which hold UTF-8, and limits edited text by characters, not bytes.
constexpr const char* kSettings = "Settings";

}  // namespace

// The cut never splits a character: "aあb" cut to 2 characters keeps 1 + 3 = 4 bytes.
std::string cutToChars(std::string_view text, std::size_t chars) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size() && n < chars; ++n) {
    // Step over one UTF-8 character: its lead byte and continuation bytes.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return std::string(text.substr(0, at));
}

void CTextPageTermDlg::load(const Settings& settings) {
  insertTerm = settings.intOf(kSettings, "InsertTextPageTerm") != 0 ? 1 : 0;
  term = cp932ToUtf8(settings.textOf(kSettings, "TextPageTerm"), Unconvertible::Replace).value_or(std::string());
}

void CTextPageTermDlg::store(Settings& settings) const {
  settings.intOf(kSettings, "InsertTextPageTerm") = insertTerm;
  // Characters without a CP932 form are replaced, so a later load can differ.
  settings.textOf(kSettings, "TextPageTerm") = utf8ToCp932(term, Unconvertible::Replace).value_or(std::string());
}

void CTextPageTermDlg::setTerm(std::string_view text) { term = cutToChars(text, kMaxTermChars); }

}  // namespace quvel::app
