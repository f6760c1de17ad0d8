/*
 * Keeps the items the player carries, draws them in boxes as copies of their library clips, and
 * decides what a pointer release on a target does. Items is the ordered list, and a filled box
 * points into it by BoxItemIndex, so a change of the list needs DisplayItems or SyncBoxIndices
 * afterwards. An item that is used up keeps its entry, marked Used, until RemoveItem erases it.
 * The release code deals with open texts first, then with menus and a running walk, and only then
 * starts the new flow.
 */
#include "engine/presentation/Inventario.h"

#include <algorithm>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Library.h"
#include "platform/Stage.h"

namespace {

void NoPointer(rt::DisplayObject* obj, bool children = true) {
    if (!obj) return;
    obj->setMouseEnabled(false);
    if (rt::Container* c = obj->asContainer(); c && children) c->setMouseChildren(false);
}

// Box numbers start at 0; one outside the list gives null, which callers take as "no such box".
rt::Clip* Box(int box) {
    return box >= 0 && box < static_cast<int>(Inventario::Boxes.size()) ? Inventario::Boxes[box].get() : nullptr;
}

bool Held(const objItem* item) { return item->InInventory; }

// The name of the current scene's character clip, when the scene has one.
std::optional<std::string> SceneCharacterName() {
    const objScene* scene = engine().curScene;
    if (scene && scene->Personaje) return scene->Personaje->name();
    return std::nullopt;
}

void RemoveCopy(std::shared_ptr<rt::Clip>& copy) {
    // Dropping the pointer alone would leave the clip in its parent's display list, so it is taken
    // out there first.
    if (copy && copy->parent()) copy->parent()->removeChild(copy.get());
    copy.reset();
}

// A copy of the item's library symbol on its "Inventory" frame, sized to the show clip.
std::shared_ptr<rt::Clip> MakeCopy(objItem* item, const std::string& suffix, const rt::DisplayObject* showClip) {
    rt::Library* library = rt::Library::current();
    std::shared_ptr<rt::Clip> copy = library ? library->createClip(item->ExportMovieName) : nullptr;
    if (!copy) {
        WriteLog("WARNING!!!!!! No se pudo crear la copia del item " + item->ID + " de la clase: " + item->ExportMovieName);
        return nullptr;
    }
    copy->setName((item->mc ? item->mc->name() : item->ID) + suffix);
    // The frame jump comes first because the parts looked up below belong to the "Inventory"
    // frame.
    copy->gotoAndStop("Inventory");
    copy->stop();
    if (showClip) {
        // Measured in the show clip's own coordinates, since the show copy becomes its child and
        // is scaled along with it.
        const rt::Rect bounds = showClip->getBounds(showClip);
        copy->setHeight(bounds.height);
        copy->setWidth(bounds.width);
    }
    if (rt::DisplayObject* graph = copy->getChildByName("mcGraph")) {
        rt::Clip* graphClip = graph->asClip();
        if (graphClip && graphClip->totalFrames() > 1) {
            if (engine().DefaultTask) graphClip->props().set("Task", rt::Value::object(engine().DefaultTask));
            // curGraphFrame holds either a frame number or a label; a graph with a single frame
            // has nothing to choose and is left alone.
            const bool done = item->curGraphFrame.isNumber()
                                  ? graphClip->gotoAndStop(static_cast<int>(item->curGraphFrame.asNumber()))
                                  : graphClip->gotoAndStop(ToText(item->curGraphFrame));
            if (!done) WriteLog("No se ha definido el label: " + ToText(item->curGraphFrame) + " para el item: " + item->ID);
        }
    } else {
        WriteLog("No se encontró el movie Graph en el item: " + item->ID +
                 " revisar los frames del item y verificar que los movies se llamen : mcGraph!!!!!!!!!!");
    }
    if (rt::DisplayObject* drag = copy->getChildByName("mcDrag")) drag->setVisible(false);
    if (rt::DisplayObject* back = copy->getChildByName("mcFondo")) back->setAlpha(0);
    return copy;
}

// One unit of a held item goes: a stack loses one, the last unit (or a plain item) is used up.
void UseOneUnit(objItem* item) {
    // A stack of 3 goes to 2 and stays held; a stack of 1 goes to 0 and is marked Used, as a plain
    // item is at once. The entry in Items stays, so the item can be given again in its old place.
    if (item->InvMultiple) item->InvMultipleCount = std::max(0, item->InvMultipleCount - 1);
    if (!item->InvMultiple || item->InvMultipleCount == 0) {
        item->Used = true;
        item->InInventory = false;
    }
}

// Entries are compared by ID, and used ones count too.
bool HasEntry(const objItem* item) {
    for (const objItem* entry : Inventario::Items)
        if (entry && entry->ID == item->ID) return true;
    return false;
}

}  // namespace

