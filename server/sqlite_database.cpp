// SQLite: the embedded default. WAL lets the page be read while submissions
// are written; writers of this process take turns on one mutex instead of
// spinning on SQLite's busy lock, which is far slower under load.
#include <sqlite3.h>

#include <map>

#include "server/database.h"

namespace vorla::rank {

namespace {

// One pooled connection. Every connection of a pool shares `writeLock_`: a write outside a
// transaction holds it for its steps only, while `begin` keeps it in `transactionLock_` until
// `commit` or `rollback`.
class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writeLock, int timeoutMs)
        : writeLock_(std::move(writeLock)) {
        // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking on this handle, so each connection
        // may be used by only one thread at a time.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open may still leave a handle in `db_`, which carries the error text and
            // must be closed. A null handle means none could be allocated.
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open SQLite database " + path + ": " + why);
        }
        // Another process (a second server, a verifier) writing: wait for it,
        // but no longer than a request may wait for the database.
        sqlite3_busy_timeout(db_, timeoutMs > 0 ? timeoutMs : 5000);
        // foreign_keys is a per-connection setting, so every connection of the pool runs this
        // script.
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }
    ~SqliteConnection() override {
        // Cached statements are finalized before the close, since SQLite will not close a handle
        // that still has unfinalized statements.
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    Rows query(const std::string& sql, const std::vector<Param>& params) override {
        sqlite3_stmt* stmt = prepare(sql);
        // Runs on return and on a throw alike, so the cached statement leaves no pending step or
        // old bindings for its next use.
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
            }
        } reset{stmt};
        for (size_t i = 0; i < params.size(); ++i) {
            // Parameters are bound by name, "$1" for params[0] and so on. A parameter the SQL
            // never names gets index 0 and is skipped, so a list may hold more values than the
            // statement uses.
            const int index = sqlite3_bind_parameter_index(stmt, ("$" + std::to_string(i + 1)).c_str());
            if (index == 0) continue;
            const Param& p = params[i];
            int rc;
            if (p.null)
                rc = sqlite3_bind_null(stmt, index);
            else if (p.blob)
                rc = sqlite3_bind_blob(stmt, index, p.data.data(), int(p.data.size()), SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_text(stmt, index, p.data.data(), int(p.data.size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) fail("bind");
        }
        std::unique_lock<std::mutex> lock(*writeLock_, std::defer_lock);
        // Inside a transaction this thread already holds the mutex through `transactionLock_`, and
        // std::mutex is not recursive, so locking it again would deadlock. Read-only statements
        // never take it.
        if (!inTransaction_ && !sqlite3_stmt_readonly(stmt)) lock.lock();
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail("step");
            Row row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                if (type == SQLITE_NULL) {
                    row.emplace_back();
                } else if (type == SQLITE_BLOB) {
                    const void* b = sqlite3_column_blob(stmt, c);
                    row.emplace_back(std::string(static_cast<const char*>(b), size_t(sqlite3_column_bytes(stmt, c))));
                } else {
                    const auto* t = sqlite3_column_text(stmt, c);
                    row.emplace_back(std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void script(const std::string& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw DatabaseError("SQLite: " + why);
        }
    }

    void begin() override {
        // The mutex is taken before BEGIN IMMEDIATE, so writers of this process queue on it
        // instead of on SQLite's busy timeout.
        std::unique_lock<std::mutex> lock(*writeLock_);
        // Another process may hold the database past the busy timeout: then
        // BEGIN throws and the lock goes with `lock`, or every later write
        // of this server would wait for it forever.
        script("BEGIN IMMEDIATE");
        transactionLock_ = std::move(lock);
        inTransaction_ = true;
    }
    void commit() override { finish("COMMIT"); }
    void rollback() override { finish("ROLLBACK"); }

private:
    void finish(const char* sql) {
        // `inTransaction_` is cleared first and the mutex released by `Release` even when COMMIT
        // or ROLLBACK throws, so later writes still lock for themselves.
        inTransaction_ = false;
        struct Release {
            std::unique_lock<std::mutex>& l;
            ~Release() {
                if (l.owns_lock()) l.unlock();
            }
        } release{transactionLock_};
        script(sql);
    }

    // Statements are cached by their exact SQL text and kept until the connection is destroyed. A
    // failed prepare adds no entry.
    sqlite3_stmt* prepare(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) fail("prepare");
        cache_.emplace(sql, stmt);
        return stmt;
    }

    [[noreturn]] void fail(const char* what) {
        throw DatabaseError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::shared_ptr<std::mutex> writeLock_;
    std::unique_lock<std::mutex> transactionLock_;
    bool inTransaction_ = false;
    std::map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::vector<std::unique_ptr<Connection>> openSqlite(const std::string& path, int connections, int timeoutMs) {
    auto writeLock = std::make_shared<std::mutex>();
    std::vector<std::unique_ptr<Connection>> pool;
    // All connections share one write mutex, which serializes this process's writers. A count of
    // zero or less gives an empty pool.
    for (int i = 0; i < connections; ++i) pool.push_back(std::make_unique<SqliteConnection>(path, writeLock, timeoutMs));
    return pool;
}

}  // namespace vorla::rank
