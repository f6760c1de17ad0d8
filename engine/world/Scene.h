#pragma once
// objScene: one room: its clip, its items, its current character, its walk grid, its perspective lines,
// its depth-sort data, its event tasks and its ambient loop sound. Made only by the engine's AddScene;
// lives for the whole run. Fields marked [S] are kept in the scene record of the saved game.
#include <cstdint>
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
}  // namespace rt
class objItem;
class objFriend;
class objTask;
class objSortRule;

class objScene {
public:
    objScene(const std::string& Name, std::shared_ptr<rt::Clip> Movie, const std::string& AmbientalSound);
    objScene(const objScene&) = delete;
    objScene& operator=(const objScene&) = delete;

    // ---- Identity and clip ----
    std::string Name;
    int Index = 0;
    std::shared_ptr<rt::Clip> Movie;
    std::optional<std::string> SceneFamily;
    bool RunMovieInit = true;

    // ---- Items ----
    List1<objItem*> Items;
    int nItems = 0;
    objItem* MouseItem = nullptr;
    objItem* InventoryItem = nullptr;
    bool HasStartFlow = false;
    objFriend* StartFlow = nullptr;
    List1<objItem*> GraphItems;
    int nGraphItems = 0;
    List1<objTask*> EventTasks;          // [S]
    int nEventTasks = 0;

    // ---- Characters ----
    std::optional<std::string> CurCharacter;     // [S]
    objItem* CurCharacterItem = nullptr;         // [S]
    std::shared_ptr<rt::Clip> Personaje;         // [S]
    std::optional<std::string> PrevCharacter;    // [S]
    int nVisibleChars = 0;                       // [S]

    // ---- View ----
    double InitialX = 0, InitialY = 0, InitialXScale = 1, InitialYScale = 1;
    double InitialWidth = 0, InitialHeight = 0;
    double CurrentX = 0, CurrentY = 0, CurrentXScale = 1, CurrentYScale = 1;  // [S]
    int NewVersionSube = 0;              // [S]
    bool InZoom = false;                 // [S]
    bool MaxDepth = false;               // [S]

    // ---- Sound ----
    std::string AmbientalSound;          // [S] "" none

    // ---- Walk grid ----
    std::optional<rt::Rect> WalkRange;   // unset: the scene has no walk grid
    double CellWidth = 0, CellHeight = 0;
    bool FineGrid = false;
    int nCols = 0, nRows = 0;            // [S]
    std::vector<std::vector<uint8_t>> Terrain;  // rows of cells, 1 walkable
    std::vector<int> TerrainRuns;
    bool Mapped = false;                 // [S]
    bool TerrainScanned = false;
    int ScanItemIndex = 0;
    bool PreMapDone = false, SkipPreMap = false;
    std::optional<std::vector<int>> CrossRows, CrossCols;
    rt::Value mcBlockWalk;               // [S] carried in the record only

    // ---- Perspective ----
    bool HasProximityLines = false;
    std::shared_ptr<rt::DisplayObject> ProximityLineFront, ProximityLineBottom;
    double ProximityPercent = 15;

    // ---- Depth sorting ----
    List1<objItem*> Sortables;
    int nSortables = 0;
    List1<objItem*> VisibleSortables;
    int nVisibleSortables = 0;
    List1<objSortRule*> SortRules;
    int nSortRules = 0;
    objSortRule* MainSortRule = nullptr;
    bool MultiCharacter = false;
    bool UseSceneSort = true;
    bool AnyFrontCompuesto = false;
    bool SortAtStart = true;
    bool TunedSorted = false;            // [S] carried in the record only

    // ---- Costumes ----
    List1<objItem*> DisfrazItems;
    int nDisfrazItems = 0;
    void AddCostumeItem(objItem* item);
    // Re-evaluates the parts of that item, or of every costume item of the scene (Conditions.cpp).
    void RefreshDisfraces(const std::string& label, objItem* item = nullptr);

    // ---- Items and look-ups ----
    void AddItem(objItem* item);
    // True (with a warning) when an item with a clip has the clip's instance name or the ID.
    bool ItemExists(const rt::DisplayObject* clip, const std::string& id) const;
    objItem* FindItem(const std::string& id) const;
    objItem* FindItemByMovie(const std::string& movieName) const;
    rt::DisplayObject* FindSceneMovie(const rt::Value& path) const;
    void AddGraphItem(objItem* item);
    void CollectGraphItems();
    void UpdateGraphRects();

    // ---- Pointer set-up and view ----
    void DisableChildMouse();
    void EnableAlwaysClickable();
    void HideBlockWalks();
    void StoreView();
    void RestoreView();
    void Start(bool playSound);

    // ---- Ambient sound ----
    void PlayAmbientalSound(const std::optional<std::string>& sound = std::nullopt, bool keep = false,
                            bool force = false);
    void StopAmbientalSound();
    void SetAmbientalSound(const std::string& sound);
    void ChangeAmbientalSound(const std::string& sound);
    void UpdateAmbientalSound(const std::optional<std::string>& sound, bool keep, bool force);

    // One step of every item voice of the scene, in item order, and of any other voice still on a line.
    void ProcessVoices();

    // ---- Specified with other parts, defined in their files ----
    // Characters (Characters.cpp)
    void PlaceCharacter(const std::string& itemID, const std::string& expresion, const std::string& position,
                        std::shared_ptr<rt::DisplayObject> startPoint, const std::string& startOrientation);
    void StandCharacter(const std::string& direction, objItem* item = nullptr, bool force = false,
                        const std::string& prefix = "Stand");
    void ActivateCharacter(const std::string& itemID);
    void DeactivateCharacter();
    void ChangeCharacter(const std::string& itemID, bool keepPlace = false, bool blockBases = true);
    // Walk grid (WalkGrid.cpp)
    void CreateTerrain();
    std::string TerrainToString() const;
    void PreMap();
    // Stage coordinates; an unset use-blocking-clips flag is a content error answered false.
    bool PointIsWalkable(double x, double y, std::optional<bool> useBlockWalk, bool log = true);
    bool PointIsBlocked(double x, double y) const;  // scene coordinates
    void OpenCross(double x, double y);             // scene coordinates
    void CloseCross();
    // Depth sorting (DepthSort.cpp) and sort rules (SortRules.cpp)
    void CollectSortables();
    void SortSortables();
    objSortRule* AddSortRule(const std::string& name);
    objSortRule* FindSortRule(const std::string& name) const;
};

// ---- Engine services of the scenes' small state (Scene.cpp) ----
// The scene in which the character of that clip name now is, or null.
objScene* GetCharacterScene(const std::optional<std::string>& characterMovieName);
// Set and clear the engine's MouseBlocked.
void BlockMouse();
void UnblockMouse();
