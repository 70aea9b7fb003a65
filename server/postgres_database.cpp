// PostgreSQL through libpq: the engine for several servers sharing one
// database. Parameters go as text (bytes as binary), answers come back as text.
//
// Every wait is bounded: libpq's own calls block for as long as the server
// takes, and a frozen server (stopped, swapping, a network that drops packets
// silently) would hold each request for ever. So connecting and each
// statement run on the non-blocking API with our own deadline; past it the
// connection is dropped (never cancelled: a cancel request needs the frozen
// server too) and made again on next use.
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>

#include "server/database.h"
#include "server/submission.h"

namespace vorla::rank {

namespace {

using Clock = std::chrono::steady_clock;

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Shared by a pool's connections: once the database has let a statement run
// past its deadline, the others do not each wait the full deadline for it
// too. For a second every statement fails at once; then one caller tries
// (the others still fail at once) and its success or timeout decides.
struct Breaker {
    std::atomic<long long> openUntilMs{0};  // 0: closed, the database answers

    bool mayAsk(int timeoutMs) {
        long long until = openUntilMs.load();
        if (until == 0) return true;
        const long long now = nowMs();
        return now >= until && openUntilMs.compare_exchange_strong(until, now + timeoutMs + 1000);
    }
    void answered() {
        if (openUntilMs.load() != 0) openUntilMs.store(0);
    }
    void timedOut() { openUntilMs.store(nowMs() + 1000); }
};

class PostgresConnection : public Connection {
public:
    PostgresConnection(std::string url, int timeoutMs, std::shared_ptr<Breaker> breaker)
        : url_(std::move(url)), timeoutMs_(timeoutMs), breaker_(std::move(breaker)) {
        connect();
    }
    ~PostgresConnection() override { drop(); }

    Rows query(const std::string& sql, const std::vector<Param>& params) override {
        askable();
        ensureConnected();
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.null ? nullptr : p.data.data());
            lengths.push_back(int(p.data.size()));
            formats.push_back(p.blob ? 1 : 0);
        }
        const auto deadline = deadlineFromNow();
        // Each statement is parsed and planned once per connection, not on
        // every request: the server runs the same few again and again.
        const std::string* name = prepared(sql, int(params.size()), deadline);
        const int sent = name ? PQsendQueryPrepared(conn_, name->c_str(), int(params.size()), values.data(),
                                                    lengths.data(), formats.data(), 0)
                              : PQsendQueryParams(conn_, sql.c_str(), int(params.size()), nullptr, values.data(),
                                                  lengths.data(), formats.data(), 0);
        if (!sent) fail(PQerrorMessage(conn_));
        PGresult* r = collect(deadline);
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

    void script(const std::string& sql) override {
        askable();
        ensureConnected();
        run(sql);
    }
    void begin() override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override {
        // Nothing to undo on a connection that is gone: the server rolled it
        // back. Never held back by the breaker: a connection must not go
        // back to the pool inside a transaction that someone else would
        // then commit.
        if (conn_) run("ROLLBACK");
    }

private:
    Clock::time_point deadlineFromNow() const {
        return timeoutMs_ > 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs_) : Clock::time_point::max();
    }

    // Waits until the socket is ready for `events`; false once the deadline passed.
    bool waitFor(short events, Clock::time_point deadline) {
        for (;;) {
            int wait = -1;
            if (deadline != Clock::time_point::max()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                if (left <= 0) return false;
                wait = int(left);
            }
            pollfd p{PQsocket(conn_), events, 0};
            const int ready = poll(&p, 1, wait);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return true;  // let libpq report the socket's error
        }
    }

