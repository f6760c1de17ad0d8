/*
 * Checks how held items pass between the inventory's list, its boxes and the flows they start.
 * Items holds what is carried, newest first, and the three boxes show a filtered and ordered part
 * of it, so an item can be held without having a box. The lists and counters are static members of
 * Inventario shared by all tests, and the fixture resets them after each one.
 */
#include "engine/presentation/Inventario.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "InventoryFixture.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace {

using inventory_test::InventarioTest;

TEST_F(InventarioTest, AddingShowsTheNewestFirstAndKeepsOneEntryPerItem) {
    objItem* a = Thing("LLAVE");
    objItem* b = Thing("MONEDA");
    Inventario::AddItem(a);
    Inventario::AddItem(b);
    EXPECT_EQ(Inventario::nItems, 2);
    EXPECT_EQ(Shown(0), b);
    EXPECT_EQ(Shown(1), a);
    // The item's own clip in the room is hidden once it is held. The boxes show copies instead,
    // one to display and one to drag.
    EXPECT_FALSE(a->mc->visible());
    EXPECT_EQ(Inventario::ShowCopies[0]->name(), "mcMONEDA_x");
    EXPECT_EQ(Inventario::DragCopies[0]->name(), "mcMONEDA_y");
    EXPECT_EQ(Inventario::ShowCopies[0]->currentLabel(), "Inventory");
    // Items turns from MONEDA, LLAVE into LLAVE, MONEDA while the boxes still show MONEDA first,
    // so the two orders may differ.
    Inventario::AddItem(a);  // held: only its entry moves to the front, the boxes stay
    EXPECT_EQ(Inventario::nItems, 2);
    EXPECT_EQ(Inventario::Items[0], a);
    EXPECT_EQ(Shown(0), b);
    EXPECT_EQ(Inventario::nBoxesVisible, 2);
}

TEST_F(InventarioTest, StacksCountUpToTheLimitAndShowCountsAboveOne) {
    objItem* coins = Thing("MONEDA");
    coins->InvMultiple = true;
    Inventario::AddItem(coins);
    // A single unit shows no number, so the counter appears from the second unit on.
    EXPECT_EQ(Counter(0), "");
    Inventario::AddItem(coins);
    EXPECT_EQ(Counter(0), "2");
    // Setting the count by hand puts the stack at its limit. The next unit leaves it at 99 and
    // adds no second entry.
    coins->InvMultipleCount = 99;
    Inventario::AddItem(coins);
    EXPECT_EQ(coins->InvMultipleCount, 99);
    EXPECT_EQ(Inventario::nItems, 1);
}

TEST_F(InventarioTest, DroppingUsesUpOneUnitWhetherOrNotABoxShowsTheItem) {
    objItem* key = Thing("LLAVE");
    objItem* coins = Thing("MONEDA");
    coins->InvMultiple = true;
    Inventario::AddItem(key);
    for (int i = 0; i < 3; ++i) Inventario::AddItem(coins);
    EXPECT_EQ(Inventario::DropItem(key), 1);
    EXPECT_TRUE(key->Used);
    EXPECT_FALSE(key->InInventory);
    // The key was a single unit, so the first drop used it up and a second one reports 0.
    EXPECT_EQ(Inventario::DropItem(key), 0);
    EXPECT_EQ(Inventario::nBoxesVisible, 1);
    // The stack is filtered out of the boxes (another character owns it): a unit still goes.
    engine().curScene->Personaje = fixtures::MakeClip("mcOtro");
    Inventario::DisplayOwner = true;
    coins->Owner = "mcAlguien";
    // The boxes are filled again so that the owner filter takes effect. The stack loses its box
    // but stays in the inventory.
    Inventario::DisplayItems(0, 0);
    ASSERT_EQ(Inventario::FindItemBox(coins), -1);
    EXPECT_EQ(Inventario::DropItem(coins), 1);
    EXPECT_TRUE(Logged("DropItem MONEDA DisplayItems.... 4"));
    // Three coins less one leave two. The stack is marked used only when no unit is left.
    EXPECT_EQ(coins->InvMultipleCount, 2);
    EXPECT_TRUE(coins->InInventory);
    EXPECT_FALSE(coins->Used);
}

