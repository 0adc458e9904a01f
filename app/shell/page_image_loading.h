#pragma once
// Image files registered as pages: every page of the file read through the
// image layer (PNG, TIFF with all its pages, JPEG, BMP), made a packed
// bitmap and handed to the page registration, which writes the page's work
// image and adds it to the page list.

#include <string>
#include <vector>

namespace quvel::app {
class PageRegistration;
}

namespace quvel::app::shell {

// The resolution given to a page whose file states none (dots per inch).
inline constexpr int kUnstatedPageDpi = 300;
// Said of a file that cannot be read, with its name (UTF-8 format).
inline constexpr const char* kUnreadableImageFormat = "%s は読めません。";

// The text said of the unreadable file `path` (UTF-8).
std::string unreadableImageMessage(const std::string& path);

// Results of registerImageFilePages.
inline constexpr int kPagesRegistered = 0;
inline constexpr int kPagesUnreadable = -1;  // after the message naming the file
inline constexpr int kPagesListFull = -2;

// Registers every page of the image file `path` (UTF-8); `ids` receives
// the new pages' ids in page order. kPagesRegistered when every page was;
// kPagesUnreadable when the file (or one of its pages) could not be read,
// after the message naming it; kPagesListFull when the page list took no
// more pages. Pages registered before a failure stay registered.
int registerImageFilePages(const std::string& path, PageRegistration& registration, std::vector<int>& ids);

}  // namespace quvel::app::shell
