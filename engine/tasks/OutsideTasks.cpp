// REQUEST_AD, SHOW_AD, FACEBOOK_SHARE and LINK_YOUTUBE: the tasks that reach outside the game. Addresses
// are fixed https settings with the outside value percent-encoded, opened through the runtime's safe
// opener; the advertising service never loads remote code (the desktop has only the null service).
#include "engine/tasks/OutsideTasks.h"

#include "engine/core/AdHooks.h"
#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/Task.h"
#include "platform/Display.h"
#include "platform/Services.h"

namespace {

bool IsHttpsAddress(const std::string& address) {
    return LowerCase(address.substr(0, 8)) == "https://" && address.size() > 8 &&
           address.find_first_of(" \t\r\n\"'<>") == std::string::npos;
}

// Minutes since the ad background was last shown (or since the run started).
double MinutesSinceLastAd() {
    const Document& d = document();
    if (d.LastAdTime) return static_cast<double>(NowDate() - *d.LastAdTime) / 60000.0;
    auto clock = rt::services().clock;
    return clock ? clock->elapsedMs() / 60000.0 : 0;
}

}  // namespace

std::string VideoChannelLink(const std::string& user) {
    const std::string prefix = document().VideoChannelAddress;
    if (!IsHttpsAddress(prefix)) return "";
    return prefix + EncodeUrlChars(user);
}

void objTask::PerformRequestAd() {
    Engine& e = engine();
    const Document& d = document();
    WriteLog("Empieza la tarea: PerformRequestAd");
    RemoveAction("ADS_RETURNED");
    if ((d.OnOwnSite || d.IsLocal) && d.AdsEnabled) {
        const double minutes = MinutesSinceLastAd();
        WriteLog("Comentar esta linea... solo es para prueba");
        WriteLog("Han pasado: " + NumberToText(minutes) + " minutos desde el ultimo anuncio");
        if (minutes >= e.MinutesBetweenAds) {
            e.RequestAdTask = this;
            RequestMidRollAd();
            return;
        }
    }
    WriteLog("Ha pasado menos de 10 minutos o no está en la página de Zorb games ni tampoco en el IDE... o no se "
             "han activado los anuncios NO  mostramos nada");
    FinishTask();
}

void objTask::PerformShowAd() {
    Engine& e = engine();
    WriteLog("Empieza la tarea: PerformShowAd");
    e.ShowingAd = true;
    e.ShowAdTask = this;
    ShowAd();
}

void objTask::PerformFacebookShare() {
    RemoveAction("PLAYER_SHARED_GAME");
    engine().ShareTask = this;
    SetRootChildVisible("mcFacebookShare", true);
}

void objTask::PerformLinkYoutube() {
    const std::string user = ToText(ExpandVars(val.isUnset() ? rt::Value("") : val));
    const std::string address = VideoChannelLink(user);
    if (address.empty()) {
        WriteLog("WARNING: la direccion del canal de video no es https: " + document().VideoChannelAddress);
    } else {
        Web::getURL(address, "_blank");
    }
    FinishTask();
}
