#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testsupport {

// A small tmpfs mounted on a fresh folder: a real disk that a test fills to the last byte or
// turns read-only. Mounting needs privileges; without them mounted() is false and reason() says
// why, so that the test can skip.
class ScratchDisk {
  public:
    explicit ScratchDisk(size_t bytes = 1024 * 1024);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // Writes a filler file until not one more byte fits.
    void fill();
    // Removes the filler.
    void makeRoom();
    // Remounts the whole disk read-only or writable again.
    bool setReadOnly(bool readOnly);
    // Lays a read-only view of one file over it, the way a file without write permission looks
    // to its owner: writes to it fail, the folder beside it stays writable. Undone with the disk.
    bool makeFileReadOnly(const std::string& path);

  private:
    TempDir dir_;
    bool mounted_ = false;
    std::string reason_;
    std::vector<std::string> binds_;
};

}  // namespace testsupport
