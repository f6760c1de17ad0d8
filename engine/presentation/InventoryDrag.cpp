// The inventory's interactive half: presses on the boxes select an item, the drop test finds what the
// selected item is used on, the next press on the root hands the pair and its flow to the release road,
// and the captions of boxes and targets.
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/PopUps.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Pools.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

// The helpers below check a box index against Boxes alone and then index DragBoxes, ShowCopies,
// DragCopies or ShowBoxes with it, so these vectors must be at least as long as Boxes. An index of
// -1 means no box and yields null.
int BoxCount() { return static_cast<int>(Inventario::Boxes.size()); }

rt::Clip* BoxClip(int box) { return box >= 0 && box < BoxCount() ? Inventario::Boxes[box].get() : nullptr; }

// Null stands both for an index out of range and for a box whose "Item" property holds no item, so
// callers need only one test.
objItem* BoxItem(int box) {
    rt::Clip* clip = BoxClip(box);
    return clip ? clip->props().get("Item").asObject<objItem>() : nullptr;
}

rt::DisplayObject* BoxPart(int box, const char* name) {
    rt::Clip* clip = BoxClip(box);
    return clip ? clip->getChildByName(name) : nullptr;
}

rt::Clip* DragBox(int box) { return box >= 0 && box < BoxCount() ? Inventario::DragBoxes[box].get() : nullptr; }

// The hit area `mcDrag` of a box's show copy or drag copy.
rt::DisplayObject* ShowCopyArea(int box) {
    return box >= 0 && box < BoxCount() ? ChildOf(Inventario::ShowCopies[box].get(), "mcDrag") : nullptr;
}
rt::DisplayObject* DragCopyArea(int box) {
    return box >= 0 && box < BoxCount() ? ChildOf(Inventario::DragCopies[box].get(), "mcDrag") : nullptr;
}

// The box a part of it (the drag clip, the background) belongs to; -1 for none.
int BoxOfPart(const rt::DisplayObject* part) {
    // A part finds its box through its "objOwner" property, not through its parent, so that
    // property must be the same clip that Boxes holds.
    if (!part) return -1;
    const std::shared_ptr<rt::DisplayObject> owner = part->props().get("objOwner").asDisplay();
    for (int box = 0; box < BoxCount(); ++box)
        if (Inventario::Boxes[box].get() == owner.get()) return box;
    return -1;
}

rt::Stage* MainStage() { return document().MainStage; }

bool TouchMode() { return engine().TouchMode; }

void HideSystemPointer() {
    if (rt::Stage* stage = MainStage()) stage->setPointerVisible(false);
}

void StopFollowing() {
    if (rt::Stage* stage = MainStage()) stage->stopDrag();
}

// Methods of Inventario use this helper because inside the class the name SetVisible finds the
// one-argument member, which hides the global function used here.
void ShowBorder(int box, bool visible) { SetVisible(BoxPart(box, "mcBorde"), visible); }

// The drag clip goes back over its show clip.
void PutDragClipBack(int box) {
    // Taking the position from the show clip also undoes the 10 units that Lift takes off y, so
    // repeated selections do not make the clip creep upwards.
    rt::Clip* drag = DragBox(box);
    if (!drag) return;
    drag->setAlpha(0);
    if (const rt::Clip* show = Inventario::ShowBoxes[box].get()) {
        drag->setX(show->x());
        drag->setY(show->y());
    }
}

// The drag's look ends: the drag clip back, no caption, the system pointer again.
void EndDragLook(int box) {
    PutDragClipBack(box);
    Inventario::ItemRolled = nullptr;
    engine().SobreItem = false;
    ShowSystemPointer();
    Inventario::swAuxDrag = true;
}

