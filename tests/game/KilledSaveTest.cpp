// The real game saved by a process that is killed in the middle of its save: after the slot is in place and
// before the version stamp is written, as the first save of this build and over an older build's stamp. The
// next start counts the saved game, loads it, and its next save writes the stamp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

class KilledSaveTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return {"mcCuartoLeyenda", "mcCuartoTaxi", "mcCuartoAbuelita", "mcCuartoCelular",
                "mcCuartoPolleria", "mcCuartoUniversidad"};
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
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The second write is the stamp's: the process dies as it begins.
            int writes = 0;
            storage.writeFault = [&writes](Step at) {
                if (at == Step::BeforeTemporary && ++writes == 2) ::kill(::getpid(), SIGKILL);
                return true;
            };
            SaveGame("Player1");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(storage.exists(kDesktop, kSlot));
        EXPECT_EQ(ReadFile(e.GameFolder, "game_version.txt"), older);

        CheckSavedGames();
        EXPECT_EQ(e.nSavedGames, 1);
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
        EXPECT_EQ(ReadFile(e.GameFolder, "game_version.txt"), std::to_string(document().GameVersion));
    }
}

}  // namespace
