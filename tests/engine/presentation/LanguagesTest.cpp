/*
 * Checks the nine-row language table filled by RegisterLanguages, the choice of the current
 * language from the document's setting, and the choice of a text by language index. Set-up resets
 * the engine and the document before registering, so each test may overwrite the document's
 * language or LanguageIndex without touching the next. The current-language tests go through
 * SetCurrentLanguage, while the text tests set LanguageIndex directly.
 */
#include "engine/presentation/Languages.h"

#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/presentation/Dialogs.h"
#include "engine/tasks/Task.h"

namespace {

class LanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        ResetDocument();
        RegisterLanguages();
    }
};

TEST_F(LanguagesTest, TableHasNineRowsInOrder) {
    const Engine& e = engine();
    ASSERT_EQ(e.nLanguages, 9);
    const char* names[] = {"Spanish", "English", "Portugues", "Frances", "Aleman",
                           "Italiano", "Ruso", "Chino", "Japones"};
    // The table is counted from 1 and the names array from 0: row 9 is compared with names[8],
    // "Japones".
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(e.Languages[n]->Name, names[n - 1]);
        EXPECT_EQ(e.Languages[n]->Num, n);
    }
    objLanguage* english = FindLanguage("English");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->Letter, "E");
    EXPECT_EQ(english->IsoCode, "en");
    EXPECT_EQ(FindLanguage("Klingon"), nullptr);
    // The lookup is case-sensitive: "English" is found above, "english" is not.
    EXPECT_EQ(FindLanguage("english"), nullptr);
}

TEST_F(LanguagesTest, CurrentLanguageFollowsTheDocument) {
    document().Language = "Japones";
    SetCurrentLanguage();
    EXPECT_EQ(engine().LanguageIndex, 9);
    EXPECT_EQ(engine().LanguageLetter, "J");
}

TEST_F(LanguagesTest, UnknownLanguageFallsBackToSpanish) {
    document().Language = "Esperanto";
    SetCurrentLanguage();
    EXPECT_EQ(engine().LanguageIndex, 1);
    EXPECT_EQ(engine().LanguageLetter, "S");
}

TEST_F(LanguagesTest, TextInLanguageFallsBackToTheFirstText) {
    List1<rt::Value> texts;
    texts.Set(1, "hola");
    texts.Set(2, "hello");
    struct Case {
        int language;
        int nMessages;
        const char* expected;
    } cases[] = {{1, 2, "hola"}, {2, 2, "hello"}, {3, 2, "hola"}, {9, 2, "hola"}, {2, 1, "hola"}, {0, 2, "hola"}};
    for (const Case& c : cases) {
        engine().LanguageIndex = c.language;
        EXPECT_EQ(TextInLanguage(texts, c.nMessages).asText(), c.expected) << "language " << c.language;
    }
}

// A second text that is empty or the content's stand-in leaves the first text showing, wherever a text is
// chosen by language: the lists read later and the texts set as each language's text is added.
TEST_F(LanguagesTest, AnUntranslatedTextShowsTheFirstText) {
    // Index 2 makes the second text the wanted one, and each object below starts with "hola" as
    // its first.
    engine().LanguageIndex = 2;
    for (const auto& [second, shown] : {std::pair{"hello", "hello"}, {"MSG_ENGLISH", "hola"}, {"", "hola"}}) {
        List1<rt::Value> texts;
        texts.Set(1, "hola");
        texts.Set(2, second);
        EXPECT_EQ(TextInLanguage(texts, 2).asText(), shown) << second;

        objTask panel("COMENTA", "PANEL", 0, "hola", nullptr, "START");
        panel.AddMessage(second);
        EXPECT_EQ(panel.PanelText.asText(), shown) << second;
        objBlock line("LINEA", "CURRENT_CHAR", "", "B");
        line.Texto = "hola";
        line.AddMessage(second);
        EXPECT_EQ(line.Texto, shown) << second;
        objOption option("hola", "", false);
        option.AddMessage(second);
        EXPECT_EQ(option.OptionText, shown) << second;
    }
}

}  // namespace
