// The configuration of frame 1 and the language rule: page script, loader parameter, movie address, local
// and installed builds; language codes and the language-frame switch.
#include <gtest/gtest.h>

#include "app/shell/Config.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace {

// A hosting page whose GetLanguage answers a fixed value (unset: the script answers null).
class FakePage : public rt::PageBridge {
public:
    // The answer is fixed for the life of the page, so a test that needs another one installs a
    // new FakePage.
    explicit FakePage(rt::Value answer) : answer_(std::move(answer)) {}
    bool available() const override { return true; }
    rt::Value call(const std::string& function, const rt::List& args) override {
        // Keeps only the latest call; a second call overwrites the name and arguments the test
        // reads afterwards.
        lastFunction = function;
        lastArgs = args;
        return answer_;
    }
    std::string lastFunction;
    rt::List lastArgs;

private:
    rt::Value answer_;
};

// Each test starts from reset services, engine, document, log and configuration, with the shipped
// settings already applied to a one-frame root clip.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::resetServices();
        ResetEngine();
        ResetDocument();
        ResetLog();
        app::ResetConfig();
        // Set after the resets, so that these cannot undo the flags, and before ApplyConfiguration
        // runs with them.
        document().LogEnabled = true;
        document().TestVersion = true;
        root = rt::makeClip(1);
        root->setName("root");
        app::ApplyConfiguration(*root);
    }
    void TearDown() override { document().Root.reset(); }
    // Searches everything logged since the last ResetLog, so a line from an earlier step also
    // matches; a test that expects a line to be absent has to clear the log first.
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }
    std::shared_ptr<rt::Clip> root;
};

TEST_F(ConfigTest, FrameOneAssignsTheShippedSettings) {
    EXPECT_EQ(document().GameFolderName, "zuvoz_tuq");
    EXPECT_EQ(document().GameVersion, 6);
    EXPECT_EQ(document().DefaultLanguage, "Spanish");
    EXPECT_FALSE(document().SoundDisabled);
    EXPECT_FALSE(document().FastTesting);
    EXPECT_TRUE(app::config().DirectStart);
    EXPECT_TRUE(app::config().AskLanguage);
    // These two settings land as properties on the root clip, not in the document or the
    // configuration, which is why ApplyConfiguration takes the clip.
    EXPECT_EQ(root->props().get("IntroMusic"), rt::Value("fondo_cherry"));
    EXPECT_EQ(root->props().get("DefaultAmbientMusic"), rt::Value(true));
}

