// Text pop-ups: the PANEL rule, clamping to the stage, placement by source, widening, the recorded state,
// visible bounds and the caption refresh.
#include <gtest/gtest.h>

#include <memory>

#include "PresentationFixture.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/PopUps.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "platform/Display.h"

namespace {

using presentation_test::PresentationTest;

class PopUpTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        anchor = fixtures::AddBoxClip(doc.root.get(), "mcAncla", 300, 300, 60, 60);
        popUp = doc.Child("mcPopUp");
        field = popUp->getChildByName("txtPopUp")->asTextField();
    }
    objTask* PanelTask(const std::string& text) {
        objFriend* flow = Flow("HABLA");
        objTask* t = Add(flow, "P1", "PANEL", 0, text);
        t->PanelText = text;
        return t;
    }
    rt::Clip* anchor = nullptr;
    rt::Clip* popUp = nullptr;
    rt::TextField* field = nullptr;
};

TEST_F(PopUpTest, OnlyAPanelTextReplacesAPanelText) {
    objTask* task = PanelTask("Texto del panel");
    engine().PanelTask = task;  // recorded as ShowPanel records it
    ShowPopUp("Texto del panel", anchor, "PANEL", "", task);
    EXPECT_EQ(ShowPopUp("Caja", anchor, "ROLLOVER", "A"), 0);
    EXPECT_EQ(ShowPopUp("Linea", anchor, "TALK", "A"), 0);
    EXPECT_EQ(engine().LastPopUpSource, "PANEL");
    EXPECT_EQ(field->text(), "Texto del panel");
    EXPECT_EQ(HidePopUp("ROLLOUT_ITEM"), 0);
    EXPECT_TRUE(popUp->visible());

    ShowPopUp("Otro panel", anchor, "PANEL", "", task);
    EXPECT_EQ(field->text(), "Otro panel");
}

// A text without a task (an option's spare phrase) gives way to a dialogue line, not to a caption.
TEST_F(PopUpTest, ADialogueLineReplacesATextWithoutTask) {
    ShowPopUp("Frase suelta", anchor, "PANEL", "");
    EXPECT_EQ(ShowPopUp("Caja", anchor, "ROLLOVER", "A"), 0);
    EXPECT_EQ(field->text(), "Frase suelta");
    ShowPopUp("Linea", anchor, "TALK", "A");
    EXPECT_EQ(engine().LastPopUpSource, "TALK");
    EXPECT_EQ(field->text(), "Linea");
    EXPECT_TRUE(popUp->visible());
    EXPECT_GT(engine().curDelayTexto, engine().curDelay) << "the phrase's time no longer runs";
}

TEST_F(PopUpTest, APanelTextClosesACaptionInBothKindsOfFlow) {
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    EXPECT_EQ(engine().LastPopUpSource, "ROLLOVER");
    // A free-flow PANEL text goes to mcPopUp2 and also closes the caption of mcPopUp.
    objFriend* side = Flow("LIBRE");
    objTask* task = Add(side, "P1", "PANEL", 0, "Libre");
    engine().PanelTaskFreeFlow = task;
    ShowPopUp("Libre", anchor, "PANEL", "", task, std::nullopt, true);
    EXPECT_FALSE(popUp->visible());
    EXPECT_TRUE(engine().LastPopUpSource.empty());
    EXPECT_TRUE(doc.Child("mcPopUp2")->visible());
    EXPECT_EQ(engine().LastPopUpSourceFreeFlow, "PANEL");
}

TEST_F(PopUpTest, ARolloverIsRefusedWhileAllInputIsBlocked) {
    Engine& e = engine();
    e.MouseDisabled = e.MenuSceneBlocked = e.WalkBlocked = true;
    EXPECT_EQ(ShowPopUp("Caja", anchor, "ROLLOVER", "A"), 0);
    EXPECT_FALSE(popUp->visible());
    e.WalkBlocked = false;
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    EXPECT_TRUE(popUp->visible());
}

TEST_F(PopUpTest, NothingChangesForAnEmptyTextOrAMissingAnchor) {
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    ShowPopUp("<DESCONOCIDA>", anchor, "PANEL");  // an unknown variable expands to nothing
    SetDynamicVar("VACIA", "");
    ShowPopUp("<VACIA>", anchor, "PANEL");        // an empty text
    EXPECT_EQ(engine().LastPopUpSource, "ROLLOVER");
    EXPECT_EQ(field->text(), "Caja");
    ShowPopUp("Hola", nullptr, "TALK");
    EXPECT_TRUE(Logged("ShowPopUp .. el movie debe existir"));
    EXPECT_EQ(field->text(), "Caja");
}

