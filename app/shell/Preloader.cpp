/*
 * Turns the byte counts of the loader service into a percentage and lets the root timeline play on
 * once it reaches 100. The preloader clip loops over two frames: the first renews the percentage,
 * the second acts on it and ends the loop through Main::GameLoaded. The counting is done by the
 * behaviour of the mcLoader child, or by a built-in counter when that child or its behaviour is
 * missing.
 */
#include "app/shell/Preloader.h"

#include <algorithm>
#include <cmath>

#include "app/shell/Main.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/EngineLog.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace app {

int LoadPercentOf(double bytesLoaded, double bytesTotal) {
    // Written as a negation so that a NaN total is caught together with zero and negative ones.
    if (!(bytesTotal > 0)) return 100;  // nothing to wait for
    // Rounds up, so 1 byte of 300 (0.33) already shows as 1.
    double percent = std::ceil(bytesLoaded / bytesTotal * 100);
    if (!std::isfinite(percent)) return 100;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

void LoaderCounter::bind(rt::Clip& clip) { clip_ = &clip; }

void LoaderCounter::UpdatePercent() {
    auto& loader = rt::services().loader;
    LoadPercent = loader ? LoadPercentOf(static_cast<double>(loader->bytesLoaded), static_cast<double>(loader->bytesTotal))
                         : 100;
    auto* text = ChildOf(clip_, "txtPorcentaje");
    if (!text) return;
    if (LoadPercent >= 100) {
        text->setVisible(false);
    } else if (auto* field = text->asTextField()) {
        field->setText(std::to_string(LoadPercent) + " %");
    }
}

void LoaderCounter::CheckLoaded() {
    if (LoadPercent < 100) return;
    Main::GameLoaded = true;
    // When this is false the root is left where it stands, and the play has to come from
    // elsewhere.
    if (Main::PlayWhenLoaded) {
        WriteLog("Ejecutamos play");
        if (auto& root = document().Root) root->play();
    } else {
        WriteLog("El anuncio mandara el play");
    }
}

LoaderCounter* Preloader::Counter() {
    auto* clip = ChildClipOf(clip_, "mcLoader");
    auto* counter = clip ? clip->behaviourAs<LoaderCounter>() : nullptr;
    return counter ? counter : &fallback_;
}

void Preloader::bind(rt::Clip& clip) {
    clip_ = &clip;
    fallback_.bind(clip);
    clip.addFrameScript(1, [this] { Counter()->UpdatePercent(); });
    clip.addFrameScript(2, [this] {
        Counter()->CheckLoaded();
        // Resting on frame 2 once loaded; else the count is renewed every second frame.
        if (Main::GameLoaded) clip_->stop();
    });
}

void RegisterPreloaderBehaviours() {
    rt::Library::registerBehaviour("mcPreloader_1", [] { return std::make_unique<Preloader>(); });
    rt::Library::registerBehaviour("Loader_5", [] { return std::make_unique<LoaderCounter>(); });
}

}  // namespace app
