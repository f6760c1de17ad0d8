// The real game saved by a process that is killed in the middle of its save: after the slot is in place and
// before the version stamp is written, as the first save of this build and over an older build's stamp. The
// next start counts the saved game, loads it, and its next save writes the stamp. In folder mode, killed at
// every step of moving the new folder into place, the player's other files kept through it all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "game/RoomsFixture.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

using Step = rt::Storage::WriteStep;
constexpr auto kDesktop = rt::Storage::Area::Desktop;
const std::string kSlot = "Divuriviz/zuvoz_tuq/Player1/slot1.txt";
const std::string kStamp = "Divuriviz/zuvoz_tuq/game_version.txt";

// Saves in a child process that `arm` sets up to die on the way, as a kill would; the child must die so.
void SaveInAProcessThatIsKilled(const std::function<void()>& arm) {
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        arm();
        SaveGame("Player1");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

class KilledSaveTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return gametest::AllRooms();
    }
};

TEST_F(KilledSaveTest, AKillBetweenTheSlotAndItsStampLeavesAGameThatContinues) {
    Engine& e = engine();
    e.LocalStorageEnabled = true;
    ASSERT_TRUE(InitStorageFolders());
    rt::Storage& storage = *rt::services().storage;
    for (const std::string older : {"", "5"}) {
        SCOPED_TRACE("stamp before: '" + older + "'");
        storage.remove(kDesktop, kSlot);
        storage.remove(kDesktop, kStamp);
        if (!older.empty()) {
            ASSERT_TRUE(WriteFile(e.GameFolder, "game_version.txt", older));
        }
        // The second write is the stamp's: the process dies as it begins.
        ASSERT_NO_FATAL_FAILURE(SaveInAProcessThatIsKilled([&] {
            storage.writeFault = [writes = 0](Step at) mutable {
                if (at == Step::BeforeTemporary && ++writes == 2) ::kill(::getpid(), SIGKILL);
                return true;
            };
        }));
        ASSERT_TRUE(storage.exists(kDesktop, kSlot));
        EXPECT_EQ(ReadFile(e.GameFolder, "game_version.txt"), older);

        CheckSavedGames();
        EXPECT_EQ(e.nSavedGames, 1);
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
        EXPECT_EQ(ReadFile(e.GameFolder, "game_version.txt"), std::to_string(document().GameVersion));
    }
}

// Folder mode: each entry a file of its own, written into a fresh folder that then takes the player folder's
// place. A kill while the entries are written, at the exchange of the folders, or (where the file system
// cannot exchange them) while the old folder stands aside leaves the save before it, which the next start
// counts and continues; a kill once the new folder is in place leaves the new one. What the player folder holds
// besides the entries is in it either way.
TEST_F(KilledSaveTest, AKilledFolderSaveLeavesTheSaveBeforeItOrTheNewOneWhole) {
    using Folder = rt::Storage::FolderStep;
    Engine& e = engine();
    e.LocalStorageEnabled = true;
    e.SingleSlotFile = false;
    ASSERT_TRUE(InitStorageFolders());
    rt::Storage& storage = *rt::services().storage;
    const std::string others[] = {kSlot, "Divuriviz/zuvoz_tuq/Player1/refused/Engine.txt"};
    for (const std::string& other : others) ASSERT_TRUE(storage.writeText(kDesktop, other, other));
    struct Case {
        const char* what;
        int killAtWrite;      // the entry write the process dies in (from 1), 0: none
        bool exchange;        // the file system exchanges folders
        int killAtRename;     // the folder rename the process dies at (from 1), 0: none
        bool killAfterSwap;   // dies at the first write after the folders have moved (the stamp's)
        bool newOne;          // the new save is the one found
    } cases[] = {
        {"in the middle of the entries", 12, true, 0, false, false},
        {"at the exchange", 0, true, 0, false, false},
        {"the old folder stepping aside", 0, false, 1, false, false},
        {"the old folder aside, the new one not yet in place", 0, false, 2, false, false},
        {"the new folder in place by the exchange", 0, true, 0, true, true},
        {"the new folder in place by renames", 0, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
        const int before = e.NewVersion;
        e.NewVersion += 40;
        ASSERT_NO_FATAL_FAILURE(SaveInAProcessThatIsKilled([&] {
            auto moved = std::make_shared<bool>(false);
            storage.writeFault = [c, moved, writes = 0](Step at) mutable {
                if (at == Step::BeforeTemporary && (++writes == c.killAtWrite || (*moved && c.killAfterSwap)))
                    ::kill(::getpid(), SIGKILL);
                return true;
            };
            storage.folderFault = [c, moved, renames = 0](Folder step) mutable {
                if (step == Folder::Link) return true;
                if (step == Folder::Exchange) {
                    if (c.exchange && c.killAtWrite == 0 && !c.killAfterSwap) ::kill(::getpid(), SIGKILL);
                    *moved = c.exchange;
                    return c.exchange;
                }
                if (++renames == c.killAtRename) ::kill(::getpid(), SIGKILL);
                *moved = renames == 2;
                return true;
            };
        }));

        // The next start.
        CheckSavedGames();
        for (const std::string& other : others) EXPECT_EQ(storage.readText(kDesktop, other), other);
        EXPECT_EQ(e.nSavedGames, 1);
        EXPECT_EQ(e.SavedGames[1], "Player1");
        e.NewVersion = 0;
        ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(e.NewVersion, c.newOne ? before + 40 : before);
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
        EXPECT_EQ(storage.list(kDesktop, "Divuriviz"), std::vector<std::string>{"zuvoz_tuq"});
    }
}

}  // namespace
