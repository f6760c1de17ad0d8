#pragma once
// Device storage under one root: a desktop directory and an application-storage directory. Paths are
// relative ("Divuriviz/zuvoz_tuq/settings.txt"); no operation reaches outside the root ("../" is refused).
// Writes are atomic: a temporary file of the write's own renamed over the old one. Reads use the system's
// calls: a read error is a failed read with its reason, never an exception.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Storage {
public:
    enum class Area { Desktop, AppStorage };
    explicit Storage(std::string root);  // root: $XDG_DATA_HOME/zuvoz by default (see defaultRoot)
    static std::string defaultRoot();

    const std::string& root() const { return root_; }
    bool createFolder(Area area, const std::string& path);
    bool deleteFolder(Area area, const std::string& path);  // recursive
    // False also when a folder on the way cannot be searched; `why` then says so (it stays as it was for a
    // file that is only missing).
    bool exists(Area area, const std::string& path, std::string* why = nullptr) const;
    std::vector<std::string> list(Area area, const std::string& path) const;  // names, sorted
    // Whether the file can be read to its end, with the reason in `why` when not.
    bool readable(Area area, const std::string& path, std::string* why = nullptr) const;
    // Nothing when the file cannot be read, with the reason in `why` when given.
    std::optional<std::vector<uint8_t>> readBytes(Area area, const std::string& path, std::string* why = nullptr) const;
    std::optional<std::string> readText(Area area, const std::string& path, std::string* why = nullptr) const;  // UTF-8
    // Missing parent folders are created. On failure the old file stays as it was and false is answered.
    bool writeBytes(Area area, const std::string& path, const std::vector<uint8_t>& data);
    bool writeText(Area area, const std::string& path, const std::string& text);
    bool remove(Area area, const std::string& path);  // a file; false when missing or a folder
    // Renames a file within the area, replacing a file of the new name; false when it cannot.
    bool rename(Area area, const std::string& from, const std::string& to);
    // Test seam: asked at each step of a write; false makes the write fail there as a full disk would
    // (the old file stays). A test may also end the process inside it, as a kill would.
    enum class WriteStep { BeforeTemporary, Writing, BeforeRename };
    std::function<bool(WriteStep)> writeFault;
    // Test seam: asked right before a file (its path as given) is opened for reading; false makes it
    // unreadable, as its permissions would ("Permission denied"), also for the superuser.
    std::function<bool(const std::string& path)> readFault;
    // A file's size in bytes; nothing when it is missing or not a file.
    std::optional<uintmax_t> fileSize(Area area, const std::string& path) const;
    // A spare's name of this process's own beside NAME (a write's temporary file, a save's fresh folder):
    // ".NAME.PID-N" + end, N counting the process's spares, so that two processes working in one folder never
    // meet in each other's.
    static std::string spareName(const std::string& name, const std::string& end);
    // NAME when `fileName` is a spare's name of that end (or an older build's ".NAME" + end), else nothing.
    static std::optional<std::string> spareOf(const std::string& fileName, const std::string& end);
    // Whether no work can still be busy with the spare at `path`: its process is this one (busy with none
    // now) or has ended, its name carries none, or it is older than any write takes (a reused number).
    bool staleSpare(Area area, const std::string& path, const std::string& end) const;
    // Removes the temporary files that writes stopped half-way (a killed process) left in both areas, and
    // only those: a temporary file of another process still running is its write in progress. The hosts
    // call it at start.
    void removeLeftoverTemporaries();
    // The full file-system path inside the area's folder, or nullopt (and a log line) when `path` is
    // absolute or its ".." segments would leave the area.
    std::optional<std::string> resolve(Area area, const std::string& path) const;
    // The area's path of the place `path` names once the links on the way are followed ("" for the area
    // itself); nothing, with the reason in `why`, when that place lies outside the area.
    std::optional<std::string> realPath(Area area, const std::string& path, std::string* why = nullptr) const;
    std::string areaRoot(Area area) const;  // root + "/desktop" or root + "/app-storage"

    // Renames a folder within the area to a name that is free; false when it cannot.
    bool renameFolder(Area area, const std::string& from, const std::string& to);
    // Swaps two folders of the area in one step, so that a kill leaves each name holding one of them whole;
    // false when it cannot (the file system has no such step, or a folder is missing): nothing moved.
    bool exchangeFolders(Area area, const std::string& a, const std::string& b);
    // Puts the items of folder `from` also into folder `to`, all but those `leave` accepts by name: folders
    // with what they hold, links as links (none is followed), everything else as a hard link, or as a copy
    // where the file system has none. False, with the reason in `why` and a log line, when an item cannot be
    // put there (a name already taken, a copy that fails); what was put stays for the caller to remove.
    bool linkInto(Area area, const std::string& from, const std::string& to,
                  const std::function<bool(const std::string& name)>& leave, std::string* why = nullptr);
    // Test seam: asked before a folder is renamed or exchanged, or an item hard-linked; false makes that step
    // fail (as a file system without the exchange or hard links would). A test may also end the process
    // inside it, as a kill would.
    enum class FolderStep { Rename, Exchange, Link };
    std::function<bool(FolderStep)> folderFault;

    // The storage permission: answers "granted" on the next frame (through Stage::queueTask).
    void requestPermission(std::function<void(const std::string& status)> done);
    bool permissionGranted() const { return granted_; }

private:
    std::string root_;
    bool granted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late permission answer checks it
};

// A write beyond the process's file-size limit fails (EFBIG) like any failed write instead of ending the
// process; the program calls it at start.
void ignoreFileSizeSignal();

}  // namespace rt
