#include "engine/services/StoreFile.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/UriPath.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Files SQLite keeps next to a database. They travel with a damaged store: left behind, a stale
// journal or log would be replayed into the fresh store.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxAsideNames = 1000;
constexpr size_t kMaxProblemLength = 200;
// A copy taken while another program writes is taken again, a few times at most.
constexpr int kCopyAttempts = 3;
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// Runs sql to its end, collecting the first column of each row.
int query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    rows.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        rows.push_back(StoreFile::columnText(statement, 0));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs work inside a transaction opened with `begin`, committing when it succeeds.
int inTransaction(sqlite3* db, const char* begin, const std::function<int()>& work) {
    int rc = sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = work();
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

// Whether the file holds nothing yet (empty) or a kv table of the store's layout; anything else
// is SQLITE_CORRUPT with problem set. Run inside one transaction, so that every question is
// answered from the same moment of the file.
int readSchema(sqlite3* db, bool& empty, std::string& problem) {
    std::vector<std::string> rows;
    int rc = query(db, "SELECT type FROM sqlite_master WHERE name = 'kv'", rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    empty = false;
    if (rows.empty()) {
        rc = query(db, "SELECT count(*) FROM sqlite_master", rows);
        if (rc != SQLITE_OK) {
            return rc;
        }
        if (rows.empty() || rows[0] != "0") {
            problem = "holds other data and no kv table";
            return SQLITE_CORRUPT;
        }
        empty = true;
        return SQLITE_OK;
    }
    rc = query(db,
               "SELECT name || ' ' || upper(type) || ' ' || pk FROM pragma_table_info('kv') "
               "ORDER BY cid",
               rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    const std::vector<std::string> expected = {"key TEXT 1", "value TEXT 0"};
    if (rows != expected) {
        problem = "kv table has an unexpected layout";
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return fs::exists(status) || (ec && ec != std::errc::no_such_file_or_directory);
}

bool nameTaken(const std::string& base) {
    if (pathTaken(base)) {
        return true;
    }
    return std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
                       [&](const char* suffix) { return pathTaken(base + suffix); });
}

// The state of a file that shows whether it changed: there or not, its size and its time.
struct Stamp {
    bool there = false;
    uintmax_t size = 0;
    fs::file_time_type time{};
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path) {
    std::error_code ec;
    Stamp stamp;
    stamp.size = fs::file_size(path, ec);
    if (ec) {
        return {};
    }
    stamp.time = fs::last_write_time(path, ec);
    stamp.there = !ec;
    return stamp;
}

// The file and the companions whose pages count in what it holds.
constexpr const char* kCopiedSuffixes[] = {"-journal", "-wal", ""};

std::vector<Stamp> stampsOf(const std::string& path) {
    std::vector<Stamp> stamps;
    for (const char* suffix : kCopiedSuffixes) {
        stamps.push_back(stampOf(path + suffix));
    }
    return stamps;
}

// A folder of this process's own under the system temp dir, removed with the object.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) {
            return;
        }
        std::string pattern = (base / "hs-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~PrivateFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool made() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Copies the file with its journal and log; the journal first, as a writer's unfinished
// transaction must be rolled back from it. A companion gone meanwhile (a commit ended) is left
// out; the stamps tell whether the copy has to be taken again.
bool copyWithCompanions(const std::string& from, const std::string& to) {
    for (const char* suffix : kCopiedSuffixes) {
        std::error_code ec;
        fs::remove(to + suffix, ec);
        if (!pathTaken(from + suffix)) {
            continue;
        }
        fs::copy_file(from + suffix, to + suffix, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return false;
        }
    }
    return true;
}

std::optional<StoreFile::Values> readValues(const std::string& uri, int flags) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::optional<StoreFile::Values> values;
    if (sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
        values.emplace();
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            (*values)[StoreFile::columnText(statement, 0)] = StoreFile::columnText(statement, 1);
        }
        if (rc != SQLITE_DONE) {
            values.reset();
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

}  // namespace

bool StoreFile::exists() const {
    return pathTaken(path_);
}

bool StoreFile::isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string StoreFile::columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

int StoreFile::prepare(sqlite3* db, std::string& problem) const {
    std::vector<std::string> rows;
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
    rc = query(db, "PRAGMA synchronous=FULL", rows);
    if (rc != SQLITE_OK) {
        return rc;
    }
    bool empty = false;
    rc = inTransaction(db, "BEGIN", [&] { return readSchema(db, empty, problem); });
    if (rc == SQLITE_OK && empty) {
        // Looked at again under the write lock: another process may have made it meanwhile.
        rc = inTransaction(db, "BEGIN IMMEDIATE", [&] {
            const int read = readSchema(db, empty, problem);
            return read == SQLITE_OK && empty ? query(db, kCreateTable, rows) : read;
        });
    }
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = query(db, "PRAGMA journal_mode=WAL", rows);
    if ((rc & 0xff) == SQLITE_BUSY) {
        // Another process is reading the file (it may be switching it itself), and SQLite does
        // not wait for it here. The file works in the mode it has; the next start switches it.
        Log::debug("KeyValueStore: %s is busy; it stays in its journal mode for now",
                   path_.c_str());
        return SQLITE_OK;
    }
    if (rc == SQLITE_OK && (rows.empty() || rows[0] != "wal")) {
        Log::warning("KeyValueStore: %s stays in journal mode %s; sets remain atomic but slower",
                     path_.c_str(), rows.empty() ? "?" : rows[0].c_str());
    }
    return rc;
}

bool StoreFile::moveAside(std::string& movedTo, std::string& problem) const {
    const std::string stem = path_ + ".damaged-" + timestamp();
    for (int n = 1; n <= kMaxAsideNames; ++n) {
        const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        if (nameTaken(candidate)) {
            continue;
        }
        std::error_code ec;
        fs::rename(path_, candidate, ec);
        if (ec) {
            problem = "cannot rename it to " + candidate + ": " + ec.message();
            return false;
        }
        movedTo = candidate;
        for (const char* suffix : kCompanionSuffixes) {
            const std::string companion = path_ + suffix;
            if (!pathTaken(companion)) {
                continue;
            }
            fs::rename(companion, candidate + suffix, ec);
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

std::string StoreFile::uri() const {
    return uriPath(path_);
}

std::optional<StoreFile::Values> StoreFile::peek() const {
    if (!exists()) {
        return Values{};
    }
    // Without the file's locks, SQLite reads neither its log nor its journal in place. A private
    // copy of all three opens as a file nobody else uses: SQLite replays the log into it and
    // rolls back an unfinished transaction from the journal, as it would for the file itself.
    const PrivateFolder folder;
    if (folder.made()) {
        const StoreFile copy(folder.file("store.db"));
        bool copied = false;
        for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
            const std::vector<Stamp> before = stampsOf(path_);
            copied = copyWithCompanions(path_, copy.path());
            if (!copied || stampsOf(path_) == before) {
                break;
            }
        }
        if (copied) {
            if (auto values = readValues("file:" + copy.uri(), SQLITE_OPEN_READWRITE)) {
                return values;
            }
        }
    }
    // No room for a copy: the file alone, as it lies.
    return readValues("file:" + uri() + "?immutable=1", SQLITE_OPEN_READONLY);
}

}  // namespace engine
