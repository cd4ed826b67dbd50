// A recorded game packed small enough to travel as a link.
//
// A `#watch=` link holds a recording in base64url.  The first links held the
// script's text, raw-deflated; those still play.  A packed link holds, after
// one version byte, the recording's inputs packed and then raw-deflated:
//
//   version byte   FilmFormat << 3 | 7: the low three bits say "final block,
//                  reserved block type", which no raw deflate stream starts
//                  with, so a packed link is never taken for a text link
//   packed inputs  (deflated) the recording's settings (made-by, clock,
//                  date, mouse, table), then its events in three columns:
//                  each event's kind and the unit of its time step, each
//                  time step (since the event before, in that unit), and
//                  what each event carries (a key's codes; a move's step
//                  from where the pointer was; a click's cell of the sea
//                  when it is a cell's centre, else its pixel; a file name)
//
// Times keep every microsecond (a unit of 10 ms, 4 ms, 1 ms or 1 us, the
// coarsest that divides the step), so the film replays exactly as the
// recording does.  Deflating and inflating are the caller's (zlib on the
// desktop, the browser's own streams in the page): here is only the packing.
#pragma once

#include <cstdint>
#include <string>

#include "host/script.h"

namespace platform {

// The packed format this program writes; a link of a later one is refused.
constexpr int FilmFormat = 1;

// The byte a packed link starts with, and the format such a byte names
// (0 when the byte starts a text link).
constexpr uint8_t filmVersionByte(int format) { return uint8_t(format << 3 | 7); }
constexpr int filmFormatOf(uint8_t first) { return (first & 7) == 7 ? first >> 3 : 0; }

// The most a packed recording may unpack to, and the most a link's payload
// may inflate to (the page's longest film): a recording is a few hundred kB
// at most, and what packs into more than this is refused unread.
constexpr size_t MaxFilmBytes = 16u << 20;

// Chat apps cut or turn into attachments links longer than about this.
constexpr size_t LinkLengthChatAppsKeep = 2000;

// The packed inputs of `script` (to be deflated after the version byte).
std::string packFilm(const Script& script);

// The script text of packed inputs of format `format`, which replays as the
// recording did.  False with `error` said for a player when the bytes are
// not packed inputs of a format this program knows.
bool unpackFilm(int format, const std::string& packed, std::string& text, std::string& error);

// The script text of `script`, as a recording writes it.
std::string scriptText(const Script& script);

}  // namespace platform