void MoveCentreToPointer(rt::DisplayObject* clip) {
    rt::DisplayObject* parent = clip ? clip->parent() : nullptr;
    if (!parent) return;
    // Pointer and bounds are both taken in the parent's coordinates, the ones x and y are set in.
    // The shift is pointer minus centre: with x 10, bounds from 5 and 40 wide, the centre is 25,
    // and a pointer at 100 moves x to 85. Using the bounds makes this work wherever the clip's own
    // origin lies.
    const rt::Point pointer = parent->globalToLocal(RootPointer());
    const rt::Rect bounds = clip->getBounds(parent);
    clip->setX(clip->x() + pointer.x - (bounds.x + bounds.width / 2));
    clip->setY(clip->y() + pointer.y - (bounds.y + bounds.height / 2));
}

// In mouse mode the drag clip is lifted: it follows the pointer half-transparent and the system pointer
// hides. In touch mode the box border lights and the drag clip stays hidden.
void Lift(int box, bool centreOnPointer) {
    rt::Clip* drag = DragBox(box);
    if (!TouchMode()) {
        SetVisible(drag, true);
        if (rt::Stage* stage = MainStage()) stage->startDrag(drag);
        HideSystemPointer();
    } else {
        ShowBorder(box, true);
        SetVisible(drag, false);
    }
    if (!drag) return;
    // Centring is for selections made by code, when the pointer may be far from the box. After a
    // press the clip is already near the pointer and only rises by 10, from y 50 to 40 for
    // example.
    if (centreOnPointer && !TouchMode()) MoveCentreToPointer(drag);
    else drag->setY(drag->y() - 10);
    drag->setAlpha(0.7);
}

bool PointerInputBlocked() {
    const Engine& e = engine();
    // All three flags must be set; one or two of them do not stop the box captions.
    return e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked;
}

bool MainDialogRuns() {
    const objTask* task = engine().DialogTask;
    // A dialog task that belongs to a free flow does not count, so drops and captions keep working
    // beside it.
    return task && !task->InFreeFlow();
}

bool HasText(const rt::Value& v) { return !v.isUnset() && !ToText(v).empty(); }

void ShowBoxItemCaption(int box, rt::DisplayObject* anchor) {
    if (objItem* item = BoxItem(box)) ShowPopUp(item->Caption(), anchor, "INV", "A");
}

// Makes the item of a box the selection (the drop passed it on, or a task chose it).
void Select(int box, objItem* item) {
    Inventario::BoxDragged = box;
    Inventario::ItemDragged = item;
    Inventario::Dragging = true;
    // Lift lights the border in touch mode only, so it is lit here for both modes.
    ShowBorder(box, true);
    Lift(box, true);
    ShowBoxItemCaption(box, ChildOf(Inventario::DragCopies[box].get(), "mcFondo"));
}

// The probe of the drop test: in touch mode the root's mcGlobalDrag moved to the pointer, in mouse mode
// the hit area of the carried copy.
rt::DisplayObject* Probe() {
    // With no box selected BoxDragged is -1 and the result is null, which CheckDragHit takes as
    // nothing to test.
    if (!TouchMode()) return DragCopyArea(Inventario::BoxDragged);
    rt::DisplayObject* probe = RootChild("mcGlobalDrag");
    if (probe && probe->parent()) {
        const rt::Point p = probe->parent()->globalToLocal(RootPointer());
        probe->setX(p.x);
        probe->setY(p.y);
    }
    return probe;
}

rt::Point ProbePoint(const rt::DisplayObject* probe) {
    // This is the point from which CheckDragHit measures distances: the pointer itself in touch
    // mode, the origin of the carried hit area in mouse mode.
    if (TouchMode() || !probe) return RootPointer();
    return probe->localToGlobal({0, 0});
}

rt::DisplayObject* HeldArea(const objItem* item) { return ChildOf(item->InvMovie.get(), "mcDrag"); }

// The position of a clip in the scene clip's stacking order (that of its ancestor that is a child of it).
int SceneDepth(const rt::DisplayObject* clip, const rt::Container* sceneClip) {
    // Climbs from the clip until the parent is the scene clip, so a nested clip gets the depth of
    // the branch it sits in. A clip outside the scene gives -1, which can never win in
    // FindDropTarget, where the best depth starts at -1.
    for (const rt::DisplayObject* c = clip; c; c = c->parent())
        if (c->parent() == sceneClip) return sceneClip->getChildIndex(c);
    return -1;
}

}  // namespace

