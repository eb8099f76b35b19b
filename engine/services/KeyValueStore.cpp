/*
 * Keeps string pairs in an SQLite table and mirrors them in values_, so a session can go on when
 * the file cannot be used. A set goes into values_ and unsaved_, then save() writes the unsaved
 * keys in one transaction; they stay in unsaved_ while writing fails. Reads prefer the file except
 * for unsaved keys. A file that is out of reach at open is tried again by later saves, while a
 * damaged one is renamed and replaced by a fresh store filled from values_. backing_ decides which
 * of these paths a call takes.
 */
#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/services/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";
// Opening happens before the first frame and may ride out another program's commit.
constexpr int kOpenBusyTimeoutMs = 1000;
// Later calls run inside a frame: a locked file may cost a frame this much, once per episode.
constexpr int kBusyTimeoutMs = 3;
// Files SQLite keeps next to a database. They travel with a damaged store: left behind, a stale
// journal or log would be replayed into the fresh store.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxAsideNames = 1000;
constexpr size_t kMaxProblemLength = 200;
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// The answers that mean the file itself is broken. Everything else (I/O errors, a full disk, no
// permission, a lock) says nothing about the values in it, so such a file stays where it is.
bool isDamage(int code) {
    // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a cached statement when the call using it ends, so no transaction outlives the call.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        // Bindings point into the caller's strings, so they are dropped before those strings can
        // go away.
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text call comes first, since it may convert the value, and sqlite3_column_bytes then
    // gives the length of the converted text. Using that length keeps embedded zero bytes. NULL
    // gives an empty string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so text must stay alive and
// unchanged until the bindings are cleared.
int bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Runs sql to its end, collecting the first column of each row.
int query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // After a failed prepare the statement is null, so there is nothing to finalize.
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rows.push_back(columnText(statement, 0));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks a freshly opened file before anything is written to it, then makes it a durable store
// with the kv table. Problems the checks find come back as SQLITE_CORRUPT with problem set.
int prepareFile(sqlite3* db, const std::string& path, std::string& problem) {
    std::vector<std::string> rows;
    // The check comes first because switching the journal mode and creating the table both write
    // to the file. A sound file answers with the single row "ok", and so does a new, empty one.
    int rc = query(db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    if (rows.size() != 1 || rows[0] != "ok") {
        problem = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
        // The report lists every broken cell; the first few lines are enough for the log.
        std::replace(problem.begin(), problem.end(), '\n', ' ');
        if (problem.size() > kMaxProblemLength) {
            problem.resize(kMaxProblemLength);
            problem += "...";
        }
        return SQLITE_CORRUPT;
    }
    rc = query(db, "SELECT type FROM sqlite_master WHERE name = 'kv'", rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    bool fresh = false;
    if (rows.empty()) {
        rc = query(db, "SELECT count(*) FROM sqlite_master", rows);
        if (rc != SQLITE_OK) {
            return rc;
        }
        // An empty schema marks a new database. Other objects without a kv table mean the file
        // serves something else; calling that damage gets it renamed instead of written to.
        if (rows.empty() || rows[0] != "0") {
            problem = "holds other data and no kv table";
            return SQLITE_CORRUPT;
        }
        fresh = true;
    } else {
        rc = query(db,
                   "SELECT name || ' ' || upper(type) || ' ' || pk FROM pragma_table_info('kv') "
                   "ORDER BY cid",
                   rows);
        if (rc != SQLITE_OK) {
            return rc;
        }
        // Each row is the column name, its type in upper case and its position in the primary key,
        // 0 for none, so "key TEXT 1" is the first key column. A different order or an extra
        // column fails the comparison.
        const std::vector<std::string> expected = {"key TEXT 1", "value TEXT 0"};
        if (rows != expected) {
            problem = "kv table has an unexpected layout";
            return SQLITE_CORRUPT;
        }
    }

    rc = query(db, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    if (rows.empty() || rows[0] != "wal") {
        Log::warning("KeyValueStore: %s stays in journal mode %s; sets remain atomic but slower",
                     path.c_str(), rows.empty() ? "?" : rows[0].c_str());
    }
    // In WAL mode, FULL syncs the log at each commit, so a committed set is meant to survive a
    // power loss.
    rc = query(db, "PRAGMA synchronous=FULL", rows);
    if (rc == SQLITE_OK && fresh) {
        rc = query(db, kCreateTable, rows);
    }
    return rc;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text takes 15 characters and a terminator: eight digits, a dash and six digits.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // taken.
    const fs::file_status status = fs::symlink_status(path, ec);
    // A name whose state cannot be read counts as taken: it might hold data.
    return fs::exists(status) || (ec && ec != std::errc::no_such_file_or_directory);
}

// Companion names count too, because moveAside() renames companions to the same base and a rename
// can replace an existing file.
bool nameTaken(const std::string& base) {
    if (pathTaken(base)) {
        return true;
    }
    return std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
                       [&](const char* suffix) { return pathTaken(base + suffix); });
}

// Renames the store and its companions to the first free "<path>.damaged-<time>[-N]".
bool moveAside(const std::string& path, std::string& movedTo, std::string& problem) {
    const std::string stem = path + ".damaged-" + timestamp();
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        // The time has a resolution of one second, so two moves within a second would collide. The
        // first try is the bare stem, the second ends in -2, the last in -1000.
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (nameTaken(candidate)) {
            continue;
        }
        std::error_code ec;
        // The main file goes first: if this fails, nothing has moved and the store is still whole
        // at its old place.
        fs::rename(path, candidate, ec);
        if (ec) {
            problem = "cannot rename it to " + candidate + ": " + ec.message();
            return false;
        }
        movedTo = candidate;
        for (const char* suffix : kCompanionSuffixes) {
            const std::string companion = path + suffix;
            if (!pathTaken(companion)) {
                continue;
            }
            fs::rename(companion, candidate + suffix, ec);
            // One companion left behind fails the whole move, although the main file already has
            // its new name, so callers do not start a fresh store beside the leftover.
            if (ec) {
                problem =
                    "moved it to " + candidate + " but not " + companion + ": " + ec.message();
                return false;
            }
        }
        return true;
    }
    problem = "no free name to move it to";
    return false;
}

// A path as the path part of an SQLite "file:" URI.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        // A raw '?' or '#' would end the path part of the URI, so bytes outside the plain set are
        // escaped: '?' is 0x3F, its halves are 3 and 15, giving "%3F". The unsigned type keeps
        // bytes above 127 valid for isalnum and the table index.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri;
}

// The values a file that cannot be opened for writing still shows. Read as immutable: no lock,
// no companion file is created, nothing is written.
std::map<std::string, std::string> peek(const std::string& path) {
    std::map<std::string, std::string> values;
    if (!pathTaken(path)) {
        return values;
    }
    sqlite3* db = nullptr;
    const std::string uri = "file:" + uriPath(path) + "?immutable=1";
    sqlite3_stmt* statement = nullptr;
    // Rows are gathered until the first step that yields none, so a file that breaks off halfway
    // still gives the values read before. A failed open or a missing kv table gives an empty map.
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            values[columnText(statement, 0)] = columnText(statement, 1);
        }
    }
    // A failed open can still return a handle that has to be closed; both calls accept null.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
    close();
}

