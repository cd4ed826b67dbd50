// The shared table's server, run for real on 127.0.0.1 against a scratch
// SQLite file and against a PostgreSQL cluster of the test's own: every row
// the game's own, refusals with their codes, one row per recording, many
// clients at once, a kill in the middle, the daily sea.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <thread>

#include "server/daily.h"
#include "server/limits.h"
#include "server/server_fixture.h"
#include "server/store.h"
#include "support/run_headless.h"

namespace fs = std::filesystem;
using nlohmann::json;
using servertest::Answer;
using servertest::Backend;
using servertest::get;
using servertest::post;
using servertest::ServerProcess;

namespace {

// Each test below runs once for each backend listed at the foot of the file. SetUp makes the
// scratch folder and an empty database but no server: each test calls start() itself, since the
// options differ from test to test.
class ScoreServer : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        scratch = testsupport::makeTempDir("scores");
        // The same string is handed to every server this test starts, which is how a second
        // start() finds the rows of the first. When it comes back empty the fatal ASSERT keeps the
        // test's body from running; TearDown still runs.
        database = servertest::freshDatabase(GetParam(), scratch);
        ASSERT_FALSE(database.empty());
    }
    void TearDown() override {
        // The server object goes first, so that its log is read and its folder removed only after
        // the fixture has let go of it.
        server.reset();
        if (HasFailure())
            std::cerr << "the server's log:\n" << testsupport::readFile(scratch + "/server.log");
        fs::remove_all(scratch);
    }
    // A list given here replaces the default, it does not add to it. A test that sends many games
    // with options of its own must therefore repeat "--rate", "0", because all its clients come
    // from the one address 127.0.0.1.
    void start(std::vector<std::string> extra = {"--rate", "0"}) {
        // On a second start() the new process is made before the old object is released, so a test
        // that restarts ends the old server first, as the kill test does with killHard().
        server = std::make_unique<ServerProcess>(database, extra, scratch + "/server.log");
        ASSERT_GT(server->port(), 0);
        port = server->port();
    }
    // The query is passed with its question mark. Parsing with exceptions off turns a body that is
    // no JSON into a discarded value instead of throwing from parse.
    json table(const std::string& query = "?limit=100") {
        const Answer a = get(port, "/api/table" + query);
        EXPECT_EQ(a.status, 200) << a.body;
        return json::parse(a.body, nullptr, false);
    }
    std::string scratch, database;
    std::unique_ptr<ServerProcess> server;
    int port = 0;
};

// A variant of the same game: a comment makes it another recording.
std::string variant(const std::string& text, int n) {
    // The replay is unchanged, so every copy has the same score and initials, but the bytes differ
    // and with them the id. The same n gives the same recording again, so a test that expects 201
    // must not use a number twice. The text has to end in a newline, or the comment would join its
    // last line.
    return text + "# copy " + std::to_string(n) + "\n";
}

