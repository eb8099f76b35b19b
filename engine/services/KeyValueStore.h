#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's settings and progress: text values under text keys, in one SQLite file.
// Every set is committed and synced before it returns, so a kill leaves the old or the new value.
// A file that cannot be read as a healthy store is renamed aside, never overwritten, and a fresh
// store takes its place. Calls come from one thread.
class KeyValueStore {
  public:
    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    static KeyValueStore& getInstance();

    // Opens (creating if needed) the store at path; ":memory:" gives a throw-away store.
    // A damaged file goes to "<path>.damaged-YYYYmmdd-HHMMSS[-N]" with its companions.
    // Returns false when no file store could be opened; an in-memory store is then in use.
    bool open(const std::string& path);
    void close();
    // The store in use: the file path, ":memory:", or empty while nothing is open.
    const std::string& path() const { return path_; }

    std::optional<std::string> getRaw(const std::string& key);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool setStringForKey(const std::string& key, const std::string& value);
    // Kept as "true"/"false"; any other text reads as the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    bool setBoolForKey(const std::string& key, bool value);
    // Kept as decimal text, read back with parseInteger.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool setIntegerForKey(const std::string& key, int value);
    std::map<std::string, std::string> allValues();

    // Leading white space and a sign, then digits up to the first non-digit; no digits gives 0,
    // values beyond 32 bits give the nearest limit.
    static int parseInteger(std::string_view text);

  private:
    enum class Attempt { Opened, Damaged, Unavailable };

    Attempt connect(const std::string& path, std::string& problem);
    void disconnect(const std::string& path);
    bool openInMemory();
    bool ensureOpen();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    std::string path_;
};

}  // namespace engine