// All of this state is static and outlives a game, so it is put back by hand. The five box lists
// must be emptied together, because they share one index. The items' own flags, such as
// InInventory and Used, are not touched here.
void Inventario::Reset() {
    Items.clear();
    nItems = nBoxes = nBoxesVisible = 0;
    Boxes.clear();
    ShowBoxes.clear();
    DragBoxes.clear();
    ShowCopies.clear();
    DragCopies.clear();
    MaxMultipleCount = 99;
    Visible = true;
    DisplayOwner = false;
    FirstIndex = 0;
    mcPrevButton = mcNextButton = mcPrevDisabled = mcNextDisabled = nullptr;
    ConMsgInvBorde = 0;
    LabelFromDragHit = AnulaBoxOnPress = AnularDragBoxOnPress = false;
    LastBoxPressed = nullptr;
    BoxHit = -1;
    SwappedActor = nullptr;
    AuxRelease = swAuxDrag = Dragging = false;
    BoxDragged = -1;
    ItemDragged = LastItemDragged = CurTargetItem = ItemRolled = nullptr;
    CurFriend = nullptr;
}

// ---- Boxes ----

void Inventario::AddBox(std::shared_ptr<rt::Clip> box, const std::string& direction) {
    if (!box) return;
    ++nBoxes;
    box->props().set("Item", rt::Value());
    // The same number indexes Boxes, ShowBoxes, DragBoxes, ShowCopies and DragCopies, so boxes are
    // numbered in the order they are added.
    box->props().set("BoxIndex", nBoxes - 1);
    box->props().set("BoxItemIndex", -1);
    box->props().set("objOwner", "Inventario");
    rt::DisplayObject* show = box->getChildByName("mcShowBox");
    rt::DisplayObject* drag = box->getChildByName("mcDragBox");
    rt::DisplayObject* back = box->getChildByName("mcFondo");
    rt::DisplayObject* border = box->getChildByName("mcBorde");
    const rt::Value self(std::static_pointer_cast<rt::DisplayObject>(box));
    // The way back from a part to its box.
    for (rt::DisplayObject* part : {show, drag, back})
        if (part) part->props().set("objOwner", self);
    if (back) back->props().set("Position", direction);
    if (rt::DisplayObject* counter = box->getChildByName("txtCounter")) {
        counter->setVisible(false);
        NoPointer(counter);
    }
    if (rt::DisplayObject* dragBorder = ChildOf(drag, "mcBorder")) dragBorder->setVisible(false);
    if (back) back->setVisible(false);
    if (border) border->setVisible(false);
    if (rt::DisplayObject* hint = RootChild("mcMsgInvBorde")) hint->setVisible(false);
    // Only mcFondo takes the pointer. It starts hidden and ShowItemInBox turns it on, so an empty
    // box gets no presses or rollovers.
    NoPointer(show);
    NoPointer(drag);
    if (back) {
        if (rt::Container* c = back->asContainer()) c->setMouseChildren(false);
        back->addEventListener(rt::events::MouseDown, {nullptr, "OnBoxPress"}, OnBoxPress);
        back->addEventListener(rt::events::RollOver, {nullptr, "OnBoxRollOver"}, OnBoxRollOver);
        back->addEventListener(rt::events::RollOut, {nullptr, "OnBoxRollOut"}, OnBoxRollOut);
        back->setUseHandCursor(true);
    }
    Boxes.push_back(box);
    // A missing part is stored as null rather than left out, which keeps the five lists the same
    // length.
    ShowBoxes.push_back(show ? std::static_pointer_cast<rt::Clip>(show->self()) : nullptr);
    DragBoxes.push_back(drag ? std::static_pointer_cast<rt::Clip>(drag->self()) : nullptr);
    ShowCopies.push_back(nullptr);
    DragCopies.push_back(nullptr);
    if (show && drag) {
        drag->setWidth(show->width());
        drag->setHeight(show->height());
        drag->setX(show->x());
        drag->setY(show->y());
    }
}

