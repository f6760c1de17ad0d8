/*
 * Runs the dialogues as a chain of named blocks: "B" speaks a line, "O" offers options and "A"
 * jumps on at once. BlockName decides what runs; PerformTask looks it up on each call, and an
 * empty name means that no dialogue is running. Time comes from DialogTimerTick, which moves one
 * of three counters of the current block, while PerformTask compares these counters with the
 * block's delays to start or end a line. Blocks and options are numbered from 1, with 0 or null
 * for none. The manager must exist before blocks are added.
 */
#include "engine/presentation/Dialogs.h"

#include <algorithm>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/Languages.h"
#include "engine/presentation/PopUps.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/presentation/Voices.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/Conditions.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Sound.h"

namespace {

// The dialogue's kind of flow chooses the pop-up: mcPopUp2 for a free flow.
bool DialogInFreeFlow() {
    const objTask* task = engine().DialogTask;
    return task && task->InFreeFlow();
}

// A value holding an empty text counts as absent, just like an unset one.
bool IsSet(const rt::Value& v) { return !v.isUnset() && !ToText(v).empty(); }

void ResetCounters(objBlock& block) { block.curInitialDelay = block.curTalkDelay = block.curAditionalDelay = 0; }

// Shows a head label; answers false when the clip has no head or the head lacks the label.
bool HeadShows(rt::Clip* clip, const std::string& label) {
    rt::Clip* head = ChildClip(clip, "mcCabeza");
    return head && head->gotoAndStop(label);
}

void NormalHead(rt::Clip* clip) {
    // The label comes from the scene's current character, whichever clip is passed in. A clip
    // without a head is left alone silently; only a head that lacks the label is logged.
    const objScene* scene = engine().curScene;
    if (!clip || !scene || !scene->CurCharacterItem || !ChildClip(clip, "mcCabeza")) return;
    const std::string& label = scene->CurCharacterItem->NormalExpresion;
    if (!HeadShows(clip, label)) WriteLog("El movie:" + clip->name() + " no tiene la expresion:" + label);
}

// A voiced line is over once its time is over and its voice no longer speaks. A voice whose sound has
// stopped advancing for more than 25 frames after that time, or has no sound at all, is cancelled.
bool VoicedLineOver(objBlock& block, bool timeOver) {
    objVoice* voice = block.Voice;
    if (timeOver && voice->CurDialog) {
        // Runs on each frame of the wait in EndLine. The first call after the time is over finds
        // LastVoicePosition at -1 and only stores the position; from then on each unchanged
        // position adds one stalled frame and any movement sets the count back to 0. The 26th in a
        // row cancels the voice.
        if (!voice->SonidoChannel) {
            voice->CancelDialog();
        } else {
            const double position = voice->SonidoChannel->positionMs();
            if (block.LastVoicePosition >= 0) {
                if (position == block.LastVoicePosition) {
                    if (++block.StalledFrames > 25) voice->CancelDialog();
                } else {
                    block.StalledFrames = 0;
                }
            }
            block.LastVoicePosition = position;
        }
    }
    // CurDialog is read again here, after a possible cancel above, so a cancel that clears it ends
    // the line in the same call.
    return timeOver && !voice->CurDialog;
}

void CancelVoice(objBlock& block) {
    if (block.Voice && block.Voice->CurDialog) block.Voice->CancelDialog();
}

void RefreshCostumes(objItem* item) {
    if (!item) return;
    // A character's costumes are refreshed through its MovieCharacter, those of any other item
    // through the item itself.
    if (item->IsCharacter && item->MovieCharacter) RefreshDisfraces("TALK", false, item->MovieCharacter);
    else RefreshDisfraces("TALK", false, nullptr, item);
}

}  // namespace

// ---- objOption ----

objOption::objOption(const std::string& text, const std::string& nextBlock, bool useOnce)
    : OptionText(text), Messages{"", text}, NextBlock(nextBlock), UseOnce(useOnce) {}

void objOption::AddMessage(const std::string& text) {
    ++nMessages;
    // Entry 0 is an empty filler from the constructor, so a message's number is also its index.
    // ShowsInLanguage gets that number to decide whether this text is the one to display.
    Messages.resize(nMessages + 1);
    Messages[nMessages] = text;
    if (ShowsInLanguage(nMessages, text)) OptionText = text;
}

