#pragma once
// The game content's side of loading: the hooks the staged loader and the main loop call, and the room
// builders found by name ("SF_" + the room name in mixed case + "Tasks"). The content registers them
// explicitly at start-up (no static initialisers). A hook or builder that is not registered is looked up as
// a named operation of the root clip, as the document may carry them.
#include <functional>
#include <string>

using ContentHook = std::function<void()>;

// Hooks by name: "InitScenes", "InitMovieCharacters", "InitSceneTerrains", "InitBaseCaches",
// "BeforeFrameTasks", "AfterFrameTasks". Registering a name again replaces it.
void RegisterContentHook(const std::string& name, ContentHook hook);
// Room builders by their builder name, e.g. "SF_CuartoTaxiTasks".
void RegisterRoomBuilder(const std::string& name, ContentHook builder);
// Forgets every registered hook and builder (tests, a new content).
void ClearContentHooks();

// Calls a hook: the registered one, else the root clip's operation of that name. False when neither exists.
bool CallContentHook(const std::string& name);
// Runs a room builder: the registered one, else the root clip's operation of that name. False when neither.
bool RunRoomBuilder(const std::string& name);

// The builder name of a scene: "CUARTO_TAXI" gives "SF_CuartoTaxiTasks", "TAXI_ROOM" "SF_Taxi_roomTasks",
// "INTRO" "SF_IntroTasks".
std::string SceneBuilderName(const std::string& sceneName);
