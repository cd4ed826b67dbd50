/*
 * Keeps games in one SQL table and works out their ranks on each request, so no stored rank can go
 * stale. The public methods of Store run under its mutex through locked(), which keeps one
 * caller's transaction apart from another's on the shared connection. Rows come back as text and
 * are converted here. A recording's hash is its row's id, so sending the same recording twice
 * finds the first row. connect() picks the database by the prefix of its URL.
 */
#include "server/store.h"

#include <openssl/evp.h>

#include <cstdio>

namespace server {

namespace {

// A null column reads as 0; text that does not start with a number makes stoll throw.
int64_t number(const std::optional<std::string>& text) {
    return text ? std::stoll(*text) : 0;
}

}  // namespace

// Only absolute paths count: a relative or empty XDG_DATA_HOME falls through to HOME. With
// HOME=/home/u alone the result is sqlite:/home/u/.local/share/kelpar/scores.db.
std::string defaultDatabaseUrl(const char* xdgDataHome, const char* home) {
    std::string folder;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        folder = std::string(xdgDataHome) + "/kelpar";
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.local/share/kelpar";
    else
        return {};
    return "sqlite:" + folder + "/scores.db";
}

// Creates the table and its indexes in one transaction, and leaves them alone when they exist, so
// it can run at every start. No lock is taken, since nobody else can hold the object yet.
Store::Store(std::unique_ptr<Connection> connection) : db(std::move(connection)) {
    const std::string serial = db->serialColumn();
    db->run(db->beginWrite());
    try {
        db->run("CREATE TABLE IF NOT EXISTS games (" + serial +
                ", id TEXT NOT NULL UNIQUE, initials TEXT NOT NULL, score BIGINT NOT NULL,"
                " level INTEGER NOT NULL, day TEXT, played TEXT NOT NULL,"
                " recording TEXT NOT NULL)");
        // Both indexes follow the sort order of table(), score downwards and then seq, so the best
        // rows can be read without sorting the whole table.
        db->run("CREATE INDEX IF NOT EXISTS games_by_score ON games (score DESC, seq)");
        db->run("CREATE INDEX IF NOT EXISTS games_by_day ON games (day, score DESC, seq)");
        db->run("COMMIT");
    } catch (...) {
        // A failing rollback is swallowed so that the `throw` below passes on the first error, the
        // one that tells what went wrong.
        try {
            db->run("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
    }
}

// The mutex is not recursive: work that calls another locked method would deadlock. That is why
// keep() uses rowOf() and not find().
template <class F> auto Store::locked(F&& work) {
    std::lock_guard<std::mutex> hold(mutex);
    return work();
}

StoredGame Store::keep(const NewGame& game, bool& fresh) {
    return locked([&] {
        db->run(db->beginWrite());
        try {
            // RETURNING yields a row only for a real insert. When the id is there already, the
            // result is empty, the old row stays as it was, and `fresh` becomes false.
            const Rows inserted = db->run(
                "INSERT INTO games (id, initials, score, level, day, played, recording)"
                " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING RETURNING seq",
                {Value::of(game.id), Value::of(game.initials), Value::of(game.score),
                 Value::of(int64_t(game.level)), Value::of(game.day), Value::of(game.played),
                 Value::of(game.recording)});
            fresh = !inserted.empty();
            // Read before the commit, in the same transaction, so the ranks already count the new
            // row.
            const std::optional<StoredGame> stored = rowOf(game.id);
            if (!stored) throw StoreError("the row just kept is not there");
            db->run("COMMIT");
            return *stored;
        } catch (...) {
            try {
                db->run("ROLLBACK");
            } catch (const StoreError&) {
            }
            throw;
        }
    });
}

// Expects the caller to hold the mutex; gives nullopt for an unknown id.
std::optional<StoredGame> Store::rowOf(const std::string& id) {
    const Rows rows =
        db->run("SELECT seq, initials, score, level, day, played FROM games WHERE id = ?",
                {Value::of(id)});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows[0];
    StoredGame stored;
    stored.id = id;
    const int64_t seq = number(row[0]);
    stored.initials = row[1].value_or("");
    stored.score = number(row[2]);
    stored.level = int(number(row[3]));
    stored.day = row[4];
    stored.played = row[5].value_or("");
    const Value score = Value::of(stored.score), order = Value::of(seq);
    // The rank is one more than the number of rows ahead: those with a higher score, or the same
    // score and a lower seq. With scores 500, 300, 300 kept in that order, the last has two rows
    // ahead and ranks 3.
    stored.rank = 1 + number(db->run("SELECT COUNT(*) FROM games WHERE score > ?"
                                     " OR (score = ? AND seq < ?)",
                                     {score, score, order})[0][0]);
    // A game without a day keeps dayRank empty instead of getting a rank of 0.
    if (stored.day)
        stored.dayRank = 1 + number(db->run("SELECT COUNT(*) FROM games WHERE day = ? AND"
                                            " (score > ? OR (score = ? AND seq < ?))",
                                            {Value::of(stored.day), score, score, order})[0][0]);
    return stored;
}

std::optional<StoredGame> Store::find(const std::string& id) {
    return locked([&] { return rowOf(id); });
}

std::vector<TableRow> Store::table(const std::optional<std::string>& day, int limit) {
    return locked([&] {
        const std::string columns = "SELECT initials, score, level, played, id FROM games";
        const std::string order = " ORDER BY score DESC, seq ASC LIMIT ?";
        const Rows rows =
            day ? db->run(columns + " WHERE day = ?" + order,
                          {Value::of(*day), Value::of(int64_t(limit))})
                : db->run(columns + order, {Value::of(int64_t(limit))});
        std::vector<TableRow> table;
        for (const auto& row : rows) {
            TableRow entry;
            // The position in the sorted result is the rank: the first row finds an empty table
            // and gets 1. It agrees with rowOf() because both order by score and then seq.
            entry.rank = int64_t(table.size()) + 1;
            entry.initials = row[0].value_or("");
            entry.score = number(row[1]);
            entry.level = int(number(row[2]));
            entry.played = row[3].value_or("");
            entry.id = row[4].value_or("");
            table.push_back(std::move(entry));
        }
        return table;
    });
}

std::optional<std::string> Store::recording(const std::string& id) {
    return locked([&]() -> std::optional<std::string> {
        const Rows rows =
            db->run("SELECT recording FROM games WHERE id = ?", {Value::of(id)});
        if (rows.empty()) return std::nullopt;
        return rows[0][0];
    });
}

std::string recordingId(const std::string& recording) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(recording.data(), recording.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and the terminator fill `pair`; the padding keeps a leading zero, so byte 10
        // gives "0a" and the 32 bytes always give 64 characters.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace server

namespace server {

std::unique_ptr<Connection> connectSqlite(const std::string& path);
std::unique_ptr<Connection> connectPostgres(const std::string& url);

std::unique_ptr<Connection> connect(const std::string& url) {
    // rfind from position 0 tests only the start of the string. The prefix is 7 characters long,
    // so sqlite:/tmp/a.db leaves /tmp/a.db.
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StoreError("sqlite: wants the path of the database file");
        return connectSqlite(path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return connectPostgres(url);
    throw StoreError("the database is sqlite:PATH or postgresql://...");
}

}  // namespace server
