// autoplay [--runner PATH] [--games N] [--initials ABC] [--limit SECONDS]
//          [--clock HH:MM:SS.CC] [--log FILE] [--trace on]
//
// Plays whole games of KELPAR through the live headless runner, the way a
// person does: it looks at the screen (a dump of page 0 once a second, just
// after the boat's step), tells the tiles of the board apart by comparing
// them with the sprites of the game picture, plans the boat's path and
// clicks tiles ahead of it.  Before a sea refill or a sail into the
// whirlpool whose outcome it can tell from the game's generator, it may hold
// the boat back with the top-ten table (the scores button) so that the refill
// or the whirlpool's move comes at a moment that leaves the boat a good way
// on.  It runs in the current folder, which holds the
// data files.  It prints a line per level and exits 0 when every game
// reached the completion screen after level 30, 1 when one ended before.
#include "options.h"
#include "player.h"

int main(int argc, char** argv) {
    autoplay::Options options;
    if (!autoplay::parseOptions(argc, argv, options)) return 2;
    return autoplay::Player(options).run();
}