void objOption::SayNextPhrase() {
    if (nPhrases <= 0 || Phrases.empty()) return;
    // Goes round the phrases: with three of them and curPhrase at 0, the calls say 1, 2, 3 and
    // then 1 again. Phrases itself counts from 0, hence the -1 below.
    curPhrase = (curPhrase <= 0 || curPhrase >= nPhrases) ? 1 : curPhrase + 1;
    // Shown as a task-less panel text: it expires after its reading time like any panel text.
    ShowPanel(nullptr, Phrases[curPhrase - 1]);
}

// ---- objBlock ----

objBlock::objBlock(const std::string& name, const std::string& speaker, const std::string& nextBlock,
                   const std::string& blockType, const rt::Value& expresionAtStart, const rt::Value& expresionAtEnd,
                   const rt::Value& poseAtStart, const rt::Value& poseAtEnd)
    : Name(name),
      Speaker(speaker),
      BlockType(blockType),
      ExpresionAtStart(expresionAtStart),
      ExpresionAtEnd(expresionAtEnd),
      PoseAtStart(poseAtStart),
      PoseAtEnd(poseAtEnd),
      Options(1) {
    // With the keyword, NextBlock is not assigned; ChangeBlock takes an unset NextBlock as the
    // order to return to the last block that showed options. An empty text is different: it names
    // no block and so ends the dialogue.
    if (nextBlock == "LAST_OPTION") NextKeyword = "LAST_OPTION";
    else NextBlock = nextBlock;
}

void objBlock::AddMessage(const std::string& text) {
    ++nMessages;
    if (ShowsInLanguage(nMessages, text)) Texto = text;
}

void objBlock::CalcTalkDelay() {
    // A block without a text keeps the TalkDelay it has, so a delay set by hand survives for it;
    // for any other block the reading time replaces it.
    if (!Texto.empty()) TalkDelay = GetTextDelay(Texto);
}

std::string objBlock::GetJumpBlock(const std::string& condition, const std::string& target) const {
    // Two forms are understood. With a target, the condition is checked as a normal condition and
    // the target is the answer. Without one, the condition itself holds both parts: "DOOR_OPEN@B7"
    // gives "B7" when the action DOOR_OPEN is present. An empty answer means no jump, also when
    // the "@" is absent.
    if (condition.empty()) return "";
    if (target.empty()) {
        const size_t at = condition.find('@');
        if (at == std::string::npos) return "";
        return HasAction(condition.substr(0, at)) ? condition.substr(at + 1) : "";
    }
    return CheckConditions(condition) ? target : "";
}

objOption* objBlock::AddOption(const std::string& text, const std::string& nextBlock, bool useOnce) {
    Options.push_back(std::make_unique<objOption>(text, nextBlock, useOnce));
    ++nOptions;
    objOption* option = Options.back().get();
    option->objOwner = this;
    // Rounds up to pages of three: 3 options give 5 / 3 = 1 page, 4 give 6 / 3 = 2.
    nOptionPages = (nOptions + 2) / 3;
    return option;
}

void objBlock::AddPhrase(const std::string& text) {
    // A phrase goes to the option added last, so AddPhrase must follow the AddOption it belongs
    // to.
    if (nOptions <= 0) {
        WriteLog("WARNING: el bloque " + Name + " no tiene opciones; se ignora la frase: " + text);
        return;
    }
    objOption* option = Options[nOptions].get();
    option->Phrases.push_back(text);
    ++option->nPhrases;
}

objOption* objBlock::Option(int n) const {
    // Entry 0 is a filler made by the constructor; any number outside 1 to nOptions gives null.
    return (n >= 1 && n <= nOptions && n < static_cast<int>(Options.size())) ? Options[n].get() : nullptr;
}