TEST_P(ScoreServer, AGameIsKeptWithTheRowTheRunnersReplayGivesAndNoClaimCounts) {
    start();
    const auto& game = servertest::sunkBoatGame();
    ASSERT_EQ(game.initials, "KJP");
    ASSERT_GT(game.score, 0);

    const Answer kept = post(port, "/api/games", game.text);
    ASSERT_EQ(kept.status, 201) << kept.body;
    const json row = json::parse(kept.body);
    EXPECT_EQ(row["initials"], game.initials);
    EXPECT_EQ(row["score"], game.score);
    EXPECT_EQ(row["level"], game.level);
    EXPECT_EQ(row["rank"], 1);
    EXPECT_TRUE(row["day"].is_null());
    // The id comes from the recording's text alone, so a test can work it out without asking the
    // server.
    EXPECT_EQ(row["id"], server::recordingId(game.text));

    // The same recording again is the same row, answered 200, whatever type
    // its body says it has.
    for (const char* type : {"text/plain", "application/x-www-form-urlencoded"}) {
        // The empty fourth argument is the page's origin; it is there only to reach the content
        // type after it.
        const Answer again = post(port, "/api/games", game.text, "", type);
        ASSERT_EQ(again.status, 200) << type << ": " << again.body;
        EXPECT_EQ(json::parse(again.body), row);
    }

    // A claim in the query, in a comment or in a line the game never reads
    // changes nothing the table says.
    const std::string claimed = "# score 999999 level 30 initials ZZZ\n" + game.text;
    // The added comment line makes other bytes, hence a new row and 201 rather than 200, while the
    // score and initials still come from the replay.
    const Answer forged = post(port, "/api/games?score=999999&level=30&initials=ZZZ", claimed);
    ASSERT_EQ(forged.status, 201) << forged.body;
    EXPECT_EQ(json::parse(forged.body)["score"], game.score);
    EXPECT_EQ(json::parse(forged.body)["initials"], game.initials);
    EXPECT_EQ(json::parse(forged.body)["rank"], 2);   // a tie goes to the row that came first

    const json rows = table()["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["id"], row["id"]);
    EXPECT_EQ(rows[0]["rank"], 1);
    EXPECT_EQ(rows[0]["score"], game.score);
    EXPECT_EQ(rows[0]["level"], game.level);
    EXPECT_EQ(rows[0]["initials"], "KJP");
    // Ten characters of date, the T, eight of time and the Z make 20.
    EXPECT_EQ(rows[0]["played"].get<std::string>().size(), 20u);   // 2027-01-03T15:04:05Z
    EXPECT_EQ(rows[1]["rank"], 2);

    // Every row can be watched: its recording comes back byte for byte.
    const Answer film = get(port, "/api/games/" + row["id"].get<std::string>());
    EXPECT_EQ(film.status, 200);
    EXPECT_EQ(film.body, game.text);
    // rfind with position 0 can match only at the very start, so this tests a prefix and lets a
    // charset follow the type.
    EXPECT_EQ(film.contentType.rfind("text/plain", 0), 0u) << film.contentType;
    EXPECT_EQ(get(port, "/api/games/" + std::string(64, 'a')).status, 404);
    EXPECT_EQ(get(port, "/api/games/../../etc/passwd").status, 404);
}

// The runner sends a recorded game and prints the row the server kept.
TEST_P(ScoreServer, TheRunnerSendsARecordingAndPrintsItsRow) {
    start();
    const auto& game = servertest::sunkBoatGame();
    {
        std::ofstream file(scratch + "/game.txt", std::ios::binary);
        file << game.text;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const std::string expected = "rank 1: KJP score " + std::to_string(game.score) +
                                 " level " + std::to_string(game.level);
    // The runner works in the scratch folder, so the file is named without its path.
    const auto sent = testsupport::runRunner(scratch, "--send game.txt " + url);
    EXPECT_EQ(sent.exitCode, 0);
    EXPECT_EQ(sent.output, expected + "\nid " + server::recordingId(game.text) + "\n");
    // A slash at the end of the address must make no difference. Only the start of the output is
    // compared here, up to the note that the row was there.
    const auto again = testsupport::runRunner(scratch, "--send game.txt " + url + "/");
    EXPECT_EQ(again.output.rfind(expected + " (there already)\n", 0), 0u) << again.output;

    {
        std::ofstream file(scratch + "/cut.txt", std::ios::binary);
        // The inner find gives the place of "type kjp", and rfind goes back from there to the "at
        // " that opens its line. In "at 9 key 1\nat 10.5 type kjp" these are 19 and 11, so the
        // first 11 characters stay: whole lines only, ending just before the initials.
        file << game.text.substr(0, game.text.rfind("at ", game.text.find("type kjp")));
    }
    const auto cut = testsupport::runRunner(scratch, "--send cut.txt " + url);
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_EQ(cut.output, "");
    EXPECT_NE(cut.errors.find("(422)"), std::string::npos) << cut.errors;
    EXPECT_EQ(testsupport::runRunner(scratch, "--send game.txt ftp://x/").exitCode, 1);
}

TEST_P(ScoreServer, WhatIsNoWholeGameOfThisVersionIsRefusedWithItsCode) {
    start();
    const std::string& text = servertest::sunkBoatGame().text;
    const std::string madeBy = "made-by kelpar " KELPAR_VERSION "\n";
    std::string otherVersion = text;
    // If the made-by line were not in the text, find would give npos and replace would throw, so a
    // changed header stops the test instead of sending the recording unaltered. The erase calls
    // below behave the same way.
    otherVersion.replace(otherVersion.find(madeBy), madeBy.size(), "made-by kelpar 0.9.0\n");
    const std::string cut = text.substr(0, text.rfind("at ", text.rfind("type kjp")));
    std::string noMadeBy = text;
    noMadeBy.erase(noMadeBy.find(madeBy), madeBy.size());
    std::string noTable = text;
    // 11 is the length of "table none" with its newline, so the whole line goes and no blank one
    // is left.
    noTable.erase(noTable.find("table none\n"), 11);
    // Each case pairs a body with its status and a word of its reason, so that a refusal with the
    // right code for the wrong cause still fails. The garbage is built with an explicit length
    // because it holds zero bytes, at which a plain literal would end.
    const struct {
        const char* what;
        std::string body;
        int status;
        const char* reason;   // a word the body's reason holds
    } cases[] = {
        {"cut before the initials", cut, 422, "ended"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 400, "ASCII"},
        {"words that are no script", "hello world\n", 400, "line 1"},
        {"a line cut in the middle", text + "at 99 cli", 400, "not a recording"},
        {"empty", "", 400, "empty"},
        {"another version", otherVersion, 422, "0.9.0"},
        {"no made-by line", noMadeBy, 400, "made-by"},
        {"no table line", noTable, 400, "table"},
        {"a file written", text + "at 99 shot /tmp/x.png\n", 400, "shot"},
        {"too many inputs",
         [&] {
             std::string many = text;
             // The <= gives one line more than the division, which always passes the limit: for a
             // limit of 1050 the division gives 10, the loop writes 11 lines, and they type 1100
             // letters.
             for (size_t i = 0; i <= server::MaxInputs / 100; ++i)
                 many += "at 99 type " + std::string(100, 'a') + "\n";
             return many;
         }(),
         422, "inputs"},
        {"oversized", text + std::string(server::MaxRecordingBytes, '#'), 413, "KiB"},
    };
    for (const auto& c : cases) {
        const Answer a = post(port, "/api/games", c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
        const json body = json::parse(a.body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << c.what << ": " << a.body;
        EXPECT_NE(body["error"].get<std::string>().find(c.reason), std::string::npos)
            << c.what << ": " << a.body;
    }
    // A refusal must leave no row behind, whichever case it was.
    EXPECT_TRUE(table()["rows"].empty());

    // The table's own questions.
    for (const char* query : {"?limit=0", "?limit=101", "?limit=ten", "?day=2027-02-30",
                              "?day=yesterday"})
        EXPECT_EQ(get(port, std::string("/api/table") + query).status, 400) << query;
    // 100 is the largest limit taken, as 101 was refused just above.
    EXPECT_EQ(get(port, "/api/table?limit=100").status, 200);
}

// 100 recordings from 20 clients at once: every one kept, the ranks one to
// a hundred, each row its recording's.
TEST_P(ScoreServer, AHundredGamesFromTwentyClientsAtOnceAreAllKept) {
    // Four replays and sixteen places in the queue make twenty, one for each client, as a client
    // has only one request out at a time.
    start({"--rate", "0", "--replays", "4", "--queue", "16"});
    const std::string& text = servertest::sunkBoatGame().text;
    std::vector<std::thread> clients;
    std::mutex mutex;
    std::map<std::string, int> answered;   // id -> the client's copy
    std::vector<std::string> failures;
    for (int c = 0; c < 20; ++c)
        clients.emplace_back([&, c] {
            for (int k = 0; k < 5; ++k) {
                // Client 3 on its third game (k = 2) sends copy 17. Together the clients cover 0
                // to 99 with no number twice.
                const int n = c * 5 + k;
                const std::string body = variant(text, n);
                Answer a = post(port, "/api/games", body);
                // Told to come back, or no answer at all (a connection the
                // loaded machine dropped), a client sends it again.
                for (int tries = 0; (a.status == 503 || a.status == 0) && tries < 100; ++tries) {
                    // With at most 100 tries this waits about 20 seconds for one game, besides the
                    // time of the requests.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    a = post(port, "/api/games", body);
                }
                // The lock is taken only after the exchange with the server, so the posts
                // themselves overlap; it guards both the map and the list of failures.
                std::lock_guard<std::mutex> hold(mutex);
                if (a.status != 201)
                    failures.push_back(std::to_string(a.status) + " " + a.body + a.error);
                else
                    answered[json::parse(a.body)["id"]] = n;
            }
        });
    for (auto& client : clients) client.join();
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed, first: " << failures[0];
    // The map is keyed by id, so 100 entries also mean 100 different ids.
    ASSERT_EQ(answered.size(), 100u);

    const json rows = table("?limit=100")["rows"];
    ASSERT_EQ(rows.size(), 100u);
    std::set<std::string> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        // All scores are equal here, yet the ranks must run on without a gap or a shared place.
        EXPECT_EQ(rows[i]["rank"], int(i) + 1);
        EXPECT_EQ(rows[i]["score"], servertest::sunkBoatGame().score);
        seen.insert(rows[i]["id"]);
    }
    EXPECT_EQ(seen.size(), 100u);
    for (const auto& [id, n] : answered) EXPECT_TRUE(seen.count(id)) << n;
}

// With one replay and one place in the queue, the rest are told to come back.
TEST_P(ScoreServer, ARecordingBeyondTheQueueIsToldToComeBack) {
    start({"--rate", "0", "--replays", "1", "--queue", "1"});
    const std::string& text = servertest::sunkBoatGame().text;
    std::vector<std::thread> clients;
    std::atomic<int> kept{0}, busy{0}, other{0};
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            const Answer a = post(port, "/api/games", variant(text, c));
            if (a.status == 201)
                ++kept;
            else if (a.status == 503 && !a.retryAfter.empty())
                ++busy;
            else
                ++other;
        });
    for (auto& client : clients) client.join();
    // How many get through depends on timing, since a replay may end before a later client
    // arrives. So only lower bounds are asked, and that no third kind of answer turns up.
    EXPECT_GE(kept, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(other, 0);
    // One row for each 201 and none for a 503.
    EXPECT_EQ(table()["rows"].size(), size_t(kept));
}

TEST_P(ScoreServer, OneAddressSendsNoMoreThanItsRateAndOnlyGivenPagesGetCors) {
    start({"--rate", "2", "--origin", "https://kelpar.example"});
    const std::string& text = servertest::sunkBoatGame().text;
    EXPECT_EQ(post(port, "/api/games", variant(text, 1)).status, 201);
    // A post from the allowed page uses up the same rate as one without an origin, so the next
    // post is the third.
    EXPECT_EQ(post(port, "/api/games", variant(text, 2), "https://kelpar.example").status, 201);
    const Answer third = post(port, "/api/games", variant(text, 3));
    EXPECT_EQ(third.status, 429) << third.body;
    EXPECT_FALSE(third.retryAfter.empty());

    EXPECT_EQ(get(port, "/api/table", "https://kelpar.example").allowOrigin,
              "https://kelpar.example");
    EXPECT_EQ(get(port, "/api/table", "https://elsewhere.example").allowOrigin, "");
    EXPECT_EQ(get(port, "/api/table").allowOrigin, "");
}

// The server killed at any moment while recordings come in, and started
// again on the same table: every row whole, none lost that was answered 201.
TEST_P(ScoreServer, AServerKilledDuringSubmissionsLeavesAWholeTable) {
    start({"--rate", "0", "--replays", "4", "--queue", "32"});
    const std::string& text = servertest::sunkBoatGame().text;
    std::mutex mutex;
    std::set<std::string> answered;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            for (int k = 0; !stop; ++k) {
                // Each client has a block of a thousand numbers: client 2 sends 2000, 2001 and so
                // on. The 99999 sent after the restart lies outside them all.
                const Answer a = post(port, "/api/games", variant(text, c * 1000 + k));
                // Only ids the server has confirmed are noted. A post cut off by the kill may or
                // may not have left a row, so the table may hold more ids than this set.
                if (a.status == 201) {
                    std::lock_guard<std::mutex> hold(mutex);
                    answered.insert(json::parse(a.body)["id"]);
                }
                if (a.status == 0) return;   // the server is gone
            }
        });
    // Kill it once some rows are in and more are on their way.
    for (int waited = 0; waited < 600; ++waited) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (answered.size() >= 12) break;
        }
        // 600 waits of 50 ms give the clients about 30 seconds. The lock is released before each
        // sleep, so they can go on adding ids.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The kill comes before stop is set, so that the clients are still sending when it strikes.
    server->killHard();
    stop = true;
    for (auto& client : clients) client.join();
    ASSERT_GE(answered.size(), 12u);

    // start() writes port, which the clients read, so it must come after they are joined.
    start();
    const json rows = table("?limit=100")["rows"];
    std::set<std::string> present;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["rank"], int(i) + 1);
        EXPECT_EQ(rows[i]["initials"], "KJP");
        EXPECT_EQ(rows[i]["score"], servertest::sunkBoatGame().score);
        const std::string id = rows[i]["id"];
        present.insert(id);
        const Answer film = get(port, "/api/games/" + id);
        EXPECT_EQ(server::recordingId(film.body), id);   // the whole recording
    }
    // Checked in this direction only: every confirmed id must be there, but a row without a
    // confirmation is no error.
    for (const std::string& id : answered) EXPECT_TRUE(present.count(id)) << id;
    // It goes on keeping games.
    EXPECT_EQ(post(port, "/api/games", variant(text, 99999)).status, 201);
}