// ---- Model ----

void Inventario::MoveFirst(objItem* item) {
    // Works on the list alone; the boxes show the new order after the next DisplayItems.
    auto at = std::find_if(Items.begin(), Items.end(), [&](const objItem* e) { return e && e->ID == item->ID; });
    if (at == Items.end()) return;
    objItem* entry = *at;
    Items.erase(at);
    Items.insert(Items.begin(), entry);
}

// Takes one of three roads: a held item only gains a unit if it is a stack, a used item that still
// has its entry is revived in place, and any other item gets a new entry at the front. An item
// without a clip that has an "Inventory" frame is refused before anything changes.
void Inventario::AddItem(objItem* item, bool moveFirst, const std::string* owner, bool refresh) {
    if (!item) return;
    rt::Clip* clip = item->mc.get();
    if (!clip || !clip->hasLabel("Inventory")) {
        WriteLog("FATAL ERROR: El movie:" + (clip ? clip->name() : std::string("undefined")) +
                 "no tiene el frame 'Inventory'");
        return;
    }
    // A stack already held keeps its place when it grows.
    if (moveFirst && !(item->InvMultiple && Held(item))) MoveFirst(item);
    if (!item->InvMultiple) {
        if (Held(item) && !item->Used) return;
    } else {
        // The count stops at MaxMultipleCount: with 99, a stack of 98 goes to 99 and then stays
        // there.
        item->InvMultipleCount = std::min(item->InvMultipleCount + 1, MaxMultipleCount);
        if (Held(item)) {
            if (refresh) DisplayItems(0, 0);
            return;
        }
    }
    // An owner that is passed in wins; otherwise the current scene's character owns the item, and
    // without one the old owner stays.
    if (owner) item->Owner = *owner;
    else if (auto name = SceneCharacterName()) item->Owner = *name;
    if (item->Used && HasEntry(item)) {
        item->InInventory = true;
        item->Used = false;
        clip->setVisible(false);
        if (refresh) DisplayItems(0, 0);
        return;
    }
    Items.insert(Items.begin(), item);
    nItems = static_cast<int>(Items.size());
    // Used must be cleared before DisplayItems runs, because it leaves out used items. This road
    // redraws whatever refresh says.
    item->Used = false;
    clip->setVisible(false);
    BlockItemBase(item->Scene, item, false);
    item->InInventory = true;
    DisplayItems(0, 0);
}

