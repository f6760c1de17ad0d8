#include "platform/Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/HeadlessHost.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/Storage.h"
#include "platform/Web.h"
#include "platform/WindowHost.h"

namespace rt {

Host::~Host() = default;

namespace {

struct LogFile {
    explicit LogFile(const std::string& path) : path(path), out(path, std::ios::trunc) {}
    // A write that fails (a full disk, the file-size limit) is said once on stderr with its reason; the file
    // stops there.
    void write(const std::string& line) {
        if (failed) return;
        errno = 0;
        out << line << '\n';
        out.flush();
        if (!out) {
            const int error = errno;
            failed = true;
            std::cerr << "host: cannot write the log file " << quotedName(path) << ": "
                      << (error ? std::strerror(error) : "write failed") << "; it stops here\n";
        }
    }
    std::string path;
    std::ofstream out;
    bool failed = false;
};

// The run's --log file, kept for its exit code: a log cut short is a failed output.
std::shared_ptr<LogFile>& runLogFile() {
    static std::shared_ptr<LogFile> file;
    return file;
}

// Why a folder cannot hold the run's files ("" when it can): it is made when missing, and a file is
// written and removed in it, which also finds a read-only file system.
std::string folderProblem(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code status;
    if (!fs::is_directory(dir, status)) return ec ? ec.message() : status ? status.message() : "not a folder";
    const fs::path probe = fs::path(dir) / (".zuvoz-probe-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);  // a read-only file system says so, not "Permission denied"
    ::close(fd);
    fs::remove(probe, ec);
    return "";
}

}  // namespace

std::string checkHostFiles(const HostOptions& options) {
    if (std::string clash = outputClash(options); !clash.empty()) return clash;  // before the log file is made
    if (!options.logFile.empty()) {
        std::ofstream file(options.logFile, std::ios::app);  // made when missing, left as it is
        if (!file) {
            const int error = errno;
            return "cannot write the log file " + quotedName(options.logFile) + (error ? ": " + std::string(std::strerror(error)) : "");
        }
    }
    if (!options.storageDir.empty())
        if (std::string why = folderProblem(options.storageDir); !why.empty())
            return "cannot use the storage folder " + quotedName(options.storageDir) + ": " + why;
    return "";
}

int exitCode(int stageCode, bool outputsWritten) {
    const bool logWritten = !runLogFile() || !runLogFile()->failed;
    return stageCode != 0 ? stageCode : outputsWritten && logWritten ? 0 : 1;
}

std::unique_ptr<Host> makeHost(const HostOptions& options) {
    if (options.headless) return std::make_unique<HeadlessHost>(options);
    return std::make_unique<WindowHost>(options);
}

void installCommonServices(const HostOptions& options, const std::string& defaultStorageRoot) {
    Services& s = services();
    if (!options.storageDir.empty())
        s.storage = std::make_shared<Storage>(options.storageDir);
    else if (!defaultStorageRoot.empty())
        s.storage = std::make_shared<Storage>(defaultStorageRoot);
    if (s.storage) s.storage->removeLeftoverTemporaries();

    if (!s.loader) s.loader = std::make_shared<LoaderInfo>();
    for (const auto& [key, value] : options.params) s.loader->parameters[key] = value;

    auto& file = runLogFile();
    file = options.logFile.empty() ? nullptr : std::make_shared<LogFile>(options.logFile);
    if (!file) return;
    if (!file->out) {
        file->failed = true;
        logLine("host: cannot open the log file " + quotedName(options.logFile));
        return;
    }
    // The file stays open for the whole run; each line is flushed so that a crash keeps it. The runtime's
    // warnings and errors go there and to stderr, the game's debug log only there.
    setLogSink([file = file](const std::string& line) {
        printOnce(line);
        file->write(line);
    });
    setDebugSink([file = file](const std::string& line) { file->write(line); });
}

}  // namespace rt
