/*
 * Keeps string values in an SQLite file, with a copy of the session's values in memory. A change
 * goes into values_ and unsaved_ first, then save writes the unsaved keys in one transaction; a
 * read asks the file unless its key is unsaved or the file fails. seen_ holds what the session
 * last knew the file to contain, the base for merging with another program's writes. backing_
 * picks the path: File uses the database, Waiting retries the attach on each save, Memory and
 * Fallback work from memory alone. Calling open comes first, or the first access settles on
 * memory.
 */
#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/services/Log.h"
#include "engine/services/StoreFile.h"

namespace engine {
namespace {

// Asks for a store without a file; it also stands in path_ while the real file is out of reach.
constexpr const char* kMemoryPath = ":memory:";
// Opening happens before the first frame and may ride out another program's commit.
constexpr int kOpenBusyTimeoutMs = 1000;
// Later calls run inside a frame: a locked file may cost a frame this much, once per episode.
constexpr int kBusyTimeoutMs = 3;
// The exact spellings stored for booleans. getBoolForKey accepts no others, so changing one makes
// values already saved read as the default.
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";

// Resets a cached statement when the call using it ends, so no transaction outlives the call.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        // The bound text was not copied, so the bindings go before the strings they point into can
        // be freed.
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// Binds without copying: the text must stay alive and unchanged until the statement's bindings are
// cleared. The length is passed along, so a zero byte inside the text does not end it early.
int bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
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

// Saves and closes whatever was open before. False does not mean the store is unusable: it then
// starts from the values peek could read, if any, and remembers the path so that retryAttach can
// take the file up later.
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
        // Copied before the move below; both maps start out equal because the session has changed
        // nothing yet.
        seen_ = loaded;
        values_ = std::move(loaded);
        return true;
    }
    const std::optional<Values> shown = StoreFile(path).peek();
    values_ = shown.value_or(Values{});
    // These values are also the merge base, so a change another program makes before the file is
    // attached can be told from what the session started with.
    seen_ = values_;
    backing_ = Backing::Waiting;
    path_ = kMemoryPath;
    waitingFor_ = path;
    // Set from the start, so that the first successful write reports that saving works again.
    saveFailing_ = true;
    const std::string start = shown ? "started this session from the " +
                                          std::to_string(values_.size()) + " values it holds"
                                    : "cannot read its values either, so started this session "
                                      "from none";
    Log::error(
        "KeyValueStore: cannot use %s (%s); left it as it is and %s; keeping the session's "
        "values in memory and trying the file again with the next change and when the app goes "
        "to the background",
        path.c_str(), problem.c_str(), start.c_str());
    return false;
}

// Connects and, if the file is damaged, moves it aside and connects once more at the same path.
// fresh says that damage was found, even when the move or the second connect then fails, so it
// counts only together with a true result.
bool KeyValueStore::attach(const std::string& path, int busyTimeoutMs, std::string& problem,
                           Values& loaded, bool& fresh) {
    fresh = false;
    Attempt attempt = connect(path, busyTimeoutMs, problem, loaded);
    if (attempt == Attempt::Damaged) {
        fresh = true;
        std::string movedTo;
        if (StoreFile(path).moveAside(movedTo, problem)) {
            Log::error(
                "KeyValueStore: %s is damaged (%s); moved it to %s and started a fresh store",
                path.c_str(), problem.c_str(), movedTo.c_str());
            // connect fills in SQLite's own message only while problem is empty, so the old text
            // has to go first.
            problem.clear();
            attempt = connect(path, busyTimeoutMs, problem, loaded);
        } else {
            problem = "damaged, and " + problem;
        }
    }
    return attempt == Attempt::Opened;
}

