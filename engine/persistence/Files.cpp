/*
 * Stores the game's texts under a maker, a game and a player folder of the device storage and
 * reads them back. With CompressFiles on, WriteFile turns a text into 16-bit units, scrambles them
 * with the document's key, encodes them as UTF-8 and deflates the result; ReadFile undoes this in
 * reverse, and the log skips it. Start-up settles the permission first, because InitStorageFolders
 * then sets the folder paths in the shared engine state and counts the saved games. While storage
 * is off, WriteFile answers success and ReadFile gives "", so the settings and version functions
 * work without it.
 */
#include "engine/persistence/Files.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/persistence/SavedGame.h"
#include "platform/Display.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"

namespace {

constexpr const char* kMakerFolderName = "Divuriviz";
constexpr const char* kLogFileName = "log.txt";
constexpr const char* kSettingsFileName = "settings.txt";
constexpr const char* kVersionFileName = "game_version.txt";
constexpr const char* kSlotFileName = "slot1.txt";
constexpr const char* kSeparator = "/";

// Built on first use and kept for the whole run. ResetStorageBuild assigns into the same object,
// so a reference taken earlier stays valid and sees the reset values.
StorageBuild& buildInstance() {
    static StorageBuild b;
    return b;
}

// Null when the platform has no storage, so callers test the pointer before they use it.
rt::Storage* DeviceStorage() { return rt::services().storage.get(); }

// The folder paths kept in the engine are relative to this area; an absolute path would need
// resolve().
constexpr rt::Storage::Area kDesktop = rt::Storage::Area::Desktop;

// Folder paths keep their trailing separator; the storage wants them without it.
std::string Trimmed(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    return f;
}

// The error text is optional throughout, so a null pointer just drops it.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Gives 0 past the end, which is no surrogate, so looking at the unit after the last one needs no
// bounds check.
char16_t At(const std::u16string& s, size_t i) { return i < s.size() ? s[i] : 0; }

// A code point above U+FFFF takes two units: a high one (D800..DBFF) followed by a low one
// (DC00..DFFF).
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Writes one to four bytes by the size of the code point; the first byte carries the length, the
// others six bits each. For example U+00E9 gives C3 (C0 | 3) and A9 (80 | 29). Surrogate values
// are not refused here: they take the three-byte branch, which the stored form relies on.
void AppendCodePoint(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Read from the document at each call, so a file gives its text back only while the key is the one
// it was written with. Another key raises no error, since Unscramble accepts any units.
std::u16string KeyUnits() {
    std::u16string key = Utf8ToUnits(document().ScrambleKey);
    return key;
}

// SwitchOn compares with this exact "false", so the two must change together.
std::string BoolText(bool v) { return v ? "true" : "false"; }

// Every stored file goes through the layers but the log, which stays readable as it is.
bool StoredThroughLayers(const std::string& name) { return engine().CompressFiles && name != kLogFileName; }

// Only the exact text "false" turns a switch off.
bool SwitchOn(const std::vector<std::string>& fields, size_t index) {
    // A field that is missing, empty or damaged counts as on, so a short settings file leaves the
    // later switches on.
    return !(index < fields.size() && fields[index] == "false");
}

// A number field of the settings: nothing for "" (blanks only) or a text that is no finite number.
std::optional<double> SettingNumber(const std::string& text) {
    // Blank text is sorted out first, so that it counts as no number whatever TextToNumber makes
    // of it.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    double v = TextToNumber(text);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A field of the settings file as the log shows it: escaped and cut to a line's length.
std::string FieldShown(const std::string& field) {
    constexpr size_t kMostShown = 64;
    // Up to 64 bytes are shown whole. A field of 70 bytes shows its first 64 and then "... (70
    // bytes)", so a damaged file cannot flood the log.
    if (field.size() <= kMostShown) return rt::quotedName(field);
    return rt::quotedName(field.substr(0, kMostShown)) + " ... (" + std::to_string(field.size()) + " bytes)";
}

// Keeps empty fields, so the positions stay fixed: "a;;b" gives "a", "" and "b". Even "" gives one
// empty field, which is why ApplySettingsText may read the first field without a size check.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(';', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

StorageBuild& storageBuild() { return buildInstance(); }
void ResetStorageBuild() { buildInstance() = StorageBuild{}; }

// ---- Layers ----

std::u16string Scramble(const std::u16string& text, const std::u16string& key) {
    // An empty key leaves the text as it is; going on would take i % n with n = 0.
    if (key.empty()) return text;
    std::u16string out(text.size(), u'\0');
    const size_t n = key.size();
    for (size_t i = 0; i < text.size(); ++i) {
        // Position i uses key unit (i mod n) - 1, where -1 is the last one.
        size_t k = (i % n == 0) ? n - 1 : (i % n) - 1;
        // The sum wraps at 16 bits, so no unit is lost: FFFF with key unit 2 gives 10001, stored
        // as 0001. The result may be any unit, lone surrogates included, which the UTF-8 step
        // after it must carry.
        out[i] = static_cast<char16_t>((static_cast<uint32_t>(text[i]) + key[k]) & 0xFFFF);
    }
    return out;
}

std::u16string Unscramble(const std::u16string& text, const std::u16string& key) {
    if (key.empty()) return text;
    std::u16string out(text.size(), u'\0');
    const size_t n = key.size();
    for (size_t i = 0; i < text.size(); ++i) {
        // Must pick the same key unit as Scramble. With a key of 3 units, positions 0 to 5 use the
        // indexes 2, 0, 1, 2, 0, 1.
        size_t k = (i % n == 0) ? n - 1 : (i % n) - 1;
        // Adding 10000 (hex) first keeps the difference from going below zero: 0001 with key unit
        // 2 gives 10001 - 2 = FFFF, the unit Scramble started from.
        out[i] = static_cast<char16_t>((static_cast<uint32_t>(text[i]) + 0x10000 - key[k]) & 0xFFFF);
    }
    return out;
}

// Tries the longest form that the lead byte allows and checks its following bytes and its value.
// When a check fails, only the one byte becomes U+FFFD and reading goes on at the next, so damaged
// input can neither stop the loop nor swallow good characters after it.
std::u16string Utf8ToUnits(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    // Tests the bound before the byte, so a sequence cut off at the end of the text reads as
    // damaged and not past the buffer.
    auto cont = [&](size_t at) { return at < n && (s[at] & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = s[i];
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            // Lead bytes C0 and C1 fit no branch, since they could only start a needlessly long
            // form of an ASCII character.
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            // Surrogate code points (ED A0..BF xx) are accepted: they carry unpaired 16-bit units.
            uint32_t v = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            // Refuses three-byte forms of values that fit in two. E0 80 80 would give 0, so it
            // yields U+FFFD three times, once for each byte.
            if (v >= 0x800) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            uint32_t v = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                         (s[i + 3] & 0x3Fu);
            // Below 10000 (hex) the form is too long, and above 10FFFF two surrogates could not
            // hold the value.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits the code point into a pair: U+1F600 leaves F600, whose upper bits 3D give
            // D83D and whose lower ten bits 200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string UnitsToUtf8(const std::u16string& units) {
    std::string out;
    // Three bytes a unit is the most that can be needed, as a pair takes four bytes for its two
    // units.
    out.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        // Scrambling can put a high and a low unit side by side by chance. They are joined into
        // one four-byte form here, and Utf8ToUnits splits that into the same two units, so nothing
        // changes on the way back.
        if (IsHigh(u) && IsLow(At(units, i + 1))) {
            uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            AppendCodePoint(out, cp);
            // The low half is already written, so the loop must step over it.
            ++i;
        } else {
            AppendCodePoint(out, u);  // a lone surrogate keeps its own three-byte form
        }
    }
    return out;
}

// An empty result means that zlib failed. Empty input still gives a stream with its header and
// checksum, so the two cannot be mixed up.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    // The bound covers the worst case, so one call is enough. The call then changes size to the
    // length really used, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// Inflates in pieces of 16 KiB, so memory grows with the real output and the limit is tested
// before each piece is added. Output of exactly maxBytes is still accepted. Every return after a
// successful inflateInit has to pass inflateEnd, or zlib's state leaks.
std::optional<std::vector<uint8_t>> Inflate(const std::vector<uint8_t>& bytes, size_t maxBytes, std::string* error) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        SetError(error, "inflate could not start");
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Damaged data, or input that is empty from the start, leaves the loop here and is
        // reported below as not a whole stream.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t got = sizeof chunk - zs.avail_out;
        if (out.size() + got > maxBytes) {
            inflateEnd(&zs);
            SetError(error, "the stored file inflates beyond " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + got);
        // No input left and no output made: the stream is cut short.
        if (rc == Z_OK && zs.avail_in == 0 && got == 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    // The end mark alone is not enough: bytes left over after it show that the file is not the
    // single stream EncodeStoredText makes.
    bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
    inflateEnd(&zs);
    if (!whole) {
        SetError(error, rc == Z_STREAM_END ? "bytes after the end of the zlib stream" : "not a whole zlib stream");
        return std::nullopt;
    }
    return out;
}

std::vector<uint8_t> EncodeStoredText(const std::string& text) {
    std::string utf8 = UnitsToUtf8(Scramble(Utf8ToUnits(text), KeyUnits()));
    return Deflate(std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

// Needs exactly the reverse order of EncodeStoredText. Only the inflating can fail; the later
// steps turn any bytes into some text.
std::optional<std::string> DecodeStoredText(const std::vector<uint8_t>& bytes, std::string* error) {
    auto inflated = Inflate(bytes, storageBuild().MaxInflatedBytes, error);
    if (!inflated) return std::nullopt;
    std::string utf8(inflated->begin(), inflated->end());
    return UnitsToUtf8(Unscramble(Utf8ToUnits(utf8), KeyUnits()));
}

// ---- Start-up ----

bool InitStorage(std::string* error) {
    // Storage switched on by the configuration: its folders are made now.
    if (engine().LocalStorageEnabled) return InitStorageFolders(error);
    // True says that nothing went wrong, not that storage is on; LocalStorageEnabled tells that.
    if (!storageBuild().AskStoragePermission) return true;
    return RequestStoragePermission(error);
}

// Ends in one of three ways: no storage (false), permission already there (the folders are made at
// once), or a question to the player. In the last case true comes back before the answer is known,
// and onStoragePermission finishes the work.
bool RequestStoragePermission(std::string* error) {
    Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!storage) {
        SetError(error, "no hay almacenamiento en este dispositivo");
        return false;
    }
    e.StorageDirectory = storage->areaRoot(rt::Storage::Area::AppStorage);
    if (storage->permissionGranted()) {
        e.LocalStorageEnabled = true;
        return InitStorageFolders(error);
    }
    // The start-up frames wait for the answer.
    if (auto& root = document().Root) root->stop();
    storage->requestPermission([](const std::string& status) { onStoragePermission(status); });
    return true;
}

// Every status but "granted" leaves storage off and the game goes on without it. A folder that
// cannot be created is only logged, as no caller is left to take the error.
void onStoragePermission(const std::string& status) {
    if (status == "granted") {
        WriteLog("usuario dio permiso!!!!!!");
        engine().LocalStorageEnabled = true;
        std::string error;
        if (!InitStorageFolders(&error)) WriteLog("WARNING: " + error);
    } else {
        WriteLog("usuario NEGO permiso!!!!!!");
    }
    // Runs for either answer, because RequestStoragePermission stopped the root clip and the
    // start-up would otherwise stand still.
    if (auto& root = document().Root) root->play();
}

// Each path is built from the one before, so the order of the assignments matters. The paths are
// set and the saved games counted even when a folder cannot be created; the player folder is only
// named here, not made.
bool InitStorageFolders(std::string* error) {
    Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    e.PathSeparator = kSeparator;
    e.MakerFolder = std::string(kMakerFolderName) + kSeparator;
    e.GameFolder = *e.MakerFolder + document().GameFolderName + kSeparator;
    e.PlayerFolder = *e.GameFolder + e.PlayerName + kSeparator;
    bool ok = storage && storage->createFolder(kDesktop, Trimmed(*e.MakerFolder)) &&
              storage->createFolder(kDesktop, Trimmed(*e.GameFolder));
    if (!ok) SetError(error, "no se pudo crear la carpeta: " + *e.GameFolder);
    CheckSavedGames();
    return ok;
}

bool SlotUnreadable(std::string* why) {
    const Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!e.LocalStorageEnabled || !storage || !e.PlayerFolder) return false;
    const std::string path = *e.PlayerFolder + kSlotFileName;
    std::string reason;
    // Read to its end: a slot that opens but fails as it is read (EIO) cannot be continued either.
    if (storage->exists(kDesktop, path, &reason) ? storage->readable(kDesktop, path, &reason) : reason.empty())
        return false;
    SetError(why, path + " (" + reason + ")");
    return true;
}

// With a single slot file the count is 0 or 1 and the slot's text is kept in SlotText. Otherwise
// each folder in the game folder that holds a saved game is counted and its name listed. Running
// it again starts from zero.
void CheckSavedGames() {
    Engine& e = engine();
    if (e.SingleSlotFile) {
        e.nSavedGames = 0;
        // Continue is offered only for a slot that can be read: one that cannot (a folder, no permission, a read
        // error, a player folder that cannot be searched) would be refused at every start.
        if (std::string why; SlotUnreadable(&why)) {
            // Drops a text from an earlier check, so that it does not outlive the count of 0.
            e.SlotText.clear();
            WriteLog("La partida grabada no se puede leer, no se ofrece continuar: " + why);
            return;
        }
        std::string damaged;
        e.SlotText = ReadFile(e.PlayerFolder, kSlotFileName, &damaged);
        // A slot that is read but cannot be decoded still counts: loading it refuses it and keeps it aside,
        // where counting it as no saved game would let the next save write over it.
        if (!e.SlotText.empty() || !damaged.empty()) {
            WriteLog("Hay un zuvoz grabado");
            e.nSavedGames = 1;
        } else {
            WriteLog("No hay juegos grabados");
        }
        return;
    }
    e.nSavedGames = 0;
    e.SavedGames = List1<std::string>();
    rt::Storage* storage = DeviceStorage();
    if (!storage || !e.GameFolder) return;
    // Comes before the listing, so that saves it puts back are counted too.
    RestoreSetAsideSaves();
    for (const std::string& name : storage->list(kDesktop, Trimmed(*e.GameFolder))) {
        std::string full = *e.GameFolder + name;
        auto real = storage->resolve(kDesktop, full);
        std::error_code ec;
        // The form with an error code does not throw; an entry that cannot be examined is skipped
        // like a file.
        if (!real || !std::filesystem::is_directory(*real, ec)) continue;  // files are not saved games
        if (!FolderHoldsSavedGame(full + "/")) continue;
        // Raised before the name is stored, so the first saved game has position 1.
        ++e.nSavedGames;
        e.SavedGames.Set(e.nSavedGames, GetLastPathPart(full));
    }
}

// ---- Files ----

bool WriteFile(const std::optional<std::string>& folder, const std::string& name, const std::string& content,
               std::string* error) {
    Engine& e = engine();
    // Storage that is off is no failure, so callers may save without asking first.
    if (!e.LocalStorageEnabled) return true;
    rt::Storage* storage = DeviceStorage();
    if (!folder || !storage) {
        // Storage was switched on without its folders (the title screen's instructions page).
        SetError(error, "no hay carpeta para el archivo: " + name);
        WriteLog("WARNING: no hay carpeta para grabar " + name);
        return false;
    }
    const std::string path = *folder + name;
    bool ok;
    // ReadFile makes the same test by name and CompressFiles, so a file must be read under the
    // setting it was written with: plain text is no zlib stream and would be refused as damaged.
    if (StoredThroughLayers(name)) {
        ok = storage->writeBytes(kDesktop, path, EncodeStoredText(content));
    } else {
        ok = storage->writeText(kDesktop, path, content);
    }
    if (!ok) {
        SetError(error, "no se pudo escribir el archivo: " + path);
        WriteLog("WARNING: no se pudo escribir el archivo: " + path);
    }
    return ok;
}

// A missing file and storage that is off both give "" without an error. A failed read gives ""
// too, but sets the error and logs it, so a caller that must tell the cases apart has to pass
// error and look at it.
std::string ReadFile(const std::optional<std::string>& folder, const std::string& name, std::string* error) {
    Engine& e = engine();
    if (!e.LocalStorageEnabled) return "";
    rt::Storage* storage = DeviceStorage();
    if (!folder || !storage) return "";
    const std::string path = *folder + name;
    auto failed = [&](const std::string& why) {
        SetError(error, why);
        WriteLog("WARNING: " + why);
        return std::string();
    };
    // No reason given means that the file is just not there, which is normal on a first start.
    if (std::string why; !storage->exists(kDesktop, path, &why))
        return why.empty() ? "" : failed("no se pudo leer el archivo: " + path + " (" + why + ")");
    // Refused by its size before it is read: a zlib stream is never much larger than what it inflates to.
    const bool layered = StoredThroughLayers(name);
    const size_t cap = storageBuild().MaxInflatedBytes;
    // The limit for a layered file is the zlib bound for the allowed text size, a little above it,
    // as data that does not compress grows slightly. A plain file may hold the allowed size
    // itself. Inflate still checks the result, since a small stream can inflate to a very large
    // one.
    const uintmax_t most = layered ? compressBound(static_cast<uLong>(cap)) : cap;
    if (auto size = storage->fileSize(kDesktop, path); size && *size > most)
        return failed("archivo dañado: " + path + " (holds " + std::to_string(*size) +
                      " bytes, more than a stored file may hold)");
    std::string why;
    auto bytes = storage->readBytes(kDesktop, path, &why);
    if (!bytes) return failed("no se pudo leer el archivo: " + path + " (" + why + ")");
    if (!layered) return std::string(bytes->begin(), bytes->end());
    auto text = DecodeStoredText(*bytes, &why);
    if (!text) return failed("archivo dañado: " + path + " (" + why + ")");
    return *text;
}

// ---- The small files ----

bool IsLanguageName(const std::string& name) {
    // The match is exact, so "english" is not found.
    static const char* const kNames[] = {"Spanish", "English", "Portugues", "Frances", "Aleman",
                                         "Italiano", "Ruso", "Chino", "Japones"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// The order of the six fields must match the indexes 0 to 5 that ApplySettingsText reads.
std::string SettingsText() {
    Engine& e = engine();
    double volume = 1;
    auto& sound = rt::services().sound;
    double master = sound ? sound->masterVolume() : e.Volume;
    // While the game is paused the volume kept in SavedVolume is written, if there is one, so that
    // the master volume of the pause does not end up in the settings.
    if (e.GameState == Engine::GAME_PAUSED) volume = e.SavedVolume ? *e.SavedVolume : master;
    else volume = master;
    return document().Language + ";" + NumberToText(volume) + ";" + BoolText(e.AmbientMusicOn) + ";" +
           BoolText(e.SoundEffectsOn) + ";" + BoolText(e.AutoSave) + ";" + std::to_string(e.TextSpeed);
}

void SaveSettings() {
    Engine& e = engine();
    if (!e.LocalStorageEnabled) return;
    WriteFile(e.GameFolder, kSettingsFileName, SettingsText());
}

// Each field falls back by itself, so one bad field does not cost the others. "English;1.5;false"
// gives English, volume 1 (clamped), music off, effects and auto-save on, and text speed 1. The
// language goes to DefaultLanguage only; LoadSettings copies it to the one in use.
void ApplySettingsText(const std::string& text) {
    Engine& e = engine();
    Document& doc = document();
    std::vector<std::string> f = SplitFields(text);
    if (IsLanguageName(f[0])) {
        doc.DefaultLanguage = f[0];
    } else {
        WriteLog("WARNING: idioma desconocido en settings.txt: " + FieldShown(f[0]) + ", se usa " +
                 doc.DefaultLanguage);
    }
    // A volume that is no number becomes 1; one outside 0..1 is clamped.
    double volume = 1;
    if (f.size() > 1) {
        std::optional<double> v = SettingNumber(f[1]);
        if (v) volume = std::clamp(*v, 0.0, 1.0);
        else WriteLog("WARNING: volumen no valido en settings.txt: " + FieldShown(f[1]));
    }
    e.Volume = volume;
    if (auto& sound = rt::services().sound) sound->setMasterVolume(volume);
    e.AmbientMusicOn = SwitchOn(f, 2);
    e.SoundEffectsOn = SwitchOn(f, 3);
    e.AutoSave = SwitchOn(f, 4);
    int speed = 1;
    if (f.size() > 5) {
        std::optional<double> v = SettingNumber(f[5]);
        // Cut to a whole number and clamped to 0..2 before the cast, since a number too large for
        // an int must not reach it: 2.9 gives 2 and -1 gives 0.
        if (v) speed = static_cast<int>(std::clamp(std::trunc(*v), 0.0, 2.0));
    }
    e.TextSpeed = speed;
}

bool LoadSettings(std::string* error) {
    Engine& e = engine();
    Document& doc = document();
    std::string why;
    // A bad version stamp does not stop the settings from being read. Both share one error text,
    // so when both fail the caller gets the one for the settings.
    bool ok = LoadGameVersion(&why);
    std::string text = ReadFile(e.GameFolder, kSettingsFileName, &why);
    if (!why.empty()) ok = false;
    if (!text.empty()) {
        ApplySettingsText(text);
    } else {
        // Without a settings file music starts only when the root setting is there and equals
        // true. The volume and the default language are left as they are.
        rt::Value ambient = RootSetting("DefaultAmbientMusic");
        e.AmbientMusicOn = !ambient.isUnset() && LooseEquals(ambient, true);
        e.SoundEffectsOn = true;
        e.AutoSave = true;
        e.TextSpeed = 1;
    }
    // Must follow ApplySettingsText, which may have changed DefaultLanguage.
    doc.LanguageFromPage = doc.DefaultLanguage;
    doc.Language = doc.DefaultLanguage;
    doc.OnOwnSite = false;
    if (!ok) SetError(error, why);
    return ok;
}

void SaveGameVersion() { WriteFile(engine().GameFolder, kVersionFileName, std::to_string(document().GameVersion)); }

bool LoadGameVersion(std::string* error) {
    Engine& e = engine();
    std::string why;
    std::string text = ReadFile(e.GameFolder, kVersionFileName, &why);
    if (text.empty()) {
        // -1 stands for no stamp: storage off, a missing file or one that could not be read. Only
        // the last makes the function answer false.
        e.SavedGameVersion = -1;
    } else {
        e.SavedGameVersion = TextToNumber(text);
    }
    if (!why.empty()) SetError(error, why);
    return why.empty();
}

void SaveLogFile() {
    Engine& e = engine();
    // InitStorageFolders sets the player folder last, so leaving here before that avoids a
    // WriteFile warning about a folder not yet set.
    if (!e.PlayerFolder) return;
    WriteFile(e.GameFolder, kLogFileName, logState().LogText);
}

void SetupStorageOptions() {
    Engine& e = engine();
    if (auto* share = RootChild("mcFacebookShare")) share->setVisible(false);
    if (!e.LocalStorageEnabled) {
        // Logged before the switch is cleared below, so the line shows the value it had.
        WriteLog("PRESENTATION Main.Engin_.AutoSave=" + BoolText(e.AutoSave));
        if (auto* menu = ChildClip(document().Root.get(), "mcExit")) {
            for (const char* name : {"mcAutoSave", "mcAutoSaveLabel"})
                if (auto* child = menu->getChildByName(name)) child->setVisible(false);
        }
        // Nothing could be stored, so the switch goes off together with its hidden toggle.
        e.AutoSave = false;
    } else {
        SaveSettings();
    }
    if (auto* button = RootChild("mcSetupGame")) button->setVisible(true);
}

// The folder must end with the separator, since the name is put straight after it: "a/" and "b"
// give "a/b/", which can be passed on as a folder again.
std::optional<std::string> GetSubFolder(const std::string& folder, const std::string& name) {
    rt::Storage* storage = DeviceStorage();
    std::string path = folder + name + kSeparator;
    if (!storage || !storage->createFolder(kDesktop, Trimmed(path))) return std::nullopt;
    return path;
}

// A path that ends with the separator gives "" as well: "a/b" gives "b", but "a/b/" gives nothing.
// CheckSavedGames therefore passes the path without it.
std::string GetLastPathPart(const std::string& path) {
    size_t at = path.find_last_of('/');
    if (at == std::string::npos) return "";
    return path.substr(at + 1);
}