// ---- Presses on the boxes ----

void Inventario::OnBoxPress(rt::Event& ev) {
    Engine& e = engine();
    // 1, 2
    if (InterruptWalkFlow(false) == 0) return;
    // This return must come before stopPropagation: with an item selected, the press has to travel
    // on to the root, where EndDrag uses the selection. Without a selection the press is stopped,
    // or the root would end the new selection at once.
    if (Dragging) return;
    // 3
    ev.stopPropagation();
    // 4
    if (objTask* panel = e.PanelTask; panel && panel->ParentFlow) {
        // Presses are ignored until the panel's flow has passed 3 frames, so the press that led to
        // the panel cannot also close it.
        if (panel->ParentFlow->PassedFrames <= 2) return;
        if (!(panel->ClickToClose || document().FastTesting) || !PanelTextShown(false) || PanelTextJustShown(false))
            return;
        WriteLog("Se oculto el panel por click en FondoBox Press");
        ClosePopUp(false);
        e.curDelayTexto = e.curDelay + 1;
        panel->FinishTask();
        // The panel is forgotten in both cases, but only a panel that finishes its flow lets the
        // same press go on and select the box's item. Otherwise the press is used up by closing
        // the panel.
        const bool finishFlow = panel->FinishFlowOnClose;
        if (finishFlow) FinishFlow(panel->ParentFlow);
        e.PanelTask = nullptr;
        if (!finishFlow) return;
    }
    // 5, 6
    if (e.curFlowFriend) return;
    rt::DisplayObject* back = ev.currentTarget;
    LastBoxPressed = back ? back->self() : nullptr;
    const int box = BoxOfPart(back);
    if (box >= 0 && DragBoxes[box]) StartItemDrag(DragBoxes[box], false);
}

bool Inventario::CanDragItem(objItem* item) {
    const Engine& e = engine();
    if (!item) return false;
    // While the inventory is blocked, DraggableItems alone decides: neither the item's
    // MouseBlocked nor NotDraggableItems is looked at.
    if (e.InventoryBlocked) return ListContains(e.DraggableItems, item->ID);
    if (item->MouseBlocked) {
        WriteLog("El item :" + item->ID + " tiene el mouse bloqueado... no hacemos caso al click en inventario");
        return false;
    }
    return !ListContains(e.NotDraggableItems, item->ID);
}

void Inventario::StartItemDrag(std::shared_ptr<rt::DisplayObject> dragMovie, bool fromFlow) {
    Engine& e = engine();
    // 1, 2
    if (e.InventoryBlocked && e.DraggableItems.empty()) return;
    const int box = BoxOfPart(dragMovie.get());
    objItem* item = BoxItem(box);
    if (!item || !CanDragItem(item) || Dragging) return;
    // 3, 4
    if ((e.MouseBlocked || e.MouseDisabled) && !fromFlow) return;
    // An item with an InvFriend runs that flow on a press instead of becoming the selection. A
    // call with fromFlow set skips this branch and the mouse blocks above, but still has to pass
    // CanDragItem.
    if (!fromFlow && item->InvFriend) {
        item->InvFriend->DragMovie = dragMovie;
        InitTasks(item->InvFriend);
        return;
    }
    // 5: above every other box
    rt::Clip* boxClip = BoxClip(box);
    if (rt::Container* parent = boxClip->parent()) {
        for (int other = 0; other < BoxCount(); ++other) {
            rt::Clip* otherClip = BoxClip(other);
            if (other == box || !otherClip || otherClip->parent() != parent) continue;
            // Each swap lifts the box past one other, so one pass is enough. With A, B, C at
            // depths 0, 1, 2 and A pressed, the swap with B gives B, A, C and the swap with C
            // gives B, C, A. Only boxes trade places; other children of the parent keep their
            // depth.
            if (parent->getChildIndex(boxClip) <= parent->getChildIndex(otherClip)) parent->swapChildren(boxClip, otherClip);
        }
    }
    // 6
    if (TouchMode()) {
        // The hint is shown for at most 20 selections, and only while fewer than 13 boxes are
        // visible. The count is part of the saved record, so loading a game does not start it
        // again.
        if (nBoxesVisible < 13 && ConMsgInvBorde < 20) {
            SetRootChildVisible("mcMsgInvBorde", true);
            ++ConMsgInvBorde;
        }
    }
    // 7
    if (e.LastPopUpSource == "INV") HidePopUp("PRESS_BOX");
    // 8-10
    Lift(box, fromFlow);
    // 11, 12
    Dragging = true;
    BoxDragged = box;
    ItemDragged = item;
    // Must follow the assignments above: with Dragging set, ShowBoxCaption compares the hit area
    // of BoxDragged's copy with the boxes.
    if (TouchMode()) ShowBoxCaption();
}

