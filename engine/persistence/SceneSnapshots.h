#pragma once
// The display state of the scenes in a saved game: per scene a snapshot of its clip tree (frame,
// visibility, alpha, top-level geometry), the properties code attached to its clips, its walk grid; and
// the clip keys that find a clip again in a later run (instance names, or a signature of frame count and
// position for unnamed clips), used by the frozen clips and the mask pairs.
//
// As for the records, reading is split: Parse* reads and checks a text without touching the tree, Apply*
// puts a checked snapshot in place.
#include <optional>
#include <string>
#include <vector>

#include "engine/persistence/SaveUtil.h"

namespace rt {
class DisplayObject;
class Container;
}  // namespace rt
class objScene;

// ---- Clip keys ----
// The chain from the child of the main clip down to the clip, each part followed by "|": the instance
// name when it starts with "mc", else the clip's signature.
std::string GetMovieKey(const rt::DisplayObject* clip);
// Follows a key from `start` (the main clip when null); null when a step finds nothing.
rt::DisplayObject* GetMovieByKey(rt::DisplayObject* start, const std::string& key);
// The first timeline child with that frame count whose x and y lie within 0.01 of the signature's.
rt::DisplayObject* FindMovieBySignature(const rt::DisplayObject* parent, const std::string& signature);
// The mask registry's position (1-based) of the clip, by key; -1 when it is not masked.
int FindMaskIndex(const rt::DisplayObject* clip);

// ---- Scene snapshot ("scene_n.txt") ----
struct SnapshotLine {
    int depth = 0;           // -1: the scene clip's own line
    std::string name;        // instance name or signature
    int index = 0;           // among the parent's children
    char kind = 'M';
    bool hasState = false;   // frame, visibility, alpha (and at depth 0 the geometry)
    int frame = 1;
    bool visible = true;
    double alpha = 1, height = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, x = 0, y = 0;
};
struct SceneSnapshot {
    std::vector<SnapshotLine> lines;  // the scene clip's own line last
};
// The snapshot text; nothing (with `why`) when a clip of the scene cannot be recorded.
std::optional<std::string> SaveSceneState(const objScene& scene, std::string* why);
SceneSnapshot ParseSceneState(const objScene& scene, const std::string& text);
void ApplySceneState(objScene& scene, const SceneSnapshot& snapshot);

// ---- Clip properties ("scene_n_dynvar.txt") ----
struct PropertyLine {
    std::string path;  // dotted from the scene clip, or "SCENE"
    std::vector<std::pair<std::string, Token>> values;
};
// Nothing (with `why`) when a property would not read back (a text holding a separator).
std::optional<std::string> SaveDynVarsOfScene(const objScene& scene, std::string* why);
std::vector<PropertyLine> ParseDynVarsOfScene(const std::string& text);
void ApplyDynVarsOfScene(objScene& scene, const std::vector<PropertyLine>& lines);
// The tasks named by the clips' properties of every scene (the task a clip reports to).
std::vector<objTask*> TasksNamedByClips();

// ---- Frozen clips ("playing.txt") and masks ("mask.txt") ----
struct KeyedFrame {
    std::string key;
    int frame = 1;
};
struct MaskPair {
    std::string masked, mask;
};
// Nothing (with `why`) in a test build when a frozen clip's key could lead to another clip: two clips of one
// name at one level on its way up to its room; the engine is stopped then, as for a content error.
std::optional<std::string> SavePlayingMovies(std::string* why);
std::vector<KeyedFrame> ParsePlayingMovies(const std::string& text);
void ApplyPlayingMovies(const std::vector<KeyedFrame>& clips);
std::string SaveMasks();
std::vector<MaskPair> ParseMasks(const std::string& text);
void ApplyMasks(const std::vector<MaskPair>& pairs);

// ---- Walk grids ("terrain.txt") ----
std::string SaveTerrain();
// One toggle list per scene, each ending with -1.
std::vector<std::vector<int>> ParseTerrain(const std::string& text);
void ApplyTerrain(const std::vector<std::vector<int>>& lists);
