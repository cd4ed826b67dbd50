/*
 * Writes the shared constants out as a script that defines one frozen object, and works out the
 * machine's start time and the screen pixel under a canvas point. Each function depends only on
 * its arguments and the constants, and nothing is kept between calls. Refused input is reported to
 * the caller, through the note or a false result, instead of being thrown from here.
 */
#include "host/web/page_facts.h"

#include <algorithm>
#include <cmath>

#include "host/film_link.h"
#include "host/script.h"
#include "platform/screen.h"

namespace platform::web {

namespace {

// A JavaScript string of one of the facts (none holds more than ASCII).
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

// std::to_string gives six decimals, so 1000 comes as "1000.000000" and is cut to "1000." and then
// "1000". The point stops the erasing before it reaches the whole number's own zeros.
std::string number(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// What the note under the screen says of a refused value: not more than a
// line of it.
std::string shown(const std::string& text) {
    constexpr size_t Longest = 120;
    return text.size() <= Longest ? text : text.substr(0, Longest) + "...";
}

}  // namespace

std::string factsScript() {
    std::string js =
        "// The facts the page shares with the game's machine, written by the build\n"
        "// from src/host/web/page_facts.h.\n"
        "'use strict';\n"
        "var kelparFacts = Object.freeze({\n";
    const std::pair<const char*, std::string> facts[] = {
        {"screenWidth", std::to_string(ScreenWidth)},
        {"screenHeight", std::to_string(ScreenHeight)},
        {"folder", quoted(PageFolder)},
        {"filmPath", quoted(FilmPath)},
        {"recordingPath", quoted(RecordingPath)},
        {"packedFilmPath", quoted(PackedFilmPath)},
        {"shareTextPath", quoted(ShareTextPath)},
        {"sharePackedPath", quoted(SharePackedPath)},
        {"linkLengthChatAppsKeep", std::to_string(LinkLengthChatAppsKeep)},
        {"keptGamePath", quoted(KeptGamePath)},
        {"watchPrefix", quoted(WatchPrefix)},
        {"longestFilm", std::to_string(LongestFilm)},
        {"fastestPace", number(FastestPace)},
        {"audioChunkSamples", std::to_string(AudioChunkSamples)},
        {"audioBufferedSamples", std::to_string(AudioBufferedSamples)},
    };
    // The comma after the last entry is allowed in a JavaScript object literal.
    for (const auto& [name, value] : facts) js += "  " + std::string(name) + ": " + value + ",\n";
    return js + "});\n";
}

WallClock startClockOf(const WallClock& local, const char* clock, const char* date,
                       std::string& note) {
    // Clock and date are read into the same copy one after the other, so one can be taken while
    // the other is refused. A null pointer means the address gave no value, which is no error.
    WallClock start = local;
    note.clear();
    std::string problem;
    if (clock != nullptr && !parseClock(clock, start, problem))
        note = shown(problem);
    if (date != nullptr && !parseDate(date, start, problem))
        note += (note.empty() ? "" : "; ") + shown(problem);
    if (!note.empty()) note = "The address's " + note + ": the game runs on this computer's time.";
    return start;
}

bool screenPixelOf(double x, double y, double width, double height, int& pixelX, int& pixelY) {
    // Written as !(width > 0) so that NaN is refused along with zero and negative sizes; the pixel
    // is then left unset.
    if (!(width > 0) || !(height > 0) || !std::isfinite(x) || !std::isfinite(y)) return false;
    // On a canvas 960 wide and a screen of 640, x = 320 gives 213.3, so column 213.
    const double px = std::floor(x * ScreenWidth / width);
    const double py = std::floor(y * ScreenHeight / height);
    // A point on the far edge (x = width) would give 640 and is held at 639. Clamping comes before
    // the cast because a double outside int's range has no defined conversion.
    pixelX = static_cast<int>(std::clamp(px, 0.0, double(ScreenWidth - 1)));
    pixelY = static_cast<int>(std::clamp(py, 0.0, double(ScreenHeight - 1)));
    return true;
}

}  // namespace platform::web