// Turns Waiting into File while keeping both sides: the file supplies its values and the session's
// unsaved ones are laid over them. When the attach fails, the session's values and backing_ stay
// as they are and a later save can try again.
bool KeyValueStore::retryAttach() {
    std::string problem;
    Values loaded;
    bool fresh = false;
    // Inside a frame a file still locked is given up on at once, to be tried again later; the
    // last save, at close, waits for it as open does.
    if (!attach(waitingFor_, lastChance_ ? kOpenBusyTimeoutMs : 0, problem, loaded, fresh)) {
        return false;
    }
    if (fresh) {
        // The damaged file is gone: what the session started from lives on in memory only.
        for (const auto& [key, value] : values_) {
            unsaved_.insert(key);
        }
        // The session has seen nothing in the fresh file, so no key may keep a base from the old
        // one.
        seen_.clear();
    }
    // unsaved_ has to be complete by now: values_ is replaced here, and a key found neither in the
    // file nor in unsaved_ would be dropped.
    takeFromFile(std::move(loaded));
    backing_ = Backing::File;
    path_ = waitingFor_;
    waitingFor_.clear();
    // Still failing until the write succeeds: a lock taken again meanwhile is waited on only at
    // close.
    sqlite3_busy_timeout(db_, lastChance_ ? kOpenBusyTimeoutMs : 0);
    return true;
}

// Opens and prepares the file, compiles the statements and reads all the values, with rc carrying
// the first error past the remaining steps. Reading everything lets damage among the rows show
// here instead of at some later read. After a failure db_ is null again.
KeyValueStore::Attempt KeyValueStore::connect(const std::string& path, int busyTimeoutMs,
                                              std::string& problem, Values& loaded) {
    loaded.clear();
    const StoreFile file(path);
    // Asked before opening, since SQLITE_OPEN_CREATE may bring the file into being.
    const bool existed = file.exists();
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when opening fails, so that the error can be read from it;
    // null means that it could not allocate one.
    if (db_ == nullptr) {
        problem = "out of memory";
        return Attempt::Unavailable;
    }
    // From here on result codes may carry detail in their upper bits, so comparing them with a
    // basic error code needs a mask, as in close.
    sqlite3_extended_result_codes(db_, 1);
    // Until the file passes its checks, closing must not checkpoint anything into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_busy_timeout(db_, busyTimeoutMs);
    }
    if (rc == SQLITE_OK) {
        rc = file.prepare(db_, problem);
    }
    const auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        }
    };
    prepare("SELECT value FROM kv WHERE key = ?1", &get_);
    prepare("INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", &set_);
    prepare("SELECT key, value FROM kv", &all_);
    if (rc == SQLITE_OK) {
        rc = readAll(loaded);
    }
    if (rc == SQLITE_OK) {
        // The file has passed: lock waits drop to what a frame can bear, and closing may fold the
        // log into it again.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return Attempt::Opened;
    }
    // Has to come before disconnect, which closes the handle that holds the message. A text
    // already set by prepare is kept.
    if (problem.empty()) {
        problem = sqlite3_errmsg(db_);
    }
    disconnect(path);
    // A file that was not there before holds no values to rescue, so even a damage code counts as
    // Unavailable and nothing is moved aside.
    return existed && StoreFile::isDamage(rc) ? Attempt::Damaged : Attempt::Unavailable;
}

// Statements are finalized first because sqlite3_close refuses while any of them remains.
// Finalizing null does nothing, so a connect that stopped halfway can end here too.
void KeyValueStore::disconnect(const std::string& path) {
    for (sqlite3_stmt** statement : {&get_, &set_, &all_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        Log::error("KeyValueStore: closing %s failed: %s", path.c_str(), sqlite3_errmsg(db_));
    }
    db_ = nullptr;
}

// Makes the last save, folds the log in, disconnects and puts the state back to unopened. A store
// that was never opened passes through with nothing to save or disconnect.
void KeyValueStore::close() {
    const bool wantsFile = backing_ == Backing::File || backing_ == Backing::Waiting;
    // Nothing comes after this save: it rides out another program's commit as the open does.
    lastChance_ = true;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    }
    // flush may attach a waiting file, recover, or fall back to memory, so backing_ and db_ are
    // looked at afresh below. A fallback empties unsaved_, which keeps a loss that recover has
    // logged from being reported again here.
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
        // Passive: folds the log into the file without waiting on other connections. Busy means
        // another connection is folding it already.
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // The mask strips the extended detail: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
        // plain SQLITE_BUSY.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            Log::warning("KeyValueStore: checkpoint of %s failed: %s", path_.c_str(),
                         sqlite3_errmsg(db_));
        }
        disconnect(path_);
    }
    backing_ = Backing::None;
    path_.clear();
    waitingFor_.clear();
    values_.clear();
    unsaved_.clear();
    seen_.clear();
    saveFailing_ = false;
    readFailing_ = false;
    lastChance_ = false;
}

