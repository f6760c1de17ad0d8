/*
 * Gives the inventory tests a stage with three empty boxes and a way to make items that fit in
 * them. SetUp loads the item art and registers the boxes, Thing adds an item to the room, and
 * Shown and Counter read back what a box displays. The current library and the inventory's state
 * are global, so TearDown clears both.
 */
#pragma once
// Three inventory boxes on the root, 100 px apart on the row y 500 (box n's centre at 100 (n - 1) + 20,
// 520), and held items made from one library symbol whose "Inventory" frame carries mcGraph, mcDrag and
// mcFondo.
#include <string>

#include "engine/core/Lookups.h"
#include "engine/presentation/Inventario.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace inventory_test {

// The three parts start on frame 2, so a copy has them only when it stands on its "Inventory"
// frame.
inline constexpr const char* kItemArt = R"({"symbols": [{"id": "ObjetoInventario", "linkage": "ObjetoInventario",
  "frames": 2, "labels": {"Normal": 1, "Inventory": 2}, "children": [
  {"name": "mcGraph", "start": 2, "symbol": {"kind": "clip", "shapes": [{"type": "rect", "width": 30, "height": 30}]}},
  {"name": "mcDrag", "start": 2, "symbol": {"kind": "clip", "shapes": [{"type": "rect", "width": 30, "height": 30}]}},
  {"name": "mcFondo", "start": 2, "symbol": {"kind": "clip", "shapes": [{"type": "rect", "width": 30, "height": 30}]}}]}]})";

class InventarioTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        library.loadText(kItemArt, "items.json");
        // The global points at a member of this fixture and must be cleared before the fixture is
        // destroyed.
        rt::Library::setCurrent(&library);
        fixtures::AddClip(doc.root.get(), "mcFondoInventario");
        for (int n = 1; n <= 3; ++n) {
            auto box = fixtures::MakeClip("mcBox" + std::to_string(n));
            box->setX(100.0 * (n - 1));
            box->setY(500);
            doc.root->addChild(box);
            fixtures::AddBoxClip(box.get(), "mcShowBox", 0, 0, 40, 40);
            fixtures::AddClip(fixtures::AddClip(box.get(), "mcDragBox"), "mcBorder");
            fixtures::AddBoxClip(box.get(), "mcFondo", 0, 0, 40, 40);
            fixtures::AddClip(box.get(), "mcBorde");
            auto counter = rt::makeTextField();
            counter->setName("txtCounter");
            box->addChild(counter);
            // A box is registered once its parts are in place. The order of registration gives its
            // index, so mcBox1 becomes box 0.
            Inventario::AddBox(box, "UP");
        }
    }
    void TearDown() override {
        rt::Library::setCurrent(nullptr);
        Inventario::Reset();
    }
    // An item of the room that the inventory can hold.
    objItem* Thing(const std::string& id) {
        const std::string clip = "mc" + id;
        fixtures::AddClip(room->Movie.get(), clip, 2, {"Normal", "Inventory"});
        objItem* item = AddItem(rt::Value(clip), id, "W");
        item->ExportMovieName = "ObjetoInventario";
        BuildItemIndex();
        return item;
    }
    objItem* Shown(int box) const { return Inventario::Boxes[box]->props().get("Item").asObject<objItem>(); }
    // A hidden counter reads as empty, whatever text it still holds.
    std::string Counter(int box) const {
        auto* field = Inventario::Boxes[box]->getChildByName("txtCounter")->asTextField();
        return field->visible() ? field->text() : "";
    }

    rt::Library library;
};

}  // namespace inventory_test