// Returns 1 when a unit was taken and 0 when the drop was refused. The item's entry stays in
// Items; RemoveItem is what erases it.
int Inventario::DropItem(objItem* item, bool refresh) {
    if (!item) return 0;
    if (!Held(item)) {
        WriteLog("WARNING!!!!!! DROP TIEM : El item " + item->ID + " no esta en el Inventario");
        return 0;
    }
    if (item->Used && !item->InvMultiple) {
        WriteLog("WARNING!!!!!! El item esta en el Inventario pero ya se utilizo");
        return 0;
    }
    if (item->Used && item->InvMultiple && item->InvMultipleCount == 0) {
        WriteLog("WARNING!!!!!! El item (multiple) esta en el Inventario pero ya se agoto el stock");
        return 0;
    }
    // An item no box shows (filtered out, or beyond the boxes) loses its unit the same way.
    if (FindItemBox(item) < 0) WriteLog("DropItem " + item->ID + " DisplayItems.... 4");
    UseOneUnit(item);
    if (refresh) DisplayItems(0, 0);
    return 1;
}

void Inventario::InsertItemBefore(objItem* item, const std::string& otherName) {
    if (!item) return;
    objItem* other = ::FindItem(otherName);
    const int box = other && Held(other) ? FindItemBox(other) : -1;
    // Inserting an item that already has an entry, or before one no box shows, is adding.
    if (box < 0 || Held(item) || HasEntry(item)) {
        AddItem(item);
        return;
    }
    // The list index comes from the box, not from the box number, as the two differ once the view
    // is scrolled or items are shown out of list order.
    const int index = static_cast<int>(Box(box)->props().get("BoxItemIndex").asNumber());
    const int at = std::clamp(index, 0, static_cast<int>(Items.size()));
    Items.insert(Items.begin() + at, item);
    nItems = static_cast<int>(Items.size());
    // If box 2 shows entry 5, the new item becomes entry 5 and the other one entry 6; boxes from 2
    // on are redrawn from entry 5, while boxes 0 and 1 keep what they show.
    DisplayItems(box, at);
    item->InInventory = true;
}

// Erases only items marked Used. Clearing that flag afterwards makes a later AddItem insert a new
// entry instead of looking for the old one.
void Inventario::RemoveItem(objItem* item) {
    if (!item || !item->Used) return;
    const size_t before = Items.size();
    Items.erase(std::remove_if(Items.begin(), Items.end(), [&](const objItem* e) { return e && e->ID == item->ID; }),
                Items.end());
    if (Items.size() != before) {
        item->Used = false;
        item->InInventory = false;
        item->InvMovie.reset();
    }
    nItems = static_cast<int>(Items.size());
    // Entries behind the erased one have moved down by one, so the indices held by the boxes are
    // worked out again.
    SyncBoxIndices();
}

void Inventario::SyncBoxIndices() {
    for (const auto& box : Boxes) {
        objItem* shown = box->props().get("Item").asObject<objItem>();
        if (!shown) continue;
        // Stays -1 when the item shown no longer has an entry.
        int index = -1;
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i] && Items[i]->ID == shown->ID) {
                index = static_cast<int>(i);
                break;
            }
        box->props().set("BoxItemIndex", index);
    }
}

bool Inventario::ItemOwnedBy(const std::string& owner, objItem* item) {
    return item && Held(item) && !item->Used && item->Owner && *item->Owner == owner;
}

int Inventario::FindItemBox(objItem* item) {
    if (!item) return -1;
    for (int box = 0; box < static_cast<int>(Boxes.size()); ++box) {
        const objItem* shown = Boxes[box]->props().get("Item").asObject<objItem>();
        if (shown && shown->ID == item->ID) return box;
    }
    return -1;
}

// ---- Display ----

void Inventario::ClearBoxItems(int firstBox) {
    for (int box = std::max(firstBox, 0); box < static_cast<int>(Boxes.size()); ++box) {
        // The item leaves the box: it must not lead back to it (a selection or costume refresh would
        // reach another item's copies there).
        if (objItem* shown = Boxes[box]->props().get("Item").asObject<objItem>(); shown && shown->BoxIndex == box)
            shown->BoxIndex.reset();
        Boxes[box]->props().set("Item", rt::Value());
        if (rt::DisplayObject* counter = Boxes[box]->getChildByName("txtCounter")) counter->setVisible(false);
    }
}

