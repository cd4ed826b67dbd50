// The table in PostgreSQL through libpq, for a table that several servers
// behind one address share.  Every value is sent apart from the statement
// (PQexecParams); a connection that broke is made again for the next one.
#include <libpq-fe.h>

#include "server/store.h"

namespace server {

namespace {

// Owns one libpq connection from construction to destruction. A failed connect or statement leaves
// as StoreError. The connection is tested only before a statement, so one that breaks during a
// statement fails that statement, and the next run() tries to reconnect.
class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& url) : conn(PQconnectdb(url.c_str())) {
        if (PQstatus(conn) != CONNECTION_OK) {
            // The reason is copied before PQfinish, which frees the message with the connection.
            // The cleanup is done here because a constructor that throws gets no destructor call.
            const std::string reason = conn ? PQerrorMessage(conn) : "out of memory";
            PQfinish(conn);
            conn = nullptr;
            throw StoreError("cannot connect to PostgreSQL: " + reason);
        }
        // Without a processor of its own, libpq prints the server's notices on stderr.
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(conn); }

    Rows run(const std::string& sql, const std::vector<Value>& values = {}) override {
        // The outcome of the reset needs no test here: on a connection still broken the statement
        // fails below and throws.
        if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
        // Each `?` becomes $1, $2, ...: the statements hold no other question mark.
        std::string numbered;
        int count = 0;
        // For example "a = ? AND b = ?" becomes "a = $1 AND b = $2", so the order of the values is
        // the order of the marks.
        for (char c : sql) {
            if (c == '?')
                numbered += "$" + std::to_string(++count);
            else
                numbered += c;
        }
        // Sized once and not grown afterwards, so the c_str() pointers taken below stay valid
        // until the statement has run. A pointer left null is how libpq is told of an SQL NULL.
        std::vector<std::string> texts(values.size());
        std::vector<const char*> pointers(values.size(), nullptr);
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].kind == Value::Kind::Null) continue;
            texts[i] = values[i].kind == Value::Kind::Number ? std::to_string(values[i].number)
                                                             : values[i].text;
            pointers[i] = texts[i].c_str();
        }
        // No types are given, so the server infers them; the final 0 asks for results as text.
        PGresult* result = PQexecParams(conn, numbered.c_str(), int(values.size()), nullptr,
                                        pointers.data(), nullptr, nullptr, 0);
        struct Clear {
            PGresult* r;
            ~Clear() { PQclear(r); }
        } clear{result};
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw StoreError(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
        Rows rows;
        for (int r = 0; r < PQntuples(result); ++r) {
            std::vector<std::optional<std::string>> row;
            for (int c = 0; c < PQnfields(result); ++c) {
                // PQgetvalue gives an empty string for NULL too, so this test is what keeps the
                // two apart.
                if (PQgetisnull(result, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c),
                                                 size_t(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    std::string beginWrite() const override { return "BEGIN"; }
    std::string serialColumn() const override { return "seq BIGSERIAL PRIMARY KEY"; }

private:
    PGconn* conn;
};

}  // namespace

std::unique_ptr<Connection> connectPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}

}  // namespace server
