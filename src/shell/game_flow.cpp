#include "shell/game_flow.h"

#include "board/status_panel.h"
#include "play/level_results.h"
#include "play/level_start.h"
#include "play/play_loop.h"
#include "scores/top_ten.h"
#include "state/state.h"
#include "shell/startup.h"

namespace shell {

using state::game;

namespace {

void (*momentHook)(GameMoment) = nullptr;

void tell(GameMoment moment) {
    if (momentHook != nullptr) momentHook(moment);
}

}  // namespace

void setGameMomentHook(void (*hook)(GameMoment)) { momentHook = hook; }

FlowState newGame() {
    tell(GameMoment::Begins);
    game.levelOver = 0;
    game.gameCompleted = 0;
    game.bonusThreshold = 2500;
    game.renewState = state::RenewState::None;
    game.otherBoats = 0;
    game.score = -8;
    game.bonusRound = 0;
    game.penaltyAnimating = 0;
    game.penaltyFrame = 0;
    game.endSquareState = state::EndSquareState::None;
    board::scoreStep();   // the score becomes 0 and is shown
    game.level = 1;
    return FlowState::LevelStart;
}

namespace {

FlowState levelStart() {
    play::startLevel();
    return FlowState::Play;
}

// The level is played until it is over; a confirmed quit ends the game and
// the program.
FlowState playLevel() {
    if (play::playLoop() == play::PlayOutcome::LevelOver) return FlowState::Results;
    tell(GameMoment::Over);
    return FlowState::Exit;
}

// Qualified: the next level or the bonus round; otherwise the game is over.
FlowState levelResults() {
    return play::showLevelResults() ? FlowState::LevelStart : FlowState::EndOfGame;
}

// The game is over: the top ten and the play-again question.
FlowState endOfGame() {
    tell(GameMoment::Over);
    return scores::finishGame() ? FlowState::NewGame : FlowState::Exit;
}

}  // namespace

int runGameFlow() {
    FlowState state = FlowState::StartUp;
    for (;;) {
        switch (state) {
            case FlowState::StartUp: state = startUp(); break;
            case FlowState::NewGame: state = newGame(); break;
            case FlowState::LevelStart: state = levelStart(); break;
            case FlowState::Play: state = playLevel(); break;
            case FlowState::Results: state = levelResults(); break;
            case FlowState::EndOfGame: state = endOfGame(); break;
            case FlowState::Exit: exitProgram(); return 0;
            case FlowState::Failed: return 1;
        }
    }
}

}  // namespace shell