void objBlock::ShowOptions() {
    objBlockAdmin* admin = BlockAdmin();
    if (!admin) return;
    // 1
    SetVisible(admin->DialogWindow.get(), true);
    admin->DialogWindowVisible = true;
    // Remembered as the place to return to for a later block whose next block is LAST_OPTION.
    admin->LastOptionBlock = this;
    // 2 to 4
    int slot = 0;
    const int first = 1 + 3 * (curOptionPage - 1);
    // Runs up to the last option rather than stopping after three, because an option whose
    // ShowCondition fails takes no slot. With options 2 and 3 hidden, options 1, 4 and 5 fill
    // slots 1, 2 and 3; a further visible one is only logged.
    for (int n = first; n < first + nOptions && n <= nOptions; ++n) {
        objOption* option = Option(n);
        if (!option || !CheckConditions(option->ShowCondition)) continue;
        if (slot == 3) {
            WriteLog("SE INTENTO COLOCAR MAS DE 3 OPCIONES EN EL PANEL DE DIALOGO, SOLO PUEDEN HABER 3 .. REVISE EL "
                     "SHOWCONDITION");
            continue;
        }
        ++slot;
        rt::DisplayObject* clip = admin->Options[slot].get();
        rt::DisplayObject* button = admin->OptionButtons[slot].get();
        if (!clip) continue;
        clip->setVisible(true);
        SetVisible(button, true);
        rt::Clip* slotClip = clip->asClip();
        // A used one-time option keeps its place in the list at frame 5 but loses its handlers, so
        // it can be read and not chosen.
        if (option->UseOnce && option->Used) {
            RemoveOptionEvents(clip, button);
            if (slotClip) slotClip->gotoAndStop(5);
        } else {
            // A slot disabled for a used option before takes the pointer again for this one.
            if (clip->props().has("OptionEvents") && !clip->props().get("OptionEvents").asBool()) {
                // Frames stored on the slot by an earlier setup are kept; a missing or zero one is
                // replaced by the manager's default. The slot also goes to its resting frame,
                // since it may still stand at the disabled one.
                int out = static_cast<int>(clip->props().get("OutFrame").asNumber());
                int over = static_cast<int>(clip->props().get("OverFrame").asNumber());
                if (out <= 0) out = admin->OptionFrame1;
                if (over <= 0) over = admin->OptionFrame2;
                SetupOptionButton(clip, out, over);
                if (slotClip && out > 0) slotClip->gotoAndStop(out);
            }
            clip->props().set("OptionIndex", n);
        }
        // Looked up after the frame changes above, so the text lands in the field of the frame now
        // shown. The number in front is the slot's: option 5 in slot 3 reads "3. ".
        rt::DisplayObject* field = ChildOf(clip, "txtOpcion");
        if (rt::TextField* tf = field ? field->asTextField() : nullptr)
            tf->setText(std::to_string(slot) + ". " + option->OptionText);
    }
    // 5
    OptionsShowed = true;
}

void objBlock::HideOptions() {
    objBlockAdmin* admin = BlockAdmin();
    if (!admin) return;
    SetVisible(admin->DialogWindow.get(), false);
    admin->DialogWindowVisible = false;
    // All three slots are hidden because ShowOptions only switches slots on: a following block
    // with two options would otherwise still show the third slot of this one.
    for (int i = 1; i <= 3; ++i) {
        SetVisible(admin->Options[i].get(), false);
        SetVisible(admin->OptionButtons[i].get(), false);
    }
    OptionsShowed = false;
}

// ---- objBlockAdmin ----

objBlockAdmin::objBlockAdmin(std::shared_ptr<rt::Clip> window)
    : DialogWindow(std::move(window)), Options(4), OptionButtons(4) {
    rt::Clip* w = DialogWindow.get();
    // Indexes follow the clip names, leaving entry 0 unused. A slot missing from the window stays
    // null, and ShowOptions passes over it.
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "mcOption" + std::to_string(i);
        if (rt::DisplayObject* slot = ChildOf(w, name)) {
            Options[i] = slot->self();
            SetVisible(ChildOf(slot, "mcCheck"), false);
            slot->setVisible(false);
        }
        if (rt::DisplayObject* button = ChildOf(w, name + "Button")) OptionButtons[i] = button->self();
        SetVisible(ChildOf(w, "txtCharacter" + std::to_string(i)), false);
    }
}