TEST_F(ConfigTest, LanguageRule) {
    // pageAvailable decides whether a FakePage is installed at all. An unset page value with
    // pageAvailable true is a page that answers null, which counts as no script support.
    struct Case {
        const char* what;
        bool mobile, local, fast;
        rt::Value page;       // unset: no page at all
        bool pageAvailable;
        const char* param;    // loader parameter "Language"
        const char* url;
        const char* language;
        bool onOwnSite;
        bool scripts;
    };
    // The installed application keeps Spanish even with the parameter "English", and local or
    // fast-testing runs keep it although the page answers "English". Otherwise the page's answer
    // is taken, then the parameter. With neither, the address decides: zuvoz.html and
    // divuriviz.com give Spanish, portal.example gives English, and in these rows OnOwnSite is
    // false.
    const Case cases[] = {
        {"installed application", true, false, false, {}, false, "English", "file:///x", "Spanish", true, false},
        {"web, page answers", false, false, false, "Frances", true, "", "http://a.com", "Frances", true, true},
        {"web, page null, parameter", false, false, false, {}, true, "English", "http://a.com", "English", true, false},
        {"web, no page, parameter", false, false, false, {}, false, "Aleman", "http://a.com", "Aleman", true, false},
        {"web, address with zuvoz", false, false, false, {}, true, "", "http://juegos.com/zuvoz.html", "Spanish", false, false},
        {"web, own site", false, false, false, {}, false, "", "https://www.divuriviz.com/g", "Spanish", false, false},
        {"web, other site", false, false, false, {}, false, "", "https://portal.example/g", "English", false, false},
        {"web, local", false, true, false, "English", true, "", "https://portal.example/g", "Spanish", false, true},
        {"fast testing", false, false, true, "English", true, "", "https://portal.example/g", "Spanish", false, true},
        {"unknown page language kept", false, false, false, "Klingon", true, "", "http://a.com", "Klingon", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the page and parameters of the previous row; without this the "Frances" page would
        // still answer in the row that has no page.
        rt::resetServices();
        document().MobileVersion = c.mobile;
        document().IsLocal = c.local;
        document().FastTesting = c.fast;
        if (c.pageAvailable) rt::services().page = std::make_shared<FakePage>(c.page);
        // An empty string in the table leaves the parameter out instead of setting it to an empty
        // value.
        if (*c.param) rt::services().loader->parameters["Language"] = c.param;
        rt::services().loader->url = c.url;
        app::DetectLanguage(*root);
        EXPECT_EQ(document().Language, c.language);
        EXPECT_EQ(document().OnOwnSite, c.onOwnSite);
        EXPECT_EQ(app::config().ScriptsSupported, c.scripts);
    }
}

TEST_F(ConfigTest, PageScriptLines) {
    // The web build is chosen here because the installed application settles on its default
    // language.
    document().MobileVersion = false;
    auto page = std::make_shared<FakePage>(rt::Value());
    rt::services().page = page;
    app::DetectLanguage(*root);
    EXPECT_EQ(page->lastFunction, "GetLanguage");
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(page->lastArgs.size(), 1u);
    EXPECT_EQ(page->lastArgs[0], rt::Value("browser"));
    EXPECT_TRUE(Logged("No soporta Scripts!!!"));
    EXPECT_TRUE(Logged("No se pudo conseguir LanguageFromPage via JavaScript"));
    EXPECT_TRUE(Logged("No se pudo conseguir LanguageFromPage via Parametros"));
    // Without a page there is no script line at all.
    ResetLog();
    rt::resetServices();
    app::DetectLanguage(*root);
    // Looks for the shared tail only, so a script line of either wording would fail the test.
    EXPECT_FALSE(Logged("Scripts!!!"));
    EXPECT_TRUE(Logged("No se pudo conseguir LanguageFromPage via JavaScript"));
}

TEST_F(ConfigTest, LanguageCodes) {
    // Names match exactly, case included: "spanish", the empty name and an unknown one all give
    // "en", although the default language is Spanish.
    const std::pair<const char*, const char*> codes[] = {
        {"Spanish", "es"}, {"English", "en"}, {"Portugues", "pt"}, {"Frances", "fr"}, {"Aleman", "de"},
        {"Italiano", "it"}, {"Ruso", "ru"},   {"Chino", "zh"},     {"Japones", "ja"}, {"", "en"},
        {"spanish", "en"}, {"Klingon", "en"},
    };
    for (const auto& [name, code] : codes) EXPECT_EQ(app::GetLanguageCode(name), code) << name;
}

TEST_F(ConfigTest, LanguageFrameFallsBackToEnglishWithThreeLines) {
    auto parent = rt::makeClip(1);
    parent->setName("mcCuartoLeyenda");
    rt::SymbolDef def;
    def.id = "Leyenda";
    def.frames = 3;
    // There is no "Ruso" label, which the second half of the test relies on.
    def.labels = {{1, "Spanish"}, {2, "English"}, {3, "Portugues"}};
    auto clip = std::make_shared<rt::Clip>(std::make_shared<rt::SymbolDef>(def), nullptr);
    clip->setName("mcLeyenda");
    parent->addChild(clip);

    document().Language = "Portugues";
    app::GotoLanguageFrame(clip.get());
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());

    // The clip still stands on frame 3, so reaching frame 2 proves a jump to the "English" label
    // and not a clip left where it was.
    document().Language = "Ruso";
    app::GotoLanguageFrame(clip.get(), "test");
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(Logged("FATAL ERROR: No se pudo encontrar la etiqueta: Ruso en el movie: mcLeyenda SOURCE: test " +
                       std::string(20, '!')));
    EXPECT_TRUE(Logged("Mov.parent.name=mcCuartoLeyenda"));
    // The parent has no parent of its own; the line must still be written.
    EXPECT_TRUE(Logged("Mov.parent.parent.name="));
}

}  // namespace
