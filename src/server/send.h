// kelpar-headless --send: a recording posted to a shared table's server.
#pragma once

#include <ostream>
#include <string>

namespace server {

// Posts the recording `text` to BASE_URL/api/games (http:// or https://) and
// writes the row the server kept on `out`, or the server's reason on `err`.
// Returns 0 when the game is in the table, 1 when the server refused it or
// could not be reached.
int sendRecording(const std::string& text, const std::string& baseUrl, std::ostream& out,
                  std::ostream& err);

}  // namespace server
