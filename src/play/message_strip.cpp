/*
 * Messages go straight onto the screen with nothing kept of them, so wiping one means redrawing
 * the strip's picture.
 */
#include "play/message_strip.h"

#include "platform/screen.h"
#include "state/game_text.h"
#include "state/state.h"
#include "resources/sprite_sheet.h"

namespace play {

void clearMessageStrip() { platform::putBlock(350, 2, state::sprites.headerStrip); }

void showMessage(const std::string& text) {
    state::drawGameText(text, 350, 2, state::run.colourPair14);
}

}  // namespace play
