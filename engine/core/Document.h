#pragma once
// What the engine reads of the document (the shell's `Main`): the root clip, the stage and the build
// switches set in the document's first frame. The shell fills it before it starts the engine; the engine
// never depends on the shell's own code. Root settings that content may leave out (EngineFrozen,
// PreciseBounds, StartSceneName, DialogAdjustPanelPosition, ...) are properties of the root clip.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

struct Document {
    std::shared_ptr<rt::Clip> Root;  // also `_root`
    rt::Stage* MainStage = nullptr;
    double DefaultFrameRate = 20;
    bool MobileVersion = true;   // a second of play is 20 frames (25 otherwise)
    bool TestVersion = false;
    bool FastTesting = false;
    bool FastAnimations = false;
    bool SoundDisabled = false;
    bool LogEnabled = false;     // the debug log's switch
    bool OnOwnSite = false;
    bool IsLocal = false;        // running in the authoring environment
    bool PreciseBounds = false;  // copied from the root's setting by InitEngine
    std::string Language = "Spanish";
    rt::Value HintFlow;          // the flow the hint manager starts (none in this game)
    // ---- Outside services (the shell mirrors its settings here; the channel default is a placeholder) ----
    bool AdsEnabled = false;                   // the ads switch, off as shipped
    std::optional<int64_t> LastAdTime;         // date the ad background was last shown; unset: the run's start
    std::string VideoChannelAddress = "https://video.example.com/user/";  // the channel link's prefix
    // ---- Storage and language settings of the document (the shell's frame 1 assigns them) ----
    std::string GameFolderName = "zuvoz_tuq";
    int GameVersion = 6;
    std::string DefaultLanguage = "Spanish";
    std::string LanguageFromPage;  // empty: none
    // The scrambling key of stored files (obfuscation only; nothing secret is stored).
    std::string ScrambleKey = "#kvx!";
};

Document& document();
void ResetDocument();

// The root clip's setting of that name (unset when the root or the setting is missing).
rt::Value RootSetting(const std::string& name);
// Played frames per second of play: 20 in the installed application, 25 otherwise.
int FramesPerSecond();
