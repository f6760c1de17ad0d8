#pragma once
// Flows on the test document with the presentation's clips: a player character clip (drawing, head and
// panel marker) as the room's active character, the dialogue window with its three option slots, and
// frames run in the main loop's order of the presentation steps.
#include <functional>
#include <string>

#include "fixtures/FlowFixture.h"

class objTask;

namespace presentation_test {

class PresentationTest : public fixtures::FlowTest {
protected:
    void SetUp() override;

    // One played frame in the main loop's order: the dialogue timer (or the panel counters), the frame
    // counter, the flows, `during` (a start of a flow inside the frame), dialogues, panel texts.
    void Frame(int frames = 1, const std::function<void()>& during = nullptr);
    // The text and visibility of a pop-up ("mcPopUp" / "mcPopUp2").
    std::string PopUpText(const std::string& popUp = "mcPopUp") const;
    bool PopUpVisible(const std::string& popUp = "mcPopUp") const;
    rt::Clip* Slot(int n) const;
    std::string SlotText(int n) const;

    rt::Clip* hero = nullptr;     // the active character's clip
    objItem* heroItem = nullptr;
    rt::Clip* window = nullptr;   // mcDialogWindow
};

}  // namespace presentation_test
