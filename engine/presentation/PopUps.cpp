/*
 * Fills, sizes and places the two text popups, and works out which caption the pointer calls for.
 * RefreshCaption finds the inventory box or scene item under the pointer and has its caption
 * shown, or hides the old one. ShowPopUp gathers settings from block, task and item, may refuse
 * the text while a panel is up, fills the field, and only then computes a position, because that
 * depends on the measured size. The last source is kept in the engine separately for each popup,
 * and later calls read it to decide what may replace what.
 */
#include "engine/presentation/PopUps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace {

// Without a main stage the layout falls back to 800 by 600, so the placement arithmetic still has
// numbers to work with.
double StageWidth() {
    const rt::Stage* s = document().MainStage;
    return s ? s->stageWidth() : 800;
}
double StageHeight() {
    const rt::Stage* s = document().MainStage;
    return s ? s->stageHeight() : 600;
}
// The horizontal middle that step 25 uses to choose a side. It is half the width of the content
// bounds, not of the stage, and 400 without a main stage.
double ContentHalfWidth() {
    const rt::Stage* s = document().MainStage;
    return (s ? s->contentBounds().width : StageWidth()) / 2;
}

// The first set value of a list of loose values (unset when none is).
rt::Value FirstSet(std::initializer_list<rt::Value> values) {
    for (const rt::Value& v : values)
        if (!v.isUnset()) return v;
    return rt::Value();
}

objBlock* CurrentBlock() {
    objBlockAdmin* admin = BlockAdmin();
    return admin ? admin->curBlock : nullptr;
}

// Gives an empty string without a scene or a Personaje. That matches none of the directions tested
// in ShowPopUp, so a talk popup then gets no sideways shift from it.
std::string Facing() {
    const objScene* scene = engine().curScene;
    if (!scene || !scene->Personaje) return "";
    return ToText(scene->Personaje->props().get("Facing"));
}

// Rectangles that only touch count as overlapping: one ending at x 100 and one starting at x 100
// do, if their heights meet too.
bool Overlap(const rt::Rect& a, const rt::Rect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

rt::Rect BoundsOf(const rt::DisplayObject& clip) { return clip.getBounds(nullptr); }

// Where an anchor that cannot be measured stands: its origin on the stage, without size.
rt::Rect AnchorRect(rt::DisplayObject* anchor) {
    // The zero size makes the later centring formulas place the popup around the origin point
    // itself.
    if (auto r = GetVisibleBounds(anchor)) return *r;
    const rt::Point p = anchor->localToGlobal({0, 0});
    return {p.x, p.y, 0, 0};
}

void MoveDebugMarker(const std::string& name, double x, double y) {
    if (rt::DisplayObject* marker = RootChild(name)) {
        marker->setX(x);
        marker->setY(y);
    }
}

void SetField(rt::TextField* field, bool singleLine, double designWidth) {
    field->setAutoSize(rt::AutoSize::Left);
    if (singleLine) {
        field->setWordWrap(false);
        field->setMultiline(false);
        // A single line starts narrow and follows its text, while wrapped text needs a real width
        // to break its lines against.
        field->setWidth(10);
    } else {
        field->setWordWrap(true);
        field->setMultiline(true);
        field->setWidth(designWidth);
    }
}

// Grows a field one pixel at a time toward twice as wide as high. A field that keeps its width (a single
// line follows its text) stops after one step; the cap keeps absurd texts from looping for long.
void Widen(rt::TextField* field) {
    const double start = field->width();
    double previous = start;
    for (int step = 1; step <= 2000; ++step) {
        if (field->height() > 0 && field->width() / field->height() >= 2) break;
        // The width is set from the starting value, not added to the last one read back. A field
        // 100 wide and 80 high stops at 120 if its lines have by then rewrapped to 60 high, as 120
        // / 60 is 2.
        field->setWidth(start + step);
        if (field->width() == previous) break;
        previous = field->width();
    }
}

}  // namespace

