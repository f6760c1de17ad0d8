#include "platform/Storage.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/LogSink.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"

namespace fs = std::filesystem;

namespace rt {

namespace {

// A write goes to ".NAME.PID-N.tmp" beside NAME first (a spare name, below). Older builds wrote ".NAME.tmp".
constexpr const char* kTemporarySuffix = ".tmp";

// The parts of a spare's name ".NAME.PID-N" + end (or an older build's ".NAME" + end): NAME, and the
// process number (0 when the name carries none).
struct SpareParts {
    std::string of;
    pid_t writer = 0;
};
std::optional<SpareParts> spareParts(const std::string& name, const std::string& end) {
    if (name.size() <= end.size() + 1 || name[0] != '.' || name.compare(name.size() - end.size(), end.size(), end) != 0)
        return std::nullopt;
    SpareParts parts{name.substr(1, name.size() - end.size() - 1)};
    const size_t dash = parts.of.rfind('-');
    const size_t dot = dash == std::string::npos ? std::string::npos : parts.of.rfind('.', dash);
    if (dot == std::string::npos || dot + 1 == dash) return parts;
    const std::string digits = parts.of.substr(dot + 1, dash - dot - 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return parts;
    parts.writer = static_cast<pid_t>(std::stol(digits));
    parts.of.resize(dot);
    return parts;
}

// A spare is stale when no work can still be busy with it: its process is this one (which is busy with
// none now) or has ended, it names no process, or it is older than any write takes (a reused process
// number). Its age counts from its last change, a rename too: a folder just set aside is as young as that.
bool stale(const fs::path& path, const std::string& end) {
    constexpr auto kLongestWrite = std::chrono::minutes(10);
    const auto parts = spareParts(path.filename().string(), end);
    if (!parts || parts->writer <= 0 || parts->writer == ::getpid()) return true;
    if (::kill(parts->writer, 0) != 0 && errno == ESRCH) return true;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    return std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(status.st_ctim.tv_sec) >
           kLongestWrite;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes what was written durable: a folder's finished renames (one that cannot be synced still holds the new
// file), a copied file's bytes.
void syncPath(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Storage::Storage(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string Storage::defaultRoot() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/zuvoz";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/zuvoz";
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    return ((ec ? fs::path("/tmp") : temporary) / "zuvoz").string();
}

std::string Storage::areaRoot(Area area) const {
    return root_ + (area == Area::Desktop ? "/desktop" : "/app-storage");
}

std::optional<std::string> Storage::resolve(Area area, const std::string& path) const {
    auto refuse = [&](const char* why) -> std::optional<std::string> {
        logLine(std::string("storage: refused path \"") + printable(path) + "\": " + why);
        return std::nullopt;
    };
    if (!path.empty() && path.front() == '/') return refuse("absolute paths are not allowed");
    if (path.find('\0') != std::string::npos) return refuse("it holds a NUL character");
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(begin, end - begin);
        if (part == "..") {
            if (parts.empty()) return refuse("it leaves the storage area");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        begin = end + 1;
    }
    std::string full = areaRoot(area);
    for (const auto& p : parts) full += "/" + p;
    return full;
}

std::optional<std::string> Storage::realPath(Area area, const std::string& path, std::string* why) const {
    const auto full = resolve(area, path);
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(areaRoot(area), ec);
    const fs::path real = full && !ec ? fs::weakly_canonical(*full, ec) : fs::path();
    const fs::path inside = real.lexically_relative(root);
    std::string reason = !full ? "refused path" : ec ? ec.message() : "";
    if (reason.empty() && (inside.empty() || *inside.begin() == ".."))
        reason = "it leads to \"" + printable(real.string()) + "\", outside the storage area";
    if (reason.empty()) return inside == "." ? std::string() : inside.generic_string();
    if (why) *why = reason;
    return std::nullopt;
}

bool Storage::createFolder(Area area, const std::string& path) {
    auto full = resolve(area, path);
    if (!full) return false;
    std::error_code ec, status;
    fs::create_directories(*full, ec);
    if (fs::is_directory(*full, status)) return true;
    const std::error_code why = ec ? ec : status ? status : std::make_error_code(std::errc::not_a_directory);
    logLine("storage: cannot create folder \"" + *full + "\": " + why.message());
    return false;
}

bool Storage::deleteFolder(Area area, const std::string& path) {
    auto full = resolve(area, path);
    std::error_code ec;
    if (!full || !fs::is_directory(fs::symlink_status(*full, ec))) return false;
    fs::remove_all(*full, ec);
    if (!ec) return true;
    logLine("storage: cannot delete folder \"" + *full + "\": " + ec.message());
    return false;
}

bool Storage::exists(Area area, const std::string& path, std::string* why) const {
    auto full = resolve(area, path);
    if (!full) return false;
    std::error_code ec;
    if (fs::exists(*full, ec)) return true;
    // A folder on the way that cannot be searched hides whether the file is there: that is no missing file.
    if (ec && why) *why = ec.message();
    return false;
}

std::vector<std::string> Storage::list(Area area, const std::string& path) const {
    std::vector<std::string> names;
    auto full = resolve(area, path);
    std::error_code ec;
    if (!full || !fs::is_directory(*full, ec)) return names;
    for (fs::directory_iterator it(*full, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The whole file, or nothing with the reason in `why`. Read with the system's calls: a read error (EIO) is
// a failed read with its reason, never an exception. `mayOpen` (the test seam) is asked right before the open.
std::optional<std::vector<uint8_t>> readWhole(const std::optional<std::string>& full,
                                              const std::function<bool()>& mayOpen, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!full) return fail("refused path");
    if (!mayOpen()) return fail(std::strerror(EACCES));
    std::string reason;
    // Judged as opened: a look at the path first would leave a moment to put a FIFO there.
    const int fd = openRegularDescriptor(*full, reason);
    if (fd < 0) return fail(reason);
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(std::strerror(error));
        }
        if (n == 0) break;
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    return data;
}

}  // namespace

bool Storage::readable(Area area, const std::string& path, std::string* why) const {
    return readBytes(area, path, why).has_value();
}

std::optional<std::vector<uint8_t>> Storage::readBytes(Area area, const std::string& path, std::string* why) const {
    return readWhole(resolve(area, path), [&] { return !readFault || readFault(path); }, why);
}

std::optional<std::string> Storage::readText(Area area, const std::string& path, std::string* why) const {
    auto bytes = readBytes(area, path, why);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Storage::writeBytes(Area area, const std::string& path, const std::vector<uint8_t>& data) {
    auto full = resolve(area, path);
    if (!full) return false;
    fs::path target(*full);
    std::string folder = target.parent_path().string();
    std::error_code ec;
    if (target.filename().empty() || fs::is_directory(target, ec)) {
        logLine("storage: cannot write \"" + *full + "\": not a file name");
        return false;
    }
    fs::create_directories(folder, ec);
    auto fail = [&](const char* step) {
        logLine("storage: cannot write \"" + *full + "\" (" + step + ": " + std::strerror(errno) +
                "); the old file is kept");
        return false;
    };
    auto faultAt = [&](WriteStep step) {
        if (!writeFault || writeFault(step)) return false;
        errno = ENOSPC;  // as a full disk fails a write
        return true;
    };
    if (faultAt(WriteStep::BeforeTemporary)) return fail("create");
    // The temporary file sits in the same folder, so that the rename never crosses file systems; it is made
    // new (whatever holds a name already, a file, a folder or a link, is left alone and the next name tried).
    std::string temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = folder + "/" + spareName(target.filename().string(), kTemporarySuffix);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("create");
    const size_t half = data.size() / 2;
    bool written = writeAll(fd, data.data(), half) && !faultAt(WriteStep::Writing) &&
                   writeAll(fd, data.data() + half, data.size() - half) && ::fsync(fd) == 0 &&
                   !faultAt(WriteStep::BeforeRename);
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written || ::rename(temp.c_str(), full->c_str()) != 0) {
        if (written) savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail(written ? "rename" : "write");
    }
    syncPath(folder);
    return true;
}

bool Storage::writeText(Area area, const std::string& path, const std::string& text) {
    return writeBytes(area, path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool Storage::rename(Area area, const std::string& from, const std::string& to) {
    auto source = resolve(area, from), target = resolve(area, to);
    std::error_code ec;
    if (!source || !target || !fs::is_regular_file(*source, ec)) return false;
    fs::rename(*source, *target, ec);
    if (ec) logLine("storage: cannot rename \"" + *source + "\": " + ec.message());
    return !ec;
}

bool Storage::remove(Area area, const std::string& path) {
    auto full = resolve(area, path);
    std::error_code ec;
    if (!full || fs::is_directory(fs::symlink_status(*full, ec))) return false;
    return fs::remove(*full, ec);
}

std::optional<uintmax_t> Storage::fileSize(Area area, const std::string& path) const {
    auto full = resolve(area, path);
    std::error_code ec;
    if (!full || !fs::is_regular_file(*full, ec)) return std::nullopt;
    uintmax_t size = fs::file_size(*full, ec);
    if (ec) return std::nullopt;
    return size;
}

std::string Storage::spareName(const std::string& name, const std::string& end) {
    static unsigned made = 0;  // one process makes one spare at a time
    return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(made++) + end;
}

std::optional<std::string> Storage::spareOf(const std::string& fileName, const std::string& end) {
    auto parts = spareParts(fileName, end);
    if (!parts) return std::nullopt;
    return std::move(parts->of);
}

bool Storage::staleSpare(Area area, const std::string& path, const std::string& end) const {
    const auto full = resolve(area, path);
    return full && stale(*full, end);
}

void Storage::removeLeftoverTemporaries() {
    for (Area area : {Area::Desktop, Area::AppStorage}) {
        std::error_code ec;
        std::vector<fs::path> leftovers;
        for (fs::recursive_directory_iterator it(areaRoot(area), ec), end; !ec && it != end; it.increment(ec)) {
            if (!spareOf(it->path().filename().string(), kTemporarySuffix)) continue;
            // A link is never a write's own; a folder is left alone (a write no longer meets its name).
            if (it->is_symlink(ec) || (it->is_regular_file(ec) && stale(it->path(), kTemporarySuffix)))
                leftovers.push_back(it->path());
        }
        for (const auto& file : leftovers) {
            if (fs::remove(file, ec))
                logLine("storage: removed \"" + file.string() + "\", left by a write that did not finish");
        }
    }
}

bool Storage::renameFolder(Area area, const std::string& from, const std::string& to) {
    auto source = resolve(area, from), target = resolve(area, to);
    std::error_code ec;
    if (!source || !target || !fs::is_directory(fs::symlink_status(*source, ec)) || fs::exists(*target, ec))
        return false;
    if (folderFault && !folderFault(FolderStep::Rename)) return false;
    if (::rename(source->c_str(), target->c_str()) != 0) {
        logLine("storage: cannot rename folder \"" + *source + "\": " + std::strerror(errno));
        return false;
    }
    syncPath(fs::path(*target).parent_path().string());
    return true;
}

bool Storage::exchangeFolders(Area area, const std::string& a, const std::string& b) {
    auto first = resolve(area, a), second = resolve(area, b);
    std::error_code ec;
    if (!first || !second || !fs::is_directory(fs::symlink_status(*first, ec)) ||
        !fs::is_directory(fs::symlink_status(*second, ec)))
        return false;
    if (folderFault && !folderFault(FolderStep::Exchange)) return false;
    if (::renameat2(AT_FDCWD, first->c_str(), AT_FDCWD, second->c_str(), RENAME_EXCHANGE) != 0) {
        logLine("storage: cannot exchange folders \"" + *first + "\" and \"" + *second + "\": " + std::strerror(errno));
        return false;
    }
    syncPath(fs::path(*first).parent_path().string());
    syncPath(fs::path(*second).parent_path().string());
    return true;
}

namespace {

// Puts `from` also at the free name `to`: a folder as a new one holding its items put likewise, anything else
// as a hard link, else as a copy (a link is copied as a link). False with the reason in `why`.
bool linkOrCopy(const fs::path& from, const fs::path& to, const std::function<bool(Storage::FolderStep)>& fault,
                std::string& why) {
    std::error_code ec;
    auto failed = [&](std::error_code error) {
        why = "\"" + printable(from.string()) + "\": " + error.message();
        return false;
    };
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return failed(ec);
    if (fs::is_directory(status)) {
        if (!fs::create_directory(to, ec)) return failed(ec ? ec : std::make_error_code(std::errc::file_exists));
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            if (!linkOrCopy(it->path(), to / it->path().filename(), fault, why)) return false;
        if (ec) return failed(ec);
        fs::permissions(to, status.permissions(), ec);  // once filled: a folder that cannot be written stays so
        syncPath(to.string());
        return true;
    }
    if (!fault || fault(Storage::FolderStep::Link)) {
        // Without AT_SYMLINK_FOLLOW a link is linked as itself.
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return true;
        if (errno == EEXIST) return failed(std::make_error_code(std::errc::file_exists));
    }
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
    } else if (fs::is_regular_file(status)) {
        fs::copy_file(from, to, ec);
        if (!ec) syncPath(to.string());
    } else {
        ec = std::make_error_code(std::errc::operation_not_supported);
    }
    return !ec || failed(ec);
}

}  // namespace

bool Storage::linkInto(Area area, const std::string& from, const std::string& to,
                       const std::function<bool(const std::string& name)>& leave, std::string* why) {
    const auto source = resolve(area, from), target = resolve(area, to);
    std::error_code ec;
    std::string reason;
    if (!source || !target) {
        reason = "refused path";
    } else if (!fs::is_directory(fs::symlink_status(*source, ec)) ||
               !fs::is_directory(fs::symlink_status(*target, ec))) {
        reason = "not a folder";
    } else {
        for (fs::directory_iterator it(*source, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!leave(name) && !linkOrCopy(it->path(), fs::path(*target) / name, folderFault, reason)) break;
        }
        if (reason.empty() && ec) reason = ec.message();
        syncPath(*target);
    }
    if (reason.empty()) return true;
    logLine("storage: cannot put the items of \"" + printable(from) + "\" into \"" + printable(to) + "\": " + reason);
    if (why) *why = reason;
    return false;
}

void Storage::requestPermission(std::function<void(const std::string& status)> done) {
    std::weak_ptr<bool> alive = alive_;
    runBetweenFrames([this, alive, done = std::move(done)] {
        if (alive.expired()) return;  // the storage went away before the answer
        granted_ = true;
        if (done) done("granted");
    });
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace rt
