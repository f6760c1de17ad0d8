// Saving and loading the game in its largest state: the six rooms loaded and play going on in the
// university room (the game started there), storage on over a temporary root. Each save builds every
// entry, reads its own text back through the load's checks and writes the slot atomically; each load reads,
// checks and applies it. Target: both well under one frame's budget of 50 ms.
// Figures (counters): SlotBytes (the slot's size on disk) and Entries.
#include <benchmark/benchmark.h>

#include "app/shell/Behaviours.h"
#include "engine/core/Engine.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "engine/world/Scene.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Storage.h"

namespace {

// The game, started once per process (its state is process-wide).
struct Game {
    rt::Library library;
    rt::Stage stage;
    std::unique_ptr<rt::Host> host;
    bool running = false;

    Game() {
        rt::HostOptions options;
        options.headless = true;
        rt::setHostOptions(options);
        rt::Library::setCurrent(&library);
        host = rt::makeHost(options);
        host->open(stage);
        app::RegisterBehaviours();
        library.loadDirectory(ZUVOZ_ART_DIR);
        auto root = library.create(library.rootSymbol());
        root->setName("root");
        root->props().set("StartSceneName", "CUARTO_UNIVERSIDAD");
        stage.addChild(root);
        for (int frame = 0; frame < 1000 && engine().GameState != Engine::GAME_RUNNING; ++frame) stage.tick();
        for (int frame = 0; frame < 300; ++frame) stage.tick();
        engine().LocalStorageEnabled = true;
        running = engine().GameState == Engine::GAME_RUNNING && InitStorageFolders() &&
                  SaveGame(engine().PlayerName) == SaveResult::Saved;
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

void SlotFigures(benchmark::State& state) {
    auto size = rt::services().storage->fileSize(rt::Storage::Area::Desktop, *engine().PlayerFolder + "slot1.txt");
    state.counters["SlotBytes"] = static_cast<double>(size.value_or(0));
    const std::string& text = engine().SlotText;
    size_t entries = 0;
    for (size_t at = text.find(engine().SlotNameSep); at != std::string::npos; at = text.find(engine().SlotNameSep, at + 1))
        ++entries;
    state.counters["Entries"] = static_cast<double>(entries);
    state.counters["University"] = engine().curScene && engine().curScene->Name == "CUARTO_UNIVERSIDAD" ? 1 : 0;
}

void BM_SaveGame(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.running) {
        state.SkipWithError("the game did not start or could not save");
        return;
    }
    for (auto _ : state)
        if (SaveGame(engine().PlayerName) != SaveResult::Saved) state.SkipWithError("save failed");
    SlotFigures(state);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
    Game& game = TheGame();
    if (!game.running) {
        state.SkipWithError("the game did not start or could not save");
        return;
    }
    for (auto _ : state)
        if (LoadGame(engine().PlayerName) != LoadResult::Loaded) state.SkipWithError("load refused");
    SlotFigures(state);
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace
