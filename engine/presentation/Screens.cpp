/*
 * Puts a task's full-screen clip or option menu on the stage and records the task on that clip.
 * Screens follow one another through the engine's LastMovieScreen: the new one is prepared and
 * made visible, then the one before it is hidden and its task finished. The menu is filled, sized
 * from its texts, placed at the pointer and clamped, in that order, because the later steps
 * measure what the earlier ones set. Clips are looked up by name at each call, and a missing
 * screen or menu is logged and leaves the display as it was.
 */
#include "engine/presentation/Screens.h"

#include <memory>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Stage.h"

bool ShowScreen(objTask* task) {
    Engine& e = engine();
    if (!task) return false;
    // 2, looked up first: a screen that is missing shows no background either.
    rt::DisplayObject* found = RootChild(task->MovieName);
    rt::Clip* screen = found ? found->asClip() : nullptr;
    if (!screen) {
        WriteLog("WARNING: no existe el Screen: " + task->MovieName + " (tarea " + task->ID + ")");
        return false;
    }
    // 1
    if (task->ShowFondo) {
        if (rt::DisplayObject* fondo = RootChild("mcFondo")) fondo->setVisible(true);
    }
    auto screenPtr = std::static_pointer_cast<rt::Clip>(screen->self());
    e.curMovieScreen = screenPtr;
    // Recorded before the label jump and Init, so that whatever they run already finds this task
    // on the clip.
    SetClipTask(*screen, task);
    // 3
    std::string label;
    if (!task->FrameLabel.empty()) {
        label = ToText(ExpandVars(task->FrameLabel));
        // Back to frame 1 first, so that a label that is not found leaves the first page up and
        // not the one shown last time.
        if (screen->totalFrames() > 1 && screen->currentFrame() != 1) screen->gotoAndStop(1);
        if (!screen->gotoAndStop(label)) {
            WriteLog("El Screen: " + screen->name() + " no tiene el label: " + label);
            WriteLog("Error: frame label " + label + " not found in scene.");
        }
    }
    // 4
    if (screen->hasOperation("Init")) {
        std::string error;
        // Init receives the expanded label, or an empty text when the task has none. A failure is
        // logged and the screen is shown all the same.
        screen->callOperation("Init", {label}, &error);
        if (!error.empty()) {
            WriteLog("Fallo en el Init del Screen: " + screen->name() + " para el label: " + label);
            WriteLog(error);
        }
    }
    // 5
    SetClipTask(*screen, task);
    screen->setVisible(true);
    // 6: the screen shown before goes away with its task; the new one stays.
    if (e.LastMovieScreen && e.LastMovieScreen->visible() && e.LastMovieScreen->name() != screen->name()) {
        // A local pointer keeps the old clip at hand, since finishing its task may run code that
        // changes LastMovieScreen. A task that owns both screens is still in use and is not
        // finished.
        auto old = e.LastMovieScreen;
        if (objTask* oldTask = ClipTask(*old); oldTask && oldTask != task) oldTask->FinishTask();
        old->setVisible(false);
    }
    // 7
    e.LastMovieScreen = screenPtr;
    return true;
}

void ClampMenuToStage(rt::DisplayObject* menu) {
    if (!menu) return;
    rt::DisplayObject* back = ChildOf(menu, "mcFondo");
    // The background is measured in the menu's own units, so the menu's scale converts it to stage
    // pixels: 200 at scale 0.5 takes up 100.
    const double w = (back ? back->width() : menu->width()) * menu->scaleX();
    const double h = (back ? back->height() : menu->height()) * menu->scaleY();
    const rt::Stage* stage = document().MainStage;
    const double stageW = stage ? stage->stageWidth() : 800, stageH = stage ? stage->stageHeight() : 600;
    // On an 800 px stage a 100 px menu at x 760 would end at 860, so it moves to 695. One ending
    // at 798 stays where it is.
    if (menu->x() + w > stageW) menu->setX(stageW - w - 5);
    // Tested after the right edge, so a menu wider than the stage keeps its left side in view.
    if (menu->x() < 5) menu->setX(5);
    if (menu->y() + h > stageH) menu->setY(stageH - h - 5);
}

void ShowMenuInv(objFriend* /*flow*/, objTask* task) {
    rt::DisplayObject* menu = RootChild("mcMenuInv");
    if (!menu || !task) {
        if (!menu) WriteLog("WARNING: no existe el movie mcMenuInv");
        return;
    }
    // 1
    for (int n = 1; n <= 4; ++n) {
        rt::DisplayObject* entry = ChildOf(menu, "mcOpcion" + std::to_string(n));
        if (!entry) continue;
        // Entries of the previous task are cleared first, because the new one may have fewer.
        entry->setVisible(false);
        if (rt::DisplayObject* back = ChildOf(entry, "mcFondo")) back->setAlpha(0);
    }
    // 2, 3
    rt::DisplayObject* back = ChildOf(menu, "mcFondo");
    // Starts narrow and grows to the widest text plus 15: texts of 120 and then 80 give 135.
    if (back) back->setWidth(5);
    const int entries = task->nMenuItems;
    if (entries > 4)
        WriteLog("WARNING: el menu de opciones solo tiene 4 opciones; se omiten " + std::to_string(entries - 4) +
                 " (tarea " + task->ID + ")");
    int shown = 0;
    for (int n = 1; n <= entries && n <= 4; ++n) {
        rt::DisplayObject* entry = ChildOf(menu, "mcOpcion" + std::to_string(n));
        // Items are read from index 1, matching the entry names; slot 0 is not used here.
        const objMenuItem* item = n < static_cast<int>(task->MenuItems.size()) ? task->MenuItems[n].get() : nullptr;
        if (!entry || !item) continue;
        entry->setVisible(true);
        // The number of the last visible entry, not a count: entries before it may have been
        // skipped.
        shown = n;
        rt::DisplayObject* fieldObject = ChildOf(entry, "txtOpcion");
        if (rt::TextField* field = fieldObject ? fieldObject->asTextField() : nullptr) {
            field->setAutoSize(rt::AutoSize::Left);
            field->setText(item->MenuText);
            if (back && field->textWidth() + 15 > back->width()) back->setWidth(field->textWidth() + 15);
        }
        if (back) back->setHeight(entry->y() + entry->height() + 3);
    }
    // 4
    for (int n = 1; n <= shown; ++n) {
        // Needs its own pass, as the final width is known only once the last text has been
        // measured.
        rt::DisplayObject* entry = ChildOf(menu, "mcOpcion" + std::to_string(n));
        rt::DisplayObject* own = ChildOf(entry, "mcFondo");
        if (own && back && entry->visible()) own->setWidth(back->width());
    }
    // 5
    if (engine().LastPopUpSource == "INV") HidePopUp();
    // 6
    menu->setVisible(true);
    const rt::Point p = RootPointer();
    rt::DisplayObject* target = ChildOf(menu, "mcTarget");
    // Shifts the menu so that its mcTarget lies under the pointer: with the pointer at 400, a
    // target at 30 and scale 0.5, x becomes 385.
    menu->setX(p.x - (target ? target->x() * menu->scaleX() : 0));
    menu->setY(p.y - (target ? target->y() * menu->scaleY() : 0));
    ClampMenuToStage(menu);
    // 7
    menu->props().set("Task", rt::Value::object(task));
    task->mcMenuInv = rt::Value(menu->self());
}
