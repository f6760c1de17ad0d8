/*
 * Fills the engine's language table and picks the text to show from per-language lists.
 * RegisterLanguages has to run before SetCurrentLanguage, which looks the document's language up
 * in that table and stores its number and letter in the engine. Both TextInLanguage overloads then
 * read that number through PickText.
 */
#include "engine/presentation/Languages.h"

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"

namespace {

// The game's configured default language.
constexpr const char* kDefaultLanguage = "Spanish";

template <class T>
T PickText(const List1<T>& messages, int nMessages) {
    const int lang = engine().LanguageIndex;
    // Before a language is set, entry 1 is the only meaningful text.
    if (lang >= 1 && nMessages >= lang && ShowsInLanguage(lang, messages[lang])) return messages[lang];
    // Entry 1 is read without consulting nMessages, so a list needs at least one entry. With
    // language 3, a list of two texts gives entry 1, and so does a list of five whose third text
    // is empty.
    return messages[1];
}

}  // namespace

objLanguage* AddLanguage(const std::string& name, const std::string& letter, int num, const std::string& isoCode) {
    Engine& e = engine();
    objLanguage* lang = e.Languages.Emplace(name, letter, num, isoCode);
    e.nLanguages = e.Languages.Count();
    return lang;
}

void RegisterLanguages() {
    static const struct {
        const char* name;
        const char* letter;
        int num;
        const char* iso;
    } kTable[] = {
        {"Spanish", "S", 1, "es"},   {"English", "E", 2, "en"}, {"Portugues", "P", 3, "pt"},
        {"Frances", "F", 4, "fr"},   {"Aleman", "A", 5, "de"},  {"Italiano", "I", 6, "it"},
        {"Ruso", "R", 7, "ru"},      {"Chino", "C", 8, "zh"},   {"Japones", "J", 9, "ja"},
    };
    for (const auto& row : kTable) AddLanguage(row.name, row.letter, row.num, row.iso);
}

objLanguage* FindLanguage(const std::string& name) {
    for (objLanguage* lang : engine().Languages)
        if (lang->Name == name) return lang;
    return nullptr;
}

void SetCurrentLanguage() {
    const std::string& name = document().Language;
    objLanguage* lang = FindLanguage(name);
    if (!lang) {
        WriteLog("WARNING: el idioma: " + name + " no existe, se usará " + kDefaultLanguage);
        lang = FindLanguage(kDefaultLanguage);
    }
    if (!lang) {
        WriteLog("WARNING: no hay idiomas registrados");
        // With an empty table the previous LanguageIndex and LanguageLetter stay as they were.
        return;
    }
    engine().LanguageIndex = lang->Num;
    engine().LanguageLetter = lang->Letter;
}

bool ShowsInLanguage(int entry, const rt::Value& text) {
    if (entry != engine().LanguageIndex || text.isUnset()) return false;
    // A set value that is not text counts as translated; only text is compared with the empty
    // string and the marker.
    return !text.isText() || (!text.asText().empty() && text.asText() != kUntranslated);
}

rt::Value TextInLanguage(const List1<rt::Value>& messages, int nMessages) { return PickText(messages, nMessages); }

std::string TextInLanguage(const List1<std::string>& messages, int nMessages) {
    return PickText(messages, nMessages);
}