TEST_F(InventarioTest, DisplayPassesPlaceEachItemOnceInItsFirstPass) {
    objItem* plain = Thing("PLAIN");
    objItem* third = Thing("THIRD");
    objItem* both = Thing("BOTH");
    third->AlwaysThirdInInventory = true;
    // An item with two placing flags is taken by the first pass that matches and skipped by the
    // later one. Otherwise it would fill two of the three boxes.
    both->AlwaysFirstInInventory = both->AlwaysSecondInInventory = true;
    for (objItem* item : {plain, third, both}) Inventario::AddItem(item);
    EXPECT_EQ(Shown(0), both);
    EXPECT_EQ(Shown(1), third);
    EXPECT_EQ(Shown(2), plain);
    EXPECT_EQ(Inventario::nBoxesVisible, 3);
    Inventario::AddItem(Thing("CUARTO"));  // a fourth item finds no box
    EXPECT_EQ(Inventario::nBoxesVisible, 3);
    // PLAIN has no placing flag and is older than CUARTO, so it is the one that loses its box.
    EXPECT_EQ(Inventario::FindItemBox(plain), -1);
}

TEST_F(InventarioTest, InsertingFallsBackToAddingWhereItCannotInsert) {
    objItem* a = Thing("A");
    objItem* b = Thing("B");
    objItem* c = Thing("C");
    Inventario::AddItem(a);
    Inventario::AddItem(b);  // Items: B, A
    // C goes in at A's place, which turns B, A into B, C, A.
    Inventario::InsertItemBefore(c, "A");
    EXPECT_EQ(Inventario::nItems, 3);
    EXPECT_EQ(Inventario::Items[1], c);
    EXPECT_EQ(Shown(1), c);
    Inventario::InsertItemBefore(c, "B");  // already held: adding, which keeps one entry
    EXPECT_EQ(Inventario::nItems, 3);
    objItem* d = Thing("D");
    // With no such item to insert before, D is added at the front as AddItem would do.
    Inventario::InsertItemBefore(d, "NO_EXISTE");
    EXPECT_EQ(Inventario::Items[0], d);
    // nItems is a counter kept beside the list, so every path that changes one must change the
    // other.
    EXPECT_EQ(Inventario::nItems, static_cast<int>(Inventario::Items.size()));
}

TEST_F(InventarioTest, RemovingAUsedItemKeepsTheCountEqualToTheList) {
    objItem* a = Thing("A");
    objItem* b = Thing("B");
    Inventario::AddItem(a);
    Inventario::AddItem(b);
    Inventario::RemoveItem(a);  // not used: nothing
    EXPECT_EQ(Inventario::nItems, 2);
    // RemoveItem acts only on a used item, so the drop must come first. Removal then clears Used,
    // which lets the item be picked up again.
    Inventario::DropItem(a);
    Inventario::RemoveItem(a);
    EXPECT_EQ(Inventario::nItems, 1);
    EXPECT_EQ(Inventario::Items.size(), 1u);
    EXPECT_FALSE(a->Used);
    Inventario::AddItem(a);  // comes back as a new entry
    EXPECT_EQ(Inventario::Items[0], a);
    EXPECT_EQ(Inventario::nItems, 2);
}

TEST_F(InventarioTest, ReleasesStartTheFlowUnlessSwallowed) {
    objFriend* flow = Flow("TOCA");
    Add(flow, "NADA", "DUMMY");
    Prepare(flow);
    objItem* actor = Item("RATON_TEST");
    engine().swDrag = true;
    // This release only clears swDrag. The next one finds the flag down and starts the flow.
    Inventario::ProcessRelease(actor, caja, flow, true);  // the click that ends a drag is swallowed
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_FALSE(engine().swDrag);
    Inventario::ProcessRelease(actor, caja, flow, true);
    EXPECT_EQ(engine().curFlowFriend, flow);
    EXPECT_EQ(Inventario::LastItemDragged, actor);
}

}  // namespace
