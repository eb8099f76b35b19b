/*
 * Mounts a tmpfs over a temp folder and changes its state through further mount calls. A failed
 * mount leaves mounted_ false and the reason stored, and the destructor undoes only what was
 * mounted.
 */
#include "support/ScratchDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace testsupport {
namespace {

constexpr const char* kFiller = "filler";

std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

ScratchDisk::ScratchDisk(size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        reason_ = failure("cannot mount a tmpfs on " + dir_.path().string());
        return;
    }
    mounted_ = true;
}

ScratchDisk::~ScratchDisk() {
    // The binds lie inside the tmpfs, so they come off first, newest first. The temp folder is a
    // member and is removed only after this body, when nothing is mounted on it.
    for (auto bind = binds_.rbegin(); bind != binds_.rend(); ++bind) {
        ::umount2(bind->c_str(), MNT_DETACH);
    }
    if (mounted_) {
        ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
}

void ScratchDisk::fill() {
    const int fd = ::open(file(kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
        return;
    }
    // Big blocks first, then single bytes: the disk ends up with no room for even one.
    static const std::string block(64 * 1024, 'x');
    // Each size is written until it no longer fits, then halved, from 65536 down to 1; halving 1
    // gives 0 and ends the loop.
    for (size_t size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    ::close(fd);
}

void ScratchDisk::makeRoom() {
    std::error_code ec;
    std::filesystem::remove(file(kFiller), ec);
}

bool ScratchDisk::setReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, nullptr) == 0;
}

bool ScratchDisk::makeFileReadOnly(const std::string& path) {
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return false;
    }
    // Recorded before the second mount, so the bind is undone even if that call fails. Two calls
    // are needed because Linux ignores the read-only flag while making a bind.
    binds_.push_back(path);
    return ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace testsupport
