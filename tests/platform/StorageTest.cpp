#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "fixtures/TempDir.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "tests/platform/ServicesTestSupport.h"

using namespace rt;
using rt::testing::LogCapture;
using fixtures::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr auto Desktop = Storage::Area::Desktop;
constexpr auto App = Storage::Area::AppStorage;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { resetServices(); }
    TempDir dir;
    Storage storage{dir.path};
    std::string desktop = dir.path + "/desktop";
};

TEST_F(StorageTest, ResolveKeepsEveryPathInsideItsArea) {
    struct Case {
        const char* path;
        const char* expected;  // relative to the desktop area, null: refused
    } cases[] = {
        {"Divuriviz/zuvoz_tuq/settings.txt", "/Divuriviz/zuvoz_tuq/settings.txt"},
        {"a/../b.txt", "/b.txt"},
        {"./a//b/", "/a/b"},
        {"", ""},
        {"a/..", ""},
        {"..", nullptr},
        {"../desktop/x", nullptr},
        {"../app-storage/x", nullptr},
        {"a/../../x", nullptr},
        {"a/b/../../../x", nullptr},
        {"/etc/passwd", nullptr},
        {"//x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto full = storage.resolve(Desktop, c.path);
        if (c.expected) {
            ASSERT_TRUE(full);
            EXPECT_EQ(*full, desktop + c.expected);
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_FALSE(full);
            EXPECT_TRUE(log.contains("refused path"));
        }
    }
    EXPECT_EQ(*storage.resolve(App, "x"), dir.path + "/app-storage/x");
}

TEST_F(StorageTest, NoOperationReachesOutsideTheArea) {
    LogCapture log;
    EXPECT_FALSE(storage.writeText(Desktop, "../escaped.txt", "x"));
    EXPECT_FALSE(storage.writeText(Desktop, "a/../../app-storage/escaped.txt", "x"));
    EXPECT_FALSE(storage.createFolder(Desktop, "../made"));
    std::ofstream(dir.path + "/outside.txt") << "keep";
    EXPECT_FALSE(storage.readText(Desktop, "../outside.txt"));
    EXPECT_FALSE(storage.remove(Desktop, "../outside.txt"));
    EXPECT_FALSE(storage.deleteFolder(Desktop, ".."));
    EXPECT_FALSE(storage.exists(Desktop, "../outside.txt"));
    EXPECT_TRUE(storage.list(Desktop, "..").empty());
    EXPECT_TRUE(fs::exists(dir.path + "/outside.txt"));
    EXPECT_FALSE(fs::exists(dir.path + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(dir.path + "/app-storage/escaped.txt"));
    EXPECT_FALSE(fs::exists(dir.path + "/made"));
}

TEST_F(StorageTest, WritesReadBackAndAreasAreApart) {
    std::vector<uint8_t> bytes = {0x78, 0x9c, 0x00, 0xff, 0x0d, 0x0a};
    EXPECT_TRUE(storage.writeBytes(Desktop, "Divuriviz/zuvoz_tuq/Player1/slot1.txt", bytes));
    EXPECT_EQ(*storage.readBytes(Desktop, "Divuriviz/zuvoz_tuq/Player1/slot1.txt"), bytes);
    EXPECT_TRUE(storage.writeText(Desktop, "t.txt", "Español ñ"));
    EXPECT_EQ(*storage.readText(Desktop, "t.txt"), "Español ñ");
    EXPECT_TRUE(storage.writeText(Desktop, "t.txt", ""));  // the empty text is a file that reads back ""
    EXPECT_EQ(*storage.readText(Desktop, "t.txt"), "");
    EXPECT_FALSE(storage.readText(App, "t.txt"));
    EXPECT_FALSE(storage.readText(Desktop, "missing.txt"));
    EXPECT_FALSE(storage.readText(Desktop, "Divuriviz"));  // a folder is not a file
}

TEST_F(StorageTest, AFailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(storage.writeText(Desktop, "game/settings.txt", "Spanish;1;true;true;true;1"));
    EXPECT_EQ(storage.list(Desktop, "game"), std::vector<std::string>{"settings.txt"});  // no temporary left
    // A folder where the temporary file would go makes the write fail before the old file is touched.
    fs::create_directories(desktop + "/game/.settings.txt.tmp/inside");
    LogCapture log;
    EXPECT_FALSE(storage.writeText(Desktop, "game/settings.txt", "English;0"));
    EXPECT_TRUE(log.contains("the old file is kept"));
    EXPECT_EQ(*storage.readText(Desktop, "game/settings.txt"), "Spanish;1;true;true;true;1");
    // A folder in the file's place is never replaced.
    fs::create_directories(desktop + "/game/slot1.txt/x");
    EXPECT_FALSE(storage.writeText(Desktop, "game/slot1.txt", "data"));
    EXPECT_TRUE(fs::is_directory(desktop + "/game/slot1.txt/x"));
}

TEST_F(StorageTest, TemporariesOfAKilledWriteAreRemovedAtTheNextStart) {
    // What a write killed between its temporary file and the rename leaves, in both areas and deep down.
    ASSERT_TRUE(storage.writeText(Desktop, "game/Player1/slot1.txt", "saved"));
    ASSERT_TRUE(storage.writeText(App, "x.txt", "x"));
    for (const std::string& left : {desktop + "/game/Player1/.slot1.txt.tmp", dir.path + "/app-storage/.x.txt.tmp"})
        std::ofstream(left) << "half";
    ASSERT_TRUE(storage.writeText(Desktop, "game/notes.tmp", "a file of the game's own"));
    LogCapture log;
    storage.removeLeftoverTemporaries();
    EXPECT_EQ(storage.list(Desktop, "game/Player1"), std::vector<std::string>{"slot1.txt"});
    EXPECT_EQ(storage.list(App, ""), std::vector<std::string>{"x.txt"});
    EXPECT_TRUE(storage.exists(Desktop, "game/notes.tmp"));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player1/slot1.txt"), "saved");
    EXPECT_TRUE(log.contains("left by a write that did not finish"));
    EXPECT_EQ(storage.fileSize(Desktop, "game/Player1/slot1.txt"), 5u);
    EXPECT_FALSE(storage.fileSize(Desktop, "game/Player1"));
    EXPECT_FALSE(storage.fileSize(Desktop, "game/none.txt"));
}

TEST_F(StorageTest, FoldersAreCreatedListedAndDeleted) {
    EXPECT_TRUE(storage.createFolder(Desktop, "Divuriviz/zuvoz_tuq"));
    EXPECT_TRUE(storage.createFolder(Desktop, "Divuriviz/zuvoz_tuq"));  // already there: fine
    EXPECT_TRUE(storage.writeText(Desktop, "Divuriviz/zuvoz_tuq/settings.txt", "s"));
    EXPECT_TRUE(storage.writeText(Desktop, "Divuriviz/zuvoz_tuq/Player1/slot1.txt", "g"));
    EXPECT_TRUE(storage.writeText(Desktop, "Divuriviz/zuvoz_tuq/game_version.txt", "6"));
    EXPECT_EQ(storage.list(Desktop, "Divuriviz/zuvoz_tuq"),
              (std::vector<std::string>{"Player1", "game_version.txt", "settings.txt"}));
    EXPECT_TRUE(storage.list(Desktop, "nowhere").empty());

    EXPECT_FALSE(storage.deleteFolder(Desktop, "Divuriviz/zuvoz_tuq/settings.txt"));  // a file
    EXPECT_FALSE(storage.remove(Desktop, "Divuriviz/zuvoz_tuq/Player1"));             // a folder
    EXPECT_TRUE(storage.remove(Desktop, "Divuriviz/zuvoz_tuq/settings.txt"));
    EXPECT_FALSE(storage.remove(Desktop, "Divuriviz/zuvoz_tuq/settings.txt"));
    EXPECT_TRUE(storage.deleteFolder(Desktop, "Divuriviz/zuvoz_tuq/Player1"));  // with what it holds
    EXPECT_FALSE(storage.exists(Desktop, "Divuriviz/zuvoz_tuq/Player1"));
    EXPECT_EQ(storage.list(Desktop, "Divuriviz/zuvoz_tuq"), std::vector<std::string>{"game_version.txt"});
    EXPECT_FALSE(storage.deleteFolder(Desktop, "nowhere"));
}

TEST_F(StorageTest, FoldersAreRenamedToFreeNamesAndExchangedWhole) {
    ASSERT_TRUE(storage.writeText(Desktop, "game/Player1/Engine.txt", "old"));
    ASSERT_TRUE(storage.writeText(Desktop, ".new/Engine.txt", "new"));
    ASSERT_TRUE(storage.writeText(Desktop, ".new/Items.txt", "items"));
    EXPECT_TRUE(storage.exchangeFolders(Desktop, ".new", "game/Player1/"));
    EXPECT_EQ(storage.list(Desktop, "game/Player1"), (std::vector<std::string>{"Engine.txt", "Items.txt"}));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player1/Engine.txt"), "new");
    EXPECT_EQ(*storage.readText(Desktop, ".new/Engine.txt"), "old");

    LogCapture log;
    struct Case {
        const char* what;
        bool done;
    } cases[] = {
        {"exchange with a missing folder", storage.exchangeFolders(Desktop, ".new", "game/nobody")},
        {"exchange with a file", storage.exchangeFolders(Desktop, ".new", "game/Player1/Engine.txt")},
        {"exchange outside the area", storage.exchangeFolders(Desktop, ".new", "..")},
        {"rename onto a folder that is there", storage.renameFolder(Desktop, ".new", "game/Player1")},
        {"rename onto a file", storage.renameFolder(Desktop, ".new", "game/Player1/Items.txt")},
        {"rename of a file", storage.renameFolder(Desktop, "game/Player1/Items.txt", "game/Items")},
        {"rename outside the area", storage.renameFolder(Desktop, ".new", "../escaped")},
        {"rename of a missing folder", storage.renameFolder(Desktop, "nowhere", "game/elsewhere")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.done) << c.what;
    EXPECT_EQ(*storage.readText(Desktop, ".new/Engine.txt"), "old");
    EXPECT_EQ(*storage.readText(Desktop, "game/Player1/Engine.txt"), "new");
    EXPECT_FALSE(fs::exists(dir.path + "/escaped"));

    EXPECT_TRUE(storage.renameFolder(Desktop, ".new", "game/Player2"));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player2/Engine.txt"), "old");
    EXPECT_FALSE(storage.exists(Desktop, ".new"));
    // The seam fails the step asked for and moves nothing.
    storage.folderFault = [](Storage::FolderStep step) { return step != Storage::FolderStep::Exchange; };
    EXPECT_FALSE(storage.exchangeFolders(Desktop, "game/Player2", "game/Player1"));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player2/Engine.txt"), "old");
    EXPECT_TRUE(storage.renameFolder(Desktop, "game/Player2", "game/Player3"));
}

TEST_F(StorageTest, PermissionIsGrantedOnTheNextFrame) {
    Stage stage;
    std::string status;
    storage.requestPermission([&](const std::string& s) { status = s; });
    EXPECT_EQ(status, "");
    EXPECT_FALSE(storage.permissionGranted());
    stage.tick();
    EXPECT_EQ(status, "granted");
    EXPECT_TRUE(storage.permissionGranted());

    auto gone = std::make_unique<Storage>(dir.path);
    bool called = false;
    gone->requestPermission([&](const std::string&) { called = true; });
    gone.reset();
    stage.tick();  // the answer finds no storage and does nothing
    EXPECT_FALSE(called);
}

TEST(StorageRoot, FollowsXdgDataHome) {
    const char* oldData = getenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    std::string savedData = oldData ? oldData : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(Storage::defaultRoot(), "/data/here/zuvoz");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the convention says
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Storage::defaultRoot(), "/home/player/.local/share/zuvoz");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Storage::defaultRoot(), "/home/player/.local/share/zuvoz");
    if (oldData) setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
