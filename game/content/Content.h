#pragma once
// The game's content: the rooms of the story, their builders and the hooks the engine's staged loader and main
// loop call. The shell registers it once, before the art is instantiated and the engine starts.

namespace game {

// Registers the loading hooks, the per-frame hooks and the room builders with the engine's content registry.
void RegisterContent();

}  // namespace game
