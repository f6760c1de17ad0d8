// The saved game's container text, read and checked against the real game built once (art, rooms,
// registrations), the way a load reads it before it changes anything. Invariants: the game's own save reads
// back, and checking a text changes nothing (the own save still reads back after every input).
// ZUVOZ_FUZZ_WRITE_SAVE=FILE writes the game's own save there (the seed of fuzz/corpus/savedgame).
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/shell/Behaviours.h"
#include "engine/core/Engine.h"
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

void removeRoot() {
    std::error_code ec;
    std::filesystem::remove_all(gRoot, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    std::string pattern = (std::filesystem::temp_directory_path() / "zuvoz-fuzz-save-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fuzz::fail("no temporary folder");
    gRoot = pattern;
    std::atexit(removeRoot);
    rt::services().storage = std::make_shared<rt::Storage>(gRoot);
    rt::services().loader->parameters["LocalStorage"] = "1";

    // Never destroyed: the built game lives as long as the run.
    static rt::Library library;
    rt::Library::setCurrent(&library);
    static rt::Stage stage;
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
    CheckSavedGameText(fuzz::text(data, size));
    static uint32_t inputs = 0;
    if (++inputs % 64 == 0)
        fuzz::check(CheckSavedGameText(gOwnSave), "checking a text changed the game: its own save reads back no more");
    return 0;
}