bool objBlockAdmin::AdjustPanelPosition() {
    // The setting is read from the root once and then kept. As long as the root does not define it
    // the answer is false and nothing is stored, so a later definition still counts.
    if (pAdjustPanelPosition.isUnset()) {
        const rt::Value root = RootSetting("DialogAdjustPanelPosition");
        if (root.isUnset()) return false;
        pAdjustPanelPosition = root.asBool();
    }
    return pAdjustPanelPosition.asBool();
}

objBlock* objBlockAdmin::AddBlock(std::shared_ptr<objBlock> block) {
    if (!block) return nullptr;
    Blocks.push_back(block);
    // Entry 0 of Blocks does not count as a block, hence the size less one; the new block's Index
    // is its position in the list.
    nBlocks = static_cast<int>(Blocks.size()) - 1;
    block->Index = nBlocks;
    return block.get();
}

objBlock* objBlockAdmin::Block(int index) const {
    return index >= 1 && index <= nBlocks && index < static_cast<int>(Blocks.size()) ? Blocks[index].get() : nullptr;
}

int objBlockAdmin::FindBlockIndex(const std::string& name) const {
    // The first block of that name wins when names repeat. The 0 for an unknown name can go
    // straight into Block(), which turns it into null.
    for (int i = 1; i <= nBlocks; ++i)
        if (Blocks[i] && Blocks[i]->Name == name) return i;
    return 0;
}

void objBlockAdmin::FinishDialogue() {
    Engine& e = engine();
    BlockName = "";
    SetVisible(DialogWindow.get(), false);
    DialogWindowVisible = false;
    // An active task is finished, which lets its flow go on; one that is no longer active is only
    // let go of.
    if (objTask* task = e.DialogTask; task && IsActiveTaskState(task->State)) task->FinishTask();
    else e.DialogTask = nullptr;
}

// Called on each frame through ProcessDialogs. One call does at most one thing: follow a skip,
// start the block, wait, or try to end the line. A block chosen in one call therefore starts in a
// later one at the earliest.
void objBlockAdmin::PerformTask() {
    // 1
    if (BlockName.empty()) return;
    // 2
    const int index = FindBlockIndex(BlockName);
    // A name without a block is an error in the content: the dialogue is ended and then all tasks
    // are stopped, instead of searching again on each frame.
    if (!index) {
        WriteLog("No se encontro el bloque de dialogo: " + BlockName + " se cancelará la tarea");
        FinishDialogue();
        StopAllTasks();
        return;
    }
    curBlock = Block(index);
    curBlockIndex = index;
    objBlock& block = *curBlock;
    // 3: the block named by the skip is prepared as a block change prepares it.
    const std::string skip = block.GetJumpBlock(block.SkipCondition, block.SkipToBlock);
    // The skip is tested before anything else and on each frame, so it can cut off a line that is
    // still being spoken. Only the name changes here; the new block becomes curBlock on the next
    // call.
    if (!skip.empty()) {
        BlockName = skip;
        if (objBlock* next = Block(FindBlockIndex(skip)); next && next != &block) {
            ResetCounters(*next);
            next->CalcTalkDelay();
            next->LastVoicePosition = -1;
            next->StalledFrames = 0;
            swNextBlock = true;
        }
        return;
    }
    // 4
    if (!Started) {
        // The first block of a dialogue has had no predecessor to prepare it, so its counters and
        // reading time are set here. Later blocks come prepared from ChangeBlock or from the skip
        // above and only need the clock put back to the initial delay.
        DialogTimerCurrentType = 0;
        ResetCounters(block);
        block.CalcTalkDelay();
        Started = true;
        swNextBlock = false;
    } else if (swNextBlock) {
        DialogTimerCurrentType = 0;
        swNextBlock = false;
    }
    // 5
    if (block.LockAtStart) LockDialogs(true);
    // 6
    if (block.curInitialDelay == block.InitialDelay) {
        // Steps past the equality so that a line starts once: with InitialDelay 10 the counter
        // becomes 11, and for a "B" block the clock then moves on to the talk counter and leaves
        // it there.
        ++block.curInitialDelay;
        if (block.BlockType == "B") {
            StartLine(block);
            DialogTimerCurrentType = 1;
        } else if (block.BlockType == "O") {
            // An option block leaves the clock on the initial delay, whose next tick caps the
            // counter at InitialDelay again. This step then comes round once more, and
            // OptionsShowed keeps the options from being set up anew.
            if (!block.OptionsShowed) block.ShowOptions();
        } else if (block.BlockType == "A") {
            // A jump block leads on at once; one that leads nowhere ends the dialogue.
            ChangeBlock();
            // After ChangeBlock, BlockName already names the new block while `block` is still the
            // jump block. "FIN_ZUVOZ" needs its own test because ChangeBlock returns early for it
            // and leaves BlockName as it was.
            if (BlockName.empty() || block.LastBlock || block.FinishDialog || ToText(block.NextBlock) == "FIN_ZUVOZ") {
                FinishDialogue();
            }
        }
        return;
    }
    // 7
    if (block.curInitialDelay < block.InitialDelay) {
        WriteLog("Salimos del Enterframe esperando que el timer haga lo suyo");
        return;
    }
    // 8
    if (block.BlockType == "B" && block.curTalkDelay == block.TalkDelay) EndLine(block);
}

