// The facts the page and the game's machine share, each written once, here:
// the screen's size, the folders and files of the page's file system, the
// link of a shared game, the film's fastest pace and the speaker's chunks.
// The machine's side reads them from this header; the page reads them from
// kelpar-facts.js, which the build writes from it (factsScript(), by
// tools/page_facts), so that a fact changed here changes on both sides.
//
// Beside them, the rules the page leaves to this side: the time of day the
// machine starts at (the page's local time at one moment, or the one its
// address asks for) and where a point of the canvas is on the screen.
// Plain C++, so that the host's tests check them in the desktop build too.
#pragma once

#include <cstddef>
#include <string>

#include "host/film_link.h"
#include "platform/backend.h"

namespace platform::web {

// The program's folder: the packed data files are unpacked there, and the
// page puts KELPAR.SCR back there from the browser's storage before the
// program starts.  (The build's preload of the data files says it too:
// src/host/web/CMakeLists.txt gives it to this header.)
constexpr const char* PageFolder = KELPAR_WEB_FOLDER;
// A page opened with a shared game puts its recording here; a page played
// records its session here, for sharing.
constexpr const char* FilmPath = "/tmp/kelpar-film.txt";
constexpr const char* RecordingPath = "/tmp/kelpar-recording.txt";
// The game in progress, as the page read it from the browser's storage at
// start (host/kept_game.h), for the machine to bring back.
constexpr const char* KeptGamePath = "/tmp/kelpar-kept.txt";
// A packed link's film: its version byte, then its packed inputs inflated
// by the page, for the machine to unpack (host/film_link.h).
constexpr const char* PackedFilmPath = "/tmp/kelpar-film.packed";
// What the page asks to share (a recording's text), and the packed inputs
// the machine makes of it, for the page to deflate after their version byte.
constexpr const char* ShareTextPath = "/tmp/kelpar-share.txt";
constexpr const char* SharePackedPath = "/tmp/kelpar-share.packed";
// A shared game's link: the page's address, this, and the recording
// compressed with raw deflate in base64url (kelpar-headless --share makes
// the same link).
constexpr const char* WatchPrefix = "#watch=";
// The longest film the page unpacks from a link or a file, and the machine
// reads: a recorded game is some hundred kB, and what packs into more than
// this is refused unread.
constexpr size_t LongestFilm = MaxFilmBytes;
// The film's fastest pace (machine time per page time): the machine runs as
// fast as the page lets it.
constexpr double FastestPace = 1000;
// The speaker: the page renders its samples this many at a time, and its
// audio worklet keeps this many in hand.
constexpr int AudioChunkSamples = 512;
constexpr int AudioBufferedSamples = 2048;

// kelpar-facts.js: a script that sets `kelparFacts` to the facts above
// and the screen's size (platform/screen.h).
std::string factsScript();

// The time of day the machine starts at: the page's local time (read at
// one moment), or what the address's ?clock=HH:MM:SS[.CC] and
// ?date=MM-DD-YYYY ask for, read as the runner's script reads its `clock`
// and `date` lines.  A value given (non-null) that the script's rule
// refuses leaves that part at the local time, and `note` says so for the
// line under the screen (empty when all was taken).
WallClock startClockOf(const WallClock& local, const char* clock, const char* date,
                       std::string& note);

// The screen's pixel under a point of the canvas: (x, y) in CSS pixels from
// its corner, the canvas `width` x `height` CSS pixels (the 4:3 picture
// itself, whatever size the page gives it).  False for a canvas of no size.
bool screenPixelOf(double x, double y, double width, double height, int& pixelX, int& pixelY);

}  // namespace platform::web
