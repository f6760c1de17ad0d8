#pragma once
// Registries through which content outside the engine's records takes part in its life: custom data kept
// in the saved game, mini-games stepped with the frames, and the hints of the hint button.
#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace rt {
class Clip;
}

class objCustomData {
public:
    explicit objCustomData(const std::string& Name) : Name(Name) {}
    std::string Name;              // saved entry Name + "_cd.txt"
    rt::Value SaveDataGetter;      // callable giving the text to store
    rt::Value SaveDataSetter;      // callable receiving the stored text
    // The getter's text, "" when it is missing or gives nothing.
    std::string GetSaveData() const;
    void SetSaveData(const std::string& text) const;
};

class objMinigame {
public:
    static constexpr int MINIGAME_IDLE = 101;
    static constexpr int MINIGAME_RUNNING = 102;
    static constexpr int MINIGAME_PAUSED = 103;
    objMinigame(const std::string& Name, std::shared_ptr<rt::Clip> Movie) : Name(Name), Movie(std::move(Movie)) {}
    std::string Name;              // data entry Name + "_mg.txt"
    std::shared_ptr<rt::Clip> Movie;
    int Index = 0;
    int State = MINIGAME_IDLE;
    // Calls the clip's operation of that name when it has one; false when it has not.
    bool CallClip(const std::string& operation, const rt::List& args = {}) const;
    bool ClipHas(const std::string& operation) const;
    // The data text to save: "" when idle or when the clip offers no SaveDataGetter.
    std::string GetSaveData() const;
    // Hands loaded data to the clip; only when the clip offers the SaveDataSetter and the text is not "".
    void SetSaveData(const std::string& text) const;
};

class objHint {
public:
    objHint(const std::string& HintName, const std::string& SpanishText, const std::string& EnglishText,
            const std::string& Action, const std::optional<std::string>& Action2 = std::nullopt)
        : HintName(HintName), SpanishText(SpanishText), EnglishText(EnglishText), Action(Action),
          Action2(Action2.value_or(Action)) {}
    std::string HintName;
    std::string SpanishText;
    std::string EnglishText;
    std::string Action;
    std::string Action2;
};

// ---- Custom data ----
objCustomData* AddCustomData(const std::string& name);
// The 1-based position of the element (logs and gives nothing when there is none).
std::optional<int> FindCustomData(const std::string& name);

// ---- Mini-games ----
objMinigame* AddMiniGame(const std::string& name, std::shared_ptr<rt::Clip> clip);
objMinigame* FindMiniGame(const std::string& name);
void PauseMiniGames();
void ResumeMiniGames();
void ProcessMiniGames();
void StopMiniGames();
