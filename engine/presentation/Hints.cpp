/*
 * Counts frames towards the next hint, offers a button when the wait is over, and shows the hint
 * in a panel that the player opens and closes by pressing. UpdateHints is the clock that fills the
 * bar and turns the button on or off, while the press handlers pick the panel frame and charge a
 * hint. The two sides meet in HintFrameCounter, nHintsShown and swHintButtonVisible; taking a hint
 * sets the counter back to 0 and so starts the next wait.
 */
#include "engine/presentation/Hints.h"

#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Variables.h"
#include "engine/world/FlowRecords.h"
#include "platform/Display.h"

namespace {

const char* const kNoMoreTips = "NO_MORE_TIPS";

std::shared_ptr<rt::Clip> RootClip(const std::string& name) {
    rt::DisplayObject* found = RootChild(name);
    if (!found || !found->asClip()) return nullptr;
    return std::static_pointer_cast<rt::Clip>(found->self());
}

void Show(rt::DisplayObject* part, bool visible) {
    if (part) part->setVisible(visible);
}

// A missing part counts as not shown, so callers need no null test.
bool Shown(const rt::DisplayObject* part) { return part && part->visible(); }

void SetText(rt::DisplayObject* field, const std::string& text) {
    if (rt::TextField* t = field ? field->asTextField() : nullptr) t->setText(text);
}

// Presses reach the manager of the moment (the clips may outlive a manager in tests).
void OnPress(void (objHintManager::*press)()) {
    if (objHintManager* manager = engine().HintManager.get()) (manager->*press)();
}

}  // namespace

objHintManager::objHintManager(int maxHints, double minutes, int duration) {
    // 1
    HintsMovie = RootClip("mcTips");
    HintButtonMovie = RootClip("mcTipButton");
    if (!HintsMovie) {
        WriteLog("NO SE HA ENCONTRADO EL MOVIE: mcTips");
        return;
    }
    if (!HintButtonMovie) {
        WriteLog("NO SE HA ENCONTRADO EL MOVIE: mcTipButton");
        // With the panel cleared as well, Init and both press handlers stop at their first test.
        HintsMovie = nullptr;
        return;
    }
    // 2
    if (rt::DisplayObject* bar = Part("mcProgressTip")) ProgressFullWidth = bar->width();
    MaxHints = maxHints;
    HintMinutes = minutes;
    HintDuration = duration;
    // 3
    HintsMovie->setVisible(false);
    HintsMovie->gotoAndStop(1);
    ShowBar(false);
    HideDisabledHintImages();
    HideHintButtons();
    // 4: the wait counts in the build's played frames; the bar starts empty. The inactive image marks the
    // button area as active, so that the bar starts filling.
    HintWaitFrames = static_cast<int>(std::lround(FramesPerSecond() * 60 * HintMinutes));
    HintFrameCounter = 0;
    swHintsDisabled = false;
    ShowDisabledHintImage();
    for (const char* language : {"Spanish", "English"})
        if (rt::DisplayObject* button = Part(std::string("btnShowTip") + language))
            button->addEventListener(rt::events::Click, {this, "OnHintButtonPress"},
                                     [](rt::Event&) { OnPress(&objHintManager::OnHintButtonPress); });
    HintsMovie->addEventListener(rt::events::Click, {this, "OnHintsPanelPress"},
                                 [](rt::Event&) { OnPress(&objHintManager::OnHintsPanelPress); });
}

rt::DisplayObject* objHintManager::Part(const std::string& name) const {
    return HintButtonMovie ? HintButtonMovie->getChildByName(name) : nullptr;
}

void objHintManager::ShowBar(bool show) {
    Show(Part("mcProgressTip"), show);
    Show(Part("mcProgressTipBorder"), show);
}

void objHintManager::AddHint(const std::string& name, const std::string& spanish, const std::string& english,
                             const std::string& action, const std::optional<std::string>& action2) {
    Hints.push_back(std::make_unique<objHint>(name, spanish, english, action, action2));
    nHints = static_cast<int>(Hints.size());
}

void objHintManager::UpdateHints() {
    if (!HintButtonMovie) return;
    rt::DisplayObject* bar = Part("mcProgressTip");
    // 1
    if (swHintsDisabled && Shown(bar)) ShowBar(false);
    // 2, 3
    if (nHintsShown > MaxHints) return;
    // An open panel holds the counter still, so reading time does not count towards the next wait.
    if (Shown(HintsMovie.get())) return;
    // 4
    if (nHintsShown == MaxHints) {
        // Stepping past the limit makes this branch run once: with MaxHints 3 the count goes from
        // 3 to 4, and later frames leave at the test above.
        ++nHintsShown;
        HideHintButtons();
        return;
    }
    // 5
    if (!Shown(Part("mcShowTipDisabledSpanish")) && !Shown(Part("mcShowTipDisabledEnglish"))) return;
    // 6
    if (HintFrameCounter < HintWaitFrames) {
        // The count goes on while a main flow runs; only the button waits for the flow to end.
        ++HintFrameCounter;
        if (!Shown(bar) && !swHintsDisabled) ShowBar(true);
        if (bar && HintWaitFrames > 0)
            bar->setWidth(std::floor(ProgressFullWidth * HintFrameCounter / HintWaitFrames));
    }
    // 7
    if (engine().curFlowFriend) {
        if (swHintButtonVisible) HideHintButtons();
        return;
    }
    if (!swHintButtonVisible && HintFrameCounter >= HintWaitFrames && !swHintsDisabled) EnableHintButton();
    else if (swHintButtonVisible && HintFrameCounter < HintWaitFrames) HideHintButtons();
}

