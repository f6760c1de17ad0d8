// Device storage: the scramble, UTF-8 and zlib layers, damaged files, the settings file and its fallbacks,
// the version stamp, the log file and the permission road, with storage switched on over a temporary root.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/persistence/Files.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/Storage.h"

namespace {

constexpr rt::Storage::Area kDesktop = rt::Storage::Area::Desktop;

// Each test starts with services, engine, document, log and storage options reset, and with
// storage off until it asks for EnableStorage. Logged searches the whole log text, so it finds
// messages from any earlier step of the same test.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::resetServices();
        ResetEngine();
        ResetDocument();
        ResetLog();
        ResetStorageBuild();
        document().LogEnabled = true;
        document().TestVersion = true;
    }
    // Storage on, with its folders, as the permission road leaves it.
    void EnableStorage() {
        engine().LocalStorageEnabled = true;
        // An ASSERT inside a helper returns from the helper only: a failure here is recorded, but
        // the calling test goes on.
        ASSERT_TRUE(InitStorageFolders());
    }
    rt::Storage& storage() { return *rt::services().storage; }
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }
};

std::u16string U(const std::string& utf8) { return Utf8ToUnits(utf8); }

// ---- Layers ----

TEST_F(FilesTest, ScrambleUsesTheLastKeyUnitFirstAndWraps) {
    // The key has five units, so position 5 comes round to the same unit as position 0, and both
    // ends of the text gain the value of "!".
    const std::u16string key = u"#abc!";
    // Positions 0..5 use key units 5, 1, 2, 3, 4, 5.
    std::u16string text = u"AAAAAA";
    std::u16string out = Scramble(text, key);
    ASSERT_EQ(out.size(), text.size());
    const char16_t expected[] = {u'A' + u'!', u'A' + u'#', u'A' + u'a', u'A' + u'b', u'A' + u'c', u'A' + u'!'};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], expected[i]) << i;
    // A short text and a unit near the top of the range, which wraps to a small one.
    std::u16string high = {char16_t(0xFFF0), u'x'};
    std::u16string wrapped = Scramble(high, key);
    // The sum is kept in 16 bits: 0xFFF0 plus 0x21 is 0x10011, stored as 0x0011. Unscramble has to
    // wrap the other way to get back to 0xFFF0.
    EXPECT_EQ(wrapped[0], char16_t(0xFFF0 + u'!' - 0x10000));
    EXPECT_EQ(Unscramble(wrapped, key), high);
}

// Strict UTF-8 forbids surrogates written as three-byte sequences, but stored texts may hold them,
// so the round trip must return the same bytes instead of replacing them.
TEST_F(FilesTest, StoredTextSurvivesEveryLayerIncludingLoneSurrogates) {
    const std::vector<std::string> texts = {
        "",
        "Hola, ¿cómo estás? Ñandú",
        "emoji \xF0\x9F\x9A\x95 taxi",                 // a surrogate pair
        "lone high \xED\xA0\x80 and low \xED\xB0\x80",  // unpaired 16-bit units
        std::string("\xED\xBF\xBF\xED\x80\x80", 6),    // a low then a high: no pair
        "Spanish;1;true;true;false;1",
    };
    for (const std::string& text : texts) {
        std::vector<uint8_t> stored = EncodeStoredText(text);
        auto back = DecodeStoredText(stored);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, text);
    }
    // Units that the scramble moves into the surrogate range still come back: every unit is kept.
    std::u16string all;
    // The range starts below the surrogates (0xD800 to 0xDFFF) and ends above them. As the units
    // ascend, 0xDBFF is followed directly by 0xDC00, so one real pair is covered along with the
    // lone units.
    for (uint32_t u = 0xD700; u < 0xE100; ++u) all += static_cast<char16_t>(u);
    EXPECT_EQ(Utf8ToUnits(UnitsToUtf8(all)), all);
    std::u16string key = U(document().ScrambleKey);
    // The layers come off in reverse order: the bytes become units first, and only then is the key
    // taken out.
    EXPECT_EQ(Unscramble(Utf8ToUnits(UnitsToUtf8(Scramble(all, key))), key), all);
}