// ---- Ending a selection ----

void Inventario::CancelDrag() {
    if (!Dragging) return;
    AnulaBoxOnPress = false;
    HidePopUp();
    AuxRelease = false;
    StopFollowing();
    // The index is kept in a local because BoxDragged is cleared before the border and the drag
    // clip are put back.
    const int box = BoxDragged;
    BoxDragged = -1;
    ShowBorder(box, false);
    SetRootChildVisible("mcMsgInvBorde", false);
    EndDragLook(box);
    Dragging = false;
    // CurTargetItem is read here before it is cleared below; the other order would set the flag on
    // every cancel. LastItemDragged is left alone, so SelectDraggedItem still works after a
    // cancel.
    if (!CurTargetItem) AnulaBoxOnPress = true;
    CurTargetItem = nullptr;
    CurFriend = nullptr;
    ItemDragged = nullptr;
    SwappedActor = nullptr;
}

void Inventario::CancelDragIfNotAllowed() {
    const Engine& e = engine();
    if (!Dragging) return;
    // An empty DraggableItems cancels the selection too: here an empty list means that no item is
    // allowed, not that every item is.
    const bool listed = !e.DraggableItems.empty() && ItemDragged && ListContains(e.DraggableItems, ItemDragged->ID);
    if (!listed) CancelDrag();
}

void Inventario::EndDrag() {
    Engine& e = engine();
    // 1, 2
    AnulaBoxOnPress = false;
    if (!Dragging) {
        AuxRelease = false;
        e.swDrag = false;
        // A press outside an open menu closes it.
        for (auto [name, over] : {std::pair{"mcMenuScene", &MouseOverMenuScene}, std::pair{"mcMenuInv", &MouseOverMenuInv}}) {
            rt::DisplayObject* menu = RootChild(name);
            objTask* task = menu ? menu->props().get("Task").asObject<objTask>() : nullptr;
            if (task && menu->visible() && !over()) task->FinishTask();
        }
        return;
    }
    // 3: the drop is tested where it happens, in both modes (the per-frame result may be a frame old)
    CheckDragHit();
    // 4
    HidePopUp();
    AuxRelease = true;
    // 5
    if (e.NoFriendState && ItemDragged) {
        if (!CurTargetItem) {
            FindDropTarget();
            if (CurTargetItem) {
                PoolManager().ProcessFrame(ItemDragged, CurTargetItem, true);
                CurFriend = e.NoFriendHandle;
                SwappedActor = nullptr;
                if (CurFriend) CurFriend->TargetItem = CurTargetItem;
            }
        } else {
            PoolManager().ProcessFrame(ItemDragged, CurTargetItem, false);
        }
    }
    // 6, 7
    e.swDrag = true;
    const int box = BoxDragged;
    StopFollowing();
    ShowBorder(box, false);  // also in mouse mode, where a selection made by a task lights it
    if (TouchMode()) SetRootChildVisible("mcMsgInvBorde", false);
    EndDragLook(box);
    // 8
    Dragging = false;
    e.swDrag = false;
    if (!CurTargetItem) AnulaBoxOnPress = true;
    // 9: the selection is over before the flow starts, so that a START task may select again
    objItem* actor = SwappedActor ? SwappedActor : ItemDragged;
    objItem* target = CurTargetItem;
    objFriend* flow = CurFriend;
    BoxDragged = -1;
    ItemDragged = CurTargetItem = nullptr;
    CurFriend = nullptr;
    SwappedActor = nullptr;
    // Both are needed. A target without a flow goes on to the box test below, like a drop on
    // nothing.
    if (target && flow) {
        BoxHit = -1;
        ProcessRelease(actor, target, flow, false);
        return;
    }
    // A drop on another box without a flow passes the selection on: with the item of box 2
    // selected and box 5 hit, box 5's item runs its InvFriend or becomes the selection. BoxHit is
    // cleared first, so that a later drop does not find it again.
    const int hit = BoxHit;
    BoxHit = -1;
    objItem* other = BoxItem(hit);
    if (!other || !CanDragItem(other)) return;
    if (other->InvFriend) {
        other->InvFriend->DragMovie = DragBoxes[hit];
        InitTasks(other->InvFriend);
        return;
    }
    Select(hit, other);
}

