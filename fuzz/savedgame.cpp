// The saved game's container text, read and checked against the real game built once (art, rooms,
// registrations), the way a load reads it before it changes anything; a text the check accepts is loaded
// as the slot, the game plays some frames from it and saves again, then the game's own save is loaded back.
// Invariants: the game's own save reads back, checking a text changes nothing (the own save still reads
// back after every input), an accepted text loads and, played on, saves again, and the own save loads again
// after it.
// ZUVOZ_FUZZ_WRITE_SAVE=FILE writes the game's own save there (the seed of fuzz/corpus/savedgame).
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/shell/Behaviours.h"
#include "engine/core/Engine.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Storage.h"
#include "platform/Web.h"

namespace {

std::string gRoot;
std::string gOwnSave;
rt::Stage* gStage = nullptr;
constexpr int kPlayedFrames = 30;

// The text as the player's slot, loaded the way Continue loads it.
LoadResult loadAsSlot(const std::string& text) {
    Engine& e = engine();
    if (!WriteFile(e.PlayerFolder, "slot1.txt", text)) fuzz::fail("the slot cannot be written");
    return LoadGame(e.PlayerName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    gRoot = fuzz::tempFolder("save");
    rt::services().storage = std::make_shared<rt::Storage>(gRoot);
    rt::services().loader->parameters["LocalStorage"] = "1";

    // Never destroyed: the built game lives as long as the run.
    static rt::Library library;
    rt::Library::setCurrent(&library);
    static rt::Stage stage;
    gStage = &stage;
    app::RegisterBehaviours();
    library.loadDirectory(ZUVOZ_ART_DIR);
    auto root = library.create(library.rootSymbol());
    if (!root) fuzz::fail("no root symbol in " ZUVOZ_ART_DIR);
    root->setName("root");
    stage.addChild(root);
    Engine& e = engine();
    for (int i = 0; i < 2000 && (!e.Started || e.LoadStep <= e.nLoadSteps); ++i) stage.tick();
    for (int i = 0; i < 200; ++i) stage.tick();  // into the first room
    if (SaveGame(e.PlayerName) != SaveResult::Saved) fuzz::fail("the game cannot save itself");
    gOwnSave = e.SlotText;
    std::string why;
    fuzz::check(CheckSavedGameText(gOwnSave, &why), "the game's own save does not read back: " + why);
    if (const char* out = std::getenv("ZUVOZ_FUZZ_WRITE_SAVE")) std::ofstream(out, std::ios::binary) << gOwnSave;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    if (CheckSavedGameText(text)) {
        fuzz::check(loadAsSlot(text) == LoadResult::Loaded, "an accepted text did not load");
        for (int i = 0; i < kPlayedFrames; ++i) gStage->tick();
        fuzz::check(SaveGame(engine().PlayerName) == SaveResult::Saved,
                    "an accepted text, played on, does not save again");
        fuzz::check(loadAsSlot(gOwnSave) == LoadResult::Loaded, "the game's own save loads no more");
    }
    static uint32_t inputs = 0;
    if (++inputs % 64 == 0)
        fuzz::check(CheckSavedGameText(gOwnSave), "checking a text changed the game: its own save reads back no more");
    return 0;
}
