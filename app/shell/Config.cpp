/*
 * Assigns the game's starting settings, settles its language, and turns clips to the frame
 * labelled with that language. ApplyConfiguration has to run before DetectLanguage, which reads
 * the DefaultLanguage, FastTesting and OwnSites it assigns. The result lands in the document's
 * Language, and the frame helpers read it on each call, so after a change of language they must be
 * called again for clips already shown.
 */
#include "app/shell/Config.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/persistence/SoundPlayback.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace app {

namespace {

Config& instance() {
    static Config c;
    return c;
}

// The language the hosting page's script gives, or "" when the page gives none.
std::string AskPage(Config& cfg) {
    auto& page = rt::services().page;
    if (!page || !page->available()) {
        cfg.ScriptsSupported = false;  // no page: no answer and no line
        return "";
    }
    rt::Value answer = page->call("GetLanguage", {rt::Value("browser")});
    // Only an unset answer counts as a page without scripts; an answer that is not text still sets
    // ScriptsSupported but yields no language.
    if (answer.isUnset()) {
        WriteLog("No soporta Scripts!!!");
        cfg.ScriptsSupported = false;
        return "";
    }
    WriteLog("Si soporta Scripts!!!");
    cfg.ScriptsSupported = true;
    return answer.isText() ? answer.asText() : "";
}

std::string MovieAddress() {
    auto& loader = rt::services().loader;
    return loader ? loader->url : "";
}

}  // namespace

std::string LoaderParameter(const std::string& key) {
    auto& loader = rt::services().loader;
    return loader ? loader->parameter(key) : "";
}

Config& config() { return instance(); }

// Assigns into the same object, so references obtained from config() stay valid and see the
// defaults again, with OwnSites empty.
void ResetConfig() { instance() = Config{}; }

// The loader switches match exact text. A missing DirectStart reads as "", which is not "0", so it
// counts as on. LocalStorage and SingleSlotFile each act on one value only, and anything else
// leaves the engine's setting as it was.
void ApplyConfiguration(rt::Clip& root) {
    Document& doc = document();
    Config& cfg = config();
    doc.GameFolderName = "zuvoz_tuq";
    cfg.IntroMusic = "fondo_cherry";
    root.props().set("IntroMusic", cfg.IntroMusic);
    root.props().set("DefaultAmbientMusic", true);
    doc.GameVersion = 6;
    if (auto* version = root.getChildByName("txtVersion"); version && version->asTextField())
        version->asTextField()->setText(std::to_string(doc.GameVersion));
    doc.SoundDisabled = false;
    // As shipped the game starts at once; the loader parameter DirectStart=0 leads to the title screen.
    cfg.DirectStart = LoaderParameter("DirectStart") != "0";
    doc.DefaultLanguage = "Spanish";
    doc.FastTesting = false;
    doc.FastAnimations = false;
    // Cleared first so that running the configuration again does not add the fragment twice.
    cfg.OwnSites.clear();
    AddOwnSite("divuriviz");
    cfg.AskLanguage = true;
    doc.OnOwnSite = true;
    cfg.ScriptsSupported = false;
    // Device storage stays off as shipped; "--param LocalStorage=1" turns it on (saving and loading).
    if (LoaderParameter("LocalStorage") == "1") engine().LocalStorageEnabled = true;
    // The saved game is one container file as shipped; "--param SingleSlotFile=0" keeps each entry as a file.
    if (LoaderParameter("SingleSlotFile") == "0") engine().SingleSlotFile = false;
}

