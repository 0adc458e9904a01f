#pragma once
// The image window's save commands in the main window: "名前を付けて保存"
// (1299) and "画像－選択範囲の保存(&G)..." (32775) over the frame's image
// document, the page-image save dialog on Qt, the last image folder (slot
// 2) and the last image kind of the frame.

namespace quvel::app::shell {

class CMainFrame;
class CommandRouter;

// Registers both commands at the view's level.
void registerImageSaveCommands(CMainFrame& frame, CommandRouter& router);

}  // namespace quvel::app::shell