// Brings a popup back inside the stage, using its current size. On an 800 px stage a popup 300
// wide at x 600 would end at 900, so it moves to 490. The order decides what happens to oversized
// popups: the left edge is checked after the right, so a too wide one starts at x 10, while the
// bottom is checked last, so a too tall one keeps its bottom edge in view.
void ClampPopUpToStage(rt::DisplayObject* clip) {
    if (!clip) return;
    const double w = clip->width(), h = clip->height();
    if (clip->x() + w > StageWidth()) clip->setX(StageWidth() - w - 10);
    if (clip->x() < 10) clip->setX(10);
    if (clip->y() < 10) clip->setY(10);
    if (clip->y() + h > StageHeight()) clip->setY(StageHeight() - h - 10);
}

// Measures the drawn pixels when PreciseBounds is on, otherwise the plain bounding rectangle. The
// result is empty for a null clip, and in precise mode for a clip that has a width but whose
// bounds have no area. Precise measuring also overwrites TmpGlobalPoint and moves the two debug
// markers when they exist.
std::optional<rt::Rect> GetVisibleBounds(rt::DisplayObject* clip, bool /*dispose*/) {
    if (!clip) return std::nullopt;
    const rt::Rect bounds = BoundsOf(*clip);
    if (!document().PreciseBounds || clip->width() == 0) return bounds;
    Engine& e = engine();
    e.TmpGlobalPoint = clip->localToGlobal({0, 0});
    if (bounds.width <= 0 || bounds.height <= 0) {
        const std::string parent = clip->parent() ? clip->parent()->name() : "";
        WriteLog("FATAL ERROR!!!!!!!!!!!!!!!     El movie: " + clip->name() + " hijo de : " + parent +
                 " no tiene dimensiones, es un movie vacio");
        return std::nullopt;
    }
    // The canvas is freed at once; nothing asks to keep it.
    rt::Rect drawn = rt::preciseBounds(*clip, 0xFFFFFF);
    // A clip that draws nothing but white has no visible pixels: its bounding rectangle stands for it.
    if (drawn.isEmpty()) drawn = bounds;
    MoveDebugMarker("mcGuia1", drawn.left(), drawn.top());
    MoveDebugMarker("mcGuia2", drawn.right(), drawn.bottom());
    return drawn;
}

