/*
 * Serves the shared table over HTTP: it takes recordings, has them replayed, stores what they
 * reached and hands out rows, recordings and the day's start. A submission passes the address's
 * rate limit, the size limit, the check and a lookup of games already kept before it may take a
 * replay slot. Handlers run on several threads and share one Parts object, in which the pool, the
 * rate limit and the log each have a mutex of their own. Database failures become 503 in one
 * wrapper around the routes that do work. run() blocks until stop() is called or listening fails.
 */
#include "server/service.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/daily.h"
#include "server/limits.h"
#include "server/replay.h"

namespace server {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// gmtime_r fills a local structure, as the static one of gmtime would be shared between the
// handler threads.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A bounded pool of replays: `slots` run at once, `queue` more wait; one
// beyond is turned away.
class ReplayPool {
public:
    ReplayPool(int slots, int queue) : slots(slots), queue(queue) {}
    // Waits for a slot and returns true, or returns false at once when slots and queue are both
    // full. With 2 slots and a queue of 8, the eleventh caller is turned away. Each true must be
    // answered by one leave(), or the slot is lost for good.
    bool enter() {
        std::unique_lock<std::mutex> hold(mutex);
        if (running >= slots && waiting >= queue) return false;
        ++waiting;
        // The condition is tested before sleeping, so a caller who finds a free slot goes straight
        // through, and it is tested again after each wake-up.
        free.wait(hold, [&] { return running < slots; });
        --waiting;
        ++running;
        return true;
    }
    void leave() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            --running;
        }
        // One slot came free, so waking one waiter is enough.
        free.notify_one();
    }

private:
    const int slots, queue;
    int running = 0, waiting = 0;
    std::mutex mutex;
    std::condition_variable free;
};

// So many recordings a minute from one address, as a bucket that fills
// again steadily.
class RateLimit {
public:
    explicit RateLimit(int perMinute) : perMinute(perMinute) {}
    // Takes one token per recording. At 6 a minute a new address may send 6 at once, then one more
    // every 10 seconds. A limit of 0 or less turns the check off.
    bool allow(const std::string& address) {
        if (perMinute <= 0) return true;
        std::lock_guard<std::mutex> hold(mutex);
        const auto now = Clock::now();
        // Keeps the map from growing with every address ever seen; the sweep is left until there
        // are many, as it walks them all.
        if (buckets.size() > 10000) forgetFull(now);
        // try_emplace leaves an existing bucket as it is, so only a new address starts full.
        Bucket& bucket = buckets.try_emplace(address, Bucket{double(perMinute), now}).first->second;
        refill(bucket, now);
        if (bucket.tokens < 1) return false;
        bucket.tokens -= 1;
        return true;
    }

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    void refill(Bucket& bucket, Clock::time_point now) {
        const double minutes = std::chrono::duration<double>(now - bucket.at).count() / 60;
        // Fractions of a token are kept, so frequent calls do not lose time; the cap stops a quiet
        // address from saving up more than a minute's worth.
        bucket.tokens = std::min(double(perMinute), bucket.tokens + minutes * perMinute);
        bucket.at = now;
    }
    // A full bucket is the same as the one a new address would get, so dropping it changes no
    // answer.
    void forgetFull(Clock::time_point now) {
        for (auto it = buckets.begin(); it != buckets.end();) {
            refill(it->second, now);
            it = it->second.tokens >= perMinute ? buckets.erase(it) : std::next(it);
        }
    }
    const int perMinute;
    std::mutex mutex;
    std::map<std::string, Bucket> buckets;
};

void answerJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump() + "\n", "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
    answerJson(res, status, json{{"error", reason}});
}

// A route's work; a database that fails is told as 503, to be tried again.
template <class Work> void guard(httplib::Response& res, Work&& work) {
    // Only StoreError is turned into an answer here; other exceptions pass on to the HTTP library.
    // The details go to the log and the client gets a general sentence.
    try {
        work();
    } catch (const StoreError& failed) {
        std::fprintf(stderr, "kelpar-scores: the database failed: %s\n", failed.what());
        res.set_header("Retry-After", std::to_string(RetryAfterSeconds));
        refuse(res, 503, "the table cannot be reached just now");
    }
}

}  // namespace

// "day" is present in each answer and null for a game off the daily sea, while "dayRank" appears
// only when the game has one.
std::string gameJson(const StoredGame& game) {
    json body{{"id", game.id},       {"initials", game.initials},
              {"score", game.score}, {"level", game.level},
              {"day", nullptr},      {"rank", game.rank}};
    if (game.day) body["day"] = *game.day;
    if (game.dayRank) body["dayRank"] = *game.dayRank;
    return body.dump();
}

