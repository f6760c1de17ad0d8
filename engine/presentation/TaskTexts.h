#pragma once
// Timed texts of PANEL tasks and the reading time that dialogue lines share. The main flow has one panel
// text at a time in `mcPopUp` (PanelTask), the free flows one in `mcPopUp2` (PanelTaskFreeFlow); each is
// hidden when its frame counter reaches its reading time.
#include <optional>
#include <string>

class objTask;

// Reading time in frames: 50 + length x 0.9 / 1.4 / 2.2 for text speed 0 / 1 / 2 (product rounded, halves
// upward), the length counted in 16-bit units of the text with its variables expanded.
int GetTextDelay(const std::string& text);
// Shows a PANEL task's text beside its speaker and starts its reading time. Without a task (an option's
// spare phrase) `text` is shown in the main pop-up with the reading time of the text.
void ShowPanel(objTask* task, const std::string& text = "", std::optional<bool> rounded = std::nullopt);
// Once per frame: hides the panel texts whose reading time is up and finishes their tasks.
void CheckPanelDelay();
// True while the recorded panel task of that pop-up still has its text up (its counter has not passed its
// reading time). A task whose text was hidden stays recorded, but a tap must not close it again: the
// pop-up may show a dialogue line by then.
bool PanelTextShown(bool freeFlow);

// A text just shown takes no press for its first frames (0.2 s at the game's 20 frames a second): the
// second press of a double click must not close a line the player has not seen yet.
inline constexpr int kFramesBeforePressCloses = 4;
// True while that pop-up's panel text is within those first frames (its counter has not reached them).
bool PanelTextJustShown(bool freeFlow);