// ---- Drop tests ----

void Inventario::CheckDragHit() {
    Engine& e = engine();
    // 1, 2
    CurTargetItem = nullptr;
    BoxHit = -1;
    SwappedActor = nullptr;
    if (MainDialogRuns() || !Dragging || !ItemDragged) return;
    rt::DisplayObject* probe = Probe();
    if (!probe) return;
    objItem* dragged = ItemDragged;
    // 3
    struct Candidate {
        objItem* item;
        objFriend* flow;
    };
    std::vector<Candidate> candidates;
    // The order of this list settles ties. An item linked to the dragged one that also accepts ANY
    // is entered twice, with its own flow first. Both entries have the same distance, the strict
    // comparison below keeps the first, and a held item stops at its first match, so the specific
    // flow wins.
    for (const auto& link : dragged->BackFriends)
        if (link && link->TargetItem) candidates.push_back({link->TargetItem, link->Friend});
    for (objItem* item : e.Items)
        if (item && item->AnyFriend) candidates.push_back({item, item->FindFriend("ANY")});
    // 4: another box's item under the probe may be the actor of a flow of the selected item
    for (int box = 0; box < nBoxesVisible; ++box) {
        objItem* shown = BoxItem(box);
        if (!shown || shown == dragged || !Intersect(ShowCopyArea(box), probe)) continue;
        // The loop goes on after a hit, so when the probe overlaps boxes 3 and 4 and neither
        // yields a swapped flow, BoxHit ends as 4.
        BoxHit = box;
        bool linked = false;
        for (const auto& link : dragged->BackFriends)
            if (link && link->TargetItem == shown) linked = true;
        // A direct link needs no swap: the shown item is already a candidate, with the dragged
        // item as actor.
        if (linked) continue;
        for (objFriend* flow : dragged->Friends) {
            if (flow && (flow->Name == shown->ID || flow->Name == "ANY") && flow->FirstInvTask && flow->InvDropEnabled) {
                // The roles are exchanged: the flow belongs to the dragged item, which becomes the
                // target, while the item in the box acts. This path returns without showing a
                // caption.
                CurTargetItem = dragged;
                CurFriend = flow;
                SwappedActor = shown;
                return;
            }
        }
    }
    // 5
    const rt::Point at = ProbePoint(probe);
    const Candidate* held = nullptr;
    const Candidate* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const Candidate& c : candidates) {
        objItem* item = c.item;
        if (item->InInventory) {
            // The first held item touched ends the whole search, so scene items later in the list
            // are not tested. A scene item found earlier still wins, because nearest is preferred
            // to held below.
            if (Intersect(HeldArea(item), probe)) {
                held = &c;
                break;
            }
            continue;
        }
        if (!item->mc) {
            WriteLog("FATAL ERROR El item :" + item->ID + " amigo de " + dragged->ID + "  no tiene asociado un movie");
            continue;
        }
        rt::DisplayObject* area = item->mc->getChildByName("mcDrag");
        const rt::DisplayObject* parent = item->mc->parent();
        if (!area || !item->mc->visible() || (parent && !parent->visible()) || item->Tipo == "T") continue;
        if (!Intersect(area, probe)) continue;
        const rt::Point origin = area->localToGlobal({0, 0});
        // Squared distances are enough for comparing. With the probe at (103, 104), an origin at
        // (100, 100) gives 25 and one at (110, 100) gives 65, so the first is chosen.
        const double d = (origin.x - at.x) * (origin.x - at.x) + (origin.y - at.y) * (origin.y - at.y);
        if (d < best) {
            best = d;
            nearest = &c;
        }
    }
    // 6, 7
    if (const Candidate* chosen = nearest ? nearest : held) {
        CurTargetItem = chosen->item;
        CurFriend = chosen->flow;
        ShowTargetCaption(dragged, chosen->item, chosen->flow, true);
        return;
    }
    HidePopUp("ROLLOVER");
    CurTargetItem = nullptr;
    CurFriend = nullptr;
    ShowBoxCaption();
}

