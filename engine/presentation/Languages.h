#pragma once
// The table of languages and the current language. The language number indexes every multi-language
// text list of the engine (1 Spanish, 2 English, then the table's order); a list that does not reach the
// current number, or whose text there is untranslated, falls back to its first text.
#include <string>

#include "engine/core/Registry.h"
#include "platform/Value.h"

class objLanguage {
public:
    objLanguage(const std::string& Name, const std::string& Letter, int Num, const std::string& IsoCode)
        : Name(Name), Letter(Letter), Num(Num), IsoCode(IsoCode) {}
    std::string Name;
    std::string Letter;
    int Num = 0;
    std::string IsoCode;
};

objLanguage* AddLanguage(const std::string& name, const std::string& letter, int num, const std::string& isoCode);
// The nine languages, in the table's order.
void RegisterLanguages();
objLanguage* FindLanguage(const std::string& name);
// Sets LanguageIndex and LanguageLetter from the document's Language; an unknown name falls back to the
// default language, Spanish.
void SetCurrentLanguage();

// The stand-in a content gives for a text not yet translated; the player never sees it.
inline constexpr const char* kUntranslated = "MSG_ENGLISH";
// Whether `text`, added as entry `entry` of a per-language list, is the one to show: the entry is the current
// language's and the text is translated (neither unset, empty nor the stand-in).
bool ShowsInLanguage(int entry, const rt::Value& text);

// Entry LanguageIndex of a 1-based per-language list when nMessages reaches it and it is translated, else
// entry 1.
rt::Value TextInLanguage(const List1<rt::Value>& messages, int nMessages);
std::string TextInLanguage(const List1<std::string>& messages, int nMessages);
