#pragma once
// objItem: anything of a scene that the player or the content can address (a prop, a character, the
// terrain, or one of the scene's invisible items). Made only by the engine's AddItem; lives for the whole
// run. Fields marked [S] are kept in the item record of the saved game.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Geometry.h"
#include "platform/Value.h"

namespace rt {
class Clip;
class DisplayObject;
struct Event;
}  // namespace rt

class objScene;
class objFriend;
class objBackFriend;
class objMovieCharacter;
class objVoice;
class objSortRule;
class objDisfraz;

class objItem {
public:
    // Builds the record and prepares its clip (the order of the steps matters; see Item.cpp).
    objItem(std::shared_ptr<rt::Clip> clip, const std::string& ID, const std::string& Tipo);
    ~objItem();
    objItem(const objItem&) = delete;
    objItem& operator=(const objItem&) = delete;

    // ---- Identity and clip ----
    std::string ID;
    int Index = 0;
    std::string Tipo;                    // [S] W, T, M, I, S, D or A
    objScene* Scene = nullptr;           // [S]
    std::shared_ptr<rt::Clip> mc;
    std::string ExportMovieName;         // [S] library class name of the clip's symbol
    bool IsCharacter = false;
    objMovieCharacter* MovieCharacter = nullptr;  // [S]
    std::optional<std::string> Family;
    std::optional<std::string> Owner;    // [S] clip name of the character holding it in the inventory

    // ---- Texts (1-based by language number) ----
    List1<rt::Value> Messages;           // [S]
    int nMessages = 1;                   // [S]
    objVoice* Voice = nullptr;           // [S]
    rt::Value AdjustPanelPosition;       // [S] boolean or unset (no preference)
    bool AdjustPanelWidth = true;        // [S]
    // The text in the current language (entry 1 when the list does not reach it); unset when not given.
    rt::Value Caption() const;
    void AddMessage(const rt::Value& text);

    // ---- Flows ----
    std::vector<objFriend*> Friends;     // 0-based, owned by the engine's Friends
    int nFriends = 0;
    objFriend* MouseFriend = nullptr;
    objFriend* InvFriend = nullptr;
    bool AnyFriend = false;
    std::vector<std::unique_ptr<objBackFriend>> BackFriends;  // 0-based
    int nBackFriends = 0;
    objFriend* AddFriend(const std::string& name, const rt::Value& text = rt::Value(),
                         const rt::Value& text2 = rt::Value());
    objFriend* FindFriend(const std::string& name) const;
    objBackFriend* AddBackFriend(objItem* target, objItem* drag, objFriend* flow);

    // ---- Pointer state ----
    bool HasMouseEvents = false;         // [S]
    bool MouseEventsAttached = false;
    bool MouseEventsRemoved = false;
    bool RefreshPanel = false;           // [S]
    bool MouseBlocked = false;           // [S]
    bool BlockedDrag = false;            // [S]

    // ---- Inventory ----
    bool InInventory = false;            // [S]
    bool Used = false;                   // [S]
    std::optional<int> BoxIndex;         // [S]
    std::shared_ptr<rt::DisplayObject> InvMovie;
    bool InvMultiple = false;
    int InvMultipleCount = 0;            // [S]
    bool AlwaysFirstInInventory = false;   // [S]
    bool AlwaysSecondInInventory = false;  // [S]
    bool AlwaysThirdInInventory = false;   // [S]
    rt::Value curGraphFrame = "Normal";  // [S] label or frame number of mcGraph

    // ---- Start snapshot (taken by the constructor) ----
    double StartX = 0, StartY = 0;             // [S]
    double StartWidth = 0, StartHeight = 0;    // [S]
    double StartXScale = 1, StartYScale = 1;   // [S]
    double StartAlpha = 1;                     // [S]
    double OriginalWidth = 0, OriginalHeight = 0;
    int InitialFrame = 0;                      // [S] recorded by the loader

    // ---- Character state ----
    bool StartCharacter = false;
    bool StartScene = false;
    bool ActiveCharacter = false;        // [S]
    bool Frozen = false;                 // [S]
    std::string NormalExpresion = "Normal";  // [S]
    std::string LockedExpresion;         // [S]
    bool SincroSize = false;             // [S]
    std::string SincroSizeFilter;        // [S]
    std::string FaceToFaceAction;        // [S]

