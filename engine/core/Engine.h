#pragma once
// The engine's whole run-time state: one object, reached through engine(). Every part of the engine, the
// shell and the content reads and writes these fields directly. Operations live as free functions in the
// headers of the files that implement them (MainLoop.h, Input.h, Lookups.h, Variables.h, ...).
//
// Conventions: registries are 1-based (Registry / List1) with a separate count field `nX` that the one
// registration operation of each registry keeps equal to the registry's Count(). Actions and Pools are
// 0-based. A field marked [S] belongs to the saved engine record (kSavedEngineFields lists them; the
// persistence code fixes their order in the file). "Unset" is an empty optional, a null pointer or an
// unset rt::Value; it is never "" or 0.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Geometry.h"
#include "platform/Value.h"

namespace rt {
class Clip;
class DisplayObject;
class Channel;
class Stage;
}  // namespace rt

// Record classes (each defined by its own subsystem).
class objScene;
class objItem;
class objTask;
class objFriend;
class objMovieCharacter;
class objSceneGroup;
class objFamily;
class objLanguage;
class objPool;
class objPoolManager;
class objFrasePool;
class objVoice;
class objDialog;
class objGesture;
class objSortRule;
class objMinigame;
class objCustomData;
class objHintManager;
class objBlockAdmin;

using ClipPtr = std::shared_ptr<rt::Clip>;
using ChannelPtr = std::shared_ptr<rt::Channel>;
// Frames of clips keyed by the clip's identity (a clip destroyed meanwhile never matches a newer one).
using FrameSnapshot =
    std::map<std::weak_ptr<rt::DisplayObject>, int, std::owner_less<std::weak_ptr<rt::DisplayObject>>>;
// A date: milliseconds since 1970 from the runtime's clock (rt::services().clock->epochMs()).
using Date = int64_t;
// The runtime clock's date now; 0 when no clock is installed.
Date NowDate();

// The application object of the installed build (keep-awake, Back key, life-cycle events): the stage.
using NativeApplication = rt::Stage;

class Engine {
public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Game state and its codes ----
    static constexpr int GAME_NOT_STARTED = 100;
    static constexpr int GAME_RUNNING = 101;
    static constexpr int GAME_PAUSED = 102;
    int GameState = GAME_NOT_STARTED;
    bool Started = false;               // InitEngine has run to its end
    bool GameOver = false;              // [S]
    bool LoadSavedGame = false;         // set by the title screen: load instead of a new game
    bool IsLoadingGame = false;         // a saved game is being restored; clip scripts do nothing
    bool FatalError = false;            // a content error found while flows were built
    bool JustProcessMiniGames = false;  // [S]

    // ---- Frame loop and clocks ----
    bool CanProcessExitFrame = false;   // [S] set by enter-frame, cleared by the exit-frame handler
    bool CanProcessExitFrame3 = false;  // [S] the same gate for the pre-game loop
    bool ProcessingExitFrame = false;   // [S] true exactly while the main exit-frame handler runs
    bool FirstFrame = true;
    int NewVersion = 0;                 // [S] played-frame counter
    int NewVersion2 = 0;                // [S] score clock
    bool ProcessScoreTimer = true;      // [S]
    int LastMouseUpFrame = 0;
    static constexpr int DelayFramesPerUnit = 15;

    // ---- Auto-save clock ----
    int SecondsAutoSave = 300;          // [S]
    int MaxAutoSaveWait = 30;
    int NewVersionSaved = 0;            // [S]
    double SecondsSinceSave = 0;
    bool AutoSavePending = false;
    bool AutoSaveSuspended = false;

