#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's settings and progress: text values under text keys, in one SQLite file.
// A set that returns true is committed and synced, so a kill leaves the old or the new value.
// The session's values are also kept in memory: a value the file cannot take now (read-only
// file, full disk, another program holding the lock, at open or later) is read back from memory
// and written with the next set or flush. Only damage moves a file aside (renamed, never
// overwritten); any other trouble leaves the file as it is. Calls come from one thread.
//
// A value is written over the file's only where the file still holds what this session last
// saw of the key. Where it holds another (another process wrote it, or the session could not
// read the file when it started), the merge rule says what is written; the session then reads
// the merged value.
class KeyValueStore {
  public:
    // The value to write for `key`, given what this session last saw in the file (`base`,
    // nullopt when it saw none), what it set since (`ours`) and what the file holds (`theirs`).
    using MergeRule =
        std::function<std::string(const std::string& key, const std::optional<std::string>& base,
                                  const std::string& ours, const std::string& theirs)>;

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    static KeyValueStore& getInstance();

    // How each key merges; without a rule (the default) the session's value is written.
    void setMergeRule(MergeRule rule) { merge_ = std::move(rule); }

    // Opens (creating if needed) the store at path; ":memory:" gives a throw-away store.
    // A damaged file goes to "<path>.damaged-YYYYmmdd-HHMMSS[-N]" with its companions and a
    // fresh store takes its place. Returns false when the file cannot be used for another reason
    // (full disk, no permission, locked): it is left alone and the session runs in memory,
    // starting from the values committed to it (read without its locks), until a set or flush
    // finds the file usable and writes, merged, every value set so far.
    bool open(const std::string& path);
    // Writes what is still unsaved, then closes.
    void close();
    // The store in use: the file path, ":memory:" (also while waiting for a file that could not be
    // opened), or empty while nothing is open.
    const std::string& path() const { return path_; }

    // Writes every value the file does not hold yet; true when none is left unsaved. Called when
    // the app goes to the background: the process may be ended there without another word.
    bool flush();
    // Keys whose latest value is only in memory for now.
    size_t unsavedCount() const { return unsaved_.size(); }

    std::optional<std::string> getRaw(const std::string& key);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    // True when the value is durable: in the file, or in a store opened on ":memory:". False
    // when it is kept in memory only; it is read back all the same.
    bool setStringForKey(const std::string& key, const std::string& value);
    // Kept as "true"/"false"; any other text reads as the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    bool setBoolForKey(const std::string& key, bool value);
    // Kept as decimal text, read back with parseInteger.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool setIntegerForKey(const std::string& key, int value);
    std::map<std::string, std::string> allValues();
    // The session's values as last read or set, without asking the file: allValues() as long as
    // no other program writes the file. For tools that look at the store after every step.
    const std::map<std::string, std::string>& sessionValues() const { return values_; }

    // Leading white space and a sign, then digits up to the first non-digit; no digits gives 0,
    // values beyond 32 bits give the nearest limit.
    static int parseInteger(std::string_view text);

  private:
    using Values = std::map<std::string, std::string>;
    enum class Attempt { Opened, Damaged, Unavailable };
    // Where the values live: Memory when asked for ":memory:", Waiting while the file could not
    // be opened and is tried again with each save, Fallback when a damaged file could not be
    // replaced and nothing is saved this session.
    enum class Backing { None, File, Memory, Waiting, Fallback };

    Attempt connect(const std::string& path, int busyTimeoutMs, std::string& problem,
                    Values& loaded);
    // connect, moving a damaged file aside for a fresh one (fresh set then).
    bool attach(const std::string& path, int busyTimeoutMs, std::string& problem, Values& loaded,
                bool& fresh);
    bool retryAttach();
    void disconnect(const std::string& path);
    void ensureOpen();
    int readAll(Values& values);
    int readKey(const std::string& key, std::optional<std::string>& value);
    // Takes what was read from the file for the keys the session has no unsaved value of.
    void takeFromFile(Values fromFile);
    // The value to write over `theirs`, the file's: the session's, or the merge of the two when
    // the file changed since the session last saw it.
    std::string toWrite(const std::string& key, const std::optional<std::string>& theirs) const;
    int writeUnsaved(std::string& problem);
    bool save(bool mayRecover);
    bool recover(const std::string& problem);
    void readFailed(int code, const std::string& what);
    void runInMemory();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::string path_;
    // The file that could not be opened, while Waiting.
    std::string waitingFor_;
    Backing backing_ = Backing::None;
    // Every value of the session: the file's as read at open and since, with the unsaved ones.
    Values values_;
    std::set<std::string> unsaved_;
    // The file's values as this session last read or wrote them: what the unsaved ones were
    // set over.
    Values seen_;
    MergeRule merge_;
    // Set from the first failure until the file answers again, so that each trouble is logged
    // once and retries do not wait on a lock.
    bool saveFailing_ = false;
    bool readFailing_ = false;
    // While closing: the last save waits for a lock as the open does.
    bool lastChance_ = false;
};

}  // namespace engine
