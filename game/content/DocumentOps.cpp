/*
 * Backs the timer buttons, the per-language channel and page lookups, and the text field lookup.
 * RegisterDocumentOperations wraps each function in a lambda stored on the root clip under the
 * function's name, so a call by name and a direct C++ call run the same code. The root and the
 * engine's timer task are fetched again at each use, and when either is absent the operation does
 * nothing or yields null.
 */
#include "game/content/DocumentOps.h"

#include "app/shell/Config.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "platform/Display.h"

namespace content {
namespace {

struct AdChannelRow {
    const char* Language;
    const char* Channel;
};

// Settings of the advertising account, one channel per language.
const AdChannelRow kAdChannels[] = {
    {"Spanish", "4108226150"}, {"English", "5584959352"}, {"Portugues", "7061692558"},
    {"Frances", "8538425753"}, {"Aleman", "1015158951"},  {"Italiano", "2491892156"},
    {"Ruso", "3968625354"},    {"Chino", "5445358559"},   {"Japones", "6922091757"},
};

// Settings of the maker's site: its address and its two games folders.
const char* const kMakerSite = "https://www.zuvozjuegos.com";
const char* const kSpanishGames = "/juegos/";
const char* const kOtherGames = "/games/";

// Null stands for both a missing root and a missing child, so callers need a single test.
rt::DisplayObject* RootChild(const std::string& name) {
    rt::Clip* root = document().Root.get();
    return root ? root->getChildByName(name) : nullptr;
}

void SetRootChildVisible(const std::string& name, bool visible) {
    if (rt::DisplayObject* child = RootChild(name)) child->setVisible(visible);
}

}  // namespace

// Ends the wait by writing to the timer itself; unlike pausing and continuing, it passes no action
// on.
void btnTimerAlcanzar_Click() {
    objTask* timer = engine().TimerTask;
    if (!timer) return;
    timer->TimerState = "E";
    timer->TimerCounter = 0;
}

void btnTimerPausar_Click() {
    // The timer task hides this button and shows the continue button when it pauses.
    if (objTask* timer = engine().TimerTask) AddAction(timer->PauseAction);
}

void btnTimerContinuar_Click() {
    objTask* timer = engine().TimerTask;
    if (!timer) return;
    // Reverses the button swap that the timer task makes when it pauses.
    SetRootChildVisible("btnTimerPausar", true);
    SetRootChildVisible("btnTimerContinuar", false);
    AddAction(timer->EnableAction);
}

std::string GetAdChannel(const std::string& language) {
    for (const AdChannelRow& row : kAdChannels)
        if (language == row.Language) return row.Channel;
    // The recursion stops after one step because "English" has a row of its own; that row must
    // stay in the table.
    return GetAdChannel("English");
}

// With the page name "juego", Spanish gives the folder /juegos/ and the file juego_es.html; any
// other language uses PageNameOther, the /games/ folder and its own language code.
std::string GetGamePageURL(const std::string& language) {
    const app::Config& c = app::config();
    if (language == "Spanish") return std::string(kMakerSite) + kSpanishGames + c.PageNameSpanish + "_es.html";
    return std::string(kMakerSite) + kOtherGames + c.PageNameOther + "_" + app::GetLanguageCode(language) + ".html";
}

bool isLocal() { return false; }

rt::TextField* GetXFilesTextField() {
    rt::DisplayObject* panel = RootChild("mcXFiles");
    rt::Container* box = panel ? panel->asContainer() : nullptr;
    rt::DisplayObject* field = box ? box->getChildByName("txtTexto1") : nullptr;
    return field ? field->asTextField() : nullptr;
}

void RegisterDocumentOperations() {
    rt::Clip* root = document().Root.get();
    // Without a root no name is registered, so this has to run once the document has one.
    if (!root) return;
    root->setOperation("btnTimerAlcanzar_Click", [](const rt::List&) { btnTimerAlcanzar_Click(); return rt::Value(); });
    root->setOperation("btnTimerPausar_Click", [](const rt::List&) { btnTimerPausar_Click(); return rt::Value(); });
    root->setOperation("btnTimerContinuar_Click", [](const rt::List&) {
        btnTimerContinuar_Click();
        return rt::Value();
    });
    // A call without arguments looks up an empty name, which matches no row and so gets English's
    // channel.
    root->setOperation("GetAdChannel", [](const rt::List& args) {
        return rt::Value(GetAdChannel(args.empty() ? std::string() : args[0].asText()));
    });
    root->setOperation("GetGamePageURL", [](const rt::List& args) {
        return rt::Value(GetGamePageURL(args.empty() ? std::string() : args[0].asText()));
    });
    root->setOperation("isLocal", [](const rt::List&) { return rt::Value(isLocal()); });
    root->setOperation("GetXFilesTextField", [](const rt::List&) {
        rt::TextField* field = GetXFilesTextField();
        return field ? rt::Value(field->self()) : rt::Value();
    });
}

}  // namespace content