struct Service::Parts {
    Parts(Settings s, Store& st, std::string sf)
        : settings(std::move(s)), store(st), self(std::move(sf)),
          pool(settings.replays, settings.queue), rate(settings.submissionsPerMinute) {}
    // Members are initialised in the order they are declared, and pool and rate read settings, so
    // settings must stay above them.
    Settings settings;
    // Held by reference: the store has to outlive the service.
    Store& store;
    std::string self;
    ReplayPool pool;
    RateLimit rate;
    httplib::Server http;
    std::mutex logMutex;

    void allowOrigin(const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        // Called from more than one handler for the same response, so a header already there is
        // left alone instead of being sent twice.
        if (origin.empty() || res.has_header("Access-Control-Allow-Origin")) return;
        if (std::find(settings.origins.begin(), settings.origins.end(), origin) ==
            settings.origins.end())
            return;
        res.set_header("Access-Control-Allow-Origin", origin);
        // The answer differs by origin, and a cache must not give one site's copy to another.
        res.set_header("Vary", "Origin");
    }

    // The body is read as it is, whatever type it says it has (a form's
    // body is not parsed), and no further than a recording may be.
    void submit(const httplib::Request& req, httplib::Response& res,
                const httplib::ContentReader& reader) {
        // Comes before the body is read, so a sender over the limit costs neither the transfer nor
        // a check.
        if (!rate.allow(req.remote_addr)) {
            res.set_header("Retry-After", std::to_string(RetryAfterSeconds));
            return refuse(res, 429, "too many recordings from this address: wait a little");
        }
        std::string body;
        const bool whole = reader([&](const char* data, size_t length) {
            // Keeps at most one byte more than allowed, 262145 in all. That byte is enough to tell
            // "too long" from "exactly full", and returning false stops the reading.
            body.append(data, std::min(length, MaxRecordingBytes + 1 - body.size()));
            return body.size() <= MaxRecordingBytes;
        });
        // (A body announced as longer than a recording is not read at all.)
        const bool announcedLonger =
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) >
            MaxRecordingBytes;
        // The reader also reports false when the size limit stopped it, so a broken transfer is
        // what remains once both signs of excess length are ruled out.
        if (!whole && body.size() <= MaxRecordingBytes && !announcedLonger)
            return refuse(res, 400, "the body could not be read whole");
        if (body.size() > MaxRecordingBytes || announcedLonger)
            return refuse(res, 413, "a recording is at most " +
                                        std::to_string(MaxRecordingBytes / 1024) + " KiB");
        const Checked checked = checkRecording(body);
        if (checked.status != 0) return refuse(res, checked.status, checked.reason);
        // A recording kept already is not played again.
        const std::string id = recordingId(body);
        // Looked up before a slot is asked for, so sending a kept game again gets its row even
        // when every replay is busy.
        if (const auto kept = store.find(id)) {
            res.status = 200;
            res.set_content(gameJson(*kept) + "\n", "application/json");
            return;
        }
        if (!pool.enter()) {
            res.set_header("Retry-After", std::to_string(RetryAfterSeconds));
            return refuse(res, 503, "every replay is busy: send it again in a moment");
        }
        Replayed replayed;
        // The slot is given back on both ways out; a missed leave() would shrink the pool until
        // the server restarts.
        try {
            replayed = replayInChild(self, body);
        } catch (...) {
            pool.leave();
            throw;
        }
        pool.leave();
        if (replayed.status != 0) return refuse(res, replayed.status, replayed.reason);

        // Score, level and initials come from the replay. The day is set only when the recording's
        // clock matches that day's start to the hundredth.
        NewGame game;
        game.id = id;
        game.initials = replayed.end.initials;
        game.score = replayed.end.score;
        game.level = replayed.end.level;
        if (const auto day = dailyDayOf(checked.start)) game.day = dayText(*day);
        game.played = utcNow();
        game.recording = body;
        bool fresh = false;
        // The same recording may have been sent twice and replayed side by side, as neither was
        // found above. The store's fresh flag then decides between 201 and 200.
        const StoredGame stored = store.keep(game, fresh);
        res.status = fresh ? 201 : 200;
        res.set_content(gameJson(stored) + "\n", "application/json");
    }

    void table(const httplib::Request& req, httplib::Response& res) {
        std::optional<std::string> day;
        if (req.has_param("day")) {
            const auto parsed = parseDay(req.get_param_value("day"));
            if (!parsed) return refuse(res, 400, "day is YYYY-MM-DD");
            day = dayText(*parsed);
        }
        int limit = DefaultTableRows;
        if (req.has_param("limit")) {
            const std::string text = req.get_param_value("limit");
            // At most three digits reach std::stoi, so it can neither throw nor overflow; "0" and
            // "101" pass the shape test and fail the range.
            if (text.empty() || text.size() > 3 ||
                text.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(text) < 1 || std::stoi(text) > MaxTableRows)
                return refuse(res, 400,
                              "limit is a number from 1 to " + std::to_string(MaxTableRows));
            limit = std::stoi(text);
        }
        json rows = json::array();
        for (const TableRow& row : store.table(day, limit))
            rows.push_back({{"rank", row.rank},
                            {"initials", row.initials},
                            {"score", row.score},
                            {"level", row.level},
                            {"played", row.played},
                            {"id", row.id}});
        answerJson(res, 200, json{{"rows", rows}});
    }

    void recording(const httplib::Request& req, httplib::Response& res) {
        // The route's pattern has already held the id to 64 lowercase hex digits.
        const auto text = store.recording(req.matches[1]);
        if (!text) return refuse(res, 404, "no such game");
        res.set_content(*text, "text/plain; charset=us-ascii");
    }

    void daily(const httplib::Request&, httplib::Response& res) {
        // The day is read once, so the three fields agree even when midnight passes during the
        // request.
        const int64_t day = todayUtc();
        const platform::WallClock start = dailyStart(day);
        res.set_header("Cache-Control", "no-cache");
        answerJson(res, 200,
                   json{{"day", dayText(day)}, {"clock", clockText(start)},
                        {"date", dateText(start)}});
    }

    void log(const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard<std::mutex> hold(logMutex);
        std::fprintf(stderr, "%s %s %s %s %d\n", utcNow().c_str(), req.remote_addr.c_str(),
                     req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stderr);
    }
};

