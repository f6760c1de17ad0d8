#pragma once
// The game's configuration: the settings the document's first frame assigns and the language rule of the
// web build (page script, loader parameter "Language", the movie's address). The settings the engine
// reads live in the engine's Document (Language, DefaultLanguage, GameFolderName, GameVersion, ...); the
// shell's own ones live here.
#include <string>
#include <vector>

namespace rt {
class Clip;
class DisplayObject;
}

namespace app {

struct Config {
    std::string IntroMusic = "fondo_cherry";
    bool DirectStart = true;
    bool AskLanguage = true;
    bool ScriptsSupported = false;
    // Host-name fragments and numeric addresses of the maker's and partner sites: a web build served from
    // one of them defaults to Spanish.
    std::vector<std::string> OwnSites;
    std::string PageNameSpanish = "zuvoz";
    std::string PageNameOther = "zuvoz-en";
    // Where the share pop-up and the link clip send the player (scheme and host; paths are fixed).
    std::string ShareSite = "https://www.facebook.com";
    std::string ClientSite = "https://www.divuriviz.com";
};

// The shell's configuration (one per run).
Config& config();
void ResetConfig();

// The loader parameter (--param KEY=VALUE) of that key; "" when there is none or no loader.
std::string LoaderParameter(const std::string& key);

// Frame 1: assigns the settings (document, root properties, configuration) in the order of the frame.
void ApplyConfiguration(rt::Clip& root);
// Frame 1 after the settings: asks the page, then the loader, then the address for the language.
void DetectLanguage(rt::Clip& root);

void AddOwnSite(const std::string& fragment);
// "Spanish" when running locally, when the address holds "zuvoz" or any own-site fragment; else "English".
std::string LanguageFromURL(const std::string& address);
// The two-letter code of a language name; "en" for anything else.
std::string GetLanguageCode(const std::string& language);
// Shows the frame of `clip` labelled with the current language and stops there; without that label logs
// three lines and shows "English".
void GotoLanguageFrame(rt::Clip* clip, const std::string& source = "");
// Shows the frame of `clip` labelled with the current language + `variant`, else, quietly, its "English" +
// `variant` frame: a caption drawn in fewer languages reads in English. False when it has neither.
bool ShowLanguageFrame(rt::Clip* clip, const std::string& variant = "");
// Every clip below `object` with a frame of the current language, or an "English" one, shows it (captions
// drawn once per language).
void ShowLanguageFrames(rt::DisplayObject* object);
// Relabels the pause menu (the root's mcExit) in the current language, when the menu offers it.
void RelabelPauseMenu();

}  // namespace app