    // ---- Walk-grid base ----
    bool ScanBase = true;
    bool AlwaysWalkable = false;         // [S]
    bool BlockWalkOnBase = true;         // [S]
    bool BaseBlocked = false;            // [S]
    bool PerformBaseCache = true;        // [S]
    bool BaseCached = false;             // [S]
    bool ReScanBase = false;             // [S]
    std::string ZipBaseCacheBuffer;      // [S]
    std::vector<int> BaseCacheRows, BaseCacheCols;  // 0-based, parallel
    int BaseColMin = 0, BaseColMax = 0, BaseRowMin = 0, BaseRowMax = 0, BaseColStart = 0, BaseNextRow = 0;
    std::shared_ptr<rt::DisplayObject> BaseScanMovie;
    bool BaseScanPending = false;
    std::vector<objItem*> ReleasedBases;
    // The cache as text ("row;col;count|..."), and the reverse (WalkGrid.cpp).
    std::string ZipBaseCache() const;
    void UnzipBaseCache(const std::string& text);

    // ---- Depth sorting ----
    std::optional<rt::Rect> RectMovieRef;
    std::string SortType = "NONE";       // [S]
    bool SortValidated = false;          // [S]
    rt::Value HitGraph;                  // [S]
    bool HitFrontVisibility = false;     // [S]
    bool AlwaysForward = false;          // [S]
    bool AlwaysBackward = false;         // [S]
    bool SortAsCharacter = false;        // [S]
    bool HaveRule = false;               // [S]
    std::string RuleName;                // [S]
    objSortRule* SortRule = nullptr;     // [S]
    rt::Value ItemTable;                 // [S]
    objItem* ItemTableObject = nullptr;  // [S]
    bool HasFrontCompuesto = false;      // [S]
    List1<std::shared_ptr<rt::DisplayObject>> FrontBlocks;  // [S]
    int nFrontBlocks = 0;                // [S]
    double Front_xMin = 0, Front_xMax = 0, Front_yxMin = 0, Front_yxMax = 0, Front_yMax = 0;  // [S]
    bool HitCharacterSortRule = false;          // [S]
    bool HitCharacterSortRuleDirect = false;    // [S]
    bool HitCharacterSortRuleIndirect = false;  // [S]

    // ---- Costumes (Conditions.cpp) ----
    Registry<objDisfraz> Disfraces;
    int nDisfraces = 0;
    void AddDisfraz(const std::string& path, const std::string& conditions);
    void ApplyDisfraces();

    // ---- Loader steps and clip helpers (Item.cpp) ----
    void PrepareFlows();
    void LinkFriends();
    int ValidateFlows();  // -2 stops loading, else 0
    void JoinFamily(const std::string& name);
    void HideHelpers();
    void RestoreStart();
    // The clip's child `mcGraph` (or the mcBlock standing in for it), or null.
    rt::Clip* Graph() const;

    // ---- Specified with other parts, defined in their files ----
    // Pointer events (ItemPointer.cpp)
    void AddItemEvents(bool force = false);
    void RemoveItemEvents(bool force = false);
    void OnRollOver(rt::Event& e);
    void OnRollOut(rt::Event& e);
    void onRelease(rt::Event& e);
    void OnTouchDown(rt::Event& e);
    void OnTerrainMouseDown(rt::Event& e);
    // Its voice, registered with the engine (engine/presentation/Voices.cpp)
    objVoice* CreateVoice();
    // Walk cycle of a character clip (Characters.cpp)
    void PlayWalkCycle(const std::string& direction);
    // Depth sorting (DepthSort.cpp, SortRules.cpp)
    void UpdateRectMovieRef();
    void CollectFrontBlocks();
    void CalcFrontBounds();
    bool CharIsInFront(rt::DisplayObject* block, const rt::Rect& rect);
    bool HitFrontBlocks(rt::DisplayObject* block);
    void ApplySortRule();

private:
    std::shared_ptr<rt::Clip> graph_;  // mcBlock when the clip has no mcGraph of its own
};
