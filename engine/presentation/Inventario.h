#pragma once
// Inventario: the one inventory. Every member is class-wide. Holds the list of held items (newest first,
// with stacks), its 26 boxes on the root and how they are filled from the list, and the release road by
// which a tap or a drop becomes a flow. Fields marked [S] are kept in the saved inventory record.
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Clip;
class DisplayObject;
struct Event;
}  // namespace rt
class objItem;
class objFriend;

class Inventario {
public:
    // ---- Model and boxes ----
    static inline std::vector<objItem*> Items;  // [S] index 0 the newest
    static inline int nItems = 0;               // [S]
    static inline int nBoxes = 0;               // [S]
    static inline int nBoxesVisible = 0;        // [S]
    static inline std::vector<std::shared_ptr<rt::Clip>> Boxes;         // the box clips, by BoxIndex
    static inline std::vector<std::shared_ptr<rt::Clip>> ShowBoxes;     // each box's mcShowBox
    static inline std::vector<std::shared_ptr<rt::Clip>> DragBoxes;     // each box's mcDragBox
    static inline std::vector<std::shared_ptr<rt::Clip>> ShowCopies;    // per box, null when empty
    static inline std::vector<std::shared_ptr<rt::Clip>> DragCopies;    // per box, null when empty
    static inline int MaxMultipleCount = 99;
    static inline bool Visible = true;          // [S]
    static inline bool DisplayOwner = false;    // [S]
    static inline int FirstIndex = 0;           // [S]
    static inline std::shared_ptr<rt::DisplayObject> mcPrevButton, mcNextButton, mcPrevDisabled, mcNextDisabled;

    // ---- Selection and release state (shared with selection, drag and drop) ----
    static inline int ConMsgInvBorde = 0;        // [S] selections that showed mcMsgInvBorde (at most 20)
    static inline bool LabelFromDragHit = false; // [S] pop-up 1's caption came from a drop test
    static inline bool AnulaBoxOnPress = false;  // [S]
    static inline bool AnularDragBoxOnPress = false;  // [S]
    static inline std::shared_ptr<rt::DisplayObject> LastBoxPressed;  // [S] the box background pressed last
    static inline bool AuxRelease = false;       // [S] a selection has just ended; the next click is swallowed
    static inline bool swAuxDrag = false;        // [S]
    static inline bool Dragging = false;         // [S] an inventory item is selected or dragged
    static inline int BoxDragged = -1;           // [S]
    static inline objItem* ItemDragged = nullptr;      // [S]
    static inline objItem* LastItemDragged = nullptr;  // [S] actor of the last release that started a flow
    static inline objItem* CurTargetItem = nullptr;    // [S]
    static inline objFriend* CurFriend = nullptr;      // [S]
    static inline objItem* ItemRolled = nullptr;       // [S] the item whose caption is shown
    static inline int BoxHit = -1;  // another box whose item lay under the last drop test
    // The actor of a drop whose roles the drop test swapped (the item of the box hit); none when the selected
    // item acts. Kept apart from ItemDragged, so that passing over a box changes nothing until the drop.
    static inline objItem* SwappedActor = nullptr;

    // Back to the state of a new game (tests and a new start).
    static void Reset();

    // ---- Model and display ----
    static void AddBox(std::shared_ptr<rt::Clip> box, const std::string& direction);
    static void AddItem(objItem* item, bool moveFirst = true, const std::string* owner = nullptr,
                        bool refresh = true);
    static int DropItem(objItem* item, bool refresh = true);  // 0 on refusal, else 1
    static void InsertItemBefore(objItem* item, const std::string& otherName);
    static void RemoveItem(objItem* item);
    static void SetVisible(bool flag);
    static int DisplayItems(int firstBox, int firstItem);
    static void MoveFirst(objItem* item);
    static bool ItemOwnedBy(const std::string& owner, objItem* item);
    static int FindItemBox(objItem* item);
    static void HideBoxBorders();
    static void SetScrollButtons(std::shared_ptr<rt::DisplayObject> prev, std::shared_ptr<rt::DisplayObject> next,
                                 std::shared_ptr<rt::DisplayObject> prevDisabled,
                                 std::shared_ptr<rt::DisplayObject> nextDisabled);
    static void UpdateScrollButtons();
    static int PrevPageIndex();
    static int NextItemIndex();
    static void SyncBoxIndices();
    static void ShowItemInBox(int box, int index);
    static void ClearBoxItems(int firstBox);
    static void EmptyBox(int box);

    // ---- Release road ----
    static int ProcessRelease(objItem* actor, objItem* target, objFriend* flow, bool fromClick);
    static int InterruptWalkFlow(bool fromRelease);

    // ---- Selection, drag and drop, captions (InventoryDrag.cpp) ----
    // Touch mode: a press on a box selects its item, the next press anywhere uses it. Mouse mode: the press
    // picks the item up, a copy follows the pointer, the next press drops it.
    static void OnBoxPress(rt::Event& e);
    static void OnBoxRollOver(rt::Event& e);
    static void OnBoxRollOut(rt::Event& e);
    static bool CanDragItem(objItem* item);
    // Selects the item of the box that owns the drag clip (or runs its InvFriend flow).
    static void StartItemDrag(std::shared_ptr<rt::DisplayObject> dragMovie, bool fromFlow);
    static void CancelDrag();
    static void CancelDragIfNotAllowed();
    // Programmatic selection: the last released actor, a given item, the selected item again.
    static void SelectDraggedItem();
    static void SelectItem(objItem* item);
    static void ReselectItemDragged();
    // The drop test: CurTargetItem, CurFriend and BoxHit.
    static void CheckDragHit();
    // The drop test without flows, for unmatched drops.
    static void FindDropTarget();
    // The root's press: ends the selection and uses it.
    static void EndDrag();
    static void ShowTargetCaption(objItem* actor, objItem* target, objFriend* flow, bool fromDragHit = false);
    static void OnTargetRollOut(objItem* actor, objItem* target, objFriend* flow);
    static void ShowBoxCaption();
    // The root's release: hides roll-over captions.
    static void HideTargetCaptions();
};
