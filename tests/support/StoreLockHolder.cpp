/*
 * Puts store files into states that need a second process: locked by someone else, or left by a
 * run that was killed. A holder forks its child at construction and steers it over two pipes.
 * lock() sends one byte on the first, the child opens the database, takes the lock and answers "1"
 * or "0" on the second. release() closes the pipes, which wakes the child, and waits for its exit.
 * The free functions leave a store unclosed and read back what its main file holds.
 */
#include "support/StoreLockHolder.h"

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/services/KeyValueStore.h"
#include "engine/services/StoreFile.h"

namespace testsupport {
namespace {

const char* lockingSql(StoreLockHolder::Kind kind) {
    switch (kind) {
        case StoreLockHolder::Kind::Writer:
            return "BEGIN IMMEDIATE";
        case StoreLockHolder::Kind::Exclusive:
            // In write-ahead-log mode BEGIN EXCLUSIVE alone still lets others read, hence the
            // locking mode set before it.
            return "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv";
        case StoreLockHolder::Kind::SpilledWriter:
            // With a one-page cache, the pages of the pad push the changed kv page out to the file.
            return "PRAGMA cache_size=1; BEGIN EXCLUSIVE; "
                   "UPDATE kv SET value = '9' WHERE key = 'level'; CREATE TABLE pad(x); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                   "INSERT INTO pad SELECT randomblob(3000) FROM n";
    }
    return "";
}

}  // namespace

StoreLockHolder::StoreLockHolder(const std::string& path, Kind kind, int maxHoldMs) {
    int go[2];
    int ready[2];
    if (pipe(go) != 0 || pipe(ready) != 0) {
        return;
    }
    child_ = fork();
    if (child_ == 0) {
        // The child must drop its copy of the write end, or its own open descriptor would hide the
        // hang-up that release() relies on.
        close(go[1]);
        close(ready[0]);
        hold(path, kind, maxHoldMs, go[0], ready[1]);
    }
    close(go[0]);
    close(ready[1]);
    go_ = go[1];
    ready_ = ready[0];
}

StoreLockHolder::~StoreLockHolder() {
    release();
}

bool StoreLockHolder::lock() {
    char c = 0;
    // If the child dies unanswered, read returns 0 and the result is false, since this process
    // closed its copy of the write end.
    return child_ > 0 && write(go_, "g", 1) == 1 && read(ready_, &c, 1) == 1 && c == '1';
}

void StoreLockHolder::release() {
    if (child_ <= 0) {
        return;
    }
    close(go_);
    close(ready_);
    // Waiting for the exit means the locks are gone when release() returns; the reset below makes
    // a second call do nothing.
    waitpid(child_, nullptr, 0);
    child_ = -1;
}

void StoreLockHolder::hold(const std::string& path, Kind kind, int maxHoldMs, int go, int ready) {
    char c = 0;
    if (read(go, &c, 1) != 1) {
        _exit(1);
    }
    sqlite3* db = nullptr;
    const bool locked = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, lockingSql(kind), nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failure is answered too, so lock() returns false without waiting out maxHoldMs.
    if (write(ready, locked ? "1" : "0", 1) != 1 || !locked) {
        _exit(1);
    }
    pollfd released{go, POLLIN, 0};
    poll(&released, 1, maxHoldMs);
    // Exiting drops the locks and leaves any transaction uncommitted.
    _exit(0);
}

bool setAndDie(const std::string& path, const std::map<std::string, std::string>& values) {
    const pid_t child = fork();
    if (child == 0) {
        // The store's destructor never runs: nothing is folded from the log into the file.
        auto* store = new engine::KeyValueStore;
        bool saved = store->open(path);
        for (const auto& [key, value] : values) {
            // The store call comes first so that a failed value does not keep the later ones from
            // being tried.
            saved = store->setStringForKey(key, value) && saved;
        }
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::map<std::string, std::string> fileAlone(const std::string& path) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    const std::string uri = "file:" + engine::StoreFile(path).uri() + "?immutable=1";
    // A file that cannot be opened, or has no kv table, gives an empty map, just as an empty table
    // does.
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            values[engine::StoreFile::columnText(statement, 0)] =
                engine::StoreFile::columnText(statement, 1);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

}  // namespace testsupport