    // ---- Pause, Back key and save requests ----
    bool BackPressed = false;
    int BackPressedStep = 0;
    bool OpeningExitMenu = false;
    bool ClosingExitMenu = false;
    bool AppDeactivated = false;
    bool BackAfterSave = false;  // a request came during an auto-save: the pause is opened once it ends
    int PauseStep = 0;
    bool FullPause = false;
    bool SaveRequested = false;
    int SaveStep = 0;
    bool ExitAfterSave = false;
    bool ShowingAd = false;
    std::optional<double> SavedVolume;
    // The frame of every scanned clip of the scenes, keyed by the clip itself: the first scan of a pause
    // (before) and the second (after). Emptied at each pause.
    FrameSnapshot FramesBeforePause;
    FrameSnapshot FramesAfterPause;
    int nFrameSnapshots = 0;            // clips counted by the last scan
    List1<ClipPtr> PlayingMovies;
    List1<int> PlayingMoviesFrame;
    std::optional<int> nPlayingMovies;  // set to 0 at the freezing step
    bool mcTimerVisible = false;        // [S]
    bool mcTimerVisible2 = false;       // [S]
    std::string mcTimerText;            // [S]
    std::string mcTimerText2;           // [S]
    bool btnContinuarVisible = false;   // [S]
    bool btnAlcanzarVisible = false;    // [S]
    bool btnPausarVisible = false;      // [S]
    NativeApplication* NativeApp = nullptr;
    bool BackKeyRepeat = false;
    Date LastBackKeyTime = NowDate();
    int nBackKeyRepeats = 0;
    bool ExitOnBack = false;

    // ---- Registries and their counts ----
    Registry<objScene> Scenes;
    int nScenes = 0;
    List1<objScene*> EventScenes;
    int nEventScenes = 0;
    Registry<objItem> Items;
    int nItems = 0;
    // Look-up index of item IDs (ID -> 1-based item number), built once by the loader; the earliest
    // registration of an ID wins and items registered after it are not in it (FindItem searches them).
    std::optional<std::unordered_map<std::string, int>> ItemIndex;
    bool AnyItemAdded = false;          // [S]
    Registry<objMovieCharacter> MovieCharacters;
    int nMovieCharacters = 0;           // [S] count only
    List1<objMovieCharacter*> WalkingMovieCharacters;
    int nWalkingMovieCharacters = 0;    // [S] count only
    Registry<objFriend> Friends;
    int nFriends = 0;                   // [S] count only
    Registry<objTask> Tasks;
    int nTasks = 0;                     // [S] count only
    objTask* DefaultTask = nullptr;     // task 1, "NULL_TASK", made by InitEngine
    List1<objFriend*> FreeFlows;        // [S]
    int nFreeFlows = 0;                 // [S]
    std::vector<std::string> Actions;   // [S] 0-based; a removed action becomes ""
    int nActions = 0;                   // [S]
    List1<std::string> DynamicVars;     // [S]
    List1<std::string> DynamicVarsValue;  // [S]
    int nDynamicVars = 0;               // [S]
    std::vector<std::string> ExpandStack;
    Registry<objSceneGroup> SceneGroups;
    int nSceneGroups = 0;
    Registry<objFamily> ItemFamilies;
    int nItemFamilies = 0;
    Registry<objLanguage> Languages;
    int nLanguages = 0;
    int LanguageIndex = 0;
    std::string LanguageLetter;
    List1<objItem*> DisfrazItems;
    int nDisfrazItems = 0;
    List1<objMovieCharacter*> DisfrazChars;
    int nDisfrazChars = 0;
    std::vector<std::shared_ptr<objPool>> Pools;  // 0-based
    std::shared_ptr<objPoolManager> PoolManager;  // made on first use (PoolManager() of the pools)
    bool NoFriendState = false;
    bool NoFriendCounterState = false;
    std::shared_ptr<objFrasePool> BlankPhrase;    // the empty phrase, made by InitEngine
    Registry<objVoice> Voices;
    int nVoices = 0;                    // [S] count only
    Registry<objDialog> Dialogs;
    int nDialogs = 0;                   // [S] count only
    Registry<objGesture> Gestures;
    int nGestures = 0;                  // [S] count only
    Registry<objSortRule> SortRules;
    int nSortRules = 0;                 // [S] count only
    List1<objTask*> SoundTasks;
    int nSoundTasks = 0;
    Registry<objMinigame> Minigames;
    int nMinigames = 0;
    Registry<objCustomData> CustomData;
    int nCustomData = 0;
    std::shared_ptr<objHintManager> HintManager;  // made on the first hint
    List1<std::string> AllowedItems;
    int nRestrictionExceptions = 0;
    List1<std::shared_ptr<rt::DisplayObject>> MaskedMovies;  // any display object, a shape included
    List1<std::shared_ptr<rt::DisplayObject>> MaskMovies;
    int nMasks = 0;
    List1<rt::Value> Phrases;
    int nPhrases = 0;
    List1<std::string> EndFrameKeys;
    List1<int> EndFrames;
    int nEndFrames = 0;
    std::shared_ptr<objBlockAdmin> BlockAdmin;  // made on the first main-loop frame
    ClipPtr DialogWindow;