KeyValueStore& KeyValueStore::getInstance() {
    // The store may log while closing at exit, so the log's sink has to outlive it: creating the
    // sink first (swapping it out and back leaves it unchanged) makes it destroyed after the store.
    [[maybe_unused]] static const bool logFirst = (Log::setSink(Log::setSink({})), true);
    static KeyValueStore store;
    return store;
}

// Closes what was open, then ends in Memory, File or Waiting. False means Waiting: the session
// runs on what peek() could read.
bool KeyValueStore::open(const std::string& path) {
    close();
    if (path == kMemoryPath) {
        backing_ = Backing::Memory;
        path_ = path;
        return true;
    }
    std::string problem;
    Values loaded;
    bool fresh = false;
    if (attach(path, kOpenBusyTimeoutMs, problem, loaded, fresh)) {
        backing_ = Backing::File;
        path_ = path;
        values_ = std::move(loaded);
        return true;
    }
    values_ = peek(path);
    backing_ = Backing::Waiting;
    path_ = kMemoryPath;
    waitingFor_ = path;
    // No write works yet. Setting this now makes the first successful save log the change and
    // restore the normal busy timeout.
    saveFailing_ = true;
    Log::error(
        "KeyValueStore: cannot use %s (%s); left it as it is and started this session from the "
        "%zu values it shows; keeping the session's values in memory and trying the file again "
        "with the next change and when the app goes to the background",
        path.c_str(), problem.c_str(), values_.size());
    return false;
}