TEST_F(FilesTest, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
    // The bad byte costs one U+FFFD and reading goes on with the b after it. The literal is split
    // because b is a hex digit and would join the escape.
    EXPECT_EQ(Utf8ToUnits("a\xFF" "b"), (std::u16string{u'a', char16_t(0xFFFD), u'b'}));
    EXPECT_EQ(Utf8ToUnits("\xC3"), (std::u16string{char16_t(0xFFFD)}));  // cut short
}

TEST_F(FilesTest, DamagedStreamsFailCleanly) {
    std::vector<uint8_t> good = Deflate(std::vector<uint8_t>(1000, 'x'));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> trailing = good;
    // A complete stream followed by one extra byte is refused too, so the stream has to fill its
    // input exactly.
    trailing.push_back(0);
    std::vector<uint8_t> flipped = good;
    // The changed byte lies in the middle, past the two-byte zlib header. Such damage may still
    // decode to something, in which case the checksum at the end of the stream gives it away.
    flipped[good.size() / 2] ^= 0x5A;
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not zlib", {'h', 'o', 'l', 'a', ' ', 'm', 'u', 'n', 'd', 'o'}},
        {"truncated", truncated},
        {"trailing bytes", trailing},
        {"flipped byte", flipped},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(Inflate(bytes, 1 << 20, &error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // A stream that inflates beyond the bound stops at the bound.
    std::vector<uint8_t> bomb = Deflate(std::vector<uint8_t>(4 << 20, 0));
    std::string error;
    // The stream holds 4 << 20 zeros against a bound of 1 << 20. The last call, with a bound of 8
    // << 20, shows that the stream itself is sound and only the bound stopped it.
    EXPECT_FALSE(Inflate(bomb, 1 << 20, &error).has_value());
    EXPECT_NE(error.find("beyond"), std::string::npos);
    EXPECT_TRUE(Inflate(bomb, 8 << 20).has_value());
}

// ---- Files ----

TEST_F(FilesTest, StorageOffWritesNothingAndReadsEmpty) {
    engine().GameFolder = "Divuriviz/zuvoz_tuq/";
    // With storage off, WriteFile answers true and leaves the disk alone, so a caller cannot take
    // true as proof that the file exists.
    EXPECT_TRUE(WriteFile(engine().GameFolder, "settings.txt", "x"));
    EXPECT_FALSE(storage().exists(kDesktop, "Divuriviz/zuvoz_tuq/settings.txt"));
    EXPECT_EQ(ReadFile(engine().GameFolder, "settings.txt"), "");
}

// The steps build on each other: the message that there are no saved games comes from setting up
// the folders, before slot1.txt is written, and the later checks count that slot first readable
// and then damaged.
TEST_F(FilesTest, FoldersAndFileFormsWithStorageOn) {
    EnableStorage();
    Engine& e = engine();
    EXPECT_EQ(*e.MakerFolder, "Divuriviz/");
    EXPECT_EQ(*e.GameFolder, "Divuriviz/zuvoz_tuq/");
    EXPECT_EQ(*e.PlayerFolder, "Divuriviz/zuvoz_tuq/Player1/");
    EXPECT_TRUE(storage().exists(kDesktop, "Divuriviz/zuvoz_tuq"));
    EXPECT_FALSE(storage().exists(kDesktop, "Divuriviz/zuvoz_tuq/Player1"));  // only saving makes it
    EXPECT_TRUE(Logged("No hay juegos grabados"));

    ASSERT_TRUE(WriteFile(e.GameFolder, "settings.txt", "English;0.5"));
    auto raw = storage().readBytes(kDesktop, "Divuriviz/zuvoz_tuq/settings.txt");
    ASSERT_TRUE(raw && raw->size() >= 2);
    EXPECT_EQ((*raw)[0], 0x78);  // a zlib stream
    EXPECT_EQ(ReadFile(e.GameFolder, "settings.txt"), "English;0.5");
    // The empty text reads back as the empty text.
    ASSERT_TRUE(WriteFile(e.GameFolder, "empty.txt", ""));
    EXPECT_TRUE(storage().exists(kDesktop, "Divuriviz/zuvoz_tuq/empty.txt"));
    EXPECT_EQ(ReadFile(e.GameFolder, "empty.txt"), "");

    // The log is plain UTF-8, written only once the player folder is set.
    logState().LogText = "línea uno\r\n";
    SaveLogFile();
    EXPECT_EQ(storage().readText(kDesktop, "Divuriviz/zuvoz_tuq/log.txt").value_or(""), "línea uno\r\n");

    // A saved container is found.
    ASSERT_TRUE(WriteFile(std::string("Divuriviz/zuvoz_tuq/Player1/"), "slot1.txt", "datos"));
    CheckSavedGames();
    // In single-file mode the container counts as one saved game, and its decoded text is kept in
    // SlotText.
    EXPECT_EQ(e.nSavedGames, 1);
    EXPECT_EQ(e.SlotText, "datos");
    // A slot that cannot be read back is still one: the load refuses it and keeps it aside, so no new save
    // writes over it unseen.
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/Player1/slot1.txt", "no zlib"));
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 1);
    // SlotText held "datos" from the check before; it must be emptied, or the old text would pass
    // for the content of the damaged slot.
    EXPECT_EQ(e.SlotText, "");
}

TEST_F(FilesTest, ADamagedStoredFileReadsEmptyWithAnError) {
    EnableStorage();
    // Written straight through the storage service, past the scramble and compression, so the file
    // holds legible settings that ReadFile must still refuse.
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/settings.txt", "English;0.5;true"));  // plain
    std::string error;
    EXPECT_EQ(ReadFile(engine().GameFolder, "settings.txt", &error), "");
    EXPECT_FALSE(error.empty());
    // The settings load keeps the defaults and reports the failure.
    document().DefaultLanguage = "Spanish";
    // The value starts at 2, so the 1 found afterwards shows that LoadSettings put the default in
    // and did not just leave the field alone.
    engine().TextSpeed = 2;
    EXPECT_FALSE(LoadSettings(&error));
    EXPECT_EQ(document().Language, "Spanish");
    EXPECT_EQ(engine().TextSpeed, 1);
}

TEST_F(FilesTest, AStoredFileFarBeyondTheCapIsRefusedByItsSize) {
    EnableStorage();
    // The cap covers the log as well as compressed files. The log is refused one byte over it, at
    // 1001; the settings file is tried only at 1 << 30 bytes, so this table does not pin where the
    // limit for compressed files lies.
    storageBuild().MaxInflatedBytes = 1000;
    struct Case {
        const char* name;
        size_t bytes;  // a sparse file: refusing it must not read it
    } cases[] = {{"settings.txt", size_t{1} << 30}, {"log.txt", 1001}};
    for (const auto& c : cases) {
        ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/" + std::string(c.name), ""));
        // Growing an empty file this way writes no content, which keeps the 1 << 30 byte case
        // cheap where the file system supports sparse files.
        std::filesystem::resize_file(*storage().resolve(kDesktop, "Divuriviz/zuvoz_tuq/" + std::string(c.name)),
                                     c.bytes);
        std::string error;
        EXPECT_EQ(ReadFile(engine().GameFolder, c.name, &error), "") << c.name;
        EXPECT_NE(error.find("holds " + std::to_string(c.bytes) + " bytes"), std::string::npos) << error;
    }
}

TEST_F(FilesTest, TheLogIsReadBackAsItWasWrittenPlain) {
    EnableStorage();
    ASSERT_TRUE(engine().CompressFiles);
    ASSERT_TRUE(WriteFile(engine().GameFolder, "log.txt", "línea uno\n"));
    std::string error;
    EXPECT_EQ(ReadFile(engine().GameFolder, "log.txt", &error), "línea uno\n");
    EXPECT_EQ(error, "");
}

// The switch alone sets no folder name. WriteFile must then answer false with an error and
// ReadFile the empty text, and SaveSettings only has to come through without crashing.
TEST_F(FilesTest, WritingWithoutFoldersFailsWithoutCrashing) {
    engine().LocalStorageEnabled = true;  // switched on with no folder set up
    std::string error;
    EXPECT_FALSE(WriteFile(engine().GameFolder, "settings.txt", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(engine().GameFolder, "settings.txt"), "");
    SaveSettings();
    // Having no settings to read is not a failure: LoadSettings answers true here, whereas a
    // damaged file makes it answer false.
    EXPECT_TRUE(LoadSettings());
}

// A sub-folder counts when it holds a file of a saved game's entries: one holding only the container's files
// (or nothing) is no saved game of folder mode, and the log says so.
TEST_F(FilesTest, FolderModeCountsSubFoldersThatHoldEntries) {
    // The mode is chosen before the folders are set up, because that step already looks for saved
    // games.
    engine().SingleSlotFile = false;
    EnableStorage();
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/Ana/Engine.txt", "x"));
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/Bea/slot1.txt", "x"));
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/Bea/slot1.refused.txt", "x"));
    ASSERT_TRUE(storage().createFolder(kDesktop, "Divuriviz/zuvoz_tuq/Eva"));
    ASSERT_TRUE(storage().writeText(kDesktop, "Divuriviz/zuvoz_tuq/Luis/scene_12_dynvar.txt", "x"));
    // A file lying beside the sub-folders must not be counted as a saved game.
    ASSERT_TRUE(WriteFile(engine().GameFolder, "settings.txt", "x"));
    CheckSavedGames();
    // Ana and Luis each hold an entry file; Bea has only container files and Eva is empty. The
    // list is read from index 1.
    EXPECT_EQ(engine().nSavedGames, 2);
    EXPECT_EQ(engine().SavedGames[1], "Ana");
    EXPECT_EQ(engine().SavedGames[2], "Luis");
    EXPECT_TRUE(Logged("La carpeta Divuriviz/zuvoz_tuq/Bea/ no guarda ninguna entrada de una partida por archivos"));
    EXPECT_EQ(GetLastPathPart("a/b/c"), "c");
    // A path without a separator gives the empty text, not the whole path.
    EXPECT_EQ(GetLastPathPart("sinseparador"), "");
    EXPECT_EQ(GetSubFolder("Divuriviz/", "nuevo").value_or(""), "Divuriviz/nuevo/");
}

// ---- Settings ----

TEST_F(FilesTest, SettingsRoundTrip) {
    EnableStorage();
    Engine& e = engine();
    document().Language = "English";
    rt::services().sound->setMasterVolume(0.5);
    e.AmbientMusicOn = false;
    e.SoundEffectsOn = true;
    e.AutoSave = false;
    e.TextSpeed = 2;
    SaveSettings();
    // The order is language, volume, ambient music, sound effects, autosave and text speed. The
    // fields carry no names, so moving one would change the meaning of files already saved.
    EXPECT_EQ(ReadFile(e.GameFolder, "settings.txt"), "English;0.5;false;true;false;2");

    // The engine is reset, and below the languages and the master volume are set to other values,
    // so what is found after the load must come from the file.
    ResetEngine();
    document().Language = "Spanish";
    document().DefaultLanguage = "Spanish";
    // The reset also dropped the storage switch and the folder names. The services were not reset,
    // so the file is still there once the folders are set up again.
    EnableStorage();
    rt::services().sound->setMasterVolume(1);
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(document().Language, "English");
    EXPECT_EQ(document().DefaultLanguage, "English");
    EXPECT_EQ(document().LanguageFromPage, "English");
    EXPECT_FALSE(document().OnOwnSite);
    EXPECT_DOUBLE_EQ(engine().Volume, 0.5);
    EXPECT_DOUBLE_EQ(rt::services().sound->masterVolume(), 0.5);
    EXPECT_FALSE(engine().AmbientMusicOn);
    EXPECT_FALSE(engine().AutoSave);
    EXPECT_EQ(engine().TextSpeed, 2);
    EXPECT_EQ(engine().SavedGameVersion, rt::Value(-1));  // no version stamp yet
    // Until a stamp has been saved the version reads -1; saving and loading one brings back 6.
    SaveGameVersion();
    ASSERT_TRUE(LoadGameVersion());
    EXPECT_EQ(engine().SavedGameVersion, rt::Value(6));
}

// Each field falls back by itself, so a bad one does not spoil its neighbours. Volume stays within
// 0 to 1: 3.5 gives 1, -0.2 gives 0, and a word, an empty field or NaN gives 1. Speed stays within
// 0 to 2: 7 gives 2, -3 gives 0 and "rapido" gives 1. Only the lower-case "false" turns a switch
// off; "FALSE" leaves autosave on.
TEST_F(FilesTest, SettingsFieldsFallBack) {
    struct Case {
        std::string text;
        std::string language;
        double volume;
        bool ambient, effects, autoSave;
        int speed;
    };
    const std::vector<Case> cases = {
        {"English;0.5;true;false;FALSE;2", "English", 0.5, true, false, true, 2},
        {"English;0.5", "English", 0.5, true, true, true, 1},
        {"Spanish;1;true;true;true;2.9", "Spanish", 1, true, true, true, 2},
        {"Spanish;1;true;true;true;rapido", "Spanish", 1, true, true, true, 1},
        {"Spanish;1;true;true;true;", "Spanish", 1, true, true, true, 1},
        {"Spanish;1;true;true;true;7", "Spanish", 1, true, true, true, 2},
        {"Spanish;1;true;true;true;-3", "Spanish", 1, true, true, true, 0},
        {"Spanish;fuerte;false;false;false;0", "Spanish", 1, false, false, false, 0},
        {"Spanish;;true;true;true;1", "Spanish", 1, true, true, true, 1},
        {"Spanish;3.5", "Spanish", 1, true, true, true, 1},
        {"Spanish;-0.2", "Spanish", 0, true, true, true, 1},
        {"Spanish;NaN", "Spanish", 1, true, true, true, 1},
        {"Klingon;0.3", "Portugues", 0.3, true, true, true, 1},  // unknown: the default stays
        {"", "Portugues", 1, true, true, true, 1},
    };
    for (const Case& c : cases) {
        // Applying a known language overwrites the default, so it is set again for each row;
        // otherwise the rows with an unknown or empty language would inherit the previous one. The
        // other fields are left as they were: "English;0.5" must bring the speed back to 1 after
        // the first row's 2.
        document().DefaultLanguage = "Portugues";
        ApplySettingsText(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(document().DefaultLanguage, c.language);
        EXPECT_DOUBLE_EQ(engine().Volume, c.volume);
        EXPECT_EQ(engine().AmbientMusicOn, c.ambient);
        EXPECT_EQ(engine().SoundEffectsOn, c.effects);
        EXPECT_EQ(engine().AutoSave, c.autoSave);
        EXPECT_EQ(engine().TextSpeed, c.speed);
    }
}

// Fields of the settings file are outside text: the log shows them escaped and cut to a line's length.
TEST_F(FilesTest, DamagedSettingsFieldsReachTheLogEscapedAndBounded) {
    // The field is 5 bytes of escape sequence plus 2 << 20 letters, which makes the 2097157 bytes
    // the log has to report.
    const std::string language = "\x1b[31m" + std::string(2 << 20, 'L');
    // The control byte in front and the x at the end keep the volume field from reading as a
    // number, so it takes the error message too.
    ApplySettingsText(language + ";\x07" + std::string(1000, '9') + "x");
    const std::string& log = logState().LogText;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\x07'), std::string::npos);
    EXPECT_TRUE(Logged("idioma desconocido en settings.txt: '\\x1b[31mLLL"));
    EXPECT_TRUE(Logged("' ... (2097157 bytes), se usa "));
    EXPECT_TRUE(Logged("volumen no valido en settings.txt: '\\x07999"));
    // More than two million bytes went in, so a log under 1000 shows that both messages were cut.
    EXPECT_LT(log.size(), 1000u);
}

// Without storage the load still succeeds and puts language, switches and text speed back to their
// defaults, but Volume keeps the 0.7 it had. The fields start away from their defaults so that
// each change shows.
TEST_F(FilesTest, StorageOffLoadsDefaults) {
    Engine& e = engine();
    document().DefaultLanguage = "Spanish";
    document().Language = "English";
    e.Volume = 0.7;
    e.TextSpeed = 0;
    e.AutoSave = false;
    e.SoundEffectsOn = false;
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(document().Language, "Spanish");
    EXPECT_DOUBLE_EQ(e.Volume, 0.7);
    EXPECT_TRUE(e.SoundEffectsOn);
    EXPECT_TRUE(e.AutoSave);
    EXPECT_EQ(e.TextSpeed, 1);
    EXPECT_FALSE(e.AmbientMusicOn);  // no root, so no DefaultAmbientMusic
    EXPECT_EQ(e.SavedGameVersion, rt::Value(-1));
}

TEST_F(FilesTest, PausedSaveStoresTheVolumeBeforeTheMute) {
    EnableStorage();
    Engine& e = engine();
    // Pausing mutes the master volume, so the settings must take SavedVolume, 0.8, or the game
    // would come back silent at its next start. With no SavedVolume the current volume, 0, is
    // written.
    e.GameState = Engine::GAME_PAUSED;
    e.SavedVolume = 0.8;
    rt::services().sound->setMasterVolume(0);
    EXPECT_EQ(SettingsText().substr(0, 12), "Spanish;0.8;");
    e.SavedVolume.reset();
    EXPECT_EQ(SettingsText().substr(0, 10), "Spanish;0;");
}

// ---- Permission road and storage options ----

TEST_F(FilesTest, PermissionAnswerTurnsStorageOnAndPlaysTheRootOn) {
    rt::Stage stage;
    auto root = rt::makeClip(3);
    root->setName("root");
    stage.addChild(root);
    document().Root = root;
    storageBuild().AskStoragePermission = true;
    // InitStorage answers true at once and halts the root. The answer comes with the next stage
    // tick, which switches storage on, sets up the folders and lets the root play on.
    ASSERT_TRUE(InitStorage());
    EXPECT_FALSE(engine().LocalStorageEnabled);  // waits for the answer
    EXPECT_FALSE(root->isPlaying());
    stage.tick();
    EXPECT_TRUE(engine().LocalStorageEnabled);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_TRUE(Logged("usuario dio permiso!!!!!!"));
    EXPECT_EQ(engine().GameFolder.value_or(""), "Divuriviz/zuvoz_tuq/");
    // Asked again, the permission is known: no wait.
    engine().LocalStorageEnabled = false;
    ASSERT_TRUE(InitStorage());
    EXPECT_TRUE(engine().LocalStorageEnabled);
    // The refusal is handed straight to the callback, and only its log line is checked.
    onStoragePermission("denied");
    EXPECT_TRUE(Logged("usuario NEGO permiso!!!!!!"));
    // The document is global; without this it would hold the root beyond the life of the local
    // stage.
    document().Root.reset();
}

TEST_F(FilesTest, StorageOptionsFollowTheSwitch) {
    auto root = rt::makeClip(1);
    auto exit = rt::makeClip(1);
    exit->setName("mcExit");
    for (const char* name : {"mcAutoSave", "mcAutoSaveLabel"}) {
        auto part = rt::makeClip(1);
        part->setName(name);
        exit->addChild(part);
    }
    root->addChild(exit);
    for (const char* name : {"mcFacebookShare", "mcSetupGame"}) {
        auto part = rt::makeClip(1);
        part->setName(name);
        root->addChild(part);
    }
    // Hidden beforehand, so that its being visible later is the doing of SetupStorageOptions.
    root->getChildByName("mcSetupGame")->setVisible(false);
    document().Root = root;
    engine().AutoSave = true;
    SetupStorageOptions();
    // The log line shows true although the field ends up false, so it records the value from
    // before storage being off turned autosave off.
    EXPECT_TRUE(Logged("PRESENTATION Main.Engin_.AutoSave=true"));
    EXPECT_FALSE(engine().AutoSave);
    EXPECT_FALSE(exit->getChildByName("mcAutoSave")->visible());
    EXPECT_FALSE(root->getChildByName("mcFacebookShare")->visible());
    EXPECT_TRUE(root->getChildByName("mcSetupGame")->visible());

    EnableStorage();
    SetupStorageOptions();
    // With storage on, the settings file is there after the call, though the test never saves
    // settings itself.
    EXPECT_TRUE(storage().exists(kDesktop, "Divuriviz/zuvoz_tuq/settings.txt"));
    document().Root.reset();
}

}  // namespace
