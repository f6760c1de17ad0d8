#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/Fifo.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"
#include "platform/LogSink.h"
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

// A write that fails at any of its steps keeps the old file and leaves nothing beside it.
TEST_F(StorageTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    using Step = Storage::WriteStep;
    ASSERT_TRUE(storage.writeText(Desktop, "game/settings.txt", "Spanish;1;true;true;true;1"));
    EXPECT_EQ(storage.list(Desktop, "game"), std::vector<std::string>{"settings.txt"});
    for (Step step : {Step::BeforeTemporary, Step::Writing, Step::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(step));
        storage.writeFault = [step](Step at) { return at != step; };
        LogCapture log;
        EXPECT_FALSE(storage.writeText(Desktop, "game/settings.txt", "English;0"));
        EXPECT_TRUE(log.contains("No space left on device); the old file is kept"));
        EXPECT_EQ(*storage.readText(Desktop, "game/settings.txt"), "Spanish;1;true;true;true;1");
        EXPECT_EQ(storage.list(Desktop, "game"), std::vector<std::string>{"settings.txt"});
    }
    storage.writeFault = nullptr;
    // A folder in the file's place is never replaced.
    fs::create_directories(desktop + "/game/slot1.txt/x");
    EXPECT_FALSE(storage.writeText(Desktop, "game/slot1.txt", "data"));
    EXPECT_TRUE(fs::is_directory(desktop + "/game/slot1.txt/x"));
}