// Today's sea: the same start for every request, made from the day alone; a
// game started on it counts for today's table too, another only for all time.
TEST_P(ScoreServer, TheDailySeaIsTheSameAllDayAndItsGamesMakeTheDaysTable) {
    start();
    const Answer first = get(port, "/api/daily");
    ASSERT_EQ(first.status, 200);
    const json daily = json::parse(first.body);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(json::parse(get(port, "/api/daily").body), daily);
    const int64_t today = server::todayUtc();
    EXPECT_EQ(daily["day"], server::dayText(today));
    EXPECT_EQ(daily["clock"], server::clockText(server::dailyStart(today)));
    EXPECT_EQ(daily["date"], server::dateText(server::dailyStart(today)));
    // Another day starts elsewhere.
    EXPECT_NE(server::clockText(server::dailyStart(today + 1)), daily["clock"]);

    // The game is sailed afresh from the day's clock and date, so the recording itself carries the
    // start that makes it count for today.
    const auto game = servertest::sunkBoatGameFrom("clock " + daily["clock"].get<std::string>(),
                                                   "date " + daily["date"].get<std::string>());
    const Answer kept = post(port, "/api/games", game.text);
    ASSERT_EQ(kept.status, 201) << kept.body;
    const json row = json::parse(kept.body);
    EXPECT_EQ(row["day"], daily["day"]);
    EXPECT_EQ(row["score"], game.score);
    EXPECT_EQ(row["initials"], game.initials);
    EXPECT_EQ(row["dayRank"], 1);
    // This one has the usual start, so it adds to the all-time table alone: one row for the day
    // below, two in all.
    ASSERT_EQ(post(port, "/api/games", servertest::sunkBoatGame().text).status, 201);

    const json days = table("?day=" + daily["day"].get<std::string>())["rows"];
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0]["id"], row["id"]);
    // A day without games is an empty table with status 200, which table() checks, and not an
    // error.
    EXPECT_EQ(table("?day=2001-01-01")["rows"].size(), 0u);
    EXPECT_EQ(table()["rows"].size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Databases, ScoreServer,
                         testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                             // The name ends each test's full name, so one database can be picked
                             // with a filter such as *Sqlite.
                             return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
