/*
 * Wires a click on mcZorbLink, once frame 1 runs, to a static handler that leaves through the
 * root's Main.
 */
#include "app/shell/Links.h"

#include "app/shell/Config.h"
#include "app/shell/Main.h"
#include "app/shell/ShellClips.h"
#include "engine/core/ClipPaths.h"
#include "engine/core/EngineLog.h"
#include "engine/persistence/Files.h"
#include "platform/Library.h"

namespace app {

void LinkClip::bind(rt::Clip& clip) {
    rt::Clip* self = &clip;
    clip.addFrameScript(1, [self] { WireClick(self, "mcZorbLink", "OnLinkClick", [](rt::Event&) { OnLinkClick(); }); });
}

void LinkClip::OnLinkClick() {
    Web::getURL(config().ClientSite, "_blank");
    // The log line and the save come before the exit request, so the saved file can include this
    // click.
    WriteLog("onExitClick", true);
    SaveLogFile();
    Main::onExitClick();
}

void RegisterLinkBehaviour() {
    rt::Library::registerBehaviour("mcDivuRivizLink_2", [] { return std::make_unique<LinkClip>(); });
}

}  // namespace app
