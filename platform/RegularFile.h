#pragma once
// Reading a file that comes from outside (the art folder, the storage's files): only a regular file is
// opened, and the opening waits on nothing (a FIFO or a device would block the game or never end).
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

// The file's descriptor for reading (reads block as usual, closed on exec); -1, with `why` ("not a file" or
// the system's reason) and errno (0 for "not a file"), otherwise.
int openRegularDescriptor(const std::string& path, std::string& why);
// The same file for reading in binary.
FilePtr openRegularFile(const std::string& path, std::string& why);

}  // namespace rt
