// Starting and stopping the real server and PostgreSQL for the tests.
#include "server/rank_process.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "records/ledger.h"
#include "records/md5.h"
#include "server/database.h"

// Passed to posix_spawn so the child gets this test process's own environment.
extern char** environ;

namespace vorla::test {

namespace {

// Runs a shell command and returns its output with trailing line ends trimmed. The exit code goes
// to *status, which is -1 when popen fails or the command did not exit normally.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

RankProcess::RankProcess(const std::string& databaseUrl, const std::vector<std::string>& args,
                         const std::string& program, bool serve) {
    // cargv holds pointers into these strings, so argv must outlive the spawn.
    std::vector<std::string> argv = {program, "--database", databaseUrl};
    if (serve) {
        argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
    } else {
        argv.push_back("--verify-only");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const std::string out = dir_.path() + "/out.log", err = dir_.path() + "/err.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to truncated files in this process's own folder, so the start
    // loop and log() see only this run's output.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts in that same folder, so anything it writes to a relative path stays there.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
    // posix_spawn does no PATH search, so `program` must be a path.
    const int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    // With port 0 the kernel picks a free port; the server's announcement on standard output is
    // how the test learns it.
    const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
    // 600 tries of 50 ms give the 30 s named in the error below.
    for (int i = 0; i < 600; ++i) {
        std::smatch m;
        const std::string text = readFile(out);
        if (serve && std::regex_search(text, m, listening)) {
            port_ = std::stoi(m[1]);
            return;
        }
        if (!serve && text.find("verifying replays") != std::string::npos) return;
        int status = 0;
        // A child that died at start is reaped here. Setting pid_ to -1 keeps stop() from
        // signalling that pid again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("vorla-rank ended at start: " + readFile(err));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The constructor throws, so no destructor will run; the child must be stopped here.
    stop();
    throw std::runtime_error("vorla-rank did not listen within 30 s: " + readFile(err));
}

RankProcess::~RankProcess() { stop(); }

// SIGTERM, then up to 300 polls of 50 ms (15 s) for an exit, then SIGKILL and a blocking wait. It
// returns the exit code only for a normal exit, and -1 otherwise or when nothing runs.
int RankProcess::stop() {
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

// Leaves pid_ set, so a later stop() still waits for and reaps the child.
void RankProcess::signalStop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
}

bool RankProcess::running() {
    int status = 0;
    // waitpid with WNOHANG returns 0 only while the child has not yet exited.
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
}

std::string RankProcess::log() const { return readFile(dir_.path() + "/out.log"); }

PostgresCluster& PostgresCluster::instance() {
    // Built on first use and destroyed at program exit, which stops the cluster and removes its
    // folder.
    static PostgresCluster cluster;
    return cluster;
}

PostgresCluster::PostgresCluster() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/vorla-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        skip_ = "cannot make a folder for the cluster";
        return;
    }
    dir_ = pattern;
    int status = 0;
    // Tied to this process: stopped even when the run crashes or is killed.
    const std::string out =
        run(std::string(VORLA_PG_CLUSTER) + " start " + dir_ + " " + std::to_string(getpid()) + " 2>&1", &status);
    if (status == 0) {
        // The script may print progress first; the URL is its last line, or the whole output when
        // there is one line.
        url_ = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    } else {
        installed_ = status != 3;  // pg_cluster.sh: 3 is "not installed"
        skip_ = out.empty() ? "the cluster did not start" : out;
    }
}

PostgresCluster::~PostgresCluster() {
    // mkdtemp failed, so there is nothing to stop or remove.
    if (dir_.empty()) return;
    int status = 0;
    // Only a cluster that started is stopped; the folder is removed either way.
    if (!url_.empty()) run(std::string(VORLA_PG_CLUSTER) + " stop " + dir_ + " 2>&1", &status);
    run("rm -rf '" + dir_ + "'", &status);
}

std::string PostgresCluster::freshDatabase() {
    // The counter gives t1, t2, … so each call gets a new database in the one shared cluster.
    const std::string name = "t" + std::to_string(++databases_);
    rank::openDatabase(url_, 1)->query("CREATE DATABASE " + name);
    // Swaps in the new database name and keeps the cluster URL's query from '?' on, so url_ must
    // hold a '?'.
    return "postgresql://vorla@/" + name + url_.substr(url_.find('?'));
}

std::string freshDatabaseUrl(const std::string& backend, const TempDir& dir) {
    // SQLite needs no server: a file in the caller's own folder is already unshared.
    if (backend == "sqlite") return "sqlite:" + dir.path() + "/rank.db";
    auto& pg = PostgresCluster::instance();
    if (pg.url().empty()) {
        // Only a machine without PostgreSQL may skip, and ctest shows it as
        // skipped (the marker below). CI installs it and must run these; an
        // installed PostgreSQL that does not start is a fault of its own.
        if (pg.installed()) {
            ADD_FAILURE() << "the PostgreSQL cluster did not start: " << pg.skipReason();
        } else if (std::getenv("CI")) {
            ADD_FAILURE() << "PostgreSQL is needed in CI: " << pg.skipReason();
        } else {
            std::cout << "VORLA-SKIP: PostgreSQL is not installed" << std::endl;
        }
        return "";
    }
    return pg.freshDatabase();
}

std::string saltOf(const std::string& score) {
    // The salt is the MD5 of the score text followed by the signing key.
    md5 engine;
    return engine.Md5_String_Calc(score + kSigningKey);
}

namespace {

Reply toReply(const httplib::Result& r) {
    Reply reply;
    // No result (connection failed or timed out) leaves status 0 and an empty body, which the
    // tests read as no answer.
    if (!r) return reply;
    reply.status = r->status;
    reply.body = r->body;
    reply.contentType = r->get_header_value("Content-Type");
    return reply;
}

}  // namespace

Reply httpGet(int port, const std::string& target) {
    // A new client per call, so no connection is reused between requests.
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);  // byte for byte: the tests choose every escape
    client.set_read_timeout(30);
    return toReply(client.Get(target));
}

Reply httpPost(int port, const std::string& target, const std::string& body, const std::string& contentType) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60);
    return toReply(client.Post(target, body, contentType));
}

Reply uploadReplay(int port, const std::string& file) {
    Reply r = httpPost(port, "/replays", file);
    // Any answer but 202 is already final.
    if (r.status != 202) return r;
    const std::smatch m = [&] {
        std::smatch found;
        std::regex_search(r.body, found, std::regex("\"job\":\"(/replays/jobs/[0-9]+)\""));
        return found;
    }();
    // A 202 whose body names no job is returned as it is.
    if (m.empty()) return r;
    const std::string job = m[1];
    // 1200 polls of 50 ms make the one-minute limit. The loop ends at the first answer other than
    // 202, or returns the last 202.
    for (int i = 0; i < 1200 && r.status == 202; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        r = httpGet(port, job);
    }
    return r;
}

std::string rankingTarget(const RankingEntry& game) {
    md5 engine;
    // rankingUrl builds a full URL for host "h"; only the target from /index.php on is kept, and
    // the caller sends it to the test server.
    const std::string url = rankingUrl(engine, "h", game);
    return url.substr(url.find("/index.php"));
}

std::string rankingTarget(const ReplayFile& r) {
    return rankingTarget(RankingEntry{r.playerName, std::to_string(r.score), r.time, difficultyName(r.start.difficulty),
                                      characterName(r.start.character), r.sheep});
}

}  // namespace vorla::test