// Fills in the settings left at 0 or below before Parts copies them. hardware_concurrency() may
// return 0, hence the floor of 1. The queue is worked out from the replays, so it comes second: 8
// cores give 8 replays and 32 waiting.
Service::Service(Settings settings, Store& store, std::string self) {
    if (settings.replays <= 0)
        settings.replays = int(std::max(1u, std::thread::hardware_concurrency()));
    if (settings.queue <= 0) settings.queue = 4 * settings.replays;
    parts = new Parts(std::move(settings), store, std::move(self));
}

Service::~Service() { delete parts; }

// run() holds its thread while it serves, so this has to be called from another one.
void Service::stop() { parts->http.stop(); }

bool Service::run(const std::function<void(int port)>& listening, std::string& error) {
    Parts& p = *parts;
    httplib::Server& http = p.http;
    // A submission keeps its thread while it waits and while it is replayed. With 8 replays and 32
    // waiting there are 56 threads, which leaves 16 for the table and the other routes.
    const size_t threads = size_t(p.settings.replays + p.settings.queue + 16);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The library itself answers 413 past this length, with no body; the error handler below
    // supplies the text.
    http.set_payload_max_length(MaxRecordingBytes);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.set_keep_alive_timeout(5);

    using Req = const httplib::Request&;
    using Res = httplib::Response&;
    http.Post("/api/games", [&p](Req req, Res res, const httplib::ContentReader& reader) {
        guard(res, [&] { p.submit(req, res, reader); });
    });
    http.Get("/api/table", [&p](Req req, Res res) { guard(res, [&] { p.table(req, res); }); });
    http.Get(R"(/api/games/([0-9a-f]{64}))",
             [&p](Req req, Res res) { guard(res, [&] { p.recording(req, res); }); });
    http.Get("/api/daily", [&p](Req req, Res res) { guard(res, [&] { p.daily(req, res); }); });
    // A browser's preflight request: the allowed methods and header, to be remembered for 86400
    // seconds, a day.
    http.Options(R"(/api/.*)", [&p](const httplib::Request& req, httplib::Response& res) {
        p.allowOrigin(req, res);
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "86400");
        res.status = 204;
    });
    http.set_post_routing_handler(
        [&p](const httplib::Request& req, httplib::Response& res) { p.allowOrigin(req, res); });
    http.set_error_handler([&p](const httplib::Request& req, httplib::Response& res) {
        // A body means that a route has already given its own reason, which must not be replaced
        // by the general one.
        if (!res.body.empty()) return;
        p.allowOrigin(req, res);
        if (res.status == 413)
            refuse(res, 413,
                   "a recording is at most " + std::to_string(MaxRecordingBytes / 1024) + " KiB");
        else if (res.status == 404)
            refuse(res, 404, "no such route");
        else
            refuse(res, res.status, "the request cannot be answered (HTTP " + std::to_string(res.status) + ")");
    });
    http.set_logger([&p](const httplib::Request& req, const httplib::Response& res) {
        p.log(req, res);
    });

    int port = p.settings.port;
    if (port == 0) {
        // Port 0 lets the system choose. The number it chose is passed to listening(), and a
        // failed bind is brought to 0 on both branches so that one test covers them.
        port = http.bind_to_any_port(p.settings.host);
        if (port < 0) port = 0;
    } else if (!http.bind_to_port(p.settings.host, port)) {
        port = 0;
    }
    if (port <= 0) {
        error = "cannot listen on " + p.settings.host + ":" + std::to_string(p.settings.port);
        return false;
    }
    // Called once the port is bound and before the blocking call, the last moment at which this
    // thread can announce it.
    listening(port);
    if (!http.listen_after_bind()) {
        error = "the server stopped listening";
        return false;
    }
    return true;
}

}  // namespace server
