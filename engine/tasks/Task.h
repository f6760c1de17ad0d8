#pragma once
// objTask: one step of a flow. Built only by the flow's AddTask; lives for the whole run.
//
// Field types follow one rule: a field whose initial value is "absent" is an rt::Value (so absent stays
// distinct from "" or 0); every other field has its native type with the initial value as default.
// Clip fields are shared_ptrs to the display objects the task addresses. Lists the content calls 1-based
// (Messages, MenuItems) keep an unused entry 0 so that index n is language / entry n.
// Fields marked "saved" form the task's record in the saved game.
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Sound.h"
#include "platform/Value.h"

class objFriend;
class objItem;
class objScene;
class objCondition;
class objMenuItem;

// Life-cycle states (field State).
enum TaskState : int {
    TASK_READY = 0,
    TASK_RUNNING = 1,
    TASK_REBLOCK = 2,       // effect done, item base to re-block on the walk grid
    TASK_FINISHED = 3,
    TASK_WAIT_AT_END = 4,   // counting WaitFramesAtEnd
    TASK_STEPPING = 10,     // ProcessFrame every frame
    TASK_REBLOCK_AFTER_ANIMATION = 20,
};

class objTask {
public:
    objTask(const std::string& ID, const std::string& Type, rt::Value Subtype, rt::Value val,
            objFriend* ParentFlow, const std::string& AfterTask);
    ~objTask();
    objTask(const objTask&) = delete;
    objTask& operator=(const objTask&) = delete;

    // ---- Identity and links ----
    int Index = 0;
    std::string ID;
    std::string Type;
    rt::Value Subtype;
    rt::Value val;  // saved
    objFriend* ParentFlow = nullptr;
    std::string StartMode = "NORMAL";  // "NORMAL" or "MANUAL" (started only by name)
    bool IsStartTask = false;          // after-task START or START_INV
    int nParents = 0;
    std::vector<std::string> ParentNames;  // 0-based
    std::vector<objTask*> Parents;         // resolved by LinkParents; null where unresolved
    int nFinishParents = 0;
    std::vector<std::string> FinishParentNames;
    std::vector<objTask*> FinishParents;
    std::string ResetTaskOnStart;
    std::string ResetTaskOnFinish;
    int nMessages = 0;
    std::vector<std::string> Messages{""};  // 1-based by language number
    int nConditions = 0;
    std::vector<std::unique_ptr<objCondition>> Conditions;  // 0-based (DECIDE cases)
    int nMenuItems = 0;
    std::vector<std::unique_ptr<objMenuItem>> MenuItems;  // 1-based: the constructor puts a null entry 0

    // ---- Run state and life cycle ----
    int State = TASK_READY;  // saved
    int StartFrame = 0;      // saved; -1 after InitTasks reset the flow
    int WaitFramesAtEndDesign = 0;
    int WaitFramesAtEnd = 0;
    int curWaitFramesAtEnd = 0;  // saved
    bool pRefreshTerrain = false;  // saved; through RefreshTerrain()
    int RefreshTerrainState = 1;   // saved; 2 once RefreshTerrain(v) was written
    bool WaitTerrainUntilFinish = false;  // saved
    bool pCanStop = false;  // through CanStop()
    int CanStopState = 1;
    int CheckCode = 0;      // saved; 5 right after an EVENT fired
    bool Waiting = false;   // saved; EVENT armed
    std::shared_ptr<rt::Clip> AniMovieTarget;             // saved
    std::shared_ptr<rt::DisplayObject> CurrentMovie;      // saved
    std::shared_ptr<rt::Clip> mcTarget;                   // saved
    std::shared_ptr<rt::DisplayObject> MovingClip;        // saved
    bool UnblockMouseOnStart = false;
    bool BlockMouseOnStart = false;
    bool UnblockMouseOnFinish = false;
    bool BlockMouseOnFinish = false;
    rt::Value SkipMouseOnStart;
    rt::Value SkipMouseOnFinish;
    bool UnblockAllOnStart = false;

