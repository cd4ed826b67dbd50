// The shared table's rows, in SQLite or PostgreSQL.  One row per recording,
// named by the recording's hash; every write is one transaction, so a server
// killed at any moment leaves a whole table, and SQL reaches the database
// only with bound parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The database failed (it is gone, full, or refused a statement).
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value bound to a statement's `?`: null, a whole number or text.
struct Value {
    enum class Kind { Null, Number, Text } kind = Kind::Null;
    int64_t number = 0;
    std::string text;
    static Value of(int64_t n) { return {Kind::Number, n, {}}; }
    static Value of(std::string s) { return {Kind::Text, 0, std::move(s)}; }
    static Value of(const std::optional<std::string>& s) { return s ? of(*s) : Value{}; }
};
// A result's rows, each column as text (nullopt for null).
using Rows = std::vector<std::vector<std::optional<std::string>>>;

// What one database speaks: statements with `?` for each bound value.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Rows run(const std::string& sql, const std::vector<Value>& values = {}) = 0;
    // The statement that starts a transaction that writes.
    virtual std::string beginWrite() const = 0;
    // The key column of the games table, as this database makes it.
    virtual std::string serialColumn() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); throws StoreError.
std::unique_ptr<Connection> connect(const std::string& url);

// The default database: sqlite:$XDG_DATA_HOME/kelpar/scores.db (else
// ~/.local/share/kelpar/scores.db); empty without either variable.
std::string defaultDatabaseUrl(const char* xdgDataHome, const char* home);

struct NewGame {
    std::string id;                  // the recording's hash
    std::string initials;
    int64_t score = 0;
    int level = 0;
    std::optional<std::string> day;  // YYYY-MM-DD of its daily sea
    std::string played;              // when it came, UTC, ISO 8601
    std::string recording;
};

struct StoredGame {
    std::string id, initials, played;
    int64_t score = 0;
    int level = 0;
    std::optional<std::string> day;
    int64_t rank = 0;                // in the table of all time
    std::optional<int64_t> dayRank;  // in its day's table
};

struct TableRow {
    int64_t rank = 0;
    std::string initials;
    int64_t score = 0;
    int level = 0;
    std::string played, id;
};

class Store {
public:
    explicit Store(std::unique_ptr<Connection> connection);
    // Keeps the game unless its recording is there already; `fresh` says
    // which.  Gives the row as it is then kept.
    StoredGame keep(const NewGame& game, bool& fresh);
    // The best `limit` rows, of all time or of one day, best first (a tie
    // goes to the row that came first).
    std::vector<TableRow> table(const std::optional<std::string>& day, int limit);
    std::optional<std::string> recording(const std::string& id);
    // The row of a recording kept already, with its ranks now.
    std::optional<StoredGame> find(const std::string& id);

private:
    std::optional<StoredGame> rowOf(const std::string& id);
    template <class F> auto locked(F&& work);
    std::mutex mutex;
    std::unique_ptr<Connection> db;
};

// The SHA-256 of a recording's bytes in lower-case hex: its row's id.
std::string recordingId(const std::string& recording);

}  // namespace server
