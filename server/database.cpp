// The connection pool and choosing the engine from the database URL.
#include "server/database.h"

#include <chrono>

namespace vorla::rank {

// Every connection starts free. all_ owns them, and free_ only points at those not leased.
Database::Database(Dialect dialect, std::vector<std::unique_ptr<Connection>> connections, int waitMs)
    : dialect_(dialect), all_(std::move(connections)), waitMs_(waitMs) {
    for (auto& c : all_) free_.push_back(c.get());
}

// A moved-from lease has no connection and returns nothing. The waiter is woken after the lock is
// released.
Database::Lease::~Lease() {
    if (!c_) return;
    {
        std::lock_guard<std::mutex> lock(db_->mutex_);
        db_->free_.push_back(c_);
    }
    db_->available_.notify_one();
}

// A waitMs of 0 or below waits without limit; otherwise it throws once the wait runs out.
// Connections are taken from the back, most recently returned first.
Database::Lease Database::acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [this] { return !free_.empty(); };
    if (waitMs_ <= 0)
        available_.wait(lock, ready);
    else if (!available_.wait_for(lock, std::chrono::milliseconds(waitMs_), ready))
        throw DatabaseError("every database connection is busy");
    Connection* c = free_.back();
    free_.pop_back();
    return Lease(*this, c);
}

// Fewer than one connection is raised to one. The 7-character "sqlite:" prefix is cut off to leave
// the path; both PostgreSQL schemes pass the whole URL on.
std::unique_ptr<Database> openDatabase(const std::string& url, int connections, int timeoutMs) {
    if (connections < 1) connections = 1;
    if (url.rfind("sqlite:", 0) == 0) {
        const std::string path = url.substr(7);
        if (path.empty()) throw DatabaseError("sqlite: needs a file path, e.g. sqlite:rank.db");
        return std::make_unique<Database>(Dialect::Sqlite, openSqlite(path, connections, timeoutMs), timeoutMs);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_unique<Database>(Dialect::Postgres, openPostgres(url, connections, timeoutMs), timeoutMs);
    throw DatabaseError("unknown database URL '" + url + "' (use sqlite:PATH or postgresql://...)");
}

}  // namespace vorla::rank