    // ---- Targets shared by several types ----
    rt::Value ItemName;  // saved
    rt::Value Item;      // saved
    std::string CharacterName;    // saved
    objItem* ItemCharacter = nullptr;  // saved
    std::string CharacterMovieName;    // saved
    std::string MovieName;
    rt::Value GuideMovieName;
    rt::Value SceneName;     // saved
    rt::Value SceneNameVar;  // saved
    objScene* Scene = nullptr;  // saved
    std::string SceneFamily;
    std::string Family;
    std::string FrameLabel;
    std::string Position;  // saved
    rt::Value Expresion;   // saved
    rt::Value ScaleXSign;
    bool CheckVisibility = true;
    rt::Value ScaleByProximity;
    rt::Value ForcedDirection;
    rt::Point AuxPoint;
    rt::Value AsyncItem, mcMenuInv, mcMenuScene;  // kept in the saved record only

    // ---- Texts, pop-ups, dialogue and typed text ----
    rt::Value PanelText;
    rt::Value PopUpDelay;
    std::string PopUpSide = "NONE";
    std::string FrontPopUpSide = "none";
    bool UsePanel = true;
    rt::Value pAdjustPanelPosition;  // through AdjustPanelPosition()
    bool AdjustPanelWidth = true;
    bool BalloonTail = true;
    rt::Value SpeakerType = true;
    bool ClickToClose = true;
    bool FinishFlowOnClose = false;
    rt::Value CommentSource;
    bool RestoreExpresion = true;
    rt::Value SingleLine, FontSize, ExtraWidth;
    bool CenterPopUp = false;
    std::string PopUpAnchor;  // TALK: path in the current scene's clip of the clip the lines are anchored on
    rt::Value BlockName;
    bool ShowText = true;
    bool PlayVoice = true;
    bool LockDialog = false;
    rt::Value XFilesText;
    rt::Value XFilesHoldFrames;
    rt::Value TextoXFilesCurDelay, curCharXFiles;  // saved
    int CharXFileCurDelay = 0;                     // saved
    rt::Value DeltaAlpha;                          // saved
    bool KeepScenePosition = true;
    bool ShowFondo = true;
    bool HideInventory = true;
    bool StopWithAllTasks = true;
    bool HideAtEnd = true;
    int ScreenFrames = 0;
    int CurScreenDelay = 0;  // saved
    rt::Value CodeLength;
    std::string TalkTaskName, TakeTaskName, LookTaskName;
    bool FaceItem = true;

    // ---- EVENT tasks and the countdown timer ----
    std::string EnableAction, DisableAction;
    bool HasEnableAction = false;   // saved
    bool HasDisableAction = false;  // saved
    bool AutoStart = false;
    std::string TriggerAction, TriggerActions;
    std::string RequiredAction, ForbiddenAction;
    bool OnlyWhenIdle = false;
    bool OnlyInParentScene = true;
    objScene* ParentScene = nullptr;
    std::string BlockingFlows;
    rt::Value BlockingFlowList;
    std::string AllowedFlows;
    rt::Value AllowedFlowList;
    std::string HitMovieName, HitPointMovie, HitTargetMovie;
    bool HitByPoint = false;
    rt::Point HitPoint;
    std::string OrientationMovie, OrientationSign;
    std::string FrameMovie;
    double MinFrame = 0, MaxFrame = 0;
    std::string XValueMovie;
    double XValue = 0;
    double TimerSeconds = 0;
    std::string TimerState = "S";  // saved
    double TimerCounter = 0;       // saved
    double TimerFrameCounter = 0;  // saved
    std::shared_ptr<rt::Clip> mcTimer;
    std::string PauseAction;
    rt::Value OnTimerReached;  // callable
    bool StopOnlyMainFlow = false;

    // ---- SOUND ----
    std::string SoundID;
    int SoundLoops = 1;
    rt::Value StopAllSounds;
    int MutedWaitFrames = 0;
    std::shared_ptr<rt::Channel> SonidoChannel;
    bool PlayingSound = false;        // saved
    std::string PlayingSoundID;       // saved
    double PlayingSoundPosition = 0;  // saved
    int SoundStallFrames = 0;
    double LastSoundPosition = -1;

