// The storage layers and the settings: stored bytes through every layer back to text, the settings text,
// storage paths, and a stored file read back from disk or failing as it is read. Invariants: every 16-bit
// unit survives UTF-8, the scramble is undone by its key, a text survives the stored form, applying the
// settings the game wrote gives the same settings, a path never leaves its storage area, and a read error
// is said with its reason.
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/persistence/Files.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

std::string gRoot;  // a storage root of this run, removed at exit

void checkPath(const rt::Storage& storage, const std::string& path) {
    for (auto area : {rt::Storage::Area::Desktop, rt::Storage::Area::AppStorage}) {
        auto full = storage.resolve(area, path);
        if (!full) continue;
        const std::string root = storage.areaRoot(area);
        const bool inside = full->compare(0, root.size(), root) == 0 &&
                            (full->size() == root.size() || (*full)[root.size()] == '/');
        fuzz::check(inside, "'" + path + "' resolved outside its area: " + *full);
        for (const auto& part : std::filesystem::path(full->substr(root.size())))
            fuzz::check(part != ".." && part != ".", "'" + path + "' resolved with a '" + part.string() + "'");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    ResetEngine();
    ResetDocument();
    ResetStorageBuild();
    storageBuild().MaxInflatedBytes = size_t{1} << 20;
    // Memory-backed when the machine has it: every input is written and read back.
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    gRoot = fuzz::tempFolder("storage", base);
    rt::services().storage = std::make_shared<rt::Storage>(gRoot);
    engine().LocalStorageEnabled = true;
    if (!InitStorageFolders()) fuzz::fail("no storage folders");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    std::vector<uint8_t> bytes(data, data + size);

    DecodeStoredText(bytes);

    std::u16string units = Utf8ToUnits(text);
    fuzz::check(Utf8ToUnits(UnitsToUtf8(units)) == units, "a unit was lost through UTF-8");
    std::u16string key = units.substr(0, 7);
    fuzz::check(Unscramble(Scramble(units, key), key) == units, "the scramble was not undone");
    const std::string canonical = UnitsToUtf8(units);
    auto back = DecodeStoredText(EncodeStoredText(canonical));
    fuzz::check(back && *back == canonical, "a text did not survive its stored form");

    ApplySettingsText(text);
    const std::string written = SettingsText();
    ApplySettingsText(written);
    fuzz::check(SettingsText() == written, "the settings changed when read back: " + written);

    rt::Storage& storage = *rt::services().storage;
    checkPath(storage, text);

    // The bytes as the stored settings file, read the way the game reads it at start, when they begin as a
    // zlib stream does (writing every input would cost more than everything else here).
    if (size > 0 && data[0] == 0x78) {
        storage.writeBytes(rt::Storage::Area::Desktop, *engine().GameFolder + "settings.txt", bytes);
        LoadSettings();
    }
    // The read-error road: a stored file that opens but fails as it is read (the process's own memory,
    // unreadable at its start, stands in for a failing disk) is a failed read with its reason.
    if (size > 0 && data[0] == 'E') {
        const std::string settings = *storage.resolve(rt::Storage::Area::Desktop, *engine().GameFolder + "settings.txt");
        std::error_code ec;
        std::filesystem::remove(settings, ec);
        std::filesystem::create_symlink("/proc/self/mem", settings, ec);
        std::string why;
        const bool loaded = LoadSettings(&why);
        std::filesystem::remove(settings, ec);
        fuzz::check(!loaded && why.find("Input/output error") != std::string::npos,
                    "an unreadable settings file was not said so: " + why);
    }
    return 0;
}