// Sets up a spoken line in a fixed order: start task, pop-up and voice, the speaker's pose and
// head, then the main character's pose and head. The start task comes first because it may end the
// dialogue, and then nothing of the line should appear.
void objBlockAdmin::StartLine(objBlock& block) {
    Engine& e = engine();
    objTask* task = e.DialogTask;
    const bool freeFlow = DialogInFreeFlow();
    objScene* scene = e.curScene;
    // 1
    if (!block.TaskAtStart.empty()) block.curTaskAtStart = block.TaskAtStart;
    if (!block.curTaskAtStart.empty() && task) task->StartTask(block.curTaskAtStart);
    if (!e.DialogTask) return;  // the start task ended the dialogue
    const bool showText = task ? task->ShowText : true;
    if (block.Speaker == "CURRENT_CHAR") {
        // 2
        if (showText) {
            // The pop-up of the main character is placed by the first of these that exists: the
            // clip the task names, its mcPanel if the task asks for the panel, its mcGraph, and at
            // last the clip itself.
            rt::DisplayObject* anchor = task && !task->PopUpAnchor.empty() && scene && scene->Movie
                                            ? EvalClip(scene->Movie.get(), ToText(ExpandVars(task->PopUpAnchor)))
                                            : nullptr;
            if (!anchor && task && task->UsePanel) anchor = ChildOf(MainMovie.get(), "mcPanel");
            if (!anchor) anchor = ChildOf(MainMovie.get(), "mcGraph");
            if (!anchor) anchor = MainMovie.get();
            ShowPopUp(block.Texto, anchor, "TALK", "A", nullptr, std::nullopt, freeFlow);
        }
    } else {
        // 3
        objItem* speaker = FindItem(block.Speaker);
        if (task && task->PlayVoice) {
            // A speaker without a voice leaves this null, and EndLine then treats the line as a
            // silent one timed by its text.
            block.Voice = speaker ? speaker->Voice : nullptr;
            if (block.Voice) {
                block.Voice->Start();
                block.Voice->Speak(block.VoiceName.empty() ? block.Name : block.VoiceName, 0);
            }
        }
        rt::DisplayObject* anchor = nullptr;
        if (speaker) {
            anchor = ChildOf(speaker->mc.get(), "mcPanel");
        } else {
            // A speaker that is no item is read as the path of a clip in the scene, with variables
            // filled in and dots turned into slashes. The pop-up then hangs on that clip itself.
            const std::string path = DotsToSlashes(ToText(ExpandVars(block.Speaker)));
            anchor = scene && scene->Movie ? EvalClip(scene->Movie.get(), path) : nullptr;
            block.UsePanel = true;
        }
        if (showText) {
            // An item's mcPanel serves only if it exists and the block wants it; otherwise the
            // item's mcGraph is used, or its whole clip.
            if (speaker && (!anchor || !block.UsePanel)) {
                anchor = ChildOf(speaker->mc.get(), "mcGraph");
                if (!anchor) anchor = speaker->mc.get();
            }
            ShowPopUp(block.Texto, anchor, "TALK", "", nullptr, std::nullopt, freeFlow);
        }
        if (speaker && speaker->mc) {
            // A plain item shows its pose as a frame label of its clip, while a character is
            // placed in the pose by the scene and also has an expression on its head.
            if (!speaker->IsCharacter) {
                if (!block.SpeakerPoseAtStart.empty()) speaker->mc->gotoAndStop(block.SpeakerPoseAtStart);
            } else {
                if (!block.SpeakerPoseAtStart.empty() && scene)
                    scene->StandCharacter(block.SpeakerPoseAtStart, speaker);
                if (!block.SpeakerExpresionAtStart.empty()) HeadShows(speaker->mc.get(), block.SpeakerExpresionAtStart);
                RefreshCostumes(speaker);
            }
        }
    }
    // 4
    objItem* listener = OwnerOf(MainMovie.get());
    // The listener is the item that owns the main clip. Its pose changes only when the block names
    // one, unlike its head, which without a named expression goes back to the normal one.
    if (IsSet(block.PoseAtStart) && scene) {
        scene->StandCharacter(ToText(block.PoseAtStart), listener);
        RefreshCostumes(listener);
    }
    // 5
    if (IsSet(block.ExpresionAtStart)) {
        if (ChildClip(MainMovie.get(), "mcCabeza")) {
            HeadShows(MainMovie.get(), ToText(block.ExpresionAtStart));
            RefreshCostumes(listener);
        }
    } else {
        NormalHead(MainMovie.get());
        RefreshCostumes(listener);
    }
}