// Connects at most twice: after damage the file is renamed, and the second connect() creates a new
// one under the old path. fresh is set as soon as damage is found, so it only means something when
// the result is true.
bool KeyValueStore::attach(const std::string& path, int busyTimeoutMs, std::string& problem,
                           Values& loaded, bool& fresh) {
    fresh = false;
    Attempt attempt = connect(path, busyTimeoutMs, problem, loaded);
    if (attempt == Attempt::Damaged) {
        fresh = true;
        std::string movedTo;
        if (moveAside(path, movedTo, problem)) {
            Log::error(
                "KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store",
                path.c_str(), problem.c_str(), movedTo.c_str());
            // connect() takes SQLite's message only when problem is empty, so the old text has to
            // go first.
            problem.clear();
            attempt = connect(path, busyTimeoutMs, problem, loaded);
        } else {
            problem = "damaged, and " + problem;
        }
    }
    return attempt == Attempt::Opened;
}

bool KeyValueStore::retryAttach() {
    std::string problem;
    Values loaded;
    bool fresh = false;
    // Inside a frame: a file still locked is given up on at once, to be tried again later.
    if (!attach(waitingFor_, 0, problem, loaded, fresh)) {
        return false;
    }
    if (fresh) {
        // The damaged file is gone: what the session started from lives on in memory only.
        for (const auto& [key, value] : values_) {
            unsaved_.insert(key);
        }
    }
    // The file may have changed since the session started, so its values win except for keys set
    // in this session. If peek() saw 1 for a key, the file now has 2 and the key was not set, it
    // becomes 2.
    for (const std::string& key : unsaved_) {
        loaded[key] = values_.at(key);
    }
    values_ = std::move(loaded);
    backing_ = Backing::File;
    path_ = waitingFor_;
    waitingFor_.clear();
    // Still failing until the write succeeds: a lock taken again meanwhile is not waited on.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

// On failure nothing stays open: db_ and the three statements are null again. backing_ and path_
// are left to the caller.
KeyValueStore::Attempt KeyValueStore::connect(const std::string& path, int busyTimeoutMs,
                                              std::string& problem, Values& loaded) {
    loaded.clear();
    // Asked before opening, since SQLITE_OPEN_CREATE can make the file; only a file that was
    // already there is reported as damaged.
    const bool existed = pathTaken(path);
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (db_ == nullptr) {
        problem = "out of memory";
        return Attempt::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file passes its checks, closing must not checkpoint anything into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_busy_timeout(db_, busyTimeoutMs);
    }
    if (rc == SQLITE_OK) {
        rc = prepareFile(db_, path, problem);
    }
    // After a failed step the remaining prepares do nothing, so rc keeps the first error.
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        }
    };
    prepare("SELECT value FROM kv WHERE key = ?1", &get_);
    prepare("INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &set_);
    prepare("SELECT key, value FROM kv", &all_);
    if (rc == SQLITE_OK) {
        // Reading each row here fills loaded and also brings read errors to light before the store
        // is accepted.
        rc = readAll(loaded);
    }
    if (rc == SQLITE_OK) {
        // The file is accepted: from here on lock waits are short, and closing may fold the log
        // into the file again.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return Attempt::Opened;
    }
    // A text set by the checks is kept, as SQLite has no message for those. Its own message must
    // be read before disconnect() frees the connection.
    if (problem.empty()) {
        problem = sqlite3_errmsg(db_);
    }
    disconnect(path);
    return existed && isDamage(rc) ? Attempt::Damaged : Attempt::Unavailable;
}

