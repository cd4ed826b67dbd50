/*
 * Posts one recording to a table's server and prints the row it was given, or the reason it was
 * not. The base address is split into the origin the HTTP client connects to and a path prefix put
 * before the route. Status 200 and 201 count as success; anything else, or a body that is no JSON
 * object, ends in a message and 1.
 */
#include "server/send.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace server {

int sendRecording(const std::string& text, const std::string& baseUrl, std::ostream& out,
                  std::ostream& err) {
    // scheme://host[:port] and the path under which the server answers.
    const size_t scheme = baseUrl.find("://");
    // The whole part before "://" is compared, in lower case only, so "ftp" and "HTTP" are both
    // refused.
    if (scheme == std::string::npos ||
        (baseUrl.compare(0, scheme, "http") != 0 && baseUrl.compare(0, scheme, "https") != 0)) {
        err << "kelpar-headless: the table's address is http://HOST[:PORT] or https://...\n";
        return 1;
    }
    // The search starts behind the "://" so that its slashes are not taken for the path. A prefix
    // "/t/" loses its last slash and the post goes to "/t/api/games".
    const size_t pathStart = baseUrl.find('/', scheme + 3);
    const std::string origin = baseUrl.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "" : baseUrl.substr(pathStart);
    while (!path.empty() && path.back() == '/') path.pop_back();

    httplib::Client client(origin);
    client.set_connection_timeout(10, 0);
    // Longer than the 20 seconds one replay may run, since the server answers after the replay.
    client.set_read_timeout(60, 0);
    const auto result = client.Post((path + "/api/games").c_str(), text, "text/plain");
    if (!result) {
        err << "kelpar-headless: cannot reach " << origin << ": "
            << httplib::to_string(result.error()) << "\n";
        return 1;
    }
    // With false as the last argument bad JSON gives a discarded value instead of an exception,
    // and is_object() is false for it.
    const nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
    if (result->status != 200 && result->status != 201) {
        err << "kelpar-headless: the table refused the game (" << result->status << "): "
            << (body.is_object() && body.contains("error") && body["error"].is_string()
                    ? body["error"].get<std::string>()
                    : result->body)
            << "\n";
        return 1;
    }
    if (!body.is_object()) {
        err << "kelpar-headless: the table's answer cannot be read\n";
        return 1;
    }
    // Fields the server left out print as 0 or empty text.
    out << "rank " << body.value("rank", 0) << ": " << body.value("initials", "")
        << " score " << body.value("score", 0LL) << " level " << body.value("level", 0);
    if (body.contains("day") && body["day"].is_string())
        out << ", today's sea " << body["day"].get<std::string>() << " rank "
            << body.value("dayRank", 0);
    out << (result->status == 200 ? " (there already)" : "") << "\nid "
        << body.value("id", "") << "\n";
    return 0;
}

}  // namespace server