void Inventario::FindDropTarget() {
    Engine& e = engine();
    if (!Dragging || !ItemDragged) return;
    // Under the finger in touch mode (the copy there stays over its own box), under the copy otherwise.
    rt::DisplayObject* probe = Probe();
    const objScene* scene = e.curScene;
    objItem* hit = nullptr;
    int hitDepth = -1;
    if (scene && scene->Movie) {
        for (objItem* item : scene->Items) {
            // The selected item, the scene's Personaje and the walk range are left out, so that
            // they cannot cover a real target.
            if (!item || !item->mc || item == ItemDragged || !item->mc->visible()) continue;
            if (item->mc == scene->Personaje || item->mc->name() == "mcWalkRange") continue;
            if (!Intersect(item->mc->getChildByName("mcDrag"), probe)) continue;
            const int depth = SceneDepth(item->mc.get(), scene->Movie.get());
            // Among overlapping items the one drawn in front wins: a hit at depth 7 replaces one
            // at depth 4. Items within the same child of the scene clip have equal depth, and the
            // first in the list stays.
            if (depth > hitDepth) {
                hit = item;
                hitDepth = depth;
            }
        }
    }
    if (!hit) {
        // Held items are tried only when no scene item was hit.
        for (objItem* item : Items)
            if (item && item != ItemDragged && item->InInventory && Intersect(HeldArea(item), probe)) {
                hit = item;
                break;
            }
    }
    CurTargetItem = hit;
}

// ---- Programmatic selection ----

void Inventario::SelectItem(objItem* item) {
    if (!item) return;
    CancelDrag();
    HideBoxBorders();
    const int box = FindItemBox(item);
    // Unlike a press, this ignores the item's InvFriend and the mouse blocks. An item that is not
    // held, has no box or may not be dragged leaves no selection at all, since the former one was
    // cancelled above.
    if (item->InInventory && box >= 0 && CanDragItem(item)) {
        Select(box, item);
        return;
    }
    BoxDragged = -1;
    Dragging = false;
    ItemDragged = nullptr;
}

void Inventario::SelectDraggedItem() {
    if (!LastItemDragged || LastItemDragged->ID.empty()) return;
    SelectItem(::FindItem(LastItemDragged->ID));
}

// The pointer is passed by value, so it survives CancelDrag setting ItemDragged to null inside
// SelectItem. Without a selected item nothing happens.
void Inventario::ReselectItemDragged() { SelectItem(ItemDragged); }

// ---- Captions ----

void Inventario::OnBoxRollOver(rt::Event& ev) {
    if (engine().curFlowFriend || MainDialogRuns() || Dragging) return;
    ShowBoxItemCaption(BoxOfPart(ev.currentTarget), ev.currentTarget);
}

void Inventario::OnBoxRollOut(rt::Event&) {
    // Stricter than the roll-over test: here a dialog task in a free flow also keeps the caption
    // from being hidden.
    if (engine().DialogTask || Dragging) return;
    HidePopUp("ROLLOUT_BOX");
}