int Inventario::DisplayItems(int firstBox, int firstItem) {
    ClearBoxItems(firstBox);
    // NextItemIndex and PrevPageIndex give -1 when the first box shows no item; the boxes are then
    // unlinked and nothing is drawn.
    if (firstItem == -1) return -1;
    const std::optional<std::string> character = SceneCharacterName();
    auto qualifies = [&](const objItem* item) {
        if (!item || !item->mc || item->Used) return false;
        // The owner filter needs both a character in the scene and DisplayOwner; items without an
        // owner then drop out.
        if (character && DisplayOwner) return item->Owner && *item->Owner == *character;
        return true;
    };
    // Each item is placed once, in the pass of its first display flag.
    auto pass = [](const objItem* item) {
        if (item->AlwaysFirstInInventory) return 1;
        if (item->AlwaysSecondInInventory) return 2;
        if (item->AlwaysThirdInInventory) return 3;
        return 4;
    };
    // The list is walked once per pass. With entries A (no flag), B (AlwaysFirstInInventory) and C
    // (no flag), pass 1 puts B in box 0 and pass 4 puts A and C in boxes 1 and 2, so their
    // BoxItemIndex values are 1, 0 and 2.
    int box = std::max(firstBox, 0);
    for (int p = 1; p <= 4 && box < nBoxes; ++p) {
        for (int i = std::max(firstItem, 0); i < static_cast<int>(Items.size()) && box < nBoxes; ++i) {
            objItem* item = Items[i];
            if (qualifies(item) && pass(item) == p) ShowItemInBox(box++, i);
        }
    }
    nBoxesVisible = box;
    for (int rest = box; rest < nBoxes; ++rest) EmptyBox(rest);
    UpdateScrollButtons();
    // SetVisible(false) also hides mcFondoInventario, so the next test does not show the boxes
    // again during a screen task.
    if (engine().ScreenTask) SetVisible(false);
    if (rt::DisplayObject* back = RootChild("mcFondoInventario"); back && back->visible()) SetVisible(true);
    return 0;
}

void Inventario::ShowItemInBox(int box, int index) {
    rt::Clip* boxClip = Box(box);
    objItem* item = index >= 0 && index < static_cast<int>(Items.size()) ? Items[index] : nullptr;
    if (!boxClip || !item) return;
    // The old copies go before new ones are made, otherwise they would pile up in the show and
    // drag clips.
    RemoveCopy(ShowCopies[box]);
    RemoveCopy(DragCopies[box]);
    if (rt::TextField* counter = boxClip->getChildByName("txtCounter")
                                     ? boxClip->getChildByName("txtCounter")->asTextField()
                                     : nullptr;
        counter && item->InvMultiple && item->InvMultipleCount > 1) {
        counter->setText(std::to_string(item->InvMultipleCount));
        counter->setVisible(true);
    }
    rt::Clip* show = ShowBoxes[box].get();
    rt::Clip* drag = DragBoxes[box].get();
    std::shared_ptr<rt::Clip> showCopy = MakeCopy(item, "_x", show);
    // Without a copy the box stays unlinked, since Item and BoxIndex are set only below.
    if (!showCopy) return;
    showCopy->props().set("objOwner", rt::Value(std::static_pointer_cast<rt::DisplayObject>(Boxes[box])));
    // Item and box now lead to each other: BoxIndex from the item, and the "Item" property from
    // the box.
    item->InvMovie = showCopy;
    item->BoxIndex = box;
    boxClip->props().set("Item", rt::Value::object(item));
    boxClip->props().set("BoxItemIndex", index);
    if (show) show->addChild(showCopy);
    ShowCopies[box] = showCopy;
    if (std::shared_ptr<rt::Clip> dragCopy = MakeCopy(item, "_y", show)) {
        if (drag) drag->addChild(dragCopy);
        DragCopies[box] = dragCopy;
    }
    // Puts the drag clip back exactly over the show clip, wherever it was before.
    if (show && drag) {
        drag->setX(show->x());
        drag->setY(show->y());
        drag->setHeight(show->height());
        drag->setWidth(show->width());
    }
    if (rt::DisplayObject* back = boxClip->getChildByName("mcFondo")) back->setVisible(true);
    item->ApplyDisfraces();
}

