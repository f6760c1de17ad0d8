#pragma once
// Device storage: the storage switch, the maker, game and player folders, the two file primitives with
// their protective layers (scramble, UTF-8, zlib), and the small files beside the saved game: the
// settings, the version stamp and the log. Folders are paths inside the runtime storage's desktop area,
// each ending with the path separator ("Divuriviz/zuvoz_tuq/").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Build settings of the storage layer (fixed values as shipped; tests turn the road on).
struct StorageBuild {
    bool AskStoragePermission = false;  // the start-up storage step asks for the permission
    // The most bytes one stored file may inflate to; a larger or damaged stream fails cleanly.
    size_t MaxInflatedBytes = size_t{64} << 20;
};
StorageBuild& storageBuild();
void ResetStorageBuild();

// ---- Start-up ----
// Prepares the folders when storage is already on (the configuration's LocalStorage switch); else runs
// RequestStoragePermission when the build asks for it; as shipped it does nothing. False (with
// `error`) when the folders of a granted storage cannot be set up.
bool InitStorage(std::string* error = nullptr);
bool RequestStoragePermission(std::string* error = nullptr);
void onStoragePermission(const std::string& status);
// Creates the maker and game folders, sets the player folder, counts the saved games.
// False (with `error`) when a folder cannot be created.
bool InitStorageFolders(std::string* error = nullptr);
void CheckSavedGames();
// The player's "slot1.txt" is there but cannot be read at all (a folder, no permission, a read error), or
// the player folder cannot be searched; `why` says so.
bool SlotUnreadable(std::string* why = nullptr);

// ---- Files ----
// Stores a text under a name in a folder (nothing while storage is off). False, with `error` set, when
// the folder is unset or the file cannot be written.
bool WriteFile(const std::optional<std::string>& folder, const std::string& name, const std::string& content,
               std::string* error = nullptr);
// The stored text, or "" when storage is off or the file is missing. A file that cannot be read back (a
// read error, a folder on the way that cannot be searched, not a zlib stream, too large) gives "", sets
// `error` and is logged; nothing throws.
std::string ReadFile(const std::optional<std::string>& folder, const std::string& name,
                     std::string* error = nullptr);

// ---- Layers ----
// Shifts every 16-bit unit by the key unit of its position (positions 0, 1, 2 ... use key units n, 1, 2 ...
// counted from 1); the result has the input's length. Unscramble subtracts.
std::u16string Scramble(const std::u16string& text, const std::u16string& key);
std::u16string Unscramble(const std::u16string& text, const std::u16string& key);
// Text <-> 16-bit units. Every unit survives the round trip: a surrogate without its partner is written as
// its own three-byte sequence and read back as that unit; bytes that are not UTF-8 read as U+FFFD.
std::u16string Utf8ToUnits(const std::string& text);
std::string UnitsToUtf8(const std::u16string& units);
// One zlib stream of the bytes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes);
// The inflated stream, or nothing (with `error`) when the bytes are not one whole zlib stream or would
// inflate beyond `maxBytes`.
std::optional<std::vector<uint8_t>> Inflate(const std::vector<uint8_t>& bytes, size_t maxBytes,
                                            std::string* error = nullptr);
// The stored form of a text (scrambled with the document's key, UTF-8, zlib) and back.
std::vector<uint8_t> EncodeStoredText(const std::string& text);
std::optional<std::string> DecodeStoredText(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

// ---- The small files ----
// One of the nine language names of the table ("Spanish", "English", "Portugues", ...).
bool IsLanguageName(const std::string& name);
void SaveSettings();
// Reads the settings (and the version stamp); a damaged file leaves the defaults and answers false.
bool LoadSettings(std::string* error = nullptr);
// Applies the text of "settings.txt" (six ";"-separated fields); damaged fields fall back.
void ApplySettingsText(const std::string& text);
// The text SaveSettings writes.
std::string SettingsText();
void SaveGameVersion();
bool LoadGameVersion(std::string* error = nullptr);
void SaveLogFile();
// Adapts the game screen to the storage switch (hides the share pop-up, the auto-save toggle without
// storage, writes the settings with it, shows the settings button).
void SetupStorageOptions();
// The named sub-folder of a folder, created when missing; unset when it cannot be created.
std::optional<std::string> GetSubFolder(const std::string& folder, const std::string& name);
// The text after the last path separator, "" when there is none.
std::string GetLastPathPart(const std::string& path);
