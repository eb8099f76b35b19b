#pragma once

#include <map>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The SQLite file under the key-value store, apart from the values in it: making a freshly
// opened connection a store, moving a damaged file aside with its companions, and reading what a
// file holds when it cannot be opened for writing.
class StoreFile {
  public:
    using Values = std::map<std::string, std::string>;

    explicit StoreFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // Something is at the path. A name whose state cannot be read counts: it might hold data.
    bool exists() const;

    // Checks a connection just opened on the file before anything is written to it, then makes
    // the file a durable store with the kv table. A file the checks find is no store comes back
    // as SQLITE_CORRUPT with `problem` set. Safe against another process preparing the same new
    // file at the same moment: the table is made once, and each sees it whole or not at all.
    int prepare(sqlite3* db, std::string& problem) const;

    // Renames the file and its companions to the first free "<path>.damaged-YYYYmmdd-HHMMSS[-N]".
    bool moveAside(std::string& movedTo, std::string& problem) const;

    // The values committed to the file, read without its locks and without writing anything
    // beside it, so that a file another program holds can still be read: commits still in the
    // write-ahead log count, a writer's unfinished transaction does not. Empty when there is no
    // file; nullopt when it cannot be read.
    std::optional<Values> peek() const;

    // The path as the path part of an SQLite "file:" URI.
    std::string uri() const;

    // The answers that mean the file itself is broken. Everything else (I/O errors, a full disk,
    // no permission, a lock) says nothing about the values in it.
    static bool isDamage(int code);
    static std::string columnText(sqlite3_stmt* statement, int column);

  private:
    std::string path_;
};

}  // namespace engine