// Shows a text in one of the two popups, placed relative to `anchor`. It returns 0 only when the
// text is refused, by a panel already shown or by blocked input. A result of 1 does not prove that
// something is visible: unset or empty text, a null anchor and a missing popup clip return 1 as
// well.
int ShowPopUp(const rt::Value& textIn, rt::DisplayObject* anchor, const std::string& source, const std::string& fondo,
              objTask* task, std::optional<bool> rounded, bool freeFlow) {
    Engine& e = engine();
    // 1
    const rt::Value expanded = ExpandVars(textIn);
    if (expanded.isUnset()) return 1;
    const std::string text = ToText(expanded);
    // 2
    rt::DisplayObject* popUp = RootChild(freeFlow ? "mcPopUp2" : "mcPopUp");
    // A free flow's text takes the settings of the free flow's panel task; a free-flow dialogue line
    // takes the dialogue task's (not those of whatever free-flow panel ran last).
    if (freeFlow && source != "TALK") task = e.PanelTaskFreeFlow;
    // 3
    if (!anchor) {
        WriteLog("ShowPopUp .. el movie debe existir");
        return 1;
    }
    // 4
    rt::DisplayObject* graph = ChildOf(anchor->parent(), "mcGraph");
    // The drawing is found and measured here, before steps 7 and 16 may move the anchor to a head
    // or a panel. Step 27 needs the speaker's own rectangle, whatever the anchor has become.
    if (!graph && anchor->name() == "mcGraph") graph = anchor;
    std::optional<rt::Rect> graphRect;
    objItem* owner = nullptr;
    if (graph) {
        graphRect = GetVisibleBounds(graph);
        if (graph->parent()) owner = graph->parent()->props().get("objOwner").asObject<objItem>();
    }
    objBlock* block = CurrentBlock();
    objBlockAdmin* admin = BlockAdmin();
    // 5
    bool adjust = false;
    if (source == "TALK") {
        // The first value that is set wins, even when it is false: a block that says false
        // overrides a dialogue task that says true. The block admin's setting counts only when all
        // three are unset.
        rt::Value v = FirstSet({block ? block->AdjustPanelPosition() : rt::Value(),
                                e.DialogTask ? e.DialogTask->pAdjustPanelPosition : rt::Value(),
                                owner ? owner->AdjustPanelPosition : rt::Value()});
        adjust = v.isUnset() ? (admin && admin->AdjustPanelPosition()) : v.asBool();
    } else if (source == "PANEL") {
        // Same rule for panels, from the task to the item to the root's default. For other sources
        // `adjust` stays false, which switches off steps 24, 25 and 27.
        adjust = FirstSet({task ? task->pAdjustPanelPosition : rt::Value(),
                           owner ? owner->AdjustPanelPosition : rt::Value(),
                           RootSetting("DefaultAdjustPanelPosition")})
                     .asBool();
    }
    // 6
    bool widen;
    // An item with AdjustPanelWidth hands the decision to the block for a dialogue line and to the
    // task for a panel, and other sources then do not widen. An item without it always widens.
    // With no item, only a panel's task can prevent widening.
    if (owner && owner->AdjustPanelWidth) {
        widen = source == "TALK" ? (block && block->AdjustPanelWidth)
                                 : (source == "PANEL" && task && task->AdjustPanelWidth);
    } else if (owner) {
        widen = true;
    } else {
        widen = source == "PANEL" ? (task && task->AdjustPanelWidth) : true;
    }
    // 7
    if (rt::DisplayObject* roll = ChildOf(anchor->parent(), "mcRoll")) {
        rt::DisplayObject* head = ChildOf(anchor->parent(), "mcCabeza");
        // The popup then sits over the head when there is one, otherwise over the whole roll clip.
        anchor = head ? head : roll;
    }
    // 8
    objTask* record = source == "INV" ? nullptr : (task ? task : e.DialogTask);
    // Inventory captions keep these defaults: they ignore the task's offsets and have no record to
    // take a font size or extra width from.
    double deltaX = 0, deltaY = 0;
    if (task && source != "INV") {
        deltaX = task->DeltaX;
        deltaY = task->DeltaY;
    }
    bool singleLine = true;
    double fontSize = 15, extraWidth = 0;
    if (record) {
        singleLine = record->SingleLine.asBool();
        // A running dialogue overrides the offsets, font size and extra width even when `task` is
        // another task; SingleLine still comes from `record`. A block's value goes before the
        // dialogue task's.
        if (e.DialogTask) {
            // While a dialogue runs the offsets are the current block's, none without one.
            deltaX = block ? block->DeltaX : 0;
            deltaY = block ? block->DeltaY : 0;
            rt::Value size = FirstSet({block ? block->FontSize : rt::Value(), e.DialogTask->FontSize});
            rt::Value extra = FirstSet({block ? block->ExtraWidth : rt::Value(), e.DialogTask->ExtraWidth});
            fontSize = size.isUnset() ? 15 : ToNumber(size);
            extraWidth = extra.isUnset() ? 0 : ToNumber(extra);
        } else {
            fontSize = record->FontSize.isUnset() ? 15 : ToNumber(record->FontSize);
            extraWidth = record->ExtraWidth.isUnset() ? 0 : ToNumber(record->ExtraWidth);
        }
        if (std::isnan(fontSize)) fontSize = 15;
        // NaN compares unequal to 0, so without this reset step 20 would add it to the field's
        // width and the size would no longer be a number.
        if (std::isnan(extraWidth)) extraWidth = 0;
    }
    // 9
    if (text.empty()) return 1;
    // 10
    std::string& sourceField = freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
    // A dialogue line replaces a text without a task (an option's spare phrase): refused, the line would
    // run out its time unseen.
    if (sourceField == "PANEL" && source == "TALK" && !(freeFlow ? e.PanelTaskFreeFlow : e.PanelTask))
        HidePopUp("PANEL", freeFlow);
    // While a panel holds this popup, only another panel may take it. sourceField is a reference,
    // so this test sees whatever the HidePopUp call above left in it.
    if (sourceField == "PANEL" && source != "PANEL") return 0;
    // 11
    if (source == "ROLLOVER" && e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked) return 0;
    // 12
    if (source == "PANEL") HidePopUp("SHOWPOPUP", false);
    // This comes before sourceField is written, so a missing clip is never recorded as the one
    // showing a text.
    if (!popUp) {
        WriteLog("WARNING: no existe el movie " + std::string(freeFlow ? "mcPopUp2" : "mcPopUp"));
        return 1;
    }
    rt::DisplayObject* fieldObject = ChildOf(popUp, "txtPopUp");
    rt::TextField* field = fieldObject ? fieldObject->asTextField() : nullptr;
    // 13
    if (field) {
        std::optional<double>& design = freeFlow ? e.PopUp2TextWidth : e.PopUpTextWidth;
        // The width is remembered the first time each popup is used, before SetField, Widen or the
        // extra width change it. Read later, it could be the 10 px of a single line, and the next
        // wrapped text would break at that width.
        if (!design) design = field->width();
        SetField(field, singleLine, *design);
    }
    // 14
    rt::DisplayObject* bar = ChildOf(popUp, "mcBarFondo");
    rt::DisplayObject* bar2 = ChildOf(popUp, "mcBarFondo2");
    if (bar) bar->setVisible(false);
    if (bar2) bar2->setVisible(false);
    // 15
    sourceField = source;
    // 16
    bool centred = false;
    // The second lookup starts from the anchor the first may have chosen, so a panel beside the
    // anchor is tried first and then one inside it.
    if (task && task->UsePanel) {
        if (rt::DisplayObject* panel = ChildOf(anchor->parent(), "mcPanel")) anchor = panel;
        if (rt::DisplayObject* panel = ChildOf(anchor, "mcPanel")) anchor = panel;
    }
    if (source == "TALK" && block && block->UsePanel) {
        if (rt::DisplayObject* panel = ChildOf(anchor->parent(), "mcPanel")) {
            anchor = panel;
            centred = true;
        }
    }
    // This runs after the block's choice and so outranks it: when the task does not use the panel,
    // an anchor on mcPanel steps up to its parent and the centring is dropped. CenterPopUp is
    // tested last and centres in either case.
    if (task && !task->UsePanel && anchor->name() == "mcPanel" && anchor->parent()) {
        anchor = anchor->parent();
        centred = false;
    }
    if (task && task->UsePanel && anchor->name() == "mcPanel") centred = true;
    if (task && task->CenterPopUp) centred = true;
    // 17
    const rt::Rect a = AnchorRect(anchor);
    // 18
    if (field) {
        // Text and font size go in before any widening, because Widen stops according to the
        // height the field has with them.
        field->setText(text);
        rt::TextFormat format = field->format();
        format.size = fontSize;
        field->setFormat(format);
    }
    // 19, 20
    if (field) {
        if (widen) Widen(field);
        // The extra width is added after widening, so it can take the field past the two to one
        // shape. The bars follow the final size: a field of 200 by 50 gives bars of 220 by 70.
        if (extraWidth != 0) field->setWidth(field->width() + extraWidth);
        for (rt::DisplayObject* b : {bar, bar2}) {
            if (!b) continue;
            b->setWidth(field->width() + 20);
            b->setHeight(field->height() + 20);
        }
    }
    // 21
    bool round;
    // An explicit argument wins, then the task's BalloonTail. With neither, dialogue lines are
    // round, rollovers are not, and other sources are round only over mcGraph. The anchor tested
    // is the one left by steps 7 and 16.
    if (rounded) {
        round = *rounded;
    } else if (task) {
        round = task->BalloonTail;
    } else {
        round = source != "ROLLOVER" && (source == "TALK" || anchor->name() == "mcGraph");
    }
    // 22
    if (popUp->hasOperation("SetStyle")) popUp->callOperation("SetStyle", {fondo, round, singleLine, freeFlow});
    // 23
    auto width = [&] { return popUp->width(); };
    auto height = [&] { return popUp->height(); };
    // Centres the popup on the anchor: for an anchor at 300 that is 100 wide and a popup 160 wide,
    // x is 300 + 50 - 80 = 270. It follows SetStyle so that any change of size made there is
    // included.
    popUp->setX(a.left() + a.width / 2 - width() / 2);
    if (centred) {
        popUp->setY(a.top() + a.height / 2 - height() / 2);
    } else if (source == "ROLLOVER" || source == "INV") {
        // Captions reach 10 px into the anchor, other texts stay 10 px above it. With the anchor's
        // top at 200 and a popup 60 high, y is 150 here and 130 in the other branch.
        popUp->setY(a.top() - height() + 10);
    } else {
        popUp->setY(a.top() - height() - 10);
    }
    // Clamping first matters to the next steps: a popup that did not fit above the anchor is now
    // pushed down over it, and steps 24 and 25 test for that.
    ClampPopUpToStage(popUp);
    const std::string facing = Facing();
    // 24
    if (source == "TALK" && !centred && adjust) {
        const std::string side = block ? block->PopUpSide : "NONE";
        if (side == "NONE") {
            if (facing == "RIGHT" || facing == "LEFT") {
                // When the popup covers the anchor, half of both widths moves it just clear: 160
                // and 100 give 130. Otherwise a smaller shift is enough, 160 / 2.5 = 64, and it
                // stays partly above.
                const double shift =
                    Overlap(BoundsOf(*popUp), a) ? width() / 2 + a.width / 2 : width() / 2.5;
                // Popups with fondo "A" go to the side the character faces away from, the others
                // to the side it faces. Facing RIGHT, "A" moves left; facing LEFT, it moves right.
                const bool left = (facing == "RIGHT") == (fondo == "A");
                popUp->setX(popUp->x() + (left ? -shift : shift));
                ClampPopUpToStage(popUp);
            } else if (facing == "FRONT" || facing == "BACK") {
                // The CHAR_ values apply to fondo "A" and the OTHER_ values to the rest. A value
                // for the other speaker, or none, leaves the popup above the anchor.
                const std::string front = e.DialogTask ? e.DialogTask->FrontPopUpSide : "none";
                const bool a_ = fondo == "A";
                if ((front == "CHAR_LEFT" && a_) || (front == "OTHER_LEFT" && !a_)) {
                    popUp->setX(a.left() - width() - 20);
                    popUp->setY(a.top() + a.height / 2 - height() / 2);
                } else if ((front == "CHAR_RIGHT" && a_) || (front == "OTHER_RIGHT" && !a_)) {
                    popUp->setX(a.right() + 20);
                    popUp->setY(a.top() + a.height / 2 - height() / 2);
                }
            }
        } else if (side == "RIGHT") {
            // The shift is relative to the centred position: a popup 150 wide moves 100 px, so its
            // left edge lands 25 px right of the anchor's centre unless a clamp had moved it.
            popUp->setX(popUp->x() + width() / 1.5);
            popUp->setY(popUp->y() + 40);
        } else if (side == "LEFT") {
            popUp->setX(popUp->x() - width() / 1.5);
            popUp->setY(popUp->y() + 40);
        }
        ClampPopUpToStage(popUp);
    }
    // 25
    if (source == "PANEL" && !centred && adjust) {
        // A text without a task has no side: it stays where step 23 put it.
        const std::string side = task ? task->PopUpSide : "";
        if (side == "NONE") {
            // True when the clamp had to push the popup down. With the anchor's top at 40 and a
            // height of 60, y would be -30 and becomes 10, so the bottom at 70 passes 40 and the
            // popup goes beside the anchor. One that fits above stays there.
            if (popUp->y() + height() > a.top()) {
                if (fondo == "A" && task && task->MovieName.empty()) {
                    bool rightSide;
                    // The text goes behind the character. Facing neither way, it goes right when
                    // the anchor's centre is in the left half of the content, and left otherwise.
                    if (facing == "LEFT") rightSide = true;
                    else if (facing == "RIGHT") rightSide = false;
                    else rightSide = a.left() + a.width / 2 < ContentHalfWidth();
                    popUp->setX(rightSide ? a.right() : a.left() - width());
                } else {
                    popUp->setX(a.left() < ContentHalfWidth() ? a.right() : a.left() - width());
                }
            }
        } else if (side == "RIGHT") {
            // Here the side is measured from the anchor's edge with a 20 px gap, not from the
            // popup's centred position as in step 24.
            popUp->setX(a.right() + 20);
            popUp->setY(popUp->y() + 40);
        } else if (side == "LEFT") {
            popUp->setX(a.left() - width() - 20);
            popUp->setY(popUp->y() + 40);
        }
        ClampPopUpToStage(popUp);
    }
    // 26
    const std::string row = ToText(anchor->props().get("Position"));
    if (row == "UP" || row == "DOWN") {
        // This replaces the height chosen so far and keeps x, whatever the source. With the
        // anchor's top at 300, UP gives 265 and DOWN 275, regardless of the popup's own height.
        popUp->setY(a.top() - (row == "UP" ? 35 : 25));
        ClampPopUpToStage(popUp);
    }
    // 27: keep clear of the speaker's drawing (an area 25 px wider each side and 10 px taller).
    if (adjust && centred && graphRect) {
        const rt::Rect& g = *graphRect;
        const rt::Rect keepOut{g.left() - 25, g.top() - 10, g.width + 50, g.height + 10};
        const double fieldW = field ? field->width() : 0, fieldH = field ? field->height() : 0;
        const rt::Rect p = BoundsOf(*popUp);
        // `depth` is how far the popup reaches below the drawing's top, and overlapWidth how far
        // it reaches in from the side; the smaller one picks the direction to move. With a drawing
        // from 300 to 400 and top 200, a popup spanning 250 to 340 with its bottom at 230 gives 30
        // against 40, so moving up is tried first.
        const double depth = p.bottom() - g.top();
        double overlapWidth;
        if (p.left() > keepOut.left() && p.left() < keepOut.right()) overlapWidth = g.right() - p.left();
        else if (p.right() > keepOut.left() && p.right() < keepOut.right()) overlapWidth = p.right() - g.left();
        else if (p.left() < keepOut.left() && p.right() > keepOut.right()) overlapWidth = g.width;
        else overlapWidth = p.width;
        if (Overlap(keepOut, p)) {
            bool still = true;
            if (depth <= overlapWidth) {
                popUp->setY(std::max(10.0, g.top() - height() - 10));
                // The overlap is measured again because the 10 px floor can stop the upward move
                // short. A popup still overlapping is moved sideways as well.
                still = Overlap(keepOut, BoundsOf(*popUp));
            }
            if (depth > overlapWidth || still) {
                // A panel that extends past the drawing's right edge sends the popup right, at
                // least 25 px clear, and std::max keeps it from being pulled back left. Otherwise
                // it goes to the left.
                if (a.right() > g.right()) {
                    popUp->setX(std::max(popUp->x(), g.right() + 25));
                } else if (BoundsOf(*popUp).right() > keepOut.left()) {
                    popUp->setX(g.left() - width() - 25);
                }
            }
        }
        if (field) {
            field->setWidth(fieldW);
            field->setHeight(fieldH);
        }
    }
    // 28
    popUp->setX(popUp->x() + deltaX);
    // The offsets are added to the finished automatic position, so earlier steps cannot undo them.
    // The clamp after them still brings back a popup they push past a stage edge.
    popUp->setY(popUp->y() + deltaY);
    ClampPopUpToStage(popUp);
    // 29
    popUp->setVisible(true);
    popUp->props().set("Source", source);
    // 30
    const double fw = field ? field->width() : 0, fh = field ? field->height() : 0;
    // Without a text field the expanded text is recorded instead, with a width and height of 0.
    const std::string shown = field ? field->text() : text;
    if (!freeFlow) {
        Inventario::LabelFromDragHit = false;
        e.mcPopUp_visible = true;
        e.mcPopUp_x = popUp->x();
        e.mcPopUp_y = popUp->y();
        // The recorded size is the text field's, not the whole clip's, and mcPopUp_shadow holds
        // the single-line flag. Code that uses these values must read them that way.
        e.mcPopUp_width = fw;
        e.mcPopUp_height = fh;
        e.mcPopUp_fondo = fondo;
        e.mcPopUp_rounded = round;
        e.mcPopUp_shadow = singleLine;
        e.mcPopUp_texto = shown;
        e.mcPopUp_font_size = fontSize;
    } else {
        e.mcPopUp2_visible = true;
        e.mcPopUp2_x = popUp->x();
        e.mcPopUp2_y = popUp->y();
        e.mcPopUp2_width = fw;
        e.mcPopUp2_height = fh;
        e.mcPopUp2_fondo = fondo;
        e.mcPopUp2_rounded = round;
        e.mcPopUp2_shadow = singleLine;
        e.mcPopUp2_texto = shown;
        e.mcPopUp2_font_size = fontSize;
    }
    return 1;
}

