#include <gtest/gtest.h>

#include "engine/core/ClipPaths.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace {

using fixtures::AddClip;

class ClipPathsTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        taxi = AddClip(doc.root.get(), "mcCuartoTaxi");
        cortina = AddClip(taxi, "mcCortina");
        rt::Clip* puerta = AddClip(taxi, "mcPuerta");
        manija = AddClip(puerta, "mcManija");
        dotted = AddClip(taxi, "mc.Dots");
        dos = AddClip(doc.root.get(), "mcCuartoDos");
        hud = AddClip(doc.root.get(), "mcHud");
        AddScene("CUARTO_TAXI", std::static_pointer_cast<rt::Clip>(taxi->self()), "");  // the current scene
    }
    static rt::Value Of(rt::DisplayObject* d) { return d ? rt::Value(d->self()) : rt::Value(); }

    rt::Clip *taxi = nullptr, *cortina = nullptr, *manija = nullptr, *dotted = nullptr, *dos = nullptr,
             *hud = nullptr;
};

TEST_F(ClipPathsTest, EvalTable) {
    rt::DisplayObject* root = doc.root.get();
    struct Case {
        rt::DisplayObject* context;
        const char* path;
        rt::DisplayObject* expected;
    } cases[] = {
        {hud, "_root", root},
        {hud, "Main.Root", root},
        {nullptr, "Main.Root.mcCuartoTaxi.mcCortina", cortina},
        {nullptr, "_root/mcCuartoTaxi/mcCortina", cortina},
        {taxi, "mcCortina", cortina},             // the room's own child
        {taxi, "mcHud", hud},                     // not in the room: the root's child
        {dos, "mcPuerta/mcManija", manija},       // the middle step fails: retried from the current scene
        {taxi, "mcNada/mcManija", nullptr},       // from the current scene itself: no retry
        {dos, "mcPuerta/mcNada", nullptr},        // the last name is missing: nothing at once
        {dos, "mcPuerta.mcNada", nullptr},
        {taxi, "mcCuartoTaxi/mc.Dots", dotted},   // with a "/", dots stay inside names
        {nullptr, "mcCortina", nullptr},          // no context
        {taxi, "", nullptr},
    };
    for (const auto& c : cases) {
        rt::Value got = eval(Of(c.context), rt::Value(c.path));
        EXPECT_EQ(got.asDisplay().get(), c.expected) << c.path;
        EXPECT_EQ(EvalClip(c.context, c.path), c.expected) << c.path;
    }
}

TEST_F(ClipPathsTest, NonTextPathsComeBackUnchanged) {
    rt::Value clip = Of(cortina);
    EXPECT_EQ(eval(Of(hud), clip).asDisplay().get(), cortina);
    EXPECT_TRUE(eval(rt::Value(), rt::Value()).isUnset());
    EXPECT_EQ(eval(rt::Value(), rt::Value(7)).asNumber(), 7);
}

TEST_F(ClipPathsTest, WithoutACurrentSceneABrokenPathGivesNothing) {
    engine().curScene = nullptr;
    EXPECT_EQ(EvalClip(dos, "mcPuerta/mcManija"), nullptr);
}

TEST(WebLinks, OpensThroughTheSafeOpenerAndIgnoresFailures) {
    rt::resetServices();
    std::vector<std::vector<std::string>> spawned;
    rt::services().web = std::make_shared<rt::WebOpener>([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return false;  // the opener fails: ignored
    });
    Web::getURL("https://example.org/juego?lang=es", "_blank");
    Web::getURL("javascript:alert(1)");  // refused by the opener
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].back(), "https://example.org/juego?lang=es");
    rt::services().web = nullptr;
    Web::getURL("https://example.org");  // no opener: nothing happens
}

}  // namespace
