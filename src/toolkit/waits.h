// The waits the game's screens share: input dropped, and input awaited.
#pragma once

namespace toolkit {

// Ten input polls whose results are dropped: keys still waiting (up to
// ten) and the mouse press counts are cleared.
void drainInput();

// Polls until a key (a character or a scan code alone) or a press of
// either mouse button comes.
void waitForKeyOrClick();

}  // namespace toolkit