// The last resort of recover. values_ stays, so reads still find their answers, but unsaved_ is
// emptied because no file will take the values. Until the next open, setStringForKey and flush
// return false.
void KeyValueStore::runInMemory() {
    backing_ = Backing::Fallback;
    path_ = kMemoryPath;
    unsaved_.clear();
}

// Lets the store be used without open. Values set this way are dropped by close, and so also by a
// later open, which calls it.
void KeyValueStore::ensureOpen() {
    if (backing_ == Backing::None) {
        Log::info("KeyValueStore: nothing opened; using an in-memory store");
        backing_ = Backing::Memory;
        path_ = kMemoryPath;
    }
}

// Turns SQLITE_DONE, the regular end of the rows, into SQLITE_OK. After an error values may be
// partly filled, so callers use it only on success.
int KeyValueStore::readAll(Values& values) {
    StatementUse use(all_);
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        values[StoreFile::columnText(all_, 0)] = StoreFile::columnText(all_, 1);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A missing key is a success with an empty value. An error leaves the value empty as well, so the
// return code has to be checked first.
int KeyValueStore::readKey(const std::string& key, std::optional<std::string>& value) {
    StatementUse use(get_);
    int rc = bindText(get_, 1, key);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(get_);
    }
    if (rc == SQLITE_ROW) {
        value = StoreFile::columnText(get_, 0);
        return SQLITE_OK;
    }
    value.reset();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Damage goes to recover, which carries values_ over into a new file or into memory; other trouble
// is logged once until a read succeeds again. Either way the caller can answer from values_
// afterwards. The message is taken first because recover closes the connection.
void KeyValueStore::readFailed(int code, const std::string& what) {
    const std::string problem = what + ": " + sqlite3_errmsg(db_);
    if (StoreFile::isDamage(code)) {
        recover(problem);
        return;
    }
    if (!readFailing_) {
        readFailing_ = true;
        Log::error("KeyValueStore: cannot read %s (%s); answering from the values of this session",
                   path_.c_str(), problem.c_str());
    }
}

// Reads through to the file so that another program's writes show up, and brings values_ and seen_
// up to date on the way. An unsaved key is answered from memory, because the file does not have
// the session's value yet.
std::optional<std::string> KeyValueStore::getRaw(const std::string& key) {
    ensureOpen();
    if (backing_ == Backing::File && unsaved_.count(key) == 0) {
        std::optional<std::string> value;
        const int rc = readKey(key, value);
        if (rc == SQLITE_OK) {
            readFailing_ = false;
            if (value) {
                values_[key] = *value;
                seen_[key] = *value;
            } else {
                values_.erase(key);
                seen_.erase(key);
            }
            return value;
        }
        readFailed(rc, "reading '" + key + "'");
    }
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string KeyValueStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
    return getRaw(key).value_or(defaultValue);
}

// The value enters memory before any write, so a failed save does not lose it for the session.
// With a file, true means that this key and all those left unsaved earlier were committed, perhaps
// with values changed by merge_.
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

// Without a file to write to, Memory and an unopened store count as done. Fallback gives false
// even with nothing unsaved, since its values cannot be kept.
bool KeyValueStore::flush() {
    if (backing_ == Backing::Fallback) {
        return false;
    }
    const bool wantsFile = backing_ == Backing::File || backing_ == Backing::Waiting;
    return !wantsFile || unsaved_.empty() || save(true);
}

// Replaces the session's view with the file's, keeping unsaved values on top; each unsaved key
// must be in values_. Say a key was seen as 5, is unsaved as 8, and the file now holds 6: values_
// gets 8 while seen_ stays at 5, so toWrite can still tell that the 6 came from elsewhere.
void KeyValueStore::takeFromFile(Values fromFile) {
    Values seen = fromFile;
    for (const std::string& key : unsaved_) {
        // An unsaved value was set over what the session saw before, not over what is there now.
        const auto was = seen_.find(key);
        if (was == seen_.end()) {
            seen.erase(key);
        } else {
            seen[key] = was->second;
        }
        fromFile[key] = values_.at(key);
    }
    seen_ = std::move(seen);
    values_ = std::move(fromFile);
}

// Ours is written if the file has no such key, still holds the base, or no merge_ is set. With
// base 5 and ours 8, a file still at 5 gets 8, while a file at 6 gets whatever merge_ makes of 5,
// 8 and 6.
std::string KeyValueStore::toWrite(const std::string& key,
                                   const std::optional<std::string>& theirs) const {
    const std::string& ours = values_.at(key);
    const auto seen = seen_.find(key);
    const std::optional<std::string> base =
        seen == seen_.end() ? std::nullopt : std::optional<std::string>(seen->second);
    if (!theirs || theirs == base || !merge_) {
        return ours;
    }
    // Runs inside the write transaction, so a slow merge_ keeps other programs from writing.
    std::string merged = merge_(key, base, ours, *theirs);
    if (merged == ours) {
        return merged;
    }
    Log::info(
        "KeyValueStore: '%s' in %s holds \"%s\", set since this session last saw \"%s\"; "
        "merged with this session's \"%s\" into \"%s\"",
        key.c_str(), path_.c_str(), theirs->c_str(), base ? base->c_str() : "nothing", ours.c_str(),
        merged.c_str());
    return merged;
}

// BEGIN IMMEDIATE takes the write lock before the first read, so no other program can change a key
// between reading it and storing the merged result. One failing key undoes the whole batch.
// unsaved_ is left for save to clear.
int KeyValueStore::writeUnsaved(std::string& problem) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        problem = std::string("starting a transaction: ") + sqlite3_errmsg(db_);
    }
    // Taken into the session only once committed: a failed write is merged afresh next time.
    Values written;
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
        std::optional<std::string> theirs;
        rc = readKey(*key, theirs);
        if (rc == SQLITE_OK) {
            // The reference points into written, which outlives the statement that the text is
            // bound to below.
            const std::string& value = written[*key] = toWrite(*key, theirs);
            StatementUse use(set_);
            rc = bindText(set_, 1, *key);
            if (rc == SQLITE_OK) {
                rc = bindText(set_, 2, value);
            }
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(set_);
                rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            }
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
    if (rc == SQLITE_OK) {
        for (auto& [key, value] : written) {
            seen_[key] = value;
            values_[key] = std::move(value);
        }
    }
    return rc;
}