// Called again on each frame from the moment the talk time is up until the extra delay and the
// voice are over. The steps before the waits thus repeat and must bear it; those after ChangeBlock
// run once per line.
void objBlockAdmin::EndLine(objBlock& block) {
    Engine& e = engine();
    objScene* scene = e.curScene;
    // 1, 2
    if (DialogTimerCurrentType == 1) DialogTimerCurrentType = 2;
    const bool voiced = e.DialogTask && e.DialogTask->PlayVoice && block.Voice;
    // A silent line loses its text as soon as the talk time is up, before the extra delay; a
    // voiced one keeps it until the voice has ended.
    if (!voiced) HidePopUp("TALK", DialogInFreeFlow());
    // 3
    objItem* speaker = block.Speaker == "CURRENT_CHAR" ? nullptr : FindItem(block.Speaker);
    if (speaker && speaker->mc) {
        if (!speaker->IsCharacter) {
            if (!block.SpeakerPoseAtEnd.empty()) speaker->mc->gotoAndStop(block.SpeakerPoseAtEnd);
        } else {
            if (!block.SpeakerPoseAtEnd.empty() && scene) scene->StandCharacter(block.SpeakerPoseAtEnd, speaker);
            if (!block.SpeakerExpresionAtEnd.empty()) HeadShows(speaker->mc.get(), block.SpeakerExpresionAtEnd);
            RefreshCostumes(speaker);
        }
    }
    // 4
    if (IsSet(block.PoseAtEnd) && speaker && scene) {
        scene->StandCharacter(ToText(block.PoseAtEnd), speaker);
        RefreshCostumes(speaker);
    }
    // 5
    objItem* listener = OwnerOf(MainMovie.get());
    if (IsSet(block.ExpresionAtEnd) && MainMovie) {
        const std::string label = ToText(block.ExpresionAtEnd);
        if (ChildClip(MainMovie.get(), "mcCabeza") && !HeadShows(MainMovie.get(), label))
            WriteLog("El movie:" + MainMovie->name() + " no tiene la expresion:" + label);
        // Kept on the clip so that UpdateHead goes on showing this expression after the dialogue,
        // when it sets the heads on each frame.
        MainMovie->props().set("Expresion", label);
        RefreshCostumes(listener);
    } else if (!IsSet(block.ExpresionAtEnd)) {
        NormalHead(MainMovie.get());
        RefreshCostumes(listener);
    }
    // 6, 7
    const bool timeOver = block.curAditionalDelay >= block.AditionalDelay;
    if (voiced) {
        // A voiced line needs both the extra delay and the end of its voice. Only then are the
        // text hidden and the voice stopped.
        if (!VoicedLineOver(block, timeOver)) return;
        HidePopUp("TALK", DialogInFreeFlow());
        block.Voice->Stop();
    } else if (!timeOver) {
        return;
    }
    // 8
    ChangeBlock();
    // ChangeBlock has already set BlockName to the next block, but `block` still refers to the
    // line that ended, so the unlock, task and action that follow are those of the old line.
    if (block.UnlockAtEnd) LockDialogs(false);
    if (!block.TaskAtEnd.empty()) block.curTaskAtEnd = block.TaskAtEnd;
    if (!block.curTaskAtEnd.empty() && e.DialogTask) e.DialogTask->StartTask(block.curTaskAtEnd);
    if (!block.Action.isUnset()) block.ActionName = block.Action;
    if (IsSet(block.ActionName)) AddAction(ToText(block.ActionName));
    // A line that ends the dialogue, or after which it cannot go on (its next block is "FIN_ZUVOZ" or ""),
    // finishes the TALK task so that its flow goes on.
    if (block.LastBlock || block.FinishDialog || BlockName.empty() || ToText(block.NextBlock) == "FIN_ZUVOZ")
        FinishDialogue();
}