    // ---- Current scene, flows and running-task slots ----
    objScene* curScene = nullptr;       // [S]
    objScene* NewScene = nullptr;       // [S]
    objScene* PrevScene = nullptr;      // [S]
    objScene* ActivatedScene = nullptr; // [S]
    std::optional<std::string> StartSceneName;
    std::string StartCharacterMovie;
    objFriend* curFlowFriend = nullptr; // [S] the main flow
    objFriend* FriendToLunch = nullptr; // [S] the delayed flow
    int curFramesDelay = 0;             // [S]
    int TotalFramesDelay = 0;           // [S]
    int LastCheckEventDelayFrame = 0;   // [S]
    objFriend* NoFriendHandle = nullptr;  // [S]
    objFriend* SkipIntroFlow = nullptr;
    objFriend* CanceledDelayFlow = nullptr;
    objTask* WalkTask = nullptr;        // [S]
    objTask* DialogTask = nullptr;      // [S]
    objTask* ScreenTask = nullptr;      // [S]
    objTask* MenuSceneTask = nullptr;   // [S]
    objTask* MenuInvTask = nullptr;     // [S]
    objTask* SceneChangeTask = nullptr; // [S]
    objTask* PanelTask = nullptr;       // [S]
    objTask* PanelTaskFreeFlow = nullptr;  // [S]
    objTask* SoundTask = nullptr;       // [S]
    objTask* DelayTask = nullptr;       // [S]
    objTask* TimerTask = nullptr;       // [S]
    bool TimerRunning = false;          // [S]
    objTask* RequestAdTask = nullptr;
    objTask* ShowAdTask = nullptr;
    objTask* ShareTask = nullptr;
    objTask* ItemRestrictionTask = nullptr;
    ClipPtr curMovieScreen;             // [S]
    ClipPtr LastMovieScreen;            // [S]
    objMovieCharacter* LastActiveMovieChar = nullptr;  // [S]
    ClipPtr CurWalkingMovie;            // [S]
    objItem* RollOverCharacterItem = nullptr;

    // ---- Blocking switches and lists (";" lists tested with ListContains) ----
    bool MouseBlocked = false;          // [S]
    bool MouseDisabled = false;         // [S]
    bool WalkBlocked = false;           // [S]
    bool MenuSceneBlocked = false;      // [S]
    bool InventoryBlocked = false;      // [S]
    bool DialogsLocked = false;         // [S]
    bool VisibilityDisabled = false;    // [S]
    std::string EnabledMenuItems;       // [S]
    std::string DisabledMenuItems;      // [S]
    std::string DraggableItems;         // [S]
    std::string NotDraggableItems;      // [S]
    bool swDrag = false;                // [S]
    bool SobreItem = false;             // [S]
    bool SkipIntroVisible = false;      // [S]

    // ---- Pop-up state (pop-up 1 `mcPopUp` serves the main flow, pop-up 2 `mcPopUp2` free flows) ----
    std::string LastPopUpSource;        // [S]
    std::string LastPopUpSourceFreeFlow;  // [S]
    int curDelay = 0;                   // [S]
    int curDelayFreeFlow = 0;           // [S]
    int curDelayTexto = 0;              // [S]
    int curDelayTextoFreeFlow = 0;      // [S]
    bool mcPopUp_visible = false;       // [S]
    bool mcPopUp2_visible = false;      // [S]
    rt::Value mcPopUp_x, mcPopUp_y, mcPopUp_height, mcPopUp_width, mcPopUp_fondo, mcPopUp_rounded,
        mcPopUp_texto, mcPopUp_font_size, mcPopUp_shadow;  // [S] snapshot of pop-up 1
    rt::Value mcPopUp2_x, mcPopUp2_y, mcPopUp2_height, mcPopUp2_width, mcPopUp2_fondo, mcPopUp2_rounded,
        mcPopUp2_texto, mcPopUp2_font_size, mcPopUp2_shadow;  // [S] snapshot of pop-up 2
    std::optional<double> PopUpTextWidth;
    std::optional<double> PopUp2TextWidth;
    ClipPtr GraphAux;