void Inventario::ShowBoxCaption() {
    if (PointerInputBlocked()) return;
    const rt::Point pointer = RootPointer();
    for (int box = 0; box < BoxCount(); ++box) {
        rt::Clip* clip = BoxClip(box);
        if (!BoxItem(box) || !clip->visible()) continue;
        bool over = false;
        if (!Dragging) {
            const rt::Clip* show = ShowBoxes[box].get();
            over = show && show->hitTestPoint(pointer.x, pointer.y, true);
        } else {
            // The selected item's own box is not skipped. In touch mode its hidden copy stays over
            // that box, which is how the selection gets its caption.
            over = Intersect(DragCopyArea(BoxDragged), ShowCopyArea(box));
        }
        if (over) ShowBoxItemCaption(box, BoxPart(box, "mcFondo"));
    }
}

void Inventario::ShowTargetCaption(objItem*, objItem* target, objFriend* flow, bool fromDragHit) {
    Engine& e = engine();
    // 1-4
    if (Dragging && flow && UpperCase(flow->Name) == "MOUSE") return;
    // SobreItem is set before the blocks are tested, so it becomes true even when no caption may
    // be shown.
    e.SobreItem = true;
    if (e.MouseBlocked || e.MouseDisabled || RootChildVisible("mcMenuScene") || e.curFlowFriend) return;
    if (!target) return;
    ItemRolled = target;
    if (!flow) return;
    // 5: a target in the scene
    if (!target->InInventory) {
        if (!flow->ShowCaption) return;
        rt::DisplayObject* anchor = ChildOf(target->mc.get(), "mcGraph");
        const rt::Value message = flow->Message();
        if (HasText(message)) {
            // A message equal to the item's ID counts as no caption. It still ends the search:
            // with ID and message both "llave" nothing is shown, and the item's Caption is not
            // tried.
            if (ToText(message) != target->ID) ShowPopUp(message, anchor, "ROLLOVER", "A");
            return;
        }
        const rt::Value caption = target->Caption();
        if (HasText(caption) && ToText(caption) != target->ID) ShowPopUp(caption, anchor, "ROLLOVER", "A");
        return;
    }
    // 6: a held target
    if (!flow->ShowInvCaption) return;
    rt::Value text = flow->Message2();
    if (!HasText(text)) {
        const objFriend* own = target->MouseFriend;
        // The order is Message2, then the message of the target's MouseFriend, then its Caption.
        // The MouseFriend's message is tested only for being unset, so an empty one is used and
        // hides the Caption.
        text = own && !own->Message().isUnset() ? own->Message() : target->Caption();
    }
    ShowPopUp(text, target->InvMovie.get(), "ROLLOVER", "A");
    if (fromDragHit) LabelFromDragHit = true;
}

void Inventario::OnTargetRollOut(objItem*, objItem*, objFriend*) {
    Engine& e = engine();
    e.SobreItem = false;
    ItemRolled = nullptr;
    // While the mouse is blocked the pop-up stays, though the roll-over state above is already
    // cleared.
    if (!(e.MouseBlocked || e.MouseDisabled)) HidePopUp("ROLLOUT_ITEM");
}

void Inventario::HideTargetCaptions() {
    Engine& e = engine();
    const bool keepSelectionCaption = e.TouchMode && Dragging;
    // While a flow runs, pop-up 1 is kept unless it is visible, came from a roll-over and nothing
    // is selected. This protects texts the flow itself put there. With no flow running it may
    // always go, except for the touch selection's caption.
    const bool keep1 = e.curFlowFriend && (!RootChildVisible("mcPopUp") || e.LastPopUpSource != "ROLLOVER" || Dragging);
    if (!keep1) {
        e.SobreItem = false;
        ItemRolled = nullptr;
        if (!keepSelectionCaption) HidePopUp("ROLLOUT_ITEM");
    }
    // The same rule for pop-up 2 and the free flows, but without the Dragging test, since
    // keepSelectionCaption is checked below.
    const bool keep2 = e.nFreeFlows > 0 && (!RootChildVisible("mcPopUp2") || e.LastPopUpSourceFreeFlow != "ROLLOVER");
    if (!keep2 && !keepSelectionCaption) HidePopUp("ROLLOUT_ITEM", true);
}