struct ClampCase {
    double x, y, w, h;
    double wantX, wantY;
};

TEST_F(PopUpTest, ClampKeepsTenPixelsInsideThe800By600Stage) {
    const ClampCase cases[] = {
        {750, 100, 100, 40, 690, 100},   // beyond the right edge
        {695, 100, 100, 40, 695, 100},   // within 10 px of the right edge: stays
        {5, 100, 100, 40, 10, 100},      // left
        {100, 2, 100, 40, 100, 10},      // top
        {100, 580, 100, 40, 100, 550},   // beyond the bottom
        {100, 555, 100, 40, 100, 555},   // within 10 px of the bottom: stays
        {0, 0, 900, 700, 10, -110},      // too big: the left edge wins, then the bottom
    };
    for (const ClampCase& c : cases) {
        auto clip = fixtures::MakeClip("mcCaja");
        clip->graphics().beginFill(0);
        clip->graphics().drawRect(0, 0, c.w, c.h);
        clip->setX(c.x);
        clip->setY(c.y);
        ClampPopUpToStage(clip.get());
        EXPECT_EQ(clip->x(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(clip->y(), c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(PopUpTest, PlacementAboveTheAnchorBySource) {
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    const double w = popUp->width(), h = popUp->height();
    EXPECT_DOUBLE_EQ(popUp->x(), 330 - w / 2);
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - h + 10);  // a caption overlaps its anchor by 10 px

    HidePopUp();
    objTask* task = PanelTask("Caja");
    ShowPopUp("Caja", anchor, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - popUp->height() - 10);
    HidePopUp("PANEL");

    task->DeltaX = 7;
    task->DeltaY = -4;
    ShowPopUp("Caja", anchor, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->x(), 330 - popUp->width() / 2 + 7);
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - popUp->height() - 14);
}

TEST_F(PopUpTest, InventoryCaptionsStandAboveTheirRow) {
    anchor->props().set("Position", "UP");
    ShowPopUp("Llave", anchor, "INV", "A");
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - 35);
    anchor->props().set("Position", "DOWN");
    ShowPopUp("Llave", anchor, "INV", "A");
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - 25);
    // Measured from the box's drawn top, not from its origin.
    rt::Clip* box = fixtures::AddClip(doc.root.get(), "mcCaja2");
    fixtures::AddBoxClip(box, "mcFondo", 0, 20, 60, 60);
    box->setX(300);
    box->setY(300);
    box->props().set("Position", "UP");
    ShowPopUp("Llave", box, "INV", "A");
    EXPECT_DOUBLE_EQ(popUp->y(), 320 - 35);
}

// A dialogue line moves by its block's side; facing sideways with side NONE, the active character's line
// moves away from the way it faces. While a dialogue runs the offsets are the block's, none without one.
TEST_F(PopUpTest, DialogueSidesAndOffsets) {
    auto block = std::make_shared<objBlock>("B1", "CURRENT_CHAR", "", "B");
    block->AdjustPanelPosition(true);
    AddBlock(block);
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    engine().DialogTask = PanelTask("linea");
    engine().DialogTask->DeltaX = 50;  // not the dialogue task's: the block's
    admin->curBlock = block.get();
    ShowPopUp("Linea", anchor, "TALK", "A");
    const double plainX = popUp->x(), plainY = popUp->y(), w = popUp->width();
    EXPECT_DOUBLE_EQ(plainX, 330 - w / 2);
    HidePopUp("TALK");

    block->PopUpSide = "RIGHT";
    ShowPopUp("Linea", anchor, "TALK", "A");
    EXPECT_DOUBLE_EQ(popUp->x(), plainX + w / 1.5);
    EXPECT_DOUBLE_EQ(popUp->y(), plainY + 40);
    HidePopUp("TALK");

    block->PopUpSide = "NONE";
    hero->props().set("Facing", "RIGHT");
    ShowPopUp("Linea", anchor, "TALK", "A");
    EXPECT_DOUBLE_EQ(popUp->x(), plainX - w / 2.5) << "the balloon of the one facing right goes left";
    HidePopUp("TALK");
    hero->props().set("Facing", "");

    block->DeltaX = 7;
    ShowPopUp("Linea", anchor, "TALK", "A");
    EXPECT_DOUBLE_EQ(popUp->x(), plainX + 7);
    HidePopUp("TALK");
    admin->curBlock = nullptr;
    ShowPopUp("Linea", anchor, "TALK", "A");
    EXPECT_DOUBLE_EQ(popUp->x(), plainX) << "no block, no offsets";
    engine().DialogTask = nullptr;
}

// A text centred on a panel marker over its speaker's drawing is moved off the drawing.
TEST_F(PopUpTest, ACentredTextKeepsClearOfItsSpeaker) {
    rt::Clip* person = fixtures::AddClip(doc.root.get(), "mcPersona");
    rt::Clip* graph = fixtures::AddBoxClip(person, "mcGraph", 300, 300, 60, 60);
    fixtures::AddBoxClip(person, "mcPanel", 310, 310, 40, 20);
    objTask* task = PanelTask("Un texto sobre el dibujo");
    task->AdjustPanelPosition(true);
    ShowPopUp("Un texto sobre el dibujo", graph, "PANEL", "", task);
    const rt::Rect p = popUp->getBounds(nullptr);
    const bool clear = p.bottom() <= 300 || p.right() <= 300 || p.left() >= 360 || p.top() >= 360;
    EXPECT_TRUE(clear) << p.left() << "," << p.top() << " " << p.width << "x" << p.height;
    EXPECT_EQ(doc.root->getChildByName("GraphAux"), nullptr) << "the helper area is gone again";
}

// A speaker's panel marker takes the text, centred on it; a text with a side stands 20 px beside its
// anchor, 40 px lower; a text without a task keeps the place above its anchor.
TEST_F(PopUpTest, PanelAnchorsAndSides) {
    rt::Clip* person = fixtures::AddClip(doc.root.get(), "mcPersona");
    rt::Clip* graph = fixtures::AddBoxClip(person, "mcGraph", 300, 300, 60, 60);
    fixtures::AddBoxClip(person, "mcPanel", 310, 200, 40, 20);
    objTask* task = PanelTask("Hola");
    ShowPopUp("Hola", graph, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->y(), 210 - popUp->height() / 2);
    EXPECT_DOUBLE_EQ(popUp->x(), 330 - popUp->width() / 2);
    HidePopUp("PANEL");

    task->UsePanel = false;
    task->AdjustPanelPosition(true);
    task->PopUpSide = "RIGHT";
    ShowPopUp("Hola", graph, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->x(), 360 + 20);
    EXPECT_DOUBLE_EQ(popUp->y(), 300 - popUp->height() - 10 + 40);
    HidePopUp("PANEL");
    task->PopUpSide = "LEFT";
    ShowPopUp("Hola", graph, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->x(), 300 - popUp->width() - 20);
    HidePopUp("PANEL");

    // Near the top the clamped text would cover its anchor: a task's text of side NONE moves beside it,
    // a text without a task has no side and stays.
    rt::Clip* high = fixtures::AddBoxClip(doc.root.get(), "mcArriba", 300, 20, 60, 60);
    doc.root->props().set("DefaultAdjustPanelPosition", true);
    task->PopUpSide = "NONE";
    ShowPopUp("Hola", high, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(popUp->x(), 360) << "beside the anchor, on its right (it stands left of the middle)";
    HidePopUp("PANEL");
    ShowPopUp("Hola", high, "PANEL", "");
    EXPECT_DOUBLE_EQ(popUp->x(), 330 - popUp->width() / 2);
}

TEST_F(PopUpTest, NearTheRightEdgeThePopUpEndsTenPixelsInside) {
    anchor->setX(770);
    ShowPopUp("Un texto bastante largo", anchor, "ROLLOVER", "A");
    EXPECT_DOUBLE_EQ(popUp->x() + popUp->width(), 790);
}

TEST_F(PopUpTest, SingleLineTextsFollowTheirTextAndAreRecordedAsShadowed) {
    objTask* task = PanelTask("Hola");
    task->SingleLine = true;
    ShowPopUp("Hola", anchor, "PANEL", "", task);
    EXPECT_FALSE(field->wordWrap());
    EXPECT_NEAR(field->width(), field->textWidth() + 4, 0.01);
    EXPECT_TRUE(engine().mcPopUp_shadow.asBool());
}

TEST_F(PopUpTest, MultiLineTextsWidenTowardTwiceAsWideAsHigh) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "palabra ";
    objTask* task = PanelTask(text);
    task->AdjustPanelWidth = false;
    ShowPopUp(text, anchor, "PANEL", "", task);
    EXPECT_DOUBLE_EQ(field->width(), 240);  // the design width
    ASSERT_LT(field->width() / field->height(), 2);
    HidePopUp("PANEL");

    task->AdjustPanelWidth = true;
    task->ExtraWidth = 30;
    ShowPopUp(text, anchor, "PANEL", "", task);
    EXPECT_GT(field->width(), 270);
    EXPECT_DOUBLE_EQ(engine().mcPopUp_width.asNumber(), field->width());
    EXPECT_FALSE(engine().mcPopUp_shadow.asBool());
}

TEST_F(PopUpTest, RecordsWhatItShowedForTheSavedGame) {
    objTask* task = PanelTask("Hola");
    task->FontSize = 18;
    SetDynamicVar("QUIEN", "Tuq");
    ShowPopUp("Hola <QUIEN>", anchor, "PANEL", "A", task);
    Engine& e = engine();
    EXPECT_TRUE(e.mcPopUp_visible);
    EXPECT_EQ(e.mcPopUp_texto.asText(), "Hola Tuq");
    EXPECT_EQ(e.mcPopUp_fondo.asText(), "A");
    EXPECT_EQ(e.mcPopUp_font_size.asNumber(), 18);
    EXPECT_TRUE(e.mcPopUp_rounded.asBool());  // a task's balloon tail defaults on
    EXPECT_DOUBLE_EQ(e.mcPopUp_x.asNumber(), popUp->x());
    EXPECT_EQ(popUp->props().get("Source").asText(), "PANEL");
    EXPECT_EQ(field->format().size, 18);
    HidePopUp("PANEL");
    EXPECT_FALSE(e.mcPopUp_visible);
}

TEST_F(PopUpTest, PreciseBoundsMeasureDrawnPixelsAndRefuseEmptyClips) {
    document().PreciseBounds = true;
    rt::Clip* clip = fixtures::AddClip(doc.root.get(), "mcDibujo");
    clip->setX(100);
    clip->setY(50);
    clip->graphics().beginFill(0xFFFFFF);
    clip->graphics().drawRect(0, 0, 100, 100);
    clip->graphics().beginFill(0x000000);
    clip->graphics().drawRect(20, 30, 10, 10);
    auto bounds = GetVisibleBounds(clip);
    ASSERT_TRUE(bounds.has_value());
    EXPECT_NEAR(bounds->x, 120, 1);
    EXPECT_NEAR(bounds->y, 80, 1);
    EXPECT_NEAR(bounds->width, 10, 1);

    // A clip with a size of its own that is flattened on the stage (its parent scaled to 0) has nothing
    // to draw into: no result, one log line, no crash.
    rt::Clip* squashed = fixtures::AddClip(doc.root.get(), "mcAplastado");
    squashed->setScaleX(0);
    rt::Clip* flat = fixtures::AddBoxClip(squashed, "mcPlano", 0, 0, 50, 50);
    ASSERT_GT(flat->width(), 0);
    EXPECT_FALSE(GetVisibleBounds(flat).has_value());
    EXPECT_TRUE(Logged("FATAL ERROR!!!!!!!!!!!!!!!     El movie: mcPlano hijo de : mcAplastado no tiene dimensiones"));
    // An empty clip has width 0: its (empty) bounding rectangle stands for it.
    EXPECT_TRUE(GetVisibleBounds(fixtures::AddClip(doc.root.get(), "mcVacio")).has_value());
}

TEST_F(PopUpTest, RefreshCaptionHidesARolloverOverNothingAndKeepsOthers) {
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    RefreshCaption(true);
    EXPECT_TRUE(popUp->visible());  // skip does nothing
    RefreshCaption();
    EXPECT_FALSE(popUp->visible());

    ShowPopUp("Llave", anchor, "INV", "A");
    RefreshCaption();
    EXPECT_TRUE(popUp->visible());

    HidePopUp();
    ShowPopUp("Caja", anchor, "ROLLOVER", "A");
    objFriend* flow = Flow("HABLA");
    engine().DialogTask = Add(flow, "T1", "TALK", "", "B1");
    RefreshCaption();
    EXPECT_TRUE(popUp->visible());  // during a dialogue whatever is shown stays
    engine().DialogTask = nullptr;
}

}  // namespace
