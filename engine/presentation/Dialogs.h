#pragma once
// Dialogues: blocks (objBlock: a spoken line "B", an options window "O" or a jump "A"), their options
// (objOption) and the one dialogue manager (objBlockAdmin, the engine's BlockAdmin), which plays the
// blocks a TALK task names, one step per frame, with frame counters for the wait before a line, the line
// itself and the pause after it. Fields marked [S] belong to the saved records.
#include <memory>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt
class objBlock;
class objVoice;

class objOption {
public:
    objOption(const std::string& text, const std::string& nextBlock, bool useOnce);

    std::string OptionText;
    std::vector<std::string> Messages;  // 1-based by language number (entry 0 unused)
    int nMessages = 1;
    std::string NextBlock;
    bool UseOnce = false;
    bool Used = false;
    std::string NextCondition, NextConditionBlock;
    std::string ShowCondition;
    std::string Action;
    bool FinishDialog = false;
    std::vector<std::string> Phrases;  // 0-based
    int nPhrases = 0;
    int curPhrase = 0;                 // 1-based number of the phrase said last; 0 before the first
    objBlock* objOwner = nullptr;

    void AddMessage(const std::string& text);
    // Says the next spare phrase (in turn, starting again after the last) in the main pop-up.
    void SayNextPhrase();
};

class objBlock {
public:
    // nextBlock "LAST_OPTION" leaves NextBlock unset and returns to the options block shown last.
    objBlock(const std::string& name, const std::string& speaker, const std::string& nextBlock,
             const std::string& blockType, const rt::Value& expresionAtStart = rt::Value(),
             const rt::Value& expresionAtEnd = rt::Value(), const rt::Value& poseAtStart = rt::Value(),
             const rt::Value& poseAtEnd = rt::Value());

    std::string Name;
    std::string Speaker;
    rt::Value NextBlock;    // text; unset for "LAST_OPTION"
    rt::Value NextKeyword;  // "LAST_OPTION" or unset
    std::string BlockType;
    rt::Value ExpresionAtStart, ExpresionAtEnd, PoseAtStart, PoseAtEnd;
    int Index = 0;
    std::string Texto;
    int nMessages = 1;
    std::vector<std::string> Messages;
    int InitialDelay = 0, curInitialDelay = 0;      // [S]
    int TalkDelay = 0, curTalkDelay = 0;            // [S]
    int AditionalDelay = 5, curAditionalDelay = 0;  // [S]
    std::string NextCondition, NextConditionBlock;
    std::string SkipCondition, SkipToBlock;
    std::string TaskAtStart, curTaskAtStart;
    std::string TaskAtEnd, curTaskAtEnd;
    rt::Value Action, ActionName;
    bool FinishDialog = false, LastBlock = false;
    bool LockAtStart = false, UnlockAtEnd = false;
    bool FinishFlowOnClose = false;
    bool ClickToClose = true;
    bool Used = false;               // [S]
    bool EmptyMessage = false;       // [S]
    std::string MessageSelected;     // [S]
    objVoice* Voice = nullptr;       // [S]
    std::string VoiceName;
    double LastVoicePosition = -1;
    int StalledFrames = 0;
    std::string SpeakerPoseAtStart, SpeakerPoseAtEnd;
    std::string SpeakerExpresionAtStart, SpeakerExpresionAtEnd;
    bool UsePanel = true;
    rt::Value pAdjustPanelPosition;  // through AdjustPanelPosition()
    bool AdjustPanelWidth = true;
    rt::Value ExtraWidth, FontSize;
    double DeltaX = 0, DeltaY = 0;
    std::string PopUpSide = "NONE";
    std::vector<std::unique_ptr<objOption>> Options;  // 1-based (entry 0 null)
    int nOptions = 0;
    int nOptionPages = 0;
    int curOptionPage = 1;
    bool OptionsShowed = false;      // [S]

    const rt::Value& AdjustPanelPosition() const { return pAdjustPanelPosition; }
    void AdjustPanelPosition(bool v) { pAdjustPanelPosition = v; }

    void AddMessage(const std::string& text);
    void CalcTalkDelay();
    // The block to jump to under the condition ("" for none); see the manager's use of it.
    std::string GetJumpBlock(const std::string& condition, const std::string& target) const;
    objOption* AddOption(const std::string& text, const std::string& nextBlock, bool useOnce = false);
    void AddPhrase(const std::string& text);
    void ShowOptions();
    void HideOptions();
    objOption* Option(int n) const;  // null outside 1..nOptions
};

class objBlockAdmin {
public:
    explicit objBlockAdmin(std::shared_ptr<rt::Clip> window);

    std::shared_ptr<rt::Clip> DialogWindow;
    std::vector<std::shared_ptr<objBlock>> Blocks{nullptr};  // 1-based (entry 0 null)
    int nBlocks = 0;
    std::string BlockName;            // [S]
    objBlock* curBlock = nullptr;     // [S]
    int curBlockIndex = 0;            // [S]
    int prevBlock = 0;                // [S]
    bool Started = false;             // [S]
    bool swNextBlock = false;         // [S]
    int DialogTimerCurrentType = 0;   // [S] 0 wait, 1 line, 2 pause
    std::shared_ptr<rt::Clip> MainMovie;  // [S]
    objBlock* LastOptionBlock = nullptr;  // [S]
    bool DialogWindowVisible = false;     // [S]
    std::vector<std::shared_ptr<rt::DisplayObject>> Options;        // 1-based slots (entry 0 null)
    std::vector<std::shared_ptr<rt::DisplayObject>> OptionButtons;  // 1-based touch areas
    rt::Value pAdjustPanelPosition;
    int OptionFrame1 = 1, OptionFrame2 = 2;  // [S]
    std::string State = "D";                 // [S]

    // Unset reads the root's DialogAdjustPanelPosition (kept once read), else off.
    bool AdjustPanelPosition();
    void AdjustPanelPosition(bool v) { pAdjustPanelPosition = v; }

    objBlock* AddBlock(std::shared_ptr<objBlock> block);
    int FindBlockIndex(const std::string& name) const;  // 0 when there is none
    objBlock* Block(int index) const;                   // null outside 1..nBlocks
    void Start() { curBlockIndex = 0; }
    void PerformTask();
    void DialogTimerTick();
    void ChangeBlock(const std::string& chosen = "");
    int CancelDialog();
    // A press cuts the spoken line short when the block, the TALK task (or fast testing) allow it.
    void SkipLineOnPress();

private:
    void StartLine(objBlock& block);
    void EndLine(objBlock& block);
    // Ends the dialogue: no block, window hidden, the TALK task finished.
    void FinishDialogue();
};

// The manager, or null before the first main-loop frame.
objBlockAdmin* BlockAdmin();
// Adds a block to the manager (the content's AddBlock); null when there is no manager yet.
objBlock* AddBlock(std::shared_ptr<objBlock> block);
