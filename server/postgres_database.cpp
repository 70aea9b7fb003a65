// PostgreSQL through libpq: the engine for several servers sharing one
// database. Parameters go as text (bytes as binary), answers come back as text.
#include <libpq-fe.h>

#include "server/database.h"
#include "server/submission.h"

namespace vorla::rank {

namespace {

class PostgresConnection : public Connection {
public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        PQsetClientEncoding(conn_, "UTF8");
        script("SET client_min_messages = warning");
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    Rows query(const std::string& sql, const std::vector<Param>& params) override {
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.null ? nullptr : p.data.data());
            lengths.push_back(int(p.data.size()));
            formats.push_back(p.blob ? 1 : 0);
        }
        PGresult* r = PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, values.data(),
                                   lengths.data(), formats.data(), 0);
        check(r);
        Rows rows;
        const int n = PQntuples(r), cols = PQnfields(r);
        for (int i = 0; i < n; ++i) {
            Row row;
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(r, i, c)) {
                    row.emplace_back();
                    continue;
                }
                std::string text(PQgetvalue(r, i, c), size_t(PQgetlength(r, i, c)));
                if (PQftype(r, c) == 17) text = unhex(text);  // bytea comes back as \x hex text
                row.emplace_back(std::move(text));
            }
            rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

    void script(const std::string& sql) override { check(PQexec(conn_, sql.c_str()), true); }
    void begin() override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override { script("ROLLBACK"); }

private:
    static std::string unhex(const std::string& text) {
        if (text.rfind("\\x", 0) != 0) return text;
        std::string out;
        out.reserve((text.size() - 2) / 2);
        for (size_t i = 2; i + 1 < text.size(); i += 2) out += char(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));  // PostgreSQL writes only valid digits
        return out;
    }

    void check(PGresult* r, bool clear = false) {
        const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
            PQclear(r);
            // A broken connection (the server restarted) is worth one fresh try
            // for the next statement.
            if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
            throw DatabaseError("PostgreSQL: " + why);
        }
        if (clear) PQclear(r);
    }

    PGconn* conn_;
};

}  // namespace

std::vector<std::unique_ptr<Connection>> openPostgres(const std::string& url, int connections) {
    std::vector<std::unique_ptr<Connection>> pool;
    for (int i = 0; i < connections; ++i) pool.push_back(std::make_unique<PostgresConnection>(url));
    return pool;
}

}  // namespace vorla::rank
