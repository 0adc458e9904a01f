#pragma once
// The engine's own message boxes and the progress dialog of its long calls,
// shown through the engine UI port (platform/ui). Boxes appear only while
// the message switch (ShowMessage) is on; they are owned by the caller's
// window, carry the caption "ﾚｲｱｳﾄ処理" and the warning icon, and return
// the button pressed (1 OK).

#include <string_view>

// Shows `text` (CP932) in a box owned by the running call's window and
// returns the box's result; 1 without a box while messages are off.
int showMessageText(std::string_view text);

// Shows the string `id` of the engine's string table in a box owned by
// `window`; an id without text shows "処理中にエラーが発生しました".
// Returns the box's result; 1 without a box while messages are off.
int showMessageId(void* window, int id);

// The progress dialog of a timed call ("レイアウト処理中"): from 3 s after
// the start it shows the elapsed seconds, renewed every 2 s, with four
// cycling pictures. Start marks the progress as running (progressOn = 1) and
// hands the schedule to the UI port with the caller's window as owner;
// end stops it when it runs.
void startLayoutProgress();
void endLayoutProgress();

// While the progress runs, handles every pending event of the caller's
// thread, so that the dialog and the program stay live during long work.
void pumpEngineMessages();
