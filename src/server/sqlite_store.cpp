// The table in an SQLite file: one connection, written in WAL mode with a
// full sync at every commit, so that a row answered as kept survives the
// server being killed.
#include <sqlite3.h>

#include <filesystem>

#include "server/store.h"

namespace server {

namespace {

// Runs each statement in one pass: prepare, bind the values in order, step until done, and gather
// each column as text or null. The constructor opens the file and then sends its settings through
// the same run(). A failing SQLite call there becomes a StoreError carrying SQLite's own message.
// Transactions span several run() calls, so callers must not interleave their statements on this
// one connection.
class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code ignored;
        // A failure here is not reported by itself; the open below then fails and gives the
        // reason.
        if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails. The message is copied before
            // the close frees it, and the close happens here because a constructor that throws
            // never reaches its destructor.
            const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
            throw StoreError("cannot open " + path + ": " + reason);
        }
        sqlite3_busy_timeout(db, 10000);
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = FULL");
    }
    ~SqliteConnection() override { sqlite3_close(db); }

    Rows run(const std::string& sql, const std::vector<Value>& values = {}) override {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db));
        // Releases the statement on every way out, the throws below included.
        struct Finalize {
            sqlite3_stmt* s;
            ~Finalize() { sqlite3_finalize(s); }
        } finalize{statement};
        for (size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1, so values[0] fills the first `?`.
            const int at = int(i) + 1;
            const Value& value = values[i];
            int bound = SQLITE_OK;
            if (value.kind == Value::Kind::Number)
                bound = sqlite3_bind_int64(statement, at, value.number);
            else if (value.kind == Value::Kind::Text)
                bound = sqlite3_bind_text(statement, at, value.text.data(), int(value.text.size()),
                                          SQLITE_TRANSIENT);
            else
                bound = sqlite3_bind_null(statement, at);
            if (bound != SQLITE_OK) throw StoreError(sqlite3_errmsg(db));
        }
        Rows rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) throw StoreError(sqlite3_errmsg(db));
            std::vector<std::optional<std::string>> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // SQLite turns numbers into text here, so 12 arrives as "12". The byte count is
                // asked for afterwards, so that it measures the converted text.
                const unsigned char* text = sqlite3_column_text(statement, c);
                if (text == nullptr)
                    row.emplace_back();
                else
                    row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                 size_t(sqlite3_column_bytes(statement, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // Takes the write lock at once, so that waiting happens at the start and not at the first
    // write inside the transaction.
    std::string beginWrite() const override { return "BEGIN IMMEDIATE"; }
    // AUTOINCREMENT never reuses a number, so a later row has a higher seq, which the tie-break
    // relies on.
    std::string serialColumn() const override { return "seq INTEGER PRIMARY KEY AUTOINCREMENT"; }

private:
    sqlite3* db = nullptr;
};

}  // namespace

std::unique_ptr<Connection> connectSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace server
