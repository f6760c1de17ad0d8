#include "engine/presentation/FrameHooks.h"

// Not built yet: the presentation's per-frame work lands here and does nothing.
void ProcessInventoryMouse() {}
void ProcessDialogs() {}
void CheckPanelDelay() {}
void ProcessHints() {}
void UpdateCharacterHeads() {}
