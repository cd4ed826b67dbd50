#include "play/message_strip.h"

#include "platform/screen.h"
#include "shell/game_text.h"
#include "shell/run_state.h"
#include "shell/sprite_sheet.h"

namespace play {

void clearMessageStrip() { platform::putBlock(350, 2, shell::sprites.headerStrip); }

void showMessage(const std::string& text) {
    shell::drawGameText(text, 350, 2, shell::run.colourPair14);
}

}  // namespace play