// Later rules override what the page or loader said: fast testing first, then the mobile version,
// then a local run. With a page answer of "English", a mobile build still gets DefaultLanguage,
// "Spanish", while a web build gets "English". The address is consulted only when neither page nor
// loader named a language.
void DetectLanguage(rt::Clip& root) {
    Document& doc = document();
    Config& cfg = config();
    std::string fromPage = AskPage(cfg);
    if (fromPage.empty()) {
        WriteLog("No se pudo conseguir LanguageFromPage via JavaScript");
        auto& loader = rt::services().loader;
        fromPage = loader ? loader->parameter("Language") : "";
    }
    if (fromPage.empty()) WriteLog("No se pudo conseguir LanguageFromPage via Parametros");
    doc.LanguageFromPage = fromPage;
    if (root.getChildByName("txtLog")) WriteLog(MovieAddress());

    if (doc.FastTesting) {
        doc.LanguageFromPage = "Spanish";
        doc.Language = "Spanish";
        doc.OnOwnSite = false;
        return;
    }
    StopAllSounds();
    doc.OnOwnSite = true;
    if (doc.MobileVersion) {
        doc.Language = doc.DefaultLanguage;
    } else if (doc.IsLocal) {
        doc.LanguageFromPage = doc.DefaultLanguage;
        doc.Language = doc.DefaultLanguage;
        doc.OnOwnSite = false;
    } else if (doc.LanguageFromPage.empty()) {
        doc.OnOwnSite = false;
        doc.Language = LanguageFromURL(MovieAddress());
    } else {
        doc.Language = doc.LanguageFromPage;
    }
}

void AddOwnSite(const std::string& fragment) { config().OwnSites.push_back(fragment); }

// The match is case-sensitive and covers the whole address, path included, so "zuvoz" in a folder
// name is enough. An address that is empty gives "English" unless the run is local.
std::string LanguageFromURL(const std::string& address) {
    if (document().IsLocal) return "Spanish";
    if (address.find("zuvoz") != std::string::npos) return "Spanish";
    // An empty fragment is skipped because find would report it in every address and make them all
    // Spanish.
    for (const std::string& fragment : config().OwnSites)
        if (!fragment.empty() && address.find(fragment) != std::string::npos) return "Spanish";
    return "English";
}

// Names must match the table exactly, unaccented as written: "Frances" gives "fr", but "French"
// falls through to "en".
std::string GetLanguageCode(const std::string& language) {
    static const struct {
        const char* name;
        const char* code;
    } kCodes[] = {{"Spanish", "es"}, {"English", "en"}, {"Portugues", "pt"}, {"Frances", "fr"}, {"Aleman", "de"},
                  {"Italiano", "it"}, {"Ruso", "ru"},   {"Chino", "zh"},     {"Japones", "ja"}};
    for (const auto& row : kCodes)
        if (language == row.name) return row.code;
    return "en";
}

void GotoLanguageFrame(rt::Clip* clip, const std::string& source) {
    if (!clip) return;
    const std::string& language = document().Language;
    if (clip->hasLabel(language)) {
        clip->gotoAndStop(language);
        return;
    }
    WriteLog("FATAL ERROR: No se pudo encontrar la etiqueta: " + language + " en el movie: " + clip->name() +
             " SOURCE: " + source + " " + std::string(20, '!'));
    rt::Container* parent = clip->parent();
    WriteLog("Mov.parent.name=" + (parent ? parent->name() : std::string("undefined")));
    rt::Container* grand = parent ? parent->parent() : nullptr;
    WriteLog("Mov.parent.parent.name=" + (grand ? grand->name() : std::string("undefined")));
    // Unlike ShowLanguageFrame, this does not check that the clip has an "English" label.
    clip->gotoAndStop("English");
}

bool ShowLanguageFrame(rt::Clip* clip, const std::string& variant) {
    if (!clip) return false;
    // With "Italiano" and the variant "NoStorage" this tries "ItalianoNoStorage", then
    // "EnglishNoStorage". It does not drop the variant and try plain "English"; the clip then
    // stays on its frame and the caller gets false.
    for (const std::string& label : {document().Language + variant, "English" + variant}) {
        if (clip->hasLabel(label)) {
            clip->gotoAndStop(label);
            return true;
        }
    }
    return false;
}

void ShowLanguageFrames(rt::DisplayObject* object) {
    auto* container = object ? object->asContainer() : nullptr;
    if (!container) return;
    // The object itself is not switched, only what lies below it. Each child changes frame before
    // its own children are visited, so the walk goes down into the parts of the frame now shown.
    // Children that are not clips pass as null and are ignored.
    for (const auto& child : container->children()) {
        ShowLanguageFrame(child->asClip());
        ShowLanguageFrames(child.get());
    }
}

void RelabelPauseMenu() {
    rt::DisplayObject* menu = RootChild("mcExit");
    if (menu && menu->hasOperation("ChangeLanguage")) menu->callOperation("ChangeLanguage");
}

}  // namespace app
