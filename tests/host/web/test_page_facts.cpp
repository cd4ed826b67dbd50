// The facts the page takes from the machine's side: the time of day it
// starts at (one moment of the page's clock, or the address's by the
// runner's rule), the screen's pixel under a point of the canvas, and the
// script of the facts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/web/page_facts.h"

namespace {

using platform::WallClock;
using platform::web::startClockOf;

std::string text(const WallClock& c) {
    char out[40];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d.%02d %02d-%02d-%04d", c.hour, c.minute,
                  c.second, c.hundredth, c.month, c.day, c.year);
    return out;
}

TEST(PageFacts, StartClockIsTheLocalTimeOrTheAddresssByTheScriptsRule) {
    WallClock local;
    local.hour = 23, local.minute = 59, local.second = 59, local.hundredth = 99;
    local.month = 12, local.day = 31, local.year = 1999;
    struct Case {
        const char* what;
        const char* clock;
        const char* date;
        const char* start;
        const char* noted;   // a part of the note, or "" for none
    } cases[] = {
        {"no address values", nullptr, nullptr, "23:59:59.99 12-31-1999", ""},
        {"both", "10:00:00.00", "01-15-1991", "10:00:00.00 01-15-1991", ""},
        {"hundredths left out", "07:08:09", nullptr, "07:08:09.00 12-31-1999", ""},
        {"a leap day", nullptr, "02-29-2024", "23:59:59.99 02-29-2024", ""},
        {"an hour out of range", "25:00:00", nullptr, "23:59:59.99 12-31-1999",
         "clock time out of range: '25:00:00'"},
        {"a minute out of range, the date taken", "10:60:00.00", "01-15-1991",
         "23:59:59.99 01-15-1991", "out of range"},
        {"no such day", "10:00:00.00", "02-30-1991", "10:00:00.00 12-31-1999",
         "no such date: '02-30-1991'"},
        {"no leap day", nullptr, "02-29-1900", "23:59:59.99 12-31-1999", "no such date"},
        {"month 13", nullptr, "13-01-1991", "23:59:59.99 12-31-1999", "no such date"},
        {"digits short", "1:2:3", nullptr, "23:59:59.99 12-31-1999", "clock wants HH:MM:SS.CC"},
        {"given empty", "", "", "23:59:59.99 12-31-1999", "date wants MM-DD-YYYY"},
        {"hundredths of three digits", "10:00:00.000", nullptr, "23:59:59.99 12-31-1999",
         "clock wants"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string note = "left over";
        EXPECT_EQ(text(startClockOf(local, c.clock, c.date, note)), c.start);
        if (*c.noted == '\0') {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.noted), std::string::npos) << note;
            EXPECT_NE(note.find("this computer's time"), std::string::npos) << note;
        }
    }
    // A long value is shown cut short.
    std::string note;
    startClockOf(local, std::string(5000, '9').c_str(), nullptr, note);
    EXPECT_LT(note.size(), 300u);
}

TEST(PageFacts, APointOfTheCanvasIsTheScreensPixelUnderIt) {
    struct Case {
        double x, y, width, height;
        bool taken;
        int px, py;
    } cases[] = {
        {0, 0, 640, 350, true, 0, 0},
        {639.99, 349.99, 640, 350, true, 639, 349},
        {100.5, 20.25, 640, 350, true, 100, 20},
        // A canvas of 4:3 at another size: pixel (320, 175) is at its middle.
        {480, 360, 960, 720, true, 320, 175},
        {1.4, 2.04, 1.5, 2.1, true, 597, 340},
        // Outside the canvas (a finger that slid off it): its edge.
        {-3, 800, 960, 720, true, 0, 349},
        {5000, -0.5, 960, 720, true, 639, 0},
        {10, 10, 0, 720, false, -1, -1},
        {10, 10, 960, -1, false, -1, -1},
        {std::nan(""), 10, 960, 720, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " of " << c.width << "x" << c.height);
        int px = -1, py = -1;
        EXPECT_EQ(platform::web::screenPixelOf(c.x, c.y, c.width, c.height, px, py), c.taken);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

// The script states the facts as JavaScript values: numbers as such, the
// paths quoted.
TEST(PageFacts, TheScriptStatesTheFacts) {
    const std::string script = platform::web::factsScript();
    for (const char* line : {"var kelparFacts = Object.freeze({", "  screenWidth: 640,",
                             "  screenHeight: 350,", "  folder: \"/kelpar\",",
                             "  filmPath: \"/tmp/kelpar-film.txt\",", "  watchPrefix: \"#watch=\",",
                             "  fastestPace: 1000,", "  audioChunkSamples: 512,", "});"})
        EXPECT_NE(script.find(std::string(line) + "\n"), std::string::npos) << line;
}

}  // namespace