void KeyValueStore::disconnect(const std::string& path) {
    // sqlite3_close refuses while statements are open, so they are finalized first. Null entries,
    // as after a failed prepare, are harmless.
    for (sqlite3_stmt** statement : {&get_, &set_, &all_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        Log::error("KeyValueStore: closing %s failed: %s", path.c_str(), sqlite3_errmsg(db_));
    }
    db_ = nullptr;
}

void KeyValueStore::close() {
    const bool wantsFile = backing_ == Backing::File || backing_ == Backing::Waiting;
    // flush() may itself end in the in-memory fallback, which empties unsaved_ and has already
    // logged the loss, hence the last test.
    if (wantsFile && !flush() && !unsaved_.empty()) {
        std::string keys;
        for (const std::string& key : unsaved_) {
            keys += (keys.empty() ? "'" : ", '") + key + "'";
        }
        Log::error("KeyValueStore: closing %s with %zu values not saved: %s",
                   (backing_ == Backing::Waiting ? waitingFor_ : path_).c_str(), unsaved_.size(),
                   keys.c_str());
    }
    if (db_ != nullptr) {
        // Passive: folds the log into the file without waiting on other connections.
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
            SQLITE_OK) {
            Log::warning("KeyValueStore: checkpoint of %s failed: %s", path_.c_str(),
                         sqlite3_errmsg(db_));
        }
        disconnect(path_);
    }
    // All state is reset only after the messages above have used it. A second close() then finds
    // nothing to write or close.
    backing_ = Backing::None;
    path_.clear();
    waitingFor_.clear();
    values_.clear();
    unsaved_.clear();
    saveFailing_ = false;
    readFailing_ = false;
}

// Gives up the file for this session. values_ stays, so reads go on, but unsaved_ is emptied
// because there is no longer a file to write to.
void KeyValueStore::runInMemory() {
    backing_ = Backing::Fallback;
    path_ = kMemoryPath;
    unsaved_.clear();
}

// This also applies after close(): the next access starts an empty in-memory store.
void KeyValueStore::ensureOpen() {
    if (backing_ == Backing::None) {
        Log::info("KeyValueStore: nothing opened; using an in-memory store");
        backing_ = Backing::Memory;
        path_ = kMemoryPath;
    }
}

