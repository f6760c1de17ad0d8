#include "engine/presentation/TaskTexts.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/PopUps.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// UTF-16 code units of a UTF-8 text (characters beyond the basic plane count twice).
int Utf16Length(const std::string& text) {
    int units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The clip's mcPanel, else its mcGraph, else (when allowed) the clip itself.
rt::DisplayObject* SpeakerPart(rt::DisplayObject* clip, bool orClip) {
    if (!clip) return nullptr;
    if (rt::DisplayObject* panel = ChildOf(clip, "mcPanel")) return panel;
    if (rt::DisplayObject* graph = ChildOf(clip, "mcGraph")) return graph;
    return orClip ? clip : nullptr;
}

rt::DisplayObject* MovieSpeaker(const std::string& movieName) {
    const rt::Value expanded = ExpandVars(movieName);
    if (auto d = expanded.asDisplay()) return d.get();
    const std::string path = ToText(expanded);
    const objScene* scene = engine().curScene;
    if (scene && scene->Movie) {
        if (rt::DisplayObject* found = EvalClip(scene->Movie.get(), path)) return found;
    }
    return EvalClip(document().Root.get(), path);
}

// One pop-up's end of reading time: answers false while its text is still counting.
bool ExpirePanel(bool freeFlow) {
    Engine& e = engine();
    objTask*& task = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
    int& shown = freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto;
    const int delay = freeFlow ? e.curDelayFreeFlow : e.curDelay;
    const std::string& source = freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
    if (!RootChildVisible(freeFlow ? "mcPopUp2" : "mcPopUp") && !task) return true;
    if (shown < delay) {
        // A text without a task (an option's spare phrase) counts here, also during a dialogue, so that it
        // expires after its reading time instead of holding the pop-up for good.
        if (!task && source == "PANEL") ++shown;
        return false;
    }
    if (shown == delay) {
        HidePopUp("PANEL", freeFlow);
        if (task) {
            objTask* done = task;
            task = nullptr;
            if (IsActiveTaskState(done->State)) done->FinishTask();
        } else if (!freeFlow) {
            RefreshCaption();
        }
        ++shown;
    }
    return true;
}

// A time the frame counters cannot reach (negative, or beyond an int with room for the closing step)
// would keep the text up for good.
int BoundedTextFrames(double frames, const objTask& task) {
    constexpr int kMost = std::numeric_limits<int>::max() - 1;
    if (frames >= 1 && frames <= kMost) return static_cast<int>(frames);
    const int bounded = frames < 1 ? 1 : kMost;
    WriteLog("WARNING: la tarea PANEL " + task.ID + " tiene un tiempo fuera de rango (" + ToText(rt::Value(frames)) +
             "); se usara " + std::to_string(bounded));
    return bounded;
}

}  // namespace

bool PanelTextShown(bool freeFlow) {
    const Engine& e = engine();
    if (!(freeFlow ? e.PanelTaskFreeFlow : e.PanelTask)) return false;
    return freeFlow ? e.curDelayTextoFreeFlow <= e.curDelayFreeFlow : e.curDelayTexto <= e.curDelay;
}

bool PanelTextJustShown(bool freeFlow) {
    const Engine& e = engine();
    return PanelTextShown(freeFlow) && (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) < kFramesBeforePressCloses;
}

int GetTextDelay(const std::string& text) {
    const std::string expanded = ToText(ExpandVars(text));
    const int length = Utf16Length(expanded);
    double factor = 1.4;  // speed 1; a speed outside 0..2 (an edited settings file) reads as the default
    if (engine().TextSpeed == 0) factor = 0.9;
    if (engine().TextSpeed == 2) factor = 2.2;
    // The small bias keeps products such as 15 x 0.9 = 13.5 on their half despite binary fractions.
    return 50 + static_cast<int>(std::floor(length * factor + 0.5 + 1e-9));
}

void ShowPanel(objTask* task, const std::string& textIn, std::optional<bool> rounded) {
    Engine& e = engine();
    if (!task) {
        // An option's phrase: main pop-up, reading time of the text, no task recorded.
        if (e.PanelTask && IsActiveTaskState(e.PanelTask->State)) e.PanelTask->FinishTask();
        e.PanelTask = nullptr;
        e.curDelay = textIn.empty() ? 0 : GetTextDelay(textIn);
        e.curDelayTexto = 0;
        objScene* scene = e.curScene;
        rt::DisplayObject* anchor = scene && scene->Personaje ? ChildOf(scene->Personaje.get(), "mcGraph") : nullptr;
        if (!anchor && scene) anchor = scene->Personaje ? scene->Personaje.get() : scene->Movie.get();
        ShowPopUp(textIn, anchor, "PANEL", "", nullptr, rounded, false);
        return;
    }
    // 1: the previous text of the same kind ends; a task no longer running is left alone.
    const bool freeFlow = task->InFreeFlow();
    objTask*& slot = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
    if (slot && slot != task && IsActiveTaskState(slot->State)) slot->FinishTask();
    // 2
    const std::string text = task->PanelText.isUnset() ? "" : ToText(task->PanelText);
    slot = task;
    // 3: a subtype that is not a number (NO_WAIT) reads the text's own time.
    int delay = 0;
    if (!text.empty()) {
        const double own = task->PopUpDelay.isUnset() ? 0 : ToNumber(task->PopUpDelay);
        delay = (own != 0 && !std::isnan(own)) ? BoundedTextFrames(own, *task) : GetTextDelay(text);
    }
    (freeFlow ? e.curDelayFreeFlow : e.curDelay) = delay;
    // 4
    rt::DisplayObject* speaker = nullptr;
    std::string fondo;
    objScene* scene = e.curScene;
    if (!task->MovieName.empty()) {
        speaker = MovieSpeaker(task->MovieName);
    } else if (task->ItemCharacter) {
        speaker = SpeakerPart(task->ItemCharacter->mc.get(), true);
        if (scene && scene->CurCharacterItem && scene->CurCharacterItem->ID == task->ItemCharacter->ID) fondo = "A";
    } else if (task->ItemName.isUnset() || ToText(task->ItemName).empty()) {
        speaker = scene && scene->Personaje ? SpeakerPart(scene->Personaje.get(), true) : nullptr;
        fondo = "A";
    } else if (objItem* item = FindItem(task->ItemName, rt::Value(), task)) {
        speaker = SpeakerPart(item->mc.get(), false);
    }
    // 5
    if (!speaker && scene && scene->Movie) {
        speaker = scene->Movie.get();
        WriteLog("NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!");
    }
    // 6
    if (task->SpeakerType.isText() && task->SpeakerType.asText() == "A") fondo = "A";
    if (fondo == "A" && !rounded) rounded = true;
    // 7, 8
    (freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto) = 0;
    ShowPopUp(text, speaker, "PANEL", fondo, task, rounded, freeFlow);
}

void CheckPanelDelay() {
    if (!ExpirePanel(false)) return;
    ExpirePanel(true);
}
