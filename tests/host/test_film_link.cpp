// Packed links: a recording packed, deflated and put after a version byte
// unpacks to a script that replays as the recording does, a whole game
// travels in a link a chat app keeps, and damaged or unknown links are
// refused without reading past their end.
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/base64.h"
#include "host/film_link.h"
#include "host/script.h"
#include "play/play_loop.h"
#include "support/run_headless.h"

namespace {

using platform::EventKind;

platform::Script parsed(const std::string& text) {
    platform::Script script;
    std::string error;
    EXPECT_TRUE(platform::parseScript(text, script, error)) << error << "\n" << text;
    return script;
}

// The script a packed recording gives back.
std::string roundTrip(const std::string& text) {
    std::string back, error;
    EXPECT_TRUE(platform::unpackFilm(platform::FilmFormat, platform::packFilm(parsed(text)), back,
                                     error))
        << error;
    return back;
}

void expectSameScript(const platform::Script& a, const platform::Script& b) {
    EXPECT_EQ(a.madeBy.program, b.madeBy.program);
    EXPECT_EQ(a.madeBy.version, b.madeBy.version);
    EXPECT_EQ(a.clock.hour, b.clock.hour);
    EXPECT_EQ(a.clock.minute, b.clock.minute);
    EXPECT_EQ(a.clock.second, b.clock.second);
    EXPECT_EQ(a.clock.hundredth, b.clock.hundredth);
    EXPECT_EQ(a.clock.month, b.clock.month);
    EXPECT_EQ(a.clock.day, b.clock.day);
    EXPECT_EQ(a.clock.year, b.clock.year);
    EXPECT_EQ(a.mouse, b.mouse);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.tableBytes, b.tableBytes);
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        const platform::ScriptEvent &x = a.events[i], &y = b.events[i];
        EXPECT_EQ(x.atMicros, y.atMicros) << "event " << i;
        EXPECT_EQ(x.kind, y.kind) << "event " << i;
        EXPECT_EQ(x.ascii, y.ascii) << "event " << i;
        EXPECT_EQ(x.scan, y.scan) << "event " << i;
        if (x.kind == EventKind::Move || x.kind == EventKind::Click) {
            EXPECT_EQ(x.x, y.x) << "event " << i;
            EXPECT_EQ(x.y, y.y) << "event " << i;
        }
        EXPECT_EQ(x.button, y.button) << "event " << i;
        EXPECT_EQ(x.file, y.file) << "event " << i;
    }
}

// Every kind of line, times that need each unit (whole 10 ms, 4 ms, 1 ms and
// odd microseconds, and two events at one time), clicks at cell centres
// and beside them, right clicks, moves back and forth.
const char* const EveryLine =
    "made-by kelpar 1.0.0\n"
    "clock 23:59:58.75\n"
    "date 12-31-1999\n"
    "table empty\n"
    "at 0.5 key 27 1\n"
    "at 0.5 type Ab z\n"
    "at 1.004 move 639 349\n"
    "at 1.008 move 0 0\n"
    "at 1.009 click 255 40\n"
    "at 1.054945 click 583 257 right\n"
    "at 1.054946 click 584 257\n"
    "at 2.000001 click 420 170 right\n"
    "at 2.5 shot first.png\n"
    "at 2.5 dump first.dump\n"
    "at 3 close\n";

TEST(FilmLink, APackedRecordingUnpacksToTheSameScript) {
    for (const std::string& text :
         {std::string(EveryLine), std::string("nomouse\ntable none\nat 1 key 13 28\n"),
          "table " + platform::base64Encode(std::string("\x01\x02\r\n,,\xff", 7)) +
              "\nat 0 click 296 71\n",
          std::string("at 7200 close\n"), std::string("")}) {
        SCOPED_TRACE(text);
        const std::string back = roundTrip(text);
        expectSameScript(parsed(text), parsed(back));
    }
}

TEST(FilmLink, TheSeaCellsOfTheFormatAreTheGamesCellCentres) {
    // Format 1 names a click at a cell's centre by the cell: its centres
    // must be where the game has them.
    const std::vector<platform::PointerStop> stops = play::keyboardPointerStops();
    ASSERT_GE(stops.size(), 72u);
    std::string script;
    for (size_t i = 0; i < 72; ++i)
        script += "at " + std::to_string(i) + " click " + std::to_string(stops[i].x) + " " +
                  std::to_string(stops[i].y) + "\n";
    const std::string packed = platform::packFilm(parsed(script));
    // One byte a cell beside its kind and time: nothing of its pixels.
    EXPECT_LT(packed.size(), 40u + 3 * 72u);
    expectSameScript(parsed(script), parsed(roundTrip(script)));
}

