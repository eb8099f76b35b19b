#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace testsupport {

// Another process that takes a lock on a store file and holds it until released, or for at most
// maxHoldMs. It is forked before the test opens the file: a child must not inherit a live
// SQLite connection to the file it locks.
class StoreLockHolder {
  public:
    enum class Kind {
        // A write transaction: others may read but not write.
        Writer,
        // Exclusive locking: others may not even read.
        Exclusive,
        // A writer in the middle of a transaction that changed "level" to "9" and has had to write
        // its pages into the file before committing (its cache is full): exclusive too. In a
        // rollback-journal file, those pages are only undone from the journal.
        SpilledWriter,
    };

    StoreLockHolder(const std::string& path, Kind kind, int maxHoldMs);
    ~StoreLockHolder();
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    // True once the child holds the lock.
    bool lock();
    // Ends the child, which drops its locks; a transaction it left is rolled back by the next
    // process to open the file.
    void release();

  private:
    [[noreturn]] static void hold(const std::string& path, Kind kind, int maxHoldMs, int go,
                                  int ready);

    pid_t child_ = -1;
    int go_ = -1;
    int ready_ = -1;
};

// A run of the store killed before it closed: another process opens the store at path, sets the
// values and dies without a word. In a file in write-ahead-log mode its commits stay in the log.
bool setAndDie(const std::string& path, const std::map<std::string, std::string>& values);

// What the file alone shows, read as SQLite reads a file it is told nobody changes: without its
// log or journal.
std::map<std::string, std::string> fileAlone(const std::string& path);

}  // namespace testsupport