    // ---- Staged loader ----
    int LoadStep = 1;
    int nLoadSteps = 13;
    int ScenesPerBatch = 5;
    int curSceneBatch = 0;
    std::optional<int> nSceneBatches;
    int ItemsPerBatch = 80;
    int curItemBatch = 0;
    std::optional<int> nItemBatches;
    ClipPtr StageLoaderMovie;
    std::optional<double> LoadBarWidth;
    std::optional<double> LoadBarStep;
    ClipPtr StartButtonMovie;
    double OffStageY = -3000;

    // ---- Walk grid, path and design-time upload ----
    int TerrainScene = 1;
    int nScannedItems = 0;
    bool TerrainFromData = true;
    bool NoTerrainMode = false;
    int RowsPerScan = 5;
    bool ReleasingBases = false;
    int StartRow = 0;                   // [S]
    int StartCol = 0;                   // [S]
    int EndRow = 0;                     // [S]
    int EndCol = 0;                     // [S]
    double ReleaseXMouse = 0;           // [S]
    double ReleaseYMouse = 0;           // [S]
    bool CheckProximity = true;         // [S]
    bool DirectWalkToExits = true;
    bool MapShown = false;
    int TerrainUploadState = 0;
    int BaseUploadState = 0;
    int TerrainUploadScene = 1;
    int BaseUploadScene = 1;
    std::vector<rt::Value> TerrainLoaders;  // one upload request per scene
    std::vector<rt::Value> BaseLoaders;

    // ---- Depth sorting ----
    bool CheckVisibilityEnterFrame = false;  // [S]
    bool MultiCharacterMode = false;    // [S]
    bool CharacterAlwaysForward = false;   // [S]
    bool CharacterAlwaysBackward = false;  // [S]
    bool DebugSort = false;
    bool DebugSortRules = false;

    // ---- Settings, sound and switches ----
    double Volume = 1;
    bool AmbientMusicOn = true;
    bool SoundEffectsOn = true;
    bool AutoSave = true;
    int TextSpeed = 1;
    double MutedTransform = 0;          // the volume of effect sounds while SoundEffectsOn is off
    bool AudioDetected = false;
    ChannelPtr DetectAudioChannel;      // null: idle
    bool IntroMusicOn = false;
    ChannelPtr IntroMusicChannel;
    ChannelPtr AmbientSoundChannel;
    // Where StopMusic stopped the music, for PlayMusic to go on from there (a pause, an ad, the volume at 0).
    struct MusicPlace {
        std::string sound;
        double positionMs = 0;
    };
    std::optional<MusicPlace> StoppedMusic;
    std::string PrevAmbSound;           // [S]
    bool PlayingSceneMusic = false;     // [S]
    bool FadeScenes = true;
    bool TouchMode = false;
    bool LocalStorageEnabled = false;
    int MinutesBetweenAds = 10;

    // ---- Storage and saved-game format ----
    std::string PlayerName = "Player1";
    rt::Value SavedGameVersion = "";    // text, or -1 when "game_version.txt" is missing
    std::optional<std::string> StorageDirectory, MakerFolder, GameFolder, PlayerFolder;
    std::optional<std::string> PathSeparator;
    bool SingleSlotFile = true;
    std::string SlotText;
    std::string SlotFileSep = "_$#|_";
    std::string SlotNameSep = "_$|#_";
    std::optional<List1<std::string>> SlotContents;
    List1<std::string> SlotFileNames;
    int nSlotFiles = 0;
    List1<std::string> SavedGames;
    int nSavedGames = 0;
    std::string SceneSaveText;
    int SaveDepth = 0;
    int nSavedMovies = 0;
    bool CompressFiles = true;
    std::string CRLF = "\r\n";
    std::string LineSep = "\r\n";
    std::string FieldSep = "%";
    std::string ArrayItemSep = "&";
    std::string ArraySep = "#";
    std::string IdSep = "%&%";
    std::string RecordSep = "#@&";
    std::string FrameInfoSep = "\u00B0";
    std::optional<Date> DurationStart;

    // ---- Finish, score and code entry ----
    std::optional<std::string> FinishLabel;
    std::optional<std::string> FinishScene;
    int Puntaje = 0;                    // [S]
    int pais = 0;                       // [S]
    std::string TextoIngresoCodigo;     // [S]
    std::string CodigoIngresado;        // [S]