    void connect() {
        // Our defaults first, the URL last: what the URL says wins. Keepalives
        // notice a peer that vanished on TCP; the deadline covers the rest.
        const char* keys[] = {"keepalives", "keepalives_idle", "keepalives_interval", "keepalives_count",
                              "client_encoding", "dbname", nullptr};
        const char* values[] = {"1", "10", "3", "3", "UTF8", url_.c_str(), nullptr};
        conn_ = PQconnectStartParams(keys, values, 1);
        if (!conn_) throw DatabaseError("cannot connect to PostgreSQL: out of memory");
        const auto deadline = deadlineFromNow();
        for (PostgresPollingStatusType s = PGRES_POLLING_WRITING;;) {
            if (PQstatus(conn_) == CONNECTION_BAD) s = PGRES_POLLING_FAILED;
            if (s == PGRES_POLLING_OK) break;
            if (s == PGRES_POLLING_FAILED) {
                const std::string why = PQerrorMessage(conn_);
                drop();
                throw DatabaseError("cannot connect to PostgreSQL: " + why);
            }
            if (!waitFor(s == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
                drop();
                breaker_->timedOut();
                throw DatabaseError("PostgreSQL did not answer the connection within " + std::to_string(timeoutMs_) +
                                    " ms");
            }
            s = PQconnectPoll(conn_);
        }
        PQsetnonblocking(conn_, 1);
        std::string setup = "SET client_min_messages = warning";
        if (timeoutMs_ > 0) {
            // The server stops a statement that runs past our patience too,
            // so its locks go with our deadline; and a client that froze
            // inside a transaction does not hold its locks for ever.
            setup += "; SET statement_timeout = " + std::to_string(timeoutMs_ + 500) +
                     "; SET idle_in_transaction_session_timeout = 30000";
        }
        run(setup);
    }

    // The name `sql` is prepared under on this connection; null once the
    // cache is full (statements made up on the fly are not worth keeping).
    const std::string* prepared(const std::string& sql, int params, Clock::time_point deadline) {
        auto it = prepared_.find(sql);
        if (it != prepared_.end()) return &it->second;
        if (prepared_.size() >= kMaxPrepared) return nullptr;
        const std::string name = "v" + std::to_string(prepared_.size() + 1);
        if (!PQsendPrepare(conn_, name.c_str(), sql.c_str(), params, nullptr)) fail(PQerrorMessage(conn_));
        PQclear(collect(deadline));
        return &prepared_.emplace(sql, name).first->second;
    }

    void run(const std::string& sql) {
        const auto deadline = deadlineFromNow();
        if (!PQsendQuery(conn_, sql.c_str())) fail(PQerrorMessage(conn_));
        PQclear(collect(deadline));
    }

    void askable() {
        if (timeoutMs_ > 0 && !breaker_->mayAsk(timeoutMs_))
            throw DatabaseError("PostgreSQL did not answer a moment ago; not asking again yet");
    }

    void ensureConnected() {
        if (!conn_) connect();
    }

    void drop() {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        prepared_.clear();  // they lived on the server's session
    }

    // Sends what is buffered and reads every result of the statement; the
    // first error is thrown once the connection is ready for the next one.
    PGresult* collect(Clock::time_point deadline) {
        for (;;) {
            const int f = PQflush(conn_);
            if (f == 0) break;
            if (f < 0) fail(PQerrorMessage(conn_));
            if (!waitFor(POLLIN | POLLOUT, deadline)) timedOut();
            if (!PQconsumeInput(conn_)) fail(PQerrorMessage(conn_));
        }
        PGresult* last = nullptr;
        std::string error;
        for (;;) {
            while (PQisBusy(conn_)) {
                if (!waitFor(POLLIN, deadline)) {
                    PQclear(last);
                    timedOut();
                }
                if (!PQconsumeInput(conn_)) {
                    PQclear(last);
                    fail(PQerrorMessage(conn_));
                }
            }
            PGresult* r = PQgetResult(conn_);
            if (!r) break;
            const auto status = PQresultStatus(r);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.empty())
                error = PQresultErrorMessage(r);
            PQclear(last);
            last = r;
        }
        if (!error.empty() || !last) {
            PQclear(last);
            if (error.empty()) error = PQerrorMessage(conn_);
            // A broken connection (the server restarted) is made again for
            // the next statement.
            if (PQstatus(conn_) == CONNECTION_BAD) drop();
            throw DatabaseError("PostgreSQL: " + error);
        }
        breaker_->answered();
        return last;
    }

    [[noreturn]] void timedOut() {
        drop();
        breaker_->timedOut();
        throw DatabaseError("PostgreSQL did not answer within " + std::to_string(timeoutMs_) + " ms");
    }

    [[noreturn]] void fail(const std::string& why) {
        drop();
        throw DatabaseError("PostgreSQL: " + why);
    }

    static std::string unhex(const std::string& text) {
        if (text.rfind("\\x", 0) != 0) return text;
        std::string out;
        out.reserve((text.size() - 2) / 2);
        for (size_t i = 2; i + 1 < text.size(); i += 2) out += char(hexDigit(text[i]) * 16 + hexDigit(text[i + 1]));  // PostgreSQL writes only valid digits
        return out;
    }

    static constexpr size_t kMaxPrepared = 128;
    std::string url_;
    int timeoutMs_;
    std::shared_ptr<Breaker> breaker_;
    PGconn* conn_ = nullptr;
    std::map<std::string, std::string> prepared_;
};

}  // namespace

std::vector<std::unique_ptr<Connection>> openPostgres(const std::string& url, int connections, int timeoutMs) {
    std::vector<std::unique_ptr<Connection>> pool;
    auto breaker = std::make_shared<Breaker>();
    for (int i = 0; i < connections; ++i) pool.push_back(std::make_unique<PostgresConnection>(url, timeoutMs, breaker));
    return pool;
}

}  // namespace vorla::rank
