#pragma once
// The staged loader: builds the world from the content's registrations over thirteen steps, one per frame,
// so that the loading bar moves. Steps 2 and 4 work in batches of ScenesPerBatch scenes, step 11 in batches
// of ItemsPerBatch items. When step 13 is done LoadStep is 14 and the main loop goes on.
#include <string>
#include <vector>

class objScene;
class objMovieCharacter;
namespace rt {
class Clip;
}

// Performs the step LoadStep (or one batch of it) and advances it. -2 when step 12 found a flow that must
// not be used (the engine has been stopped); 0 otherwise.
int LoadingStep();

// Content registrations called by the content's hooks.
// The toggle list as text ("12,5,7,-1," numbers separated by "," or ";") or as numbers.
void AddTerrainMap(const std::string& sceneName, const std::string& toggleList);
void AddTerrainMap(const std::string& sceneName, const std::vector<int>& toggleList);
void AddItemBaseCache(const std::string& itemId, const std::string& baseText);

// The batch work of steps 2 and 4, for batch curSceneBatch.
void RunSceneTaskBuilders();
void PrepareSceneBatch();

// The work of single steps.
void StoreInitialFrames();
void CollectEventScenes();
void DetectStartScene();
void BindMovieCharacters();
void StartCostumes();
void InitInventoryBoxes();
void PrepareFlows();
void LinkFriends();
int ValidateFlows();  // -2 on the first flow that must not be used
void SetupInterface();

// Probes of a character clip's walk labels (with the record's walk alias); the clip returns to its frame.
// No separate "Walk_Front" sets LateralOnly; a "Walk_Lateral_D" label clears SingleLateral.
void CheckWalkFront(objMovieCharacter& record, rt::Clip& clip);
void CheckWalkLateralD(objMovieCharacter& record, rt::Clip& clip);

// Number of batches of `size` needed for `count` objects (count / size rounded up).
int BatchCount(int count, int size);
