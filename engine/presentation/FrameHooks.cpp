#include "engine/presentation/FrameHooks.h"

// ProcessInventoryMouse, ProcessDialogs and UpdateCharacterHeads live in DialogWindow.cpp, CheckPanelDelay
// in TaskTexts.cpp. The hint manager is built with the hints: until then its step does nothing.
void ProcessHints() {}