// Attaches a waiting file first, then writes the unsaved keys. recover passes false for
// mayRecover, so damage met in the file it has just started ends in a plain failure and not in
// another round of moving files.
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
        // Cleared only after the message above, which still needs the count.
        unsaved_.clear();
        return true;
    }
    if (mayRecover && StoreFile::isDamage(rc)) {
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

// Moves the damaged file aside and writes the session's values into a new one; the result is that
// of this write. Rows that another program added and this session never read stay behind in the
// moved file.
bool KeyValueStore::recover(const std::string& problem) {
    // Copied because runInMemory overwrites path_ before the messages below are logged.
    const std::string path = path_;
    // The damaged file is kept as it was found: nothing of its log is folded into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    disconnect(path);
    std::string movedTo;
    std::string trouble;
    Values fresh;
    if (!StoreFile(path).moveAside(movedTo, trouble)) {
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
    // With no base left and every key marked unsaved, the save below writes the whole of values_.
    seen_.clear();
    for (const auto& [key, value] : values_) {
        unsaved_.insert(key);
    }
    return save(false);
}

// The match is exact: a stored 1 or True is logged and gives the default.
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

// The default covers only a missing key; a stored text without a leading number, such as abc,
// gives 0.
int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::optional<std::string> text = getRaw(key);
    return text ? parseInteger(*text) : defaultValue;
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    return setStringForKey(key, std::to_string(value));
}

// A successful listing also refreshes values_ and seen_, dropping keys that are gone from the file
// unless they are unsaved. After a failed one the session's own values are returned.
std::map<std::string, std::string> KeyValueStore::allValues() {
    ensureOpen();
    if (backing_ == Backing::File) {
        Values fromFile;
        const int rc = readAll(fromFile);
        if (rc == SQLITE_OK) {
            readFailing_ = false;
            takeFromFile(std::move(fromFile));
        } else {
            readFailed(rc, "listing the values");
        }
    }
    return values_;
}

// Skips leading white space, takes at most one sign and reads digits up to the first other
// character: -12x gives -12, and an empty text gives 0.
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
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
    }
    // The cap is 2147483648, one above INT_MAX, so -2147483648 comes out exactly while 2147483648
    // is clamped to 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
}

}  // namespace engine