    // ---- Shared scratch values (kept in the saved record) ----
    int i = 0;                          // [S]
    int j = 0;                          // [S]
    std::optional<double> DeltaX;       // [S]
    std::optional<double> DeltaY;       // [S]
    bool swWalking = false;             // [S] saved and loaded only; a walk is objMovieCharacter's
    int curWalking = -1;                // [S]
    std::string curWalkMode;            // [S]
    double MouseX = 0;                  // [S]
    double MouseY = 0;                  // [S]
    int VWalkCounter = 0;               // [S]
    int HWalkCounter = 0;               // [S]
    int curSceneIndex = 0;              // [S]
    rt::Point TmpCell, AuxPoint, TmpHitPoint, TmpPoint, TmpGlobalPoint;
};

// Names of the fields of the saved engine record (those marked [S]); the persistence code writes and
// reads them in the order its file layout fixes. For the count-only registries the count is saved.
inline constexpr const char* kSavedEngineFields[] = {
    "GameOver", "JustProcessMiniGames", "CanProcessExitFrame", "CanProcessExitFrame3",
    "ProcessingExitFrame", "NewVersion", "NewVersion2", "ProcessScoreTimer", "SecondsAutoSave",
    "NewVersionSaved", "mcTimerVisible", "mcTimerVisible2", "mcTimerText", "mcTimerText2",
    "btnContinuarVisible", "btnAlcanzarVisible", "btnPausarVisible", "AnyItemAdded", "nMovieCharacters",
    "nWalkingMovieCharacters", "nFriends", "nTasks", "FreeFlows", "nFreeFlows", "Actions", "nActions",
    "DynamicVars", "DynamicVarsValue", "nDynamicVars", "nVoices", "nDialogs", "nGestures", "nSortRules",
    "curScene", "NewScene", "PrevScene", "ActivatedScene", "curFlowFriend", "FriendToLunch",
    "curFramesDelay", "TotalFramesDelay", "LastCheckEventDelayFrame", "NoFriendHandle", "WalkTask",
    "DialogTask", "ScreenTask", "MenuSceneTask", "MenuInvTask", "SceneChangeTask", "PanelTask",
    "PanelTaskFreeFlow", "SoundTask", "DelayTask", "TimerTask", "TimerRunning", "curMovieScreen",
    "LastMovieScreen", "LastActiveMovieChar", "CurWalkingMovie", "MouseBlocked", "MouseDisabled",
    "WalkBlocked", "MenuSceneBlocked", "InventoryBlocked", "DialogsLocked", "VisibilityDisabled",
    "EnabledMenuItems", "DisabledMenuItems", "DraggableItems", "NotDraggableItems", "swDrag", "SobreItem",
    "SkipIntroVisible", "LastPopUpSource", "LastPopUpSourceFreeFlow", "curDelay", "curDelayFreeFlow",
    "curDelayTexto", "curDelayTextoFreeFlow", "mcPopUp_visible", "mcPopUp2_visible", "mcPopUp_x",
    "mcPopUp_y", "mcPopUp_height", "mcPopUp_width", "mcPopUp_fondo", "mcPopUp_rounded", "mcPopUp_texto",
    "mcPopUp_font_size", "mcPopUp_shadow", "mcPopUp2_x", "mcPopUp2_y", "mcPopUp2_height", "mcPopUp2_width",
    "mcPopUp2_fondo", "mcPopUp2_rounded", "mcPopUp2_texto", "mcPopUp2_font_size", "mcPopUp2_shadow",
    "StartRow", "StartCol", "EndRow", "EndCol", "ReleaseXMouse", "ReleaseYMouse", "CheckProximity",
    "CheckVisibilityEnterFrame", "MultiCharacterMode", "CharacterAlwaysForward", "CharacterAlwaysBackward",
    "PrevAmbSound", "PlayingSceneMusic", "Puntaje", "pais", "TextoIngresoCodigo", "CodigoIngresado", "i",
    "j", "DeltaX", "DeltaY", "swWalking", "curWalking", "curWalkMode", "MouseX", "MouseY", "VWalkCounter",
    "HWalkCounter", "curSceneIndex",
};

// The one engine of the run.
Engine& engine();
// Replaces the engine with a fresh one (every field back to its initial value); tests call it in SetUp.
void ResetEngine();
