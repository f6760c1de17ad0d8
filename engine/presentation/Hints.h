#pragma once
// The hint manager: a limited number of hints behind a button that is offered after a waiting time,
// shown as a filling progress bar. The hint offered is the first of the list whose goal (one or two
// actions) is still open. It drives the root's hints panel `mcTips` (frames "TipIntro", "ConfirmTip",
// "ShowTip", a text field `txtTip`) and hint button `mcTipButton` (a button and an inactive image per
// language, the bar `mcProgressTip` and its frame `mcProgressTipBorder`). The engine makes it on the
// first hint (AddHint) and steps it every frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/world/CustomData.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt

class objHintManager {
public:
    objHintManager(int maxHints = 3, double minutes = 2, int duration = 5000);

    std::shared_ptr<rt::Clip> HintsMovie;       // root mcTips
    std::shared_ptr<rt::Clip> HintButtonMovie;  // root mcTipButton
    int MaxHints = 3;
    double HintMinutes = 2;
    int HintDuration = 5000;  // kept; nothing reads it
    int HintWaitFrames = 0;   // the wait in played frames
    int HintFrameCounter = 0; // frames counted towards the wait; 0 again after each hint taken
    double ProgressFullWidth = 0;
    std::vector<std::unique_ptr<objHint>> Hints;  // in the order added
    int nHints = 0;
    int nHintsShown = 0;      // hints taken
    int CurHintIndex = 0;     // 1-based, of the hint NextHint found
    std::string CurHintText;
    std::string LastHintText;
    bool swHintButtonVisible = false;
    bool swHintsDisabled = false;

    void AddHint(const std::string& name, const std::string& spanish, const std::string& english,
                 const std::string& action, const std::optional<std::string>& action2 = std::nullopt);
    // One frame: the bar fills while the button area is active; the button is offered once it is full
    // and no main flow runs.
    void UpdateHints();
    // The text of the first hint whose goal is open, or "NO_MORE_TIPS".
    std::string NextHint();
    // Shows the hints panel on the frame that fits the next hint.
    void Init();
    void EnableHintButton();
    void HideHintButtons();
    void ShowDisabledHintImage();
    void HideDisabledHintImages();
    void DisableHints();
    void StartHintFlow();
    void HideHintButton();
    void ShowHintButton();

    // Presses: the button opens the panel; a press on the panel's intro or confirmation takes the hint
    // (the bar starts again from empty); a press on the shown hint closes the panel.
    void OnHintButtonPress();
    void OnHintsPanelPress();

private:
    rt::DisplayObject* Part(const std::string& name) const;  // a child of the button clip
    void ShowBar(bool show);
    void ShowTip();  // the panel's "ShowTip" frame with the current text
    void TakeHint();
};

// ---- Engine entries ----
// Makes the engine's hint manager on the first call, then adds the hint to it.
void AddHint(const std::string& name, const std::string& spanish, const std::string& english,
             const std::string& action, const std::optional<std::string>& action2 = std::nullopt);