    // ---- Flow control ----
    rt::Value FriendToLunch;  // saved
    rt::Value DelayFrames;    // DELAY: val x DelayFramesPerUnit
    bool LaunchNow = false;
    std::string TargetItemName, TargetFlowName, StartTaskName;
    int MaxWaitForActionFrames = 0;
    int CurWaitForActionFrames = 0;  // saved
    rt::Value FlowName;
    rt::Value NewMessage;

    // ---- State and switch tasks ----
    rt::Value ActionName;
    rt::Value FunctionName;
    std::string SwapMovie1, SwapMovie2;
    rt::Value EnableValue;
    bool WalkBlocked = false, MenuSceneBlocked = false, InventoryBlocked = false;
    std::string EnabledMenuItems, DraggableItems, DisabledDraggableItems, DisabledMenuItems,
        NotDraggableItemList;
    std::string VarName;
    rt::Value VarValue = "";
    std::string FinishLabel;
    std::string FinishScene = "Scene 2";

    // ---- Character, inventory and view ----
    rt::Value InventoryOperation;
    rt::Value InsertBeforeItem;
    rt::Value MoveFirst;
    rt::Value InvMultipleCount;
    bool ClearCount = false;
    rt::Value Owner;
    bool RefreshInventory = true;
    bool AllInstances = true;
    bool HideInOldScene = true;
    bool BringCharacter = true;
    std::string SortRuleName;
    std::string TargetCharacterMovieName;  // saved
    rt::Value ZoomFrames, CurZoomFrame;    // saved
    double DeltaXScale = 0, DeltaYScale = 0, TargetXScale = 0, TargetYScale = 0;  // saved
    rt::Value TargetWidth, TargetHeight, DeltaWidth, DeltaHeight;                // saved

    // ---- WALK ----
    std::string WalkSpeed = "NORMAL";
    bool KeepX = false, KeepY = false;
    bool UseTarget = true;
    rt::Value ValidateFunction;  // callable
    bool StopFlowIfNotWalkable = true;
    rt::Value DirectWalk;
    bool FaceToFace = true, TurnTarget = true, TryLateral = true;
    bool TryVertical = false;
    bool CheckClearance = true;
    rt::Value TargetMovieCharacter;
    std::shared_ptr<rt::DisplayObject> TargetCharMovie;  // saved

    // ---- MOVE, ALIGN and ORIENT ----
    std::string MoveMode = "DIRECT";
    double OffsetX = 0, OffsetY = 0;
    bool LockX = false, LockY = false;
    rt::Value TweenFrames;
    int TweenSteps = 0;  // steps a MOVE tween has applied (it lands on its target at TweenFrames)
    double DistanceX = 0, DistanceY = 0, DeltaX = 0, DeltaY = 0, CurrentX = 0, CurrentY = 0;  // saved
    rt::Value TargetX, TargetY;                        // saved
    std::shared_ptr<rt::DisplayObject> TargetMovie;    // saved
    rt::Value PositionType;                            // saved

    // ---- Clip and item animation ----
    std::string WaitMode = "FINISH_AT_ONCE";
    rt::Value VisibleValue;
    rt::Value ItemSubtype, ItemValue;
    std::string GraphFrameMode = "STOP";
    std::string AlphaMode = "DIRECT";
    double AlphaFrom = 0, AlphaTo = 100;
    double ResizeWidth = 10, ResizeHeight = 10;
    rt::Value ResizeScaleX, ResizeScaleY;
    bool SyncShadow = false;

    // ---- SCENE ----
    bool WithFade = false;
    std::string FadeSpeed = "NORMAL";
    bool KeepCharacterAlpha = true, CarryCharacter = true, ShowCharacter = true, StartSceneMusic = true;
    bool CurrentSceneSound = true, KeepAsAmbient = true;
    bool SetPrevAmbSound = false;

    // ---- Accessors ----
    bool CanStop() const { return pCanStop; }
    void CanStop(bool v) { pCanStop = v; CanStopState = 2; }
    bool RefreshTerrain() const { return pRefreshTerrain; }
    void RefreshTerrain(bool v) { pRefreshTerrain = v; RefreshTerrainState = 2; }
    bool AdjustPanelPosition() const { return pAdjustPanelPosition.asBool(); }
    void AdjustPanelPosition(bool v) { pAdjustPanelPosition = v; }