// Shows the caption for whatever is under the pointer, trying the inventory before the scene. It
// does nothing while curFlowFriend is set, or while mouse, menu and walking are all blocked.
// `evenWhileDragging` only affects inventory captions.
void RefreshCaption(bool skip, bool evenWhileDragging) {
    Engine& e = engine();
    // 1
    if (skip || e.curFlowFriend || (e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked)) return;
    const rt::Point p = RootPointer();
    // 2
    rt::DisplayObject* inventory = RootChild("mcFondoInventario");
    // A pointer over the visible inventory ends the search there, even between boxes, so scene
    // items behind it get no caption and the current one is not hidden.
    if (inventory && inventory->visible() && inventory->hitTestPoint(p.x, p.y, true)) {
        for (int box = 0; box < Inventario::nBoxes; ++box) {
            rt::Clip* copy = box < static_cast<int>(Inventario::DragCopies.size()) ? Inventario::DragCopies[box].get()
                                                                                  : nullptr;
            rt::Clip* boxClip = box < static_cast<int>(Inventario::Boxes.size()) ? Inventario::Boxes[box].get() : nullptr;
            // The box decides visibility, but the pointer is tested against its drag copy. Either
            // list may be shorter than nBoxes, hence the index checks above.
            if (!copy || !boxClip || !boxClip->visible() || !copy->hitTestPoint(p.x, p.y, true)) continue;
            if (Inventario::Dragging && !evenWhileDragging) break;
            objItem* item = boxClip->props().get("Item").asObject<objItem>();
            rt::DisplayObject* anchor = ChildOf(copy, "mcFondo");
            if (item) ShowPopUp(item->Caption(), anchor ? anchor : copy, "INV", "A");
            break;
        }
        return;
    }
    // 3
    bool hit = false;
    objScene* scene = e.curScene;
    if (scene && scene->Movie && scene->Movie->hitTestPoint(p.x, p.y, true)) {
        int best = -1;
        for (objItem* item : scene->Items) {
            if (!item || !item->RefreshPanel || !item->HasMouseEvents || !item->mc || !item->mc->visible()) continue;
            bool itemHit = false;
            if (!Inventario::Dragging) {
                if (item->IsCharacter) {
                    // A character counts only when it is also the engine's current rollover
                    // character, compared by ID; being under the pointer is not enough.
                    itemHit = e.RollOverCharacterItem && e.RollOverCharacterItem->ID == item->ID &&
                              item->mc->hitTestPoint(p.x, p.y, true);
                } else if (rt::Clip* graph = item->Graph()) {
                    itemHit = graph->hitTestPoint(p.x, p.y, true);
                }
            } else if (rt::DisplayObject* drop = ChildOf(item->mc.get(), "mcDrag")) {
                const int box = Inventario::BoxDragged;
                rt::DisplayObject* dragged =
                    box >= 0 && box < static_cast<int>(Inventario::DragCopies.size())
                        ? Inventario::DragCopies[box].get()
                        : nullptr;
                // During a drag the dragged copy is tested against the item's mcDrag, object
                // against object. The copy's own mcDrag is preferred and mcGraph stands in for it.
                // Items without an mcDrag, and those of Tipo "T", are not hit.
                rt::DisplayObject* probe = ChildOf(dragged, "mcDrag");
                if (!probe) probe = ChildOf(dragged, "mcGraph");
                itemHit = probe && probe->hitTestObject(*drop) && item->Tipo != "T";
            }
            if (!itemHit) continue;
            hit = true;
            const int depth = item->mc->parent() ? item->mc->parent()->getChildIndex(item->mc.get()) : -1;
            // The highest child index wins. For hits at 3, 7 and 5 the caption is set for 3, then
            // for 7, and 5 is skipped. A clip without a parent has -1 and never wins, yet still
            // counts as a hit. The indices are comparable only among clips with the same parent.
            if (depth > best) {
                best = depth;
                Inventario::ItemRolled = item;
                objItem* mouse = scene->MouseItem;
                Inventario::ShowTargetCaption(mouse, item, item->MouseFriend);
            }
        }
    }
    // 4
    if (!hit) {
        Inventario::ItemRolled = nullptr;
        // An inventory caption stays up, and during a dialogue nothing is hidden here, so moving
        // the pointer off an item does not remove a spoken line.
        if (e.LastPopUpSource != "INV" && !e.DialogTask) HidePopUp("REFRESH_CAPTION");
    }
}
