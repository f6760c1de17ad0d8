#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rt {

namespace {

int failOpen(std::string& why, int fd, int error, const char* text) {
    why = text ? text : std::strerror(error);
    if (fd >= 0) ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

int openRegularDescriptor(const std::string& path, std::string& why) {
    // Opened without waiting (a FIFO with no writer would block here), then looked at through the same
    // descriptor, so that what is read is what was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failOpen(why, fd, errno, nullptr);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failOpen(why, fd, errno, nullptr);
    if (!S_ISREG(st.st_mode)) return failOpen(why, fd, 0, "not a file");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FilePtr openRegularFile(const std::string& path, std::string& why) {
    const int fd = openRegularDescriptor(path, why);
    if (fd < 0) return FilePtr();
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        failOpen(why, fd, errno, nullptr);
        return FilePtr();
    }
    return FilePtr(f);
}

}  // namespace rt
