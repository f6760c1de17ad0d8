/*
 * Lets content code keep its own text in the saved game and run mini-games beside the engine. The
 * records live in two engine lists counted from 1, and the counts kept beside them are refreshed
 * after an add because the indexed loops stop there. Calls into a mini-game's clip go by operation
 * name and are skipped when the clip lacks it. State decides who is called: frames go to running
 * games, pausing turns running into paused, resuming calls the paused ones, and stopping returns
 * all to idle.
 */
#include "engine/world/CustomData.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "platform/Display.h"

std::string objCustomData::GetSaveData() const {
    if (!SaveDataGetter.isCallable()) return "";
    rt::Value v = SaveDataGetter.call();
    return v.isUnset() ? "" : ToText(v);
}

void objCustomData::SetSaveData(const std::string& text) const {
    if (SaveDataSetter.isCallable()) SaveDataSetter.call({rt::Value(text)});
}

bool objMinigame::ClipHas(const std::string& operation) const { return Movie && Movie->hasOperation(operation); }

bool objMinigame::CallClip(const std::string& operation, const rt::List& args) const {
    // ClipHas is false for a null Movie too, so the call below needs no check of its own.
    if (!ClipHas(operation)) return false;
    Movie->callOperation(operation, args);
    return true;
}

std::string objMinigame::GetSaveData() const {
    if (State == MINIGAME_IDLE || !ClipHas("SaveDataGetter")) return "";
    rt::Value v = Movie->callOperation("SaveDataGetter");
    return v.isUnset() ? "" : ToText(v);
}

void objMinigame::SetSaveData(const std::string& text) const {
    // The load tests the operation it is about to call: a clip that can only give data is left alone.
    if (State == MINIGAME_IDLE || text.empty()) return;
    CallClip("SaveDataSetter", {rt::Value(text)});
}

objCustomData* AddCustomData(const std::string& name) {
    Engine& e = engine();
    objCustomData* data = e.CustomData.Emplace(name);
    e.nCustomData = e.CustomData.Count();
    return data;
}

std::optional<int> FindCustomData(const std::string& name) {
    const Engine& e = engine();
    // With duplicate names the first position is answered.
    for (int i = 1; i <= e.nCustomData; ++i)
        if (e.CustomData[i] && e.CustomData[i]->Name == name) return i;
    WriteLog("No se encontró el elemento Data : " + name);
    return std::nullopt;
}

objMinigame* AddMiniGame(const std::string& name, std::shared_ptr<rt::Clip> clip) {
    Engine& e = engine();
    objMinigame* game = e.Minigames.Emplace(name, std::move(clip));
    e.nMinigames = e.Minigames.Count();
    game->Index = e.nMinigames;
    return game;
}

objMinigame* FindMiniGame(const std::string& name) {
    for (objMinigame* game : engine().Minigames)
        if (game->Name == name) return game;
    return nullptr;
}

// The clips' operations run content code, which may register further mini-games: loops go by index.
void PauseMiniGames() {
    // The count is read again on each turn, so a game registered by a clip's Pause is still
    // reached in this pass.
    for (int i = 1; i <= engine().nMinigames; ++i) {
        objMinigame* game = engine().Minigames[i];
        if (game->State != objMinigame::MINIGAME_RUNNING) continue;
        game->CallClip("Pause");
        // Set after the call: Pause runs while the state is still MINIGAME_RUNNING, and a state
        // the clip writes meanwhile is replaced.
        game->State = objMinigame::MINIGAME_PAUSED;
    }
}

void ResumeMiniGames() {
    // The state stays paused: the mini-game's own code marks itself running again.
    for (int i = 1; i <= engine().nMinigames; ++i)
        if (objMinigame* game = engine().Minigames[i]; game->State == objMinigame::MINIGAME_PAUSED)
            game->CallClip("Resume");
}

void ProcessMiniGames() {
    for (int i = 1; i <= engine().nMinigames; ++i)
        if (objMinigame* game = engine().Minigames[i]; game->State == objMinigame::MINIGAME_RUNNING)
            game->CallClip("ProcessFrame");
}

void StopMiniGames() {
    for (int i = 1; i <= engine().nMinigames; ++i) {
        objMinigame* game = engine().Minigames[i];
        // No state is tested here, so idle games get Reset too.
        game->CallClip("Reset");
        game->State = objMinigame::MINIGAME_IDLE;
    }
}