// Adds to values without clearing it. After an error it holds just the rows read so far, so
// callers must not use it as the full content.
int KeyValueStore::readAll(Values& values) {
    StatementUse use(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        values[columnText(all_, 0)] = columnText(all_, 1);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A missing key is not an error: the result is SQLITE_OK with value empty. Other codes mean the
// read itself failed.
int KeyValueStore::readKey(const std::string& key, std::optional<std::string>& value) {
    StatementUse use(get_);
    int rc = bindText(get_, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(get_);
    }
    if (rc == SQLITE_ROW) {
        value = columnText(get_, 0);
        return SQLITE_OK;
    }
    value.reset();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Call this right after the failed read, while the connection still holds its message. The reader
// has reset its statement by then, so recover() can finalize it. Trouble other than damage is
// logged once, until a read works again.
void KeyValueStore::readFailed(int code, const std::string& what) {
    const std::string problem = what + ": " + sqlite3_errmsg(db_);
    if (isDamage(code)) {
        recover(problem);
        return;
    }
    if (!readFailing_) {
        readFailing_ = true;
        Log::error("KeyValueStore: cannot read %s (%s); answering from the values of this session",
                   path_.c_str(), problem.c_str());
    }
}

// The file is asked on each call, which picks up changes made through another connection and
// copies them into values_. An unsaved key skips the file, which does not have its newest value
// yet.
std::optional<std::string> KeyValueStore::getRaw(const std::string& key) {
    ensureOpen();
    if (backing_ == Backing::File && unsaved_.count(key) == 0) {
        std::optional<std::string> value;
        const int rc = readKey(key, value);
        if (rc == SQLITE_OK) {
            readFailing_ = false;
            if (value) {
                values_[key] = *value;
            } else {
                values_.erase(key);
            }
            return value;
        }
        readFailed(rc, "reading '" + key + "'");
    }
    // Reached without a file, for unsaved keys and after a failed read. Recovery keeps values_, so
    // the last known value is still found.
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    return getRaw(key).value_or(defaultValue);
}

// False means the value is held in memory only, though it can still be read in this session. With
// a file behind it, the save also writes keys left over from earlier failures.
bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    ensureOpen();
    values_[key] = value;
    switch (backing_) {
        case Backing::File:
        case Backing::Waiting:
            unsaved_.insert(key);
            return save(true);
        case Backing::Memory:
            return true;
        default:
            return false;
    }
}

// True means nothing is waiting to be written. A plain in-memory store therefore succeeds, while
// the fallback fails each time because its values can no longer reach a file.
bool KeyValueStore::flush() {
    if (backing_ == Backing::Fallback) {
        return false;
    }
    const bool wantsFile = backing_ == Backing::File || backing_ == Backing::Waiting;
    return !wantsFile || unsaved_.empty() || save(true);
}

int KeyValueStore::writeUnsaved(std::string& problem) {
    // IMMEDIATE takes the write lock at the start, so a locked file fails here, before any row is
    // stored.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        problem = std::string("starting a transaction: ") + sqlite3_errmsg(db_);
    }
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
        // Resets the statement after each key, so it can be bound again and is not active at
        // COMMIT.
        StatementUse use(set_);
        rc = bindText(set_, 1, *key);
        if (rc == SQLITE_OK) {
            // Each unsaved key must have an entry in values_, or at() throws; code that erases
            // from values_ has to spare unsaved keys.
            rc = bindText(set_, 2, values_.at(*key));
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(set_);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc != SQLITE_OK) {
            problem = "storing '" + *key + "': " + sqlite3_errmsg(db_);
        }
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            problem = std::string("committing: ") + sqlite3_errmsg(db_);
        }
    }
    // Some failures end the transaction by themselves; the others leave it to be undone here.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // rc and problem still describe the failure itself, as the result of the rollback is not
    // stored.
    return rc;
}

// After an ordinary failure unsaved_ is left alone, so the next save writes the same keys again.
// recover() passes false for mayRecover, so a fresh store that is damaged too does not start
// another recovery.
bool KeyValueStore::save(bool mayRecover) {
    // The open already said why the file is out of reach; a failed retry adds nothing to that.
    if (backing_ == Backing::Waiting && !retryAttach()) {
        return false;
    }
    std::string problem;
    const int rc = writeUnsaved(problem);
    if (rc == SQLITE_OK) {
        if (saveFailing_) {
            saveFailing_ = false;
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            Log::info("KeyValueStore: saving to %s again; wrote the %zu values kept in memory",
                      path_.c_str(), unsaved_.size());
        }
        unsaved_.clear();
        return true;
    }
    if (mayRecover && isDamage(rc)) {
        return recover(problem);
    }
    if (!saveFailing_) {
        saveFailing_ = true;
        // While the trouble lasts, retries take their chance without waiting on a lock.
        sqlite3_busy_timeout(db_, 0);
        Log::error(
            "KeyValueStore: cannot write to %s (%s); progress is not being saved for now: keeping "
            "the values in memory and trying again with the next change and when the app goes to "
            "the "
            "background",
            path_.c_str(), problem.c_str());
    }
    return false;
}

bool KeyValueStore::recover(const std::string& problem) {
    // Copied because runInMemory() replaces path_ before the messages below are logged.
    const std::string path = path_;
    // The damaged file is kept as it was found: nothing of its log is folded into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    disconnect(path);
    std::string movedTo;
    std::string trouble;
    Values fresh;
    if (!moveAside(path, movedTo, trouble)) {
        runInMemory();
        Log::error(
            "KeyValueStore: %s is damaged (%s), and %s; using an in-memory store, progress will "
            "not be kept",
            path.c_str(), problem.c_str(), trouble.c_str());
        return false;
    }
    if (connect(path, kOpenBusyTimeoutMs, trouble, fresh) != Attempt::Opened) {
        runInMemory();
        Log::error(
            "KeyValueStore: %s is damaged (%s); moved it to %s but cannot start a fresh store "
            "(%s); using an in-memory store, progress will not be kept",
            path.c_str(), problem.c_str(), movedTo.c_str(), trouble.c_str());
        return false;
    }
    Log::error(
        "KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store with the "
        "%zu values of this session",
        path.c_str(), problem.c_str(), movedTo.c_str(), values_.size());
    saveFailing_ = false;
    readFailing_ = false;
    // The fresh store is empty, so the whole session has to be written, not just recent changes:
    // with five values and one unsaved, all five go into the transaction.
    for (const auto& [key, value] : values_) {
        unsaved_.insert(key);
    }
    return save(false);
}

// Only the exact texts "true" and "false" count. "TRUE" or "1" logs a warning and gives the
// default, while a missing key gives it silently.
bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::optional<std::string> text = getRaw(key);
    if (!text) {
        return defaultValue;
    }
    if (*text == kTrue) {
        return true;
    }
    if (*text == kFalse) {
        return false;
    }
    Log::warning("KeyValueStore: '%s' holds \"%s\", not a boolean; using %s", key.c_str(),
                 text->c_str(), defaultValue ? kTrue : kFalse);
    return defaultValue;
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    return setStringForKey(key, value ? kTrue : kFalse);
}

// Only a missing key gives defaultValue. Text that does not start with a number gives 0, unlike in
// getBoolForKey().
int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::optional<std::string> text = getRaw(key);
    return text ? parseInteger(*text) : defaultValue;
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    return setStringForKey(key, std::to_string(value));
}

std::map<std::string, std::string> KeyValueStore::allValues() {
    ensureOpen();
    if (backing_ == Backing::File) {
        Values fromFile;
        const int rc = readAll(fromFile);
        if (rc == SQLITE_OK) {
            readFailing_ = false;
            // Unsaved values are newer than the file's, so they go on top. Replacing values_ as a
            // whole also drops saved keys that are gone from the file.
            for (const std::string& key : unsaved_) {
                fromFile[key] = values_.at(key);
            }
            values_ = std::move(fromFile);
        } else {
            readFailed(rc, "listing the values");
        }
    }
    return values_;
}

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character: " -12x" gives -12, while "abc" and an empty text give 0.
int KeyValueStore::parseInteger(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Anything past this clamps to a limit anyway; capping keeps long digit runs from overflowing.
    constexpr int64_t kCap = int64_t{INT_MAX} + 1;
    // The cap is one above INT_MAX so that the magnitude of INT_MIN fits. 99999999999 stops at
    // 2147483648 and returns 2147483647, or -2147483648 with a minus sign.
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    }
    return static_cast<int>(
        std::clamp<int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

}  // namespace engine