void Inventario::EmptyBox(int box) {
    rt::Clip* boxClip = Box(box);
    // A box without a drag copy is taken as already empty.
    if (!boxClip || !DragCopies[box]) return;
    boxClip->props().set("Item", rt::Value());
    boxClip->props().set("BoxItemIndex", -1);
    RemoveCopy(ShowCopies[box]);
    RemoveCopy(DragCopies[box]);
    if (rt::DisplayObject* back = boxClip->getChildByName("mcFondo")) back->setVisible(false);
}

void Inventario::SetVisible(bool flag) {
    if (rt::DisplayObject* back = RootChild("mcFondoInventario")) back->setVisible(flag);
    Visible = flag;
    // A drag in progress cannot outlast the boxes it came from.
    if (!flag) CancelDrag();
    for (const auto& box : Boxes) box->setVisible(flag);
}

void Inventario::HideBoxBorders() {
    for (const auto& box : Boxes)
        if (rt::DisplayObject* border = box->getChildByName("mcBorde")) border->setVisible(false);
}

// ---- Scrolling ----

void Inventario::SetScrollButtons(std::shared_ptr<rt::DisplayObject> prev, std::shared_ptr<rt::DisplayObject> next,
                                  std::shared_ptr<rt::DisplayObject> prevDisabled,
                                  std::shared_ptr<rt::DisplayObject> nextDisabled) {
    mcPrevButton = std::move(prev);
    mcNextButton = std::move(next);
    mcPrevDisabled = std::move(prevDisabled);
    mcNextDisabled = std::move(nextDisabled);
    // Until UpdateScrollButtons has run there is no page to turn to, so only the disabled images
    // show.
    for (auto* button : {mcPrevButton.get(), mcNextButton.get()})
        if (button) button->setVisible(false);
    for (auto* image : {mcPrevDisabled.get(), mcNextDisabled.get()})
        if (image) image->setVisible(true);
}

namespace {

int ShownIndex(int box) {
    rt::Clip* clip = Box(box);
    // Gives -1 for an empty box as well as for no box at all, so nBoxes - 1 may be passed even
    // when nBoxes is 0.
    if (!clip || !clip->props().get("Item").asObject<objItem>()) return -1;
    return static_cast<int>(clip->props().get("BoxItemIndex").asNumber());
}

bool AnyUnused(int from, int to) {  // entries [from, to)
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(Inventario::Items.size())); ++i)
        if (Inventario::Items[i] && !Inventario::Items[i]->Used) return true;
    return false;
}

}  // namespace

void Inventario::UpdateScrollButtons() {
    if (!mcPrevButton && !mcNextButton && !mcPrevDisabled && !mcNextDisabled) return;
    const int last = ShownIndex(nBoxes - 1), first = ShownIndex(0);
    // There is a next page only if the last box is filled and an unused entry follows. With entry
    // 5 in the last box, entry 6 used and entry 7 unused, the range from 6 on holds one, so the
    // button shows.
    const bool nextPage = last >= 0 && AnyUnused(last + 1, static_cast<int>(Items.size()));
    const bool prevPage = first >= 0 && AnyUnused(0, first);
    if (mcPrevButton) mcPrevButton->setVisible(prevPage);
    if (mcPrevDisabled) mcPrevDisabled->setVisible(!prevPage);
    if (mcNextButton) mcNextButton->setVisible(nextPage);
    if (mcNextDisabled) mcNextDisabled->setVisible(!nextPage);
}