// Leaves the current block and prepares the next. Only an option block uses `chosen`; "B" and "A"
// blocks find their successor themselves.
void objBlockAdmin::ChangeBlock(const std::string& chosen) {
    if (!curBlock) return;
    objBlock& block = *curBlock;
    // 1, 2
    block.Used = true;
    // The end mark leaves BlockName unchanged, so the caller has to test for it and finish the
    // dialogue, as PerformTask and EndLine do.
    if (block.NextBlock.isText() && block.NextBlock.asText() == "FIN_ZUVOZ") return;
    // 3
    ResetCounters(block);
    prevBlock = curBlockIndex;
    objBlock* next = nullptr;
    if (block.BlockType == "B" || block.BlockType == "A") {
        // 4
        if (block.BlockType == "B") HidePopUp("TALK", DialogInFreeFlow());
        // The successor is the conditional jump if it holds, else NextBlock, else the last block
        // that showed options. A name that matches no block is still stored, and the next
        // PerformTask logs it and ends the dialogue.
        std::string name = block.GetJumpBlock(block.NextCondition, block.NextConditionBlock);
        if (name.empty()) {
            if (!block.NextBlock.isUnset()) name = ToText(block.NextBlock);
            else if (LastOptionBlock) name = LastOptionBlock->Name;
        }
        curBlockIndex = FindBlockIndex(name);
        BlockName = name;
        next = Block(curBlockIndex);
    } else {
        // 5
        BlockName = chosen;
        curBlockIndex = FindBlockIndex(chosen);
        next = Block(curBlockIndex);
        // A block without a text says the words of the option just chosen. EmptyMessage records
        // that the text is borrowed, so that on another visit a different choice replaces it
        // instead of the first one staying for good.
        if (next && (next->Texto.empty() || next->EmptyMessage)) {
            next->EmptyMessage = true;
            next->Texto = block.MessageSelected;
        }
    }
    // 6
    swNextBlock = true;
    if (next) {
        // Comes after the borrowed text is in place, because the reading time is worked out from
        // it.
        next->CalcTalkDelay();
        next->LastVoicePosition = -1;
        next->StalledFrames = 0;
    }
}

void objBlockAdmin::DialogTimerTick() {
    if (!Started || BlockName.empty() || !curBlock) return;
    objBlock& b = *curBlock;
    // Only the counter of the current phase moves: 0 before the line, 1 while it is spoken, 2 for
    // the extra delay. The caps matter, as PerformTask tests the first two for equality: a counter
    // that ran past its limit would never start or end the line.
    switch (DialogTimerCurrentType) {
        case 0: b.curInitialDelay = std::min(b.curInitialDelay + 1, b.InitialDelay); break;
        case 1: b.curTalkDelay = std::min(b.curTalkDelay + 1, b.TalkDelay); break;
        case 2: b.curAditionalDelay = std::min(b.curAditionalDelay + 1, b.AditionalDelay); break;
        default: break;
    }
}

