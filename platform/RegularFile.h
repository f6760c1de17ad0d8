#pragma once
// Reading a file that comes from outside (the art folder): only a regular file is opened, and the opening
// waits on nothing (a FIFO or a device would block the game or never end).
#include <cstdio>
#include <memory>
#include <string>

namespace rt {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The file for reading in binary; null, with `why` ("not a file" or the system's reason) and errno (0 for
// "not a file"), otherwise.
FilePtr openRegularFile(const std::string& path, std::string& why);

}  // namespace rt