int Inventario::NextItemIndex() {
    const int first = ShownIndex(0), last = ShownIndex(nBoxes - 1);
    // With no page after this one the present first index is returned, so a redraw from it stays
    // where it is.
    if (last < 0 || last >= static_cast<int>(Items.size()) - 1) return first;
    for (int i = last + 1; i < static_cast<int>(Items.size()); ++i)
        if (Items[i] && !Items[i]->Used) return i;
    return first;
}

int Inventario::PrevPageIndex() {
    const int first = ShownIndex(0);
    if (first < 0) return -1;
    int counted = 0;
    // Walks back until a full page of unused entries is counted. With 3 boxes, entry 7 first and
    // entry 5 used, it counts 6, 4 and 3 and returns 3. If fewer are left, the page starts at 0.
    for (int i = first - 1; i >= 0; --i) {
        if (Items[i] && !Items[i]->Used && ++counted == nBoxes) return i;
    }
    return 0;
}

// ---- Release road ----

int Inventario::ProcessRelease(objItem* actor, objItem* target, objFriend* flow, bool fromClick) {
    Engine& e = engine();
    // The click that comes with the end of a drag is used up here and clears swDrag, so the next
    // click counts again.
    if (fromClick && e.swDrag) {
        e.swDrag = false;
        return 0;
    }
    e.swDrag = false;
    if (!target) {
        ShowSystemPointer();
        return 0;
    }
    const bool fast = document().FastTesting;
    // Only a text still up: a recorded task whose text is gone must neither hide a dialogue line nor
    // swallow the release.
    if (objTask* panel = e.PanelTask;
        panel && panel->ParentFlow && panel->ParentFlow->PassedFrames > 2 && PanelTextShown(false)) {
        // A text that may not be closed yet, or has only just come up, swallows the release;
        // nothing behind it reacts.
        if ((!panel->ClickToClose && !fast) || PanelTextJustShown(false)) return 0;
        ClosePopUp(false);
        e.curDelayTexto = e.curDelay + 1;
        panel->FinishTask();
        // Closing such a text is all this release does. With FinishFlowOnClose the flow ends too,
        // and the same release goes on to act on the target.
        if (!panel->FinishFlowOnClose) {
            e.PanelTask = nullptr;
            return 0;
        }
        FinishFlow(panel->ParentFlow);
        // Ending the flow may have started a delayed flow whose first text now holds the slot.
        if (e.PanelTask == panel) e.PanelTask = nullptr;
    }
    // Unlike the main text, a text of the free flow never stops the release: it is closed if it
    // may be, and the code goes on either way.
    if (objTask* panel = e.PanelTaskFreeFlow;
        panel && panel->ParentFlow && panel->ParentFlow->PassedFrames > 2 && PanelTextShown(true) &&
        !PanelTextJustShown(true) && (panel->ClickToClose || fast)) {
        WriteLog("************* Se oculto el panel por click desde ProcessRelease");
        ClosePopUp(true);
        e.curDelayTextoFreeFlow = e.curDelayFreeFlow + 1;
        panel->FinishTask();
        if (panel->FinishFlowOnClose) FinishFlow(panel->ParentFlow);
        if (e.PanelTaskFreeFlow == panel) e.PanelTaskFreeFlow = nullptr;
    }
    // Tested after the texts, so a click on the blocked walk range can still close one.
    if (target->mc && target->mc->name() == "mcWalkRange" && e.WalkBlocked) return 0;
    if (e.curFlowFriend) {
        rt::DisplayObject* menuScene = RootChild("mcMenuScene");
        rt::DisplayObject* menuInv = RootChild("mcMenuInv");
        const bool sceneShown = menuScene && menuScene->visible();
        // A release outside an open menu finishes the menu's task and does nothing else.
        if (sceneShown && !MouseOverMenuScene()) {
            if (objTask* task = menuScene->props().get("Task").asObject<objTask>()) task->FinishTask();
            return 0;
        }
        if (menuInv && menuInv->visible() && !MouseOverMenuInv()) {
            if (objTask* task = menuInv->props().get("Task").asObject<objTask>()) task->FinishTask();
            return 0;
        }
        if (sceneShown) return 0;
        const bool fromRelease = target->Tipo == "T" && actor && actor->Tipo == "M";
        // Zero means a main flow is still running, so no new one may start.
        if (InterruptWalkFlow(fromRelease) == 0) return 0;
    }
    // Set before InitTasks, so that tasks started by it already find the item that was dragged.
    LastItemDragged = actor;
    InitTasks(flow, rt::Value(), target);
    return 0;
}