TEST(FilmLink, DamagedOrUnknownLinksAreRefused) {
    const std::string packed = platform::packFilm(parsed(EveryLine));
    std::string text, error;
    // Cut anywhere, or with a byte too many: refused, never read past its end.
    for (size_t n = 0; n < packed.size(); ++n)
        EXPECT_FALSE(platform::unpackFilm(1, packed.substr(0, n), text, error)) << n;
    EXPECT_FALSE(platform::unpackFilm(1, packed + "x", text, error));
    // Every byte changed in turn: refused or still a script that reads.
    for (size_t i = 0; i < packed.size(); ++i)
        for (int flip : {0x01, 0x80, 0xff}) {
            std::string bad = packed;
            bad[i] = char(bad[i] ^ flip);
            if (platform::unpackFilm(1, bad, text, error)) {
                platform::Script script;
                EXPECT_TRUE(platform::parseScript(text, script, error)) << i;
            }
        }
    // A link of a later format says so.
    EXPECT_FALSE(platform::unpackFilm(platform::FilmFormat + 1, packed, text, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_FALSE(platform::unpackFilm(0, packed, text, error));
}

TEST(FilmLink, NoTextLinkIsTakenForAPackedOne) {
    // The first links hold raw deflate, whose first byte never has the
    // packed links' low bits, whatever the text and the compression.
    EXPECT_EQ(platform::filmFormatOf(platform::filmVersionByte(1)), 1);
    for (int level : {0, 1, 6, 9})
        for (const std::string& text : {std::string(""), std::string("at 1 close\n"),
                                        std::string(EveryLine), std::string(5000, 'a')}) {
            z_stream z{};
            ASSERT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
            std::string out(2 * text.size() + 64, '\0');
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
            z.avail_in = uInt(text.size());
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int result = deflate(&z, Z_FINISH);
            deflateEnd(&z);
            ASSERT_EQ(result, Z_STREAM_END);
            EXPECT_EQ(platform::filmFormatOf(uint8_t(out[0])), 0) << level << " " << text.size();
        }
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What a link holds: its version byte and the inflated rest.
bool openLink(const std::string& link, int& format, std::string& payload) {
    const size_t at = link.find("#watch=");
    std::string bytes;
    if (at == std::string::npos ||
        !platform::base64Decode(link.substr(at + 7), bytes, platform::Base64Alphabet::Url) ||
        bytes.empty())
        return false;
    format = platform::filmFormatOf(uint8_t(bytes[0]));
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(bytes.data() + (format > 0 ? 1 : 0));
    z.avail_in = uInt(bytes.size() - (format > 0 ? 1 : 0));
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        payload.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

TEST(FilmLink, AWholeGameTravelsInALinkAndReplaysToTheSameEnd) {
    // A whole game of the autoplayer: thirty levels, thousands of clicks.
    const std::string dir = testsupport::makeTempDir("film-link");
    testsupport::copyDataFiles(dir);
    const testsupport::RunResult played = testsupport::runShell(
        "cd '" + dir + "' && '" KELPAR_BUILD_DIR "/autoplay' --runner '" KELPAR_BUILD_DIR
        "/kelpar-headless' --initials FL --log game.txt >/dev/null 2>&1");
    ASSERT_EQ(played.exitCode, 0);
    std::istringstream lines(testsupport::readFile(dir + "/game.txt"));
    std::vector<std::string> kept;
    std::string line, game, firstLevel;
    int factClicks = 0;
    while (std::getline(lines, line)) {
        if (line.find(" dump ") != std::string::npos) continue;
        if (line.find(" click 420 170") != std::string::npos) ++factClicks;
        kept.push_back(line);
        if (factClicks < 2) firstLevel += line + "\n";
    }
    ASSERT_GT(kept.size(), 1000u);
    // A picture of the screen the moment before the last answer.
    const std::string before = kept[kept.size() - 2];
    kept.insert(kept.end() - 1, "at " + before.substr(3, before.find(' ', 3) - 3) + " shot end.png");
    for (const std::string& l : kept) game += l + "\n";
    write(dir + "/game.txt", game);
    write(dir + "/level.txt", firstLevel);

    const testsupport::RunResult shared =
        testsupport::runRunner(dir, "--share game.txt https://example.org/kelpar/");
    ASSERT_EQ(shared.exitCode, 0);
    const std::string link = shared.output.substr(0, shared.output.find('\n'));
    EXPECT_LE(link.size(), 4000u);
    const std::string levelLink =
        testsupport::runRunner(dir, "--share level.txt https://example.org/kelpar/").output;
    EXPECT_LE(levelLink.size(), 600u);

    int format = 0;
    std::string payload, film, error;
    ASSERT_TRUE(openLink(link, format, payload));
    EXPECT_EQ(format, platform::FilmFormat);
    ASSERT_TRUE(platform::unpackFilm(format, payload, film, error)) << error;

    // The recording and its film, each from a first run of its own.
    std::string ends[2], tables[2], shots[2];
    const std::string scripts[2] = {game, film};
    for (int i = 0; i < 2; ++i) {
        const std::string run = testsupport::makeTempDir("film-replay");
        testsupport::copyDataFiles(run);
        const testsupport::RunResult result =
            testsupport::runHeadless(run, scripts[i], "--limit 10000");
        ends[i] = result.output;
        tables[i] = testsupport::readFile(run + "/KELPAR.SCR");
        shots[i] = testsupport::readFile(run + "/end.png");
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_FALSE(tables[0].empty());
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

}  // namespace
