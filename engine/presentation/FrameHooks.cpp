#include "engine/presentation/FrameHooks.h"

#include "engine/core/Engine.h"
#include "engine/presentation/Hints.h"

// ProcessInventoryMouse, ProcessDialogs and UpdateCharacterHeads live in DialogWindow.cpp, CheckPanelDelay
// in TaskTexts.cpp.
void ProcessHints() {
    if (objHintManager* manager = engine().HintManager.get()) manager->UpdateHints();
}
