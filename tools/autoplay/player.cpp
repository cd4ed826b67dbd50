// The player's looks at the screen, what it does on each kind of screen,
// and its count of the levels and their points.
#include "player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/bios_keys.h"
#include "platform/input.h"

namespace autoplay {

namespace {

std::string timeText(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", t);
    return text;
}

// A script's key line.
std::string keyLine(platform::BiosKey key) {
    return "key " + std::to_string(key.ascii) + " " + std::to_string(key.scan);
}

platform::BiosKey letterKey(char letter) { return {uint8_t(letter), platform::usScanCode(letter)}; }

}  // namespace

void Player::at(double t, const std::string& what) {
    // The runner takes its lines in time order; many clicks in one
    // countdown can run past the next look.
    t = std::max(t, lastSent);
    lastSent = t;
    const std::string line = "at " + timeText(t) + " " + what;
    link.send(line);
    if (log) std::fprintf(log, "%s\n", line.c_str());
}

void Player::clickCell(double& t, int col, int row, int times) {
    for (int k = 0; k < times; ++k, t += ClickGap)
        at(t, "click " + std::to_string(cellX(col) + 20) + " " + std::to_string(cellY(row) + 15));
}

bool Player::look(double t, View& view) {
    const std::string file = "autoplay-screen.raw";
    at(t, "dump " + file);
    std::string line;
    while (link.readLine(line)) {
        if (line.rfind("at ", 0) == 0) {
            if (line.find(" dumped ") == std::string::npos || !readDump(file, page)) {
                std::fprintf(stderr, "autoplay: %s\n", line.c_str());
                return false;
            }
            view = readView(sheet, page);
            return true;
        }
        std::printf("runner: %s\n", line.c_str());   // "ended T" or "limit T"
        return false;
    }
    return false;
}

void Player::startLevel(bool bonus_) {
    bonusRound = bonus_;
    if (!bonusRound) ++level;
    endTimed = false;
    inLevel = true;
    steps = bonus = penalties = refills = meterSteps = 0;
    endRequired = false;
    levelOver = false;
    mayTurnBoat = true;
    wantedHeading = {};
    renewing = {};
    lastCol = lastRow = 0;
    expectCode = -1;
    lastMeterFull = false;
    planned = false;
    tracked = false;   // the new sea has used the generator
    dealLooked = false;
}

// The level counted should be the one the panel names.  A level start
// missed (its boat facts closed unseen) would put every line after it off
// by one: the level seen ends there, and the one the label names starts.
void Player::checkLevelLabel(double t) {
    const int shown = labels.read(page);
    if (shown < 0) {
        ++labelsUnread;
        return;
    }
    if (shown == (bonusRound ? 0 : level)) return;
    std::printf("the panel shows %s, counted %s %d\n",
                shown == 0 ? "a bonus round" : ("level " + std::to_string(shown)).c_str(),
                bonusRound ? "a bonus round after level" : "level", level);
    ++labelSlips;
    endLevel(t);
    if (shown == 0) bonusThreshold += 2500;
    else level = shown - 1;
    startLevel(shown == 0);
    levelStart = dealtBefore = factsClosed = t;
    noteShown = false;
}

void Player::endLevel(double now) {
    if (!inLevel) return;
    inLevel = false;
    gameScore += earned();
    // The line tells the game's own figures: the step onto the end square
    // counts there (8 points and 50 bonus points) also when the level ended
    // before a look saw the boat on it.  The planner keeps its own count,
    // which it has been tuned with.
    const bool unseenEnd = expectCode == EndSquare && !levelOver;
    if (unseenEnd) shownScoreLag += 8 + 50;
    std::printf("level %d%s: score %d bonus %d steps %d seconds %.2f%s\n", level,
                bonusRound ? " bonus round" : "", gameScore + shownScoreLag,
                bonus + (unseenEnd ? 50 : 0), steps + (unseenEnd ? 1 : 0), now - levelStart,
                endRequired ? " (end square)" : "");
    std::fflush(stdout);
}

int Player::run() {
    std::string error;
    if (!sheet.load("KELPAR.OV2", error) || !labels.load(error)) {
        std::fprintf(stderr, "autoplay: %s\n", error.c_str());
        return 2;
    }
    if (!options.log.empty()) log = std::fopen(options.log.c_str(), "w");
    std::ostringstream extra;
    extra << "--limit " << options.limit;
    if (!link.start(options.runner, extra.str(), error)) {
        std::fprintf(stderr, "autoplay: cannot start %s: %s\n", options.runner.c_str(),
                     error.c_str());
        return 2;
    }
    // Looks come after the boat's steps, which follow the changes of the
    // time of day's second (given to the nearest second, so it changes when
    // the hundredths pass 50), and after the tones of a step; a second look
    // checks the clicks made, before the next step.
    int hundredths = 0;
    if (!options.clock.empty()) {
        link.send("clock " + options.clock);
        const size_t dot = options.clock.find('.');
        if (dot != std::string::npos) hundredths = std::atoi(options.clock.c_str() + dot + 1);
        int h = 0, m = 0, sec = 0;
        if (std::sscanf(options.clock.c_str(), "%d:%d:%d", &h, &m, &sec) == 3)
            startHundredths = ((h * 60LL + m) * 60 + sec) * 100 + hundredths;
    }
    const double stepPhase = std::fmod(1.5 - hundredths / 100.0, 1.0);
    const double lookPhase = std::fmod(stepPhase + 0.38, 1.0);
    double t = lookPhase + (lookPhase < 0.5 ? 1 : 0);
    bool check = false;
    View view;
    while (look(t, view)) {
        const Screen screen = view.screen;
        bool clicked = false;
        if (options.trace)
            std::fprintf(stderr,
                         "%.2f screen %d boats %d at %d,%d heading %d sailing %d earned %d\n",
                         t, int(screen), view.boats, view.boatCol, view.boatRow, view.boatDir,
                         int(view.sailing), earned());
        const bool again = screen == lastScreen;
        switch (screen) {
        case Screen::Directions:
            at(t + 0.05, keyLine(platform::bios::Escape));
            break;
        case Screen::BoatFacts:
        case Screen::BonusFacts:
            if (!again) {
                endLevel(t);
                if (screen == Screen::BonusFacts) bonusThreshold += 2500;
                startLevel(screen == Screen::BonusFacts);
            }
            levelStart = t;
            if (!again) dealtBefore = t;
            factsClosed = t + 0.05;
            noteShown = false;
            at(factsClosed, "click 420 170");
            break;
        case Screen::Note:
            endRequired = true;
            noteShown = true;
            break;
        case Screen::Play:
            if (inLevel) checkLevelLabel(t);
            clicked = inLevel && play(t, view, check);
            if (inLevel && view.boats == 1) remember(t, view);
            break;
        case Screen::Completion:
            endLevel(t);
            if (!again) ++gamesCompleted;
            at(t + 0.05, "click 420 170");
            break;
        case Screen::TopTenWait:
            endLevel(t);
            at(t + 0.05, "click 420 170");
            break;
        case Screen::Initials:
            endLevel(t);
            // Typed again at the next look if the field did not take them.
            at(t + 0.05, "type " + options.initials);
            at(t + 0.1, keyLine(platform::bios::Enter));
            break;
        case Screen::PlayAgain:
            endLevel(t);
            if (!again) {
                ++gamesDone;
                std::printf("refills %d, read from the generator %d, timed by the table %d; "
                            "levels read %d\n",
                            refillsSeen, refillsKnown, tablesOpened, levelsKnown);
                if (labelSlips || labelsUnread)
                    std::printf("the panel's level label: other than counted at %d looks, "
                                "not read at %d\n", labelSlips, labelsUnread);
                std::printf("game %d: %s, score %d\n", gamesDone,
                            gamesCompleted >= gamesDone ? "completed" : "ended early",
                            gameScore + shownScoreLag);
                std::fflush(stdout);
                const bool more = gamesDone < options.games;
                at(t + 0.05, keyLine(letterKey(more ? 'y' : 'n')));
                level = gameScore = shownScoreLag = 0;
                bonusThreshold = 2500;
            }
            break;
        case Screen::Other:
            break;
        }
        lastScreen = screen;
        const double nextStepLook = std::floor(t - lookPhase + 1e-6) + 1 + lookPhase;
        check = clicked && !check && screen == Screen::Play;
        t = check ? t + 0.42 : nextStepLook;
        if (resumeLook > t) {
            check = false;
            t = std::floor(resumeLook - lookPhase + 1e-6) + 1 + lookPhase;
            resumeLook = 0;
        }
    }
    const int status = link.finish();
    if (log) std::fclose(log);
    if (status != 0) std::fprintf(stderr, "autoplay: the runner ended with status %d\n", status);
    return status == 0 && gamesDone == options.games && gamesCompleted == options.games ? 0 : 1;
}


}  // namespace autoplay
