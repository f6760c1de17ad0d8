#include "engine/world/ContextMenus.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "fixtures/EngineFixture.h"
#include "platform/Display.h"

namespace {

class ContextMenusTest : public fixtures::EngineTest {};

TEST_F(ContextMenusTest, OnlyAPanelRequestClosesAPanelText) {
    Engine& e = engine();
    rt::Clip* popUp = doc.Child("mcPopUp");
    popUp->setVisible(true);
    e.LastPopUpSource = "PANEL";
    e.curDelay = 40;
    EXPECT_EQ(HidePopUp("ROLLOUT_ITEM"), 0);
    EXPECT_EQ(HidePopUp(), 0);
    EXPECT_TRUE(popUp->visible());
    EXPECT_EQ(HidePopUp("PANEL"), 1);
    EXPECT_FALSE(popUp->visible());
    EXPECT_EQ(e.curDelayTexto, 41);  // its timer counts as expired
    EXPECT_EQ(e.LastPopUpSource, "");
    rt::Clip* popUp2 = doc.Child("mcPopUp2");
    popUp2->setVisible(true);
    e.LastPopUpSourceFreeFlow = "PANEL";
    ClosePopUp(true);  // closes whatever it shows
    EXPECT_FALSE(popUp2->visible());
    EXPECT_FALSE(e.mcPopUp2_visible);
}

TEST_F(ContextMenusTest, TheVerbMenuOpensAtThePointerInsideTheContent) {
    fixtures::AddBoxClip(doc.root.get(), "mcFondo", 0, 0, 800, 600);  // the content shown
    rt::Clip* menu = fixtures::AddBoxClip(doc.root.get(), "mcMenuScene", 0, 0, 100, 60);
    rt::Clip* anchor = fixtures::AddClip(menu, "mcTarget");
    anchor->setX(50);
    anchor->setY(20);
    menu->setVisible(false);
    doc.stage->queueInput({rt::InputEvent::Type::PointerMove, 10, 5});
    doc.Tick();
    ShowMenuScene(nullptr, nullptr);
    EXPECT_TRUE(menu->visible());
    EXPECT_EQ(menu->x(), -5);  // anchored at x -40: stands 5 pixels beyond the edge
    EXPECT_EQ(menu->y(), 10);  // anchored at y -15: held 10 pixels inside
}

}  // namespace
