#include "play/level_start.h"

#include "board/level_gen.h"
#include "board/status_panel.h"
#include "info/boat_facts.h"
#include "info/text_viewer.h"
#include "platform/screen.h"
#include "play/whirlpool.h"
#include "shell/game_state.h"
#include "shell/run_state.h"
#include "shell/sprite_sheet.h"

namespace play {

using shell::play;
using shell::run;

void startLevel() {
    // The label's shadow attribute shows light cyan in play.
    platform::setPaletteEntry(9, 11);
    // Later levels keep the old screen on the monitor while the new board is
    // drawn; the first one keeps the title.
    if (run.freshStart != 1) {
        platform::copyPage(0, 1);
        platform::showPage(run.pageStart[1]);
    }
    board::generateLevel();
    play.meterCount = 0;
    platform::putBlock(227, 284, shell::sprites.meterEmptyBar);
    play.meterFull = 0;
    placeWhirlpool();
    board::showPointsNeeded();
    board::showLevelLabel();
    platform::showPage(run.pageStart[0]);

    // A player new to the game (no score file yet) reads the directions
    // first, once per run.
    if (run.firstRun == 1) {
        platform::copyPage(0, 1);
        int document = 1;
        info::viewTextFile(document);
        platform::copyPage(1, 0);
        run.firstRun = 0;
    }
    info::showBoatFacts();
}

}  // namespace play