// The button replaces the bar, but the inactive image is shown along with it. Without that image
// UpdateHints would return at its image test and could not hide the button when a main flow
// starts.
void objHintManager::EnableHintButton() {
    HideHintButtons();
    if (nHintsShown >= MaxHints) return;
    rt::DisplayObject* button = Part("btnShowTip" + document().Language);
    Show(button, true);
    swHintButtonVisible = button != nullptr;
    ShowBar(false);
    ShowDisabledHintImage();
}

void objHintManager::HideHintButtons() {
    Show(Part("btnShowTipSpanish"), false);
    Show(Part("btnShowTipEnglish"), false);
    swHintButtonVisible = false;
}

void objHintManager::ShowDisabledHintImage() {
    HideDisabledHintImages();
    Show(Part("mcShowTipDisabled" + document().Language), true);
}

void objHintManager::HideDisabledHintImages() {
    Show(Part("mcShowTipDisabledSpanish"), false);
    Show(Part("mcShowTipDisabledEnglish"), false);
}

// With both images hidden UpdateHints returns before it counts; a bar still on screen is hidden by
// its next call.
void objHintManager::DisableHints() {
    swHintsDisabled = true;
    HideDisabledHintImages();
    HideHintButtons();
}

std::string objHintManager::NextHint() {
    for (int i = 0; i < nHints; ++i) {
        const objHint& hint = *Hints[i];
        // One of the two actions is enough to pass a hint over. When all are passed over,
        // CurHintIndex keeps its old value.
        if (HasAction(hint.Action) || HasAction(hint.Action2)) continue;
        CurHintIndex = i + 1;
        return document().Language == "Spanish" ? hint.SpanishText : hint.EnglishText;
    }
    return kNoMoreTips;
}

void objHintManager::Init() {
    if (!HintsMovie) return;
    CurHintText = NextHint();
    std::string frame = "ConfirmTip";
    // The hint taken last, if its goal is still open, is shown again without a confirmation and
    // without being charged.
    if (CurHintText == LastHintText) frame = "ShowTip";
    else if (nHintsShown == 0) frame = "TipIntro";
    else if (CurHintText == kNoMoreTips) frame = "ShowTip";
    if (frame == "ShowTip") ShowTip();
    else HintsMovie->gotoAndStop(frame);
}

void objHintManager::ShowTip() {
    HintsMovie->gotoAndStop("ShowTip");
    // The keyword itself is no text for the player.
    const bool spanish = document().Language == "Spanish";
    const std::string none = spanish ? "No quedan más pistas." : "No hints are left.";
    SetText(HintsMovie->getChildByName("txtTip"), CurHintText == kNoMoreTips ? none : CurHintText);
}

void objHintManager::StartHintFlow() {
    if (engine().curFlowFriend) return;
    // None is set in this game: InitTasks refuses it with its log line.
    InitTasks(document().HintFlow.asObject<objFriend>());
}

// Hides the whole button clip, unlike HideHintButtons, which hides the language buttons inside it.
// UpdateHints does not look at this clip's visibility, so the wait goes on.
void objHintManager::HideHintButton() { Show(HintButtonMovie.get(), false); }
void objHintManager::ShowHintButton() { Show(HintButtonMovie.get(), true); }

void objHintManager::OnHintButtonPress() {
    if (!HintsMovie || !swHintButtonVisible || engine().curFlowFriend) return;
    Init();
    HintsMovie->setVisible(true);
}

void objHintManager::TakeHint() {
    ++nHintsShown;
    LastHintText = CurHintText;
    HintFrameCounter = 0;
    HideHintButtons();
    ShowDisabledHintImage();
    ShowTip();
}

void objHintManager::OnHintsPanelPress() {
    if (!HintsMovie || !HintsMovie->visible()) return;
    // The message that no hint is left goes round TakeHint, so it uses up no hint and does not
    // restart the wait.
    if (HintsMovie->currentFrameLabel() == "ShowTip") HintsMovie->setVisible(false);
    else if (CurHintText == kNoMoreTips) ShowTip();
    else TakeHint();
}

void AddHint(const std::string& name, const std::string& spanish, const std::string& english,
             const std::string& action, const std::optional<std::string>& action2) {
    Engine& e = engine();
    // The constructor searches the root for mcTips and mcTipButton, so both must be there before
    // the first hint is added; later calls do not search again.
    if (!e.HintManager) e.HintManager = std::make_shared<objHintManager>();
    e.HintManager->AddHint(name, spanish, english, action, action2);
}