    // ---- Record operations (Task.cpp) ----
    void AddMessage(const std::string& text);
    objMenuItem* AddMenuItem(const std::string& text, const std::string& targetTask);
    objCondition* AddCondition(const std::string& conditionText, const std::string& targetTask);
    void AddParent(const std::string& name);
    void AddFinishParent(const std::string& name);
    void AddParentTask(const std::string& name) { AddParent(name); }
    void AddFinishParentTask(const std::string& name) { AddFinishParent(name); }
    int LinkParents();  // -2: a parent that may not be a parent (the engine has been stopped)
    void LinkFinishParents();
    void InitRefreshTerrain();
    void ResolveSceneNameVar();
    bool InFreeFlow() const;  // the owning flow runs as a free flow
    // The first task of the same flow with that ID, or null.
    objTask* FindSiblingTask(const std::string& id) const;

    // ---- Life cycle (Dispatcher.cpp) ----
    void PerformTask(bool TickOnly = false);
    void FinishTask(bool Interrupted = false);
    void ProcessFrame();
    void StartTask(const std::string& id);
    void ApplyMouseOnFinish();

    // ---- Performers, one per type (each in the file of its family) ----
    // Flow control (FlowControlTasks.cpp)
    void PerformDummy();
    void PerformLuncher();
    void PerformDelay();
    void PerformGotoFlow();
    void PerformFreeFlow();
    void PerformFinishMainFlow();
    void PerformWaitForAction();
    void StepWaitForAction();
    void PerformFlowMessage();
    // State and switches (StateTasks.cpp)
    void PerformAction();
    void PerformVariable();
    void PerformEnable();
    void PerformFreeze();
    void PerformItemRestriction();
    void PerformVisibility();
    void PerformProximity();
    void PerformScoreTimer();
    void PerformTestMode();
    void PerformFunction();
    void PerformExpresion();
    void PerformMask();
    void PerformFinishGame();
    void PerformData();
    // Puts an expression label on a character's head (see StateTasks.cpp).
    void ApplyExpresion(const rt::Value& expresion = rt::Value(), bool store = false, objItem* item = nullptr);
    // DECIDE (DecideTask.cpp)
    void PerformDecide();
    // Performers of later families, dispatched by name once they exist.
    void PerformWalk();
    void PerformMove();
    void StepMove();
    void PerformAlign();
    void PerformOrient();
    void PerformTalk();
    void PerformScreen();
    void StepScreen();
    void PerformPanel();
    void PerformMenuScene();
    void PerformMenuInv();
    void PerformXFilesText();
    void StepXFilesText();
    void PerformMovie();
    void PerformMovieItem();
    void StepAlpha();
    void StepGotoAndPlay();
    void StepResize();
    void PerformScene();
    void PerformSound();
    void CheckSoundStall();
    void PerformEvent(bool TickOnly);
    bool IsAllowedFlow();
    bool FindCurrentMovie(bool finishIfMissing);
    bool FindCurrentItem(bool finishIfMissing);
    void EnableEventTask();
    void DisableEventTask();
    void PerformDisableEvents();
    void PerformEnableEvents();
    void PerformInventory();
    void PerformStartDrag();
    void PerformWatch();
    void PerformSortRule();
    void PerformZoom();
    void StepZoom();
    void PerformCharacter();
    void PerformCharacterPosition();
    void PerformPool();
    void PerformMap();
    void PerformDisfraz();
    void PerformShowAd();
    void PerformRequestAd();
    void PerformFacebookShare();
    void PerformLinkYoutube();
    // Operations of the animation, scene, event, sound and character families (their files).
    void PerformItemProperty();
    void PerformChangeOwner();
    void PerformInventoryRestore();
    void ChangeScene();
    void StopTasksOnEvent();
    bool OrientationMatches();
    bool ActionsMatch();
    void SetBlockingFlows(const std::string& text);
    void SetAllowedFlows(const std::string& text);
    bool IsBlockedByFlow();
    void ResetTimer();
    void StartTimer();
    void StopTimer();
    void PauseTimer();
    void ResumeTimer();
    void TickTimer();
    std::string TimerText() const;
    void OnSoundComplete();
    void PauseSound();
    void ResumeSound();
};
