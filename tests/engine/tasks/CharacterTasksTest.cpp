// Character, inventory and view tasks: ACTIVATE across scenes, ZOOM tweens and refusals, the family count
// of inventory additions.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "fixtures/FlowFixture.h"

namespace {

using fixtures::AddBoxClip;
using fixtures::AddClip;

// The tests run tasks by calling PerformTask and ProcessFrame on them directly, so a task advances
// only where a test steps it. GoogleTest builds a new fixture object for each test, so the room,
// document and flows are set up again each time.
class CharacterTasksTest : public fixtures::FlowTest {};

// The two halves depend on their order: the reset starts from the zoomed room that the first tween
// leaves behind, and would prove nothing on a room still at scale 1.
TEST_F(CharacterTasksTest, ZoomTweenLandsOnItsTargetsAndResetTweenNeedsNoTarget) {
    Engine& e = engine();
    rt::Clip* m = room->Movie.get();
    room->Movie->setVisible(true);
    AddBoxClip(m, "mcVentana", 200, 100, 200, 100);
    objTask* zoom = Add(Flow("ZOOM"), "Z", "ZOOM", "TWEEN", "");
    zoom->MovieName = "mcVentana";
    zoom->ZoomFrames = 10;
    zoom->PerformTask();
    ASSERT_EQ(zoom->State, TASK_STEPPING);
    EXPECT_TRUE(room->InZoom);
    // Nine of the ten steps must leave the task stepping and the tenth must finish it, which
    // catches a tween that ends one frame early or late.
    for (int i = 0; i < 9; ++i) zoom->ProcessFrame();
    EXPECT_EQ(zoom->State, TASK_STEPPING);
    zoom->ProcessFrame();
    EXPECT_EQ(zoom->State, TASK_FINISHED);
    EXPECT_DOUBLE_EQ(m->scaleX(), zoom->TargetXScale);
    EXPECT_DOUBLE_EQ(m->scaleY(), zoom->TargetYScale);
    EXPECT_DOUBLE_EQ(m->x(), ToNumber(zoom->TargetX));
    EXPECT_DOUBLE_EQ(m->y(), ToNumber(zoom->TargetY));
    EXPECT_DOUBLE_EQ(m->scaleX(), 4);  // the 200-pixel window fills 800 pixels
    // The window's left edge is at x 200 in the room. At scale 4 that edge lies 800 pixels from
    // the room's origin, so the room moves to -800 to bring it to 0.
    EXPECT_DOUBLE_EQ(m->x(), -800);
    EXPECT_DOUBLE_EQ(room->CurrentX, m->x());

    // No MovieName is set: the reset takes its goal from the room itself, scale 1 and InitialX,
    // and clears InZoom on the way out.
    objTask* reset = Add(Flow("ZOOM_FUERA"), "R", "ZOOM", "RESET_TWEEN", "");
    reset->ZoomFrames = 4;
    reset->PerformTask();
    for (int i = 0; i < 4; ++i) reset->ProcessFrame();
    EXPECT_EQ(reset->State, TASK_FINISHED);
    EXPECT_DOUBLE_EQ(m->scaleX(), 1);
    EXPECT_DOUBLE_EQ(m->x(), room->InitialX);
    EXPECT_FALSE(room->InZoom);
    (void)e;
}

// A zoom scale comes from dividing by the target's width (800 / 200 = 4 in the tween test), and an
// empty clip has none. The task has to log this, leave the room's scale alone and still finish, so
// that its flow is not held up.
TEST_F(CharacterTasksTest, ZoomRefusesATargetWithoutWidth) {
    rt::Clip* m = room->Movie.get();
    AddClip(m, "mcVacio");
    objTask* zoom = Add(Flow("ZOOM"), "Z", "ZOOM", "DIRECT", "");
    zoom->MovieName = "mcVacio";
    zoom->PerformTask();
    EXPECT_EQ(zoom->State, TASK_FINISHED);
    EXPECT_TRUE(Logged("no tiene ancho"));
    EXPECT_DOUBLE_EQ(m->scaleX(), 1);
}

// A character clip (its mcBlock makes the item a character) in a scene.
objItem* Character(objScene* scene, const std::string& clipName, const std::string& id) {
    // This stays set after the call, so a test that builds characters in several scenes must put
    // curScene back to the one it wants before running tasks.
    engine().curScene = scene;
    rt::Clip* clip = AddBoxClip(scene->Movie.get(), clipName, 10, 10, 20, 40);
    AddBoxClip(clip, "mcBlock", 0, 0, 20, 40);
    objItem* item = AddItem(rt::Value(clipName), id, "W", rt::Value(""));
    BuildItemIndex();
    PlaceMovieCharacter(clipName, scene);
    return item;
}

// ANA and ANA_OTRO are different items in different scenes that share the clip name mcAna.
// ACTIVATE is given clip names while ChangeCharacter is given item ids, so the other scene can
// give up its character only if the two items are matched by more than item identity.
TEST_F(CharacterTasksTest, ActivateTakesControlAndOtherScenesOfTheOldCharacterGiveItUp) {
    Engine& e = engine();
    doc.AddRoom("CUARTO_OTRO");
    auto* clip = doc.root->getChildByName("mcCuartoOtro");
    objScene* other = AddScene("CUARTO_OTRO", std::static_pointer_cast<rt::Clip>(clip->self()), "");
    objItem* ana = Character(room, "mcAna", "ANA");
    objItem* anaOtra = Character(other, "mcAna", "ANA_OTRO");
    objItem* beto = Character(room, "mcBeto", "BETO");
    // Building ANA_OTRO placed mcAna in the other scene. This second placement brings it back to
    // the room, where the activation is to happen.
    PlaceMovieCharacter("mcAna", room);
    e.curScene = room;
    room->ChangeCharacter("ANA");
    other->ChangeCharacter("ANA_OTRO");
    ASSERT_EQ(room->CurCharacterItem, ana);
    ASSERT_EQ(other->CurCharacterItem, anaOtra);
    ASSERT_NE(FindMovieCharacter("mcBeto"), nullptr);

    // Activating the character already active changes no other scene.
    objTask* same = Add(Flow("ACTIVA_ANA"), "A", "CHARACTER", "ACTIVATE", "mcAna");
    same->PerformTask();
    EXPECT_EQ(same->State, TASK_RUNNING) << "finished, with the re-block of the bases still to come";
    EXPECT_EQ(other->CurCharacterItem, anaOtra);

    objTask* t = Add(Flow("ACTIVA_BETO"), "A", "CHARACTER", "ACTIVATE", "mcBeto");
    t->PerformTask();
    EXPECT_EQ(e.ActivatedScene, room);
    EXPECT_EQ(room->CurCharacterItem, beto);
    EXPECT_EQ(other->CurCharacterItem, nullptr) << "the other scene gave up the old character";
}

// The tasks that turn or move a character put their expression on its head and keep it there: the next
// text that shows the character's stored expression shows this one.
TEST_F(CharacterTasksTest, WatchOrientAndGotoSceneStoreTheirExpression) {
    doc.AddRoom("CUARTO_OTRO");
    auto* otherClip = doc.root->getChildByName("mcCuartoOtro");
    AddScene("CUARTO_OTRO", std::static_pointer_cast<rt::Clip>(otherClip->self()), "");
    objItem* ana = Character(room, "mcAna", "ANA");
    rt::Clip* head = AddClip(ana->mc.get(), "mcCabeza", 3, {"Normal", "Feliz", "Triste"});
    AddBoxClip(room->Movie.get(), "mcPuerta", 300, 10, 20, 20);
    struct Case {
        const char* type;
        const char* subtype;
        const char* val;
        const char* expresion;
    };
    const Case cases[] = {
        {"WATCH", "MOVIE", "", "Feliz"},
        {"ORIENT", "", "LEFT", "Triste"},
        {"CHARACTER", "GOTO_SCENE", "mcAna", "Feliz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        engine().curScene = room;
        // Both the head's frame and the stored expression go back to Normal before each case. Two
        // cases expect Feliz, and a value left over from an earlier case could otherwise pass for
        // the task's own work.
        head->gotoAndStop("Normal");
        ana->mc->props().set("Expresion", "Normal");
        objTask* t = Add(Flow(c.type), "T", c.type, c.subtype, c.val);
        t->CharacterName = "ANA";
        t->MovieName = "mcPuerta";
        t->SceneName = "CUARTO_PRUEBA";
        t->Expresion = c.expresion;
        t->PerformTask();
        EXPECT_EQ(head->currentFrameLabel(), c.expresion);
        EXPECT_EQ(ToText(ana->mc->props().get("Expresion")), c.expresion);
    }
}

// CHARACTER_POSITION puts the character in front of or behind a clip of its scene; without the clip it
// finishes with a warning instead of holding its flow.
TEST_F(CharacterTasksTest, CharacterPositionSwapsOnlyWhenTheOrderIsWrong) {
    rt::Clip* scene = room->Movie.get();
    objItem* ana = Character(room, "mcAna", "ANA");
    AddClip(scene, "mcPoste");
    room->Personaje = ana->mc;
    // A higher child index is drawn later, so true means the post covers the character. The post
    // is added after the character and therefore starts above it.
    auto above = [&] { return scene->getChildIndex(scene->getChildByName("mcPoste")) > scene->getChildIndex(ana->mc.get()); };
    struct Case {
        const char* subtype;
        const char* movie;
        bool posteAbove;
    };
    // The cases run in order on the same two clips. The first FRONT swaps them; the second finds
    // the order already right, and a blind swap would put the post back on top. BACK then raises
    // the post, and the last two, with no clip to compare against, must leave it there.
    const Case cases[] = {{"FRONT", "mcPoste", false}, {"FRONT", "mcPoste", false}, {"BACK", "mcPoste", true},
                          {"BACK", "mcNoHay", true}, {"FRONT", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subtype) + " " + c.movie);
        objTask* t = Add(Flow("POSICION"), "P", "CHARACTER_POSITION", c.subtype);
        t->MovieName = c.movie;
        t->PerformTask();
        EXPECT_EQ(above(), c.posteAbove);
        EXPECT_EQ(t->State, TASK_FINISHED);
    }
    EXPECT_TRUE(Logged("WARNING: CHARACTER_POSITION P: no hay caracter o no existe el movie: mcNoHay"));
}

// The small state tasks: POOL switches the phrase pools, MAP shows a room's sign and map, SORT_RULE switches
// a rule of a scene, DISFRAZ re-evaluates costumes; each finishes at once.
TEST_F(CharacterTasksTest, PoolMapSortRuleAndDisfraz) {
    Engine& e = engine();
    objTask* pool = Add(Flow("POOL"), "P", "POOL", "STATE", true);
    pool->PerformTask();
    EXPECT_TRUE(e.NoFriendState);
    EXPECT_EQ(pool->State, TASK_FINISHED);

    rt::Clip* map = AddClip(doc.root.get(), "mcCuartoMapa");
    rt::Clip* sign = AddClip(map, "mcSignoPrueba");
    rt::Clip* roomMap = AddClip(map, "mcPruebaMapa");
    // Hidden beforehand, so that only the task can make it visible. SHOW swaps the two clips: the
    // room's sign goes away and its map appears.
    roomMap->setVisible(false);
    objTask* show = Add(Flow("MAPA"), "M", "MAP", "SHOW", "CUARTO_PRUEBA");
    show->PerformTask();
    EXPECT_FALSE(sign->visible());
    EXPECT_TRUE(roomMap->visible());
    EXPECT_EQ(show->State, TASK_FINISHED);

    objSortRule* rule = room->AddSortRule("FILA");
    objTask* off = Add(Flow("REGLA"), "R", "SORT_RULE", "STATE", "DISABLED");
    off->SceneName = "CUARTO_PRUEBA";
    off->SortRuleName = "FILA";
    off->PerformTask();
    EXPECT_FALSE(rule->Enabled);
    // A rule name the scene doesn't have is logged and the task still finishes, so a wrong name
    // cannot stall the flow.
    objTask* missing = Add(Flow("REGLA2"), "R", "SORT_RULE", "STATE", "ENABLED");
    missing->SceneName = "CUARTO_PRUEBA";
    missing->SortRuleName = "NINGUNA";
    missing->PerformTask();
    EXPECT_TRUE(Logged("SORT_RULE: no existe la regla NINGUNA en la escena CUARTO_PRUEBA"));
    EXPECT_EQ(missing->State, TASK_FINISHED);

    objTask* costume = Add(Flow("DISFRAZ"), "D", "DISFRAZ");
    costume->PerformTask();
    EXPECT_EQ(costume->State, TASK_FINISHED);
}

// A clip name that no character was placed under gives only a log line; ActivatedScene stays null.
TEST_F(CharacterTasksTest, ActivateOfACharacterInNoSceneIsLogged) {
    objTask* t = Add(Flow("ACTIVA"), "A", "CHARACTER", "ACTIVATE", "mcNadie");
    t->PerformTask();
    EXPECT_TRUE(Logged("Se quiere activar un character que no existe: mcNadie"));
    EXPECT_EQ(engine().ActivatedScene, nullptr);
}

TEST_F(CharacterTasksTest, InventoryAddCountsAFamilyMemberOnlyWhenItEnters) {
    AddClip(room->Movie.get(), "mcLlave", 2, {"Normal", "Inventory"});
    objItem* llave = AddItem(rt::Value("mcLlave"), "LLAVE", "W", rt::Value(""));
    AddClip(room->Movie.get(), "mcPiedra");  // no "Inventory" frame: the inventory refuses it
    objItem* piedra = AddItem(rt::Value("mcPiedra"), "PIEDRA", "W", rt::Value(""));
    BuildItemIndex();
    objFamily* family = AddFamily("LLAVES");
    llave->Family = "LLAVES";
    piedra->Family = "LLAVES";
    // The count goes 1, 1, 1: the first LLAVE enters, the second is already held, and PIEDRA is
    // refused. Counting once per task would give 3.
    for (const char* id : {"LLAVE", "LLAVE", "PIEDRA"}) {
        objTask* t = Add(Flow(std::string("TOMA_") + id), "T", "INVENTORY", "ITEM", "ADD");
        t->ItemName = id;
        t->PerformTask();
        EXPECT_EQ(t->State, TASK_FINISHED);
    }
    EXPECT_TRUE(llave->InInventory);
    EXPECT_FALSE(piedra->InInventory);
    EXPECT_EQ(family->nCollected, 1);
}

// The task has no CharacterName, so it falls back to the character made current by
// ChangeCharacter. The item's flag and the engine's flag must change together, in both directions.
TEST_F(CharacterTasksTest, AlwaysForwardWithoutANameActsOnTheCurrentCharacter) {
    objItem* ana = Character(room, "mcAna", "ANA");
    room->ChangeCharacter("ANA");
    objTask* t = Add(Flow("DELANTE"), "D", "CHARACTER", "ALWAYS_FORWARD", "START");
    t->PerformTask();
    EXPECT_TRUE(ana->AlwaysForward);
    EXPECT_TRUE(engine().CharacterAlwaysForward);
    // The same task is performed again with a new val, which works because val is read on each
    // PerformTask.
    t->val = "STOP";
    t->PerformTask();
    EXPECT_FALSE(ana->AlwaysForward);
    EXPECT_FALSE(engine().CharacterAlwaysForward);
}

TEST_F(CharacterTasksTest, StackableItemsGrowByTheCountAndDeleteCanEmptyTheStack) {
    AddClip(room->Movie.get(), "mcMoneda", 2, {"Normal", "Inventory"});
    objItem* coin = AddItem(rt::Value("mcMoneda"), "MONEDA", "W", rt::Value(""));
    BuildItemIndex();
    coin->InvMultiple = true;
    objTask* add = Add(Flow("TOMA"), "T", "INVENTORY", "ITEM", "ADD");
    add->ItemName = "MONEDA";
    // On the task this is the amount to add; on the item the field of the same name is the size of
    // the stack.
    add->InvMultipleCount = 3;
    add->PerformTask();
    EXPECT_TRUE(coin->InInventory);
    EXPECT_EQ(coin->InvMultipleCount, 3);
    objTask* drop = Add(Flow("SUELTA"), "T", "INVENTORY", "ITEM", "DELETE");
    drop->ItemName = "MONEDA";
    // With ClearCount the whole stack goes in one step, from 3 to 0, without the task being given
    // an amount.
    drop->ClearCount = true;
    drop->PerformTask();
    EXPECT_EQ(coin->InvMultipleCount, 0);
}

}  // namespace
