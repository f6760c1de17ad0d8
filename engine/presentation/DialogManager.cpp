#include "engine/presentation/DialogManager.h"

// The dialogue manager is not built yet; the engine core's calls land here and do nothing.
void CreateDialogManager() {}
void CancelDialogOfManager() {}
void DialogTimerTick() {}
void SkipSpokenLineOnPress() {}
