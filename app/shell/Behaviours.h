#pragma once
// The behaviour classes of the application's clips, registered with the library by linkage name before the
// art is instantiated.

namespace app {

// Registers every behaviour class of the shell and the content (the document class `Main` for the root
// clip, the screens, the character clips). Called once by the program before the root clip is created.
void RegisterBehaviours();

}  // namespace app