// Tries to cut the main flow if it is a plain walk to a point on the walk range. Returns 1 when no
// main flow is left and 0 when one goes on; without a main flow it returns 1 at once.
int Inventario::InterruptWalkFlow(bool fromRelease) {
    Engine& e = engine();
    objFriend* flow = e.curFlowFriend;
    const objItem* mouseItem = e.curScene ? e.curScene->MouseItem : nullptr;
    const bool survey = flow && mouseItem && flow->Name == mouseItem->ID && flow->TargetItem &&
                        flow->TargetItem->mc && flow->TargetItem->mc->name() == "mcWalkRange";
    bool cut = false;
    if (survey) {
        // A release on a point that cannot be walked to leaves the present walk alone.
        if (fromRelease && e.curScene && !e.curScene->PointIsWalkable(e.ReleaseXMouse, e.ReleaseYMouse, true)) {
            WriteLog("Salimos y no invocamos nada dejamos que el flujo actual continue");
            return 0;
        }
        bool walking = false, stoppable = false, unstoppable = false, deciding = false, advanced = false;
        for (const objTask* task : flow->Tasks) {
            // EVENT tasks say nothing about how far the flow has come, so they do not count.
            if (!task || task->Type == "EVENT") continue;
            const bool inProgress = task->State != TASK_READY && task->State != TASK_FINISHED;
            const bool decideOrDummy = task->Type == "DECIDE" || task->Type == "DUMMY";
            if (task->Type == "WALK" && inProgress) {
                walking = true;
                if (task->CanStopState == 2 && task->CanStop()) stoppable = true;
                if (task->CanStopState == 2 && !task->CanStop()) unstoppable = true;
            }
            if (decideOrDummy && inProgress) deciding = true;
            if (!decideOrDummy && task->State == TASK_FINISHED) advanced = true;
        }
        // A WALK that reports it can stop is cut whatever the other tasks did. Otherwise a
        // finished task, a DECIDE or DUMMY in progress, or a walk that refuses to stop keeps the
        // flow. So a lone WALK with CanStopState 0 is cut, but the same WALK after a finished TALK
        // is not.
        cut = walking && (stoppable || !(deciding || advanced || unstoppable));
    }
    if (cut) {
        objMovieCharacter* walker = FindMouseWalkingCharacter();
        if (walker) {
            // The walker leaves the walking list and its walk tasks are finished before the flow's
            // tasks are stopped; its links to the walk are cleared after that.
            walker->swWalking = false;
            RemoveWalkingCharacter(walker, "INTERRUPTWALKFLOW");
            walker->FinishWalkTasks(false);
        }
        StopAllTasks(true, false, flow, false, true);
        if (walker) {
            walker->WalkTask = nullptr;
            walker->curWalking = -1;
            walker->LastWalkMode = UpperCase(walker->curWalkMode);
            if (e.curScene && walker->CurItem) e.curScene->StandCharacter(walker->curWalkMode, walker->CurItem);
            RefreshDisfraces("WALK_CANCELED", false, walker);
        }
    }
    // curFlowFriend is read again here, because stopping the tasks may have changed it since the
    // start of the method.
    return e.curFlowFriend ? 0 : 1;
}
