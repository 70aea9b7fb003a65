// The server's storage engines behind one small interface: statements with
// $1, $2, ... parameters and rows of text, on SQLite or PostgreSQL. Every
// query the server runs is written once and runs unchanged on both.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorla::rank {

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Dialect { Sqlite, Postgres };

// A parameter: text (numbers as their decimal text), bytes, or NULL.
struct Param {
    std::string data;
    bool blob = false;
    bool null = false;
    Param(std::string text) : data(std::move(text)) {}
    Param(const char* text) : data(text) {}
    Param(long long n) : data(std::to_string(n)) {}
    static Param bytes(std::string b) {
        Param p(std::move(b));
        p.blob = true;
        return p;
    }
    static Param nothing() {
        Param p("");
        p.null = true;
        return p;
    }
};

// One row: every column as text (blobs as their bytes), NULL as no value.
using Row = std::vector<std::optional<std::string>>;
using Rows = std::vector<Row>;

class Connection {
public:
    virtual ~Connection() = default;
    virtual Rows query(const std::string& sql, const std::vector<Param>& params = {}) = 0;
    // Several statements without parameters (schema changes).
    virtual void script(const std::string& sql) = 0;
    // Runs the statements between begin() and commit() as one transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
};

// One transaction on a connection: begun when made, rolled back when it goes
// out of scope uncommitted, so a throw or an early return undoes it.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction() {
        if (committed_) return;
        try {
            c_.rollback();
        } catch (...) {
            // The connection is already broken; whatever threw says why.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        c_.commit();
        committed_ = true;
    }

private:
    Connection& c_;
    bool committed_ = false;
};

class Database {
public:
    // `waitMs`: how long acquire() waits for a free connection before it
    // gives up (0: for ever), so a stuck database turns into an error the
    // request can answer instead of a queue that grows.
    Database(Dialect dialect, std::vector<std::unique_ptr<Connection>> connections, int waitMs = 0);
    Dialect dialect() const { return dialect_; }

    // A connection of the pool for as long as the lease lives.
    class Lease {
    public:
        Lease(Database& db, Connection* c) : db_(&db), c_(c) {}
        Lease(Lease&& o) noexcept : db_(o.db_), c_(o.c_) { o.c_ = nullptr; }
        ~Lease();
        Connection* operator->() { return c_; }
        Connection& operator*() { return *c_; }

    private:
        Database* db_;
        Connection* c_;
    };
    Lease acquire();

    Rows query(const std::string& sql, const std::vector<Param>& params = {}) {
        return acquire()->query(sql, params);
    }

private:
    friend class Lease;
    Dialect dialect_;
    std::vector<std::unique_ptr<Connection>> all_;
    std::vector<Connection*> free_;
    int waitMs_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); a pool of
// `connections` connections. Throws DatabaseError when it cannot connect.
// `timeoutMs` bounds every wait on the database: connecting, each statement
// and waiting for a free connection (0: no bound, for tools and migrations
// that may rightly take long). A statement past it fails with DatabaseError
// and its connection is dropped and made again on next use.
std::unique_ptr<Database> openDatabase(const std::string& url, int connections, int timeoutMs = 0);

std::vector<std::unique_ptr<Connection>> openSqlite(const std::string& path, int connections, int timeoutMs = 0);
std::vector<std::unique_ptr<Connection>> openPostgres(const std::string& url, int connections, int timeoutMs);

}  // namespace vorla::rank
