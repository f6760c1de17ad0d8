#pragma once
// objMovieCharacter: a walking character, one per character clip instance name and shared by every scene
// that shows a clip of that name. Holds its placement, its poses' switches, its walk state and its path.
// Fields marked [S] are kept in the character record of the saved game.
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
class objScene;
class objItem;
class objTask;
class objDisfraz;

class objMovieCharacter {
public:
    // Counts the character as visible in the scene it is made in.
    objMovieCharacter(const std::string& MovieName, objScene* scene);
    ~objMovieCharacter();
    objMovieCharacter(const objMovieCharacter&) = delete;
    objMovieCharacter& operator=(const objMovieCharacter&) = delete;

    // ---- Identity and placement ----
    int Index = 0;
    std::string MovieName;
    std::string StartScene;
    bool StartCharacter = false;
    std::string Expresion = "Normal";
    std::string Position = "Front";
    std::string LateralSide = "LEFT";   // the side the lateral art faces while the clip is not mirrored
    std::string StartPointName;
    std::shared_ptr<rt::DisplayObject> StartPoint;
    std::string StartOrientation;       // "POSITIVE", "NEGATIVE" or "" (leave the mirror)
    bool LateralOnly = false;           // no front art: FRONT and BACK keep the mirror
    bool SingleLateral = true;          // one lateral art mirrored, not the pair _Lateral_I / _Lateral_D
    rt::Value ForcedDirection;          // direction word imposed on every walk step, or unset
    std::string WalkAlias;              // [S] appended as "@" + alias to every walk and stand label

    // ---- Costumes (Conditions.cpp) ----
    Registry<objDisfraz> Disfraces;
    int nDisfraces = 0;
    void AddDisfraz(const std::string& path, const std::string& conditions);
    // Shows or hides each part by its condition (ORIENTATION reads CurMovie's mirror).
    void ApplyDisfraces();

    // ---- Walk state ----
    objScene* CurrentScene = nullptr;   // [S]
    bool swWalking = false;             // [S]
    objTask* WalkTask = nullptr;        // [S]
    // Walk tasks that asked for a walk while this one ran; they finish when it ends.
    std::vector<objTask*> WaitingWalkTasks;
    int curWalking = -1;                // [S] index in Path of the point walked to
    rt::Value LastWalkMode;             // [S] upper-case direction word of the previous walk, or unset
    std::string curWalkMode;            // [S] "Front", "Back", "Lateral" or ""
    int VWalkCounter = 0;               // [S]
    int HWalkCounter = 0;               // [S]
    double MouseX = -1, MouseY = -1;    // [S] the exact destination
    objItem* CurItem = nullptr;         // [S]
    std::shared_ptr<rt::Clip> CurMovie; // [S]
    std::optional<std::vector<rt::Point>> Path;  // walked from the last point down to the first
    std::vector<double> fPath1, fPath2;  // [S] x and y of Path, for saving

    void SavePath();
    void LoadPath();
    // Leaves a walk: off the walking list, its walk task finished as stopped, posed in its last direction.
    void StopWalking();
    // Finishes the walk task and every task that waited for this walk, and forgets them.
    void FinishWalkTasks(bool interrupted);
};

// ---- Engine operations on characters ----
// Gives the clip's horizontal scale the sign asked for, keeping its magnitude (the way it faces).
void SetMirror(rt::DisplayObject* clip, bool positive);
// A character's body block: its mcBlock child, or the graphic standing in for it (sort-as-character items).
rt::DisplayObject* BlockOf(rt::DisplayObject* clip);
// Moves a character's record to another scene ("" the current one), optionally re-blocking its base and
// hiding its clip in the old scene.
void MoveCharacterToScene(const std::string& movieName, const std::string& sceneName, bool updateBases,
                          bool hideInOldScene);
// Rebinds a character's record to the clip of that name in the scene (visible counts, CurrentScene,
// CurItem, CurMovie).
void PlaceMovieCharacter(const std::string& movieName, objScene* scene);
