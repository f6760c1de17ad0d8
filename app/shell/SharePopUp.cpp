/*
 * Runs the pop-up that shares the game's page. A click on the share button asks the content for
 * the page in the current language, opens the share address through the web service, and only then
 * finishes the share task, records the action and goes back. The close button finishes the same
 * task without recording anything. The task is read from the engine at each click, so it may be
 * null.
 */
#include "app/shell/SharePopUp.h"

#include "app/shell/Config.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SoundPlayback.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace app {

std::string ShareAddress(const std::string& gamePage) {
    // The page address is encoded so that an "&" or "=" inside it cannot end the p[url] value and
    // start another parameter.
    return config().ShareSite + "/sharer.php?s=100&p[url]=" + EncodeUrlChars(gamePage);
}

std::string GamePageURL(const std::string& language) {
    auto& root = document().Root;
    // The check comes first because the operation belongs to the content and may not be there. A
    // reply that is not text also ends as "", which OnShareClick treats as nothing to share.
    if (!root || !root->hasOperation("GetGamePageURL")) return "";
    rt::Value page = root->callOperation("GetGamePageURL", {rt::Value(language)});
    return page.isText() ? page.asText() : "";
}

void SharePopUp::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] {
        // The backdrop takes the clicks that hit no control, so they never reach the game behind it.
        WireClick(clip_, "mcBackground", "OnBackgroundClick", [](rt::Event& e) { e.stopPropagation(); }, false);
        WireClick(clip_, "btnShare", "OnShareClick", [this](rt::Event&) { OnShareClick(); });
        if (auto* share = ChildOf(clip_, "btnShare")) {
            share->addEventListener(rt::events::RollOver, ClipListener(clip_, "OnRollOver"), [this](rt::Event&) { OnRollOver(); });
            share->addEventListener(rt::events::RollOut, ClipListener(clip_, "OnRollOut"), [this](rt::Event&) { OnRollOut(); });
        }
        // The title lets the pointer through, so it takes neither hover nor clicks from the button
        // whose rollover enlarges it.
        if (auto* title = ChildOf(clip_, "mcTituloShareFacebook")) title->setMouseEnabled(false);
        WireClick(clip_, "mcCloseShare", "OnShareCloseClick", [this](rt::Event&) { OnShareCloseClick(); });
    });
}

void SharePopUp::OnShareClick() {
    std::string page = GamePageURL(document().Language);
    if (page.empty()) {
        WriteLog("WARNING: no hay pagina del juego para compartir");
        return;
    }
    // An https address through the runtime's opener: the page address is one encoded query value, never
    // part of a script.
    auto& web = rt::services().web;
    if (!web || !web->open(ShareAddress(page), "win")) return;  // refused: the pop-up stays, close still works
    Engine& e = engine();
    if (e.ShareTask) e.ShareTask->FinishTask();
    // Reached only after the opener accepted the address, so a refused or missing opener records
    // no share.
    AddAction("PLAYER_SHARED_GAME");
    HandleBackPressed();
}

void SharePopUp::OnShareCloseClick() {
    if (objTask* task = engine().ShareTask) task->FinishTask();
}

void SharePopUp::OnRollOver() {
    if (auto* title = ChildOf(clip_, "mcTituloShareFacebook")) {
        // An absolute scale, 3% over normal size, so repeated rollovers do not add up and
        // OnRollOut can restore plain 1.
        title->setScaleX(1.03);
        title->setScaleY(1.03);
    }
}

void SharePopUp::OnRollOut() {
    if (auto* title = ChildOf(clip_, "mcTituloShareFacebook")) {
        title->setScaleX(1);
        title->setScaleY(1);
    }
}

void RegisterSharePopUpBehaviour() {
    rt::Library::registerBehaviour("mcFacebook_316", [] { return std::make_unique<SharePopUp>(); });
}

}  // namespace app