int objBlockAdmin::CancelDialog() {
    Engine& e = engine();
    // 1
    WriteLog("Entra a CancelDialog");
    // Cleared first, so that nothing called further down finds a block to run.
    BlockName = "";
    // 2
    bool endFlow = true;
    if (curBlock) {
        CancelVoice(*curBlock);
        ResetCounters(*curBlock);
        // The block decides whether its flow ends along with the dialogue; with no current block
        // the flow is ended.
        endFlow = curBlock->FinishFlowOnClose;
        curBlock->OptionsShowed = false;
    }
    // 3
    SetVisible(DialogWindow.get(), false);
    DialogWindowVisible = false;
    HidePopUp("TALK", DialogInFreeFlow());
    // 4
    objScene* scene = e.curScene;
    if (scene && scene->Personaje && scene->CurCharacterItem) {
        const std::string& label = scene->CurCharacterItem->NormalExpresion;
        // The property is set along with the head, since UpdateHead reads it again on later frames
        // and would otherwise bring back the expression of the cancelled line.
        scene->Personaje->props().set("Expresion", label);
        HeadShows(scene->Personaje.get(), label);
    }
    // 5, 6
    objTask* task = e.DialogTask;
    if (endFlow && task && task->ParentFlow) FinishFlow(task->ParentFlow);
    AddAction("DIALOG_CANCELED");
    // Ending the flow may already have ended the task, so its state is tested here and not
    // earlier.
    if (task && IsActiveTaskState(task->State)) task->FinishTask();
    // DialogTask is cleared only if it still points to the cancelled task; a dialogue started in
    // the meantime keeps its own.
    if (e.DialogTask == task) e.DialogTask = nullptr;
    return 0;
}

void objBlockAdmin::SkipLineOnPress() {
    Engine& e = engine();
    objTask* task = e.DialogTask;
    if (!task || !curBlock || curBlock->BlockType != "B") return;
    // The flow kind picks the same pop-up that showed the line; if that one is hidden, there is no
    // text to close.
    rt::DisplayObject* popUp = ChildOf(document().Root.get(), task->InFreeFlow() ? "mcPopUp2" : "mcPopUp");
    if (!popUp || !popUp->visible()) return;
    if (!((curBlock->ClickToClose && task->ClickToClose) || document().FastTesting)) return;
    // The line's counter runs from its start: a line just shown waits out its first frames.
    if (DialogTimerCurrentType == 1 && curBlock->curTalkDelay < kFramesBeforePressCloses) return;
    // The line is not ended here: both counters jump to their limits, and the next PerformTask
    // ends it through EndLine, with its end task, action and change of block. The voice is
    // cancelled because a voiced line would otherwise still wait for it.
    curBlock->curTalkDelay = curBlock->TalkDelay;
    curBlock->curAditionalDelay = curBlock->AditionalDelay;
    CancelVoice(*curBlock);
}

// ---- Engine entries ----

objBlockAdmin* BlockAdmin() { return engine().BlockAdmin.get(); }

objBlock* AddBlock(std::shared_ptr<objBlock> block) {
    objBlockAdmin* admin = BlockAdmin();
    // Blocks can only be added after CreateDialogManager has run; before that they are logged and
    // dropped, and the caller gets null.
    if (!admin) {
        WriteLog("WARNING: no existe el administrador de dialogos; no se agrega el bloque");
        return nullptr;
    }
    return admin->AddBlock(std::move(block));
}

void CreateDialogManager() {
    Engine& e = engine();
    auto window = e.DialogWindow;
    if (!window) {
        // ChildClip has already made sure that the child is a Clip, so the static cast that
        // follows is valid.
        if (rt::Clip* clip = ChildClip(document().Root.get(), "mcDialogWindow"))
            window = std::static_pointer_cast<rt::Clip>(clip->self());
    }
    // The engine gets a new manager without any of the earlier one's blocks, so a dialogue's
    // blocks must be added after this call.
    e.BlockAdmin = std::make_shared<objBlockAdmin>(window);
    const rt::Value adjust = RootSetting("DialogAdjustPanelPosition");
    if (!adjust.isUnset()) e.BlockAdmin->AdjustPanelPosition(adjust.asBool());
    SetDialogOptionFrames();
}

void CancelDialogOfManager() {
    if (objBlockAdmin* admin = BlockAdmin()) admin->CancelDialog();
}

void DialogTimerTick() {
    if (objBlockAdmin* admin = BlockAdmin()) admin->DialogTimerTick();
}

void SkipSpokenLineOnPress() {
    if (objBlockAdmin* admin = BlockAdmin()) admin->SkipLineOnPress();
}