// A write beyond the process's file-size limit fails as a full disk would, instead of ending the process,
// and leaves no temporary file; so does a file the runtime writes directly (a screenshot, a dump).
TEST_F(StorageTest, AWriteBeyondTheFileSizeLimitFailsAndLeavesNothing) {
    ignoreFileSizeSignal();
    ASSERT_TRUE(storage.writeText(Desktop, "game/slot1.txt", "saved"));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    LogCapture log;
    const bool written = storage.writeBytes(Desktop, "game/slot1.txt", std::vector<uint8_t>(20000, 'x'));
    const bool direct = writeFileReported("host", desktop + "/game/shot.png", std::string(20000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(written);
    EXPECT_FALSE(direct);
    EXPECT_TRUE(log.contains("File too large"));
    EXPECT_EQ(*storage.readText(Desktop, "game/slot1.txt"), "saved");
    EXPECT_EQ(storage.list(Desktop, "game"), std::vector<std::string>{"slot1.txt"});
}

// A file that opens but fails as it is read (EIO: here the process's own memory, unreadable at its start)
// is a failed read with its reason; nothing is thrown.
TEST_F(StorageTest, AReadErrorIsAFailedReadWithItsReason) {
    fs::create_directories(desktop + "/game");
    fs::create_symlink("/proc/self/mem", desktop + "/game/slot1.txt");
    std::string why;
    EXPECT_FALSE(storage.readBytes(Desktop, "game/slot1.txt", &why));
    EXPECT_EQ(why, "Input/output error");
    EXPECT_FALSE(storage.readText(Desktop, "game/slot1.txt"));
    EXPECT_FALSE(storage.readable(Desktop, "game/slot1.txt", &why));
    EXPECT_TRUE(storage.exists(Desktop, "game/slot1.txt"));
    why.clear();
    EXPECT_FALSE(storage.exists(Desktop, "game/missing.txt", &why));
    EXPECT_EQ(why, "");  // only missing
}

// A slot swapped for a FIFO after any look at its path (here: as it is about to be opened) is refused as no
// file at once; the open waits for no writer.
TEST_F(StorageTest, AFileSwappedForAFifoIsRefusedWithoutWaiting) {
    ASSERT_TRUE(storage.writeText(Desktop, "game/slot1.txt", "saved"));
    const std::string slot = desktop + "/game/slot1.txt";
    storage.readFault = [&](const std::string&) { return fs::remove(slot) && ::mkfifo(slot.c_str(), 0600) == 0; };
    fixtures::FifoRelease release(slot);
    std::string why;
    EXPECT_FALSE(storage.readBytes(Desktop, "game/slot1.txt", &why));
    EXPECT_EQ(why, "not a file");
}

// Every write has a temporary name of its own: two processes writing the same file in one folder never
// fail each other's writes, and nothing is left once both are done.
TEST_F(StorageTest, TwoProcessesWritingOneFileNeverFailEachOther) {
    ASSERT_TRUE(storage.createFolder(Desktop, "game"));
    constexpr int kWrites = 200;
    fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failed = 0;
        for (int i = 0; i < kWrites; ++i) failed += !storage.writeText(Desktop, "game/slot1.txt", "child");
        ::_exit(failed == 0 ? 0 : 1);
    }
    int failed = 0;
    for (int i = 0; i < kWrites; ++i) failed += !storage.writeText(Desktop, "game/slot1.txt", "parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(storage.list(Desktop, "game"), std::vector<std::string>{"slot1.txt"});
    const std::string text = *storage.readText(Desktop, "game/slot1.txt");
    EXPECT_TRUE(text == "child" || text == "parent") << text;
}

// At start only what is stale goes: the temporary files of writes that cannot still be running (this
// process, a process that has ended, an older build's name without a writer, a link), never another running
// process's write in progress. A folder of a temporary file's name is left, and no longer stops a write.
TEST_F(StorageTest, TemporariesOfAKilledWriteAreRemovedAtTheNextStart) {
    ASSERT_TRUE(storage.writeText(Desktop, "game/Player1/slot1.txt", "saved"));
    ASSERT_TRUE(storage.writeText(App, "x.txt", "x"));
    fflush(nullptr);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string player = desktop + "/game/Player1/";
    const std::string running = player + ".slot1.txt." + std::to_string(::getppid()) + "-0.tmp";
    for (const std::string& left :
         {player + ".slot1.txt.tmp", player + ".slot1.txt." + std::to_string(ended) + "-3.tmp",
          player + ".slot1.txt." + std::to_string(::getpid()) + "-0.tmp", dir.path + "/app-storage/.x.txt.tmp", running})
        std::ofstream(left) << "half";
    fs::create_symlink(desktop + "/game/Player1/slot1.txt", player + ".link.tmp");
    fs::create_directories(player + ".old.tmp/inside");
    ASSERT_TRUE(storage.writeText(Desktop, "game/notes.tmp", "a file of the game's own"));
    LogCapture log;
    storage.removeLeftoverTemporaries();
    EXPECT_EQ(storage.list(Desktop, "game/Player1"),
              (std::vector<std::string>{".old.tmp", fs::path(running).filename().string(), "slot1.txt"}));
    EXPECT_EQ(storage.list(App, ""), std::vector<std::string>{"x.txt"});
    EXPECT_TRUE(storage.exists(Desktop, "game/notes.tmp"));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player1/slot1.txt"), "saved");
    EXPECT_TRUE(log.contains("left by a write that did not finish"));
    EXPECT_EQ(storage.fileSize(Desktop, "game/Player1/slot1.txt"), 5u);
    EXPECT_FALSE(storage.fileSize(Desktop, "game/Player1"));
    EXPECT_FALSE(storage.fileSize(Desktop, "game/none.txt"));
    // Neither a folder of an older build's temporary name nor a link of this process's next one stops a write.
    fs::create_directories(player + ".slot1.txt.tmp/inside");
    fs::create_symlink("/nowhere", player + ".slot1.txt." + std::to_string(::getpid()) + "-0.tmp");
    EXPECT_TRUE(storage.writeText(Desktop, "game/Player1/slot1.txt", "again"));
    EXPECT_EQ(*storage.readText(Desktop, "game/Player1/slot1.txt"), "again");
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

// A path's real place follows the links on the way and must stay inside the area.
TEST_F(StorageTest, ARealPathFollowsLinksAndStaysInsideTheArea) {
    ASSERT_TRUE(storage.createFolder(Desktop, "game/real"));
    fs::create_directory_symlink(desktop + "/game/real", desktop + "/game/inside");
    fs::create_directory_symlink(dir.path, desktop + "/game/out");
    struct Case {
        const char* path;
        const char* real;  // null: none
    } cases[] = {
        {"game/real/", "game/real"},
        {"game/inside", "game/real"},
        {"game/inside/missing/x.txt", "game/real/missing/x.txt"},
        {"", ""},
        {"game/out", nullptr},
        {"game/out/app-storage", nullptr},
        {"game/out/desktop/game", "game"},  // out and back in
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        const std::optional<std::string> real = storage.realPath(Desktop, c.path, &why);
        EXPECT_EQ(real.has_value(), c.real != nullptr);
        if (c.real) EXPECT_EQ(*real, c.real);
        else EXPECT_FALSE(why.empty());
    }
    std::string why;
    EXPECT_FALSE(storage.realPath(Desktop, "game/out", &why));
    EXPECT_EQ(why, "it leads to \"" + fs::canonical(dir.path).string() + "\", outside the storage area");
}

// The items of a folder put into another: folders with what they hold, links as links (never followed, even one
// that leads outside), the rest as hard links or, where the file system has none, copies; those left out stay
// out, and a name taken fails and says which.
TEST_F(StorageTest, ItemsAreLinkedIntoAnotherFolderAsTheyAre) {
    const std::string outside = dir.path + "/outside.txt";
    std::ofstream(outside) << "keep";
    for (bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard links" : "copies");
        fs::remove_all(desktop);
        ASSERT_TRUE(storage.writeText(Desktop, "from/a.txt", "a"));
        ASSERT_TRUE(storage.writeText(Desktop, "from/sub/b.txt", "b"));
        ASSERT_TRUE(storage.writeText(Desktop, "from/left.txt", "left"));
        fs::create_symlink(outside, desktop + "/from/out");
        fs::create_symlink("nowhere", desktop + "/from/dangling");
        ASSERT_TRUE(storage.createFolder(Desktop, "to"));
        storage.folderFault = [&](Storage::FolderStep step) { return step != Storage::FolderStep::Link || hardLinks; };
        EXPECT_TRUE(
            storage.linkInto(Desktop, "from", "to", [](const std::string& name) { return name == "left.txt"; }));
        EXPECT_EQ(storage.list(Desktop, "to"), (std::vector<std::string>{"a.txt", "dangling", "out", "sub"}));
        EXPECT_EQ(*storage.readText(Desktop, "to/a.txt"), "a");
        EXPECT_EQ(*storage.readText(Desktop, "to/sub/b.txt"), "b");
        EXPECT_EQ(fs::equivalent(desktop + "/from/sub/b.txt", desktop + "/to/sub/b.txt"), hardLinks);
        EXPECT_FALSE(fs::equivalent(desktop + "/from/sub", desktop + "/to/sub"));
        EXPECT_EQ(fs::read_symlink(desktop + "/to/out"), outside);
        EXPECT_EQ(fs::read_symlink(desktop + "/to/dangling"), "nowhere");
        EXPECT_EQ(fs::hard_link_count(outside), 1u);

        LogCapture log;
        std::string why;
        const auto none = [](const std::string&) { return false; };
        EXPECT_FALSE(storage.linkInto(Desktop, "from", "to", none, &why));
        EXPECT_NE(why.find("File exists"), std::string::npos) << why;
        EXPECT_TRUE(log.contains("storage: cannot put the items of \"from\" into \"to\""));
        for (const auto& [from, to] : {std::pair{"from", "../x"}, {"from/a.txt", "to"}, {"from/out", "to"}})
            EXPECT_FALSE(storage.linkInto(Desktop, from, to, none)) << from << " " << to;
        storage.folderFault = nullptr;
    }
    EXPECT_EQ(fixtures::ReadAll(outside), "keep");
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
