#pragma once
// Voices: a talking head of up to five scene clips (eyes, mouth, two arms, one extra part) that speaks
// recorded lines. Each line is a lip-sync track (objDialog): the sound's name and the times at which the
// mouth alternately stops and starts moving. Four gesture animators (objGesture) move the eyes, the arms
// and the extra part at random intervals while the voice is active. Voices, tracks and gestures are
// registered in the engine's Voices, Dialogs and Gestures and live for the whole run. Fields marked [S]
// belong to the saved records.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "platform/Value.h"

namespace rt {
class Clip;
class Channel;
}  // namespace rt
class objItem;
class objScene;
class objTask;
class objVoice;

// One animated part of a voice.
class objGesture {
public:
    static constexpr int GESTURE_RUNNING = 100;
    static constexpr int GESTURE_STOPPED = 101;
    objGesture(objVoice* owner, bool isBrazo) : objOwner(owner), IsBrazo(isBrazo) {}

    objVoice* objOwner = nullptr;
    int Index = 0;                     // in the engine's Gestures
    std::shared_ptr<rt::Clip> mc;      // [S]
    bool IsBrazo = true;               // [S] an arm
    int State = GESTURE_STOPPED;       // [S]
    int CurFrames = 0;                 // [S]
    int WaitFrames = 0;                // [S]
    int MinWaitFrames = 20;            // [S]
    int MaxWaitFrames = 0;             // [S]

    // Runs the part on a clip; the first number is the shortest wait, the second the longest.
    void Start(std::shared_ptr<rt::Clip> clip, int shortest, int longest);
    void Stop();
    void ProcessFrame();
    // Draws the next wait: MinWaitFrames + 1 to MinWaitFrames + MaxWaitFrames frames.
    void NextWait();
};

// One line of a voice: its lip-sync track.
class objDialog {
public:
    static constexpr int DIALOG_PLAYING = 101;
    static constexpr int DIALOG_CLOSING = 102;
    static constexpr int DIALOG_FINISHED = 103;

    objVoice* objOwner = nullptr;
    int Index = 0;                     // in the engine's Dialogs
    std::string ID;                    // [S] the line's name, also its sound's name without ".mp3"
    std::vector<double> Marks;         // 0, then the given toggle times in milliseconds
    bool Expression = true;            // [S] speaking also moves the arms and the extra part
    int State = DIALOG_FINISHED;       // [S]
    int PointIndex = 0;                // [S] current segment of Marks: even speech, odd silence
    int MovieState = 1;                // [S] 1 the mouth moves, 0 it is still
    int Delay = 0;                     // [S] frames between the sound's end and the track's end
    int CurDelay = 0;                  // [S]

    void Start();
    void Close();
    void ProcessFrame();
};

class objVoice {
public:
    static constexpr int VOICE_STOPPED = 100;
    static constexpr int VOICE_ACTIVE = 101;
    // Makes the four gestures and registers them with the engine.
    explicit objVoice(objItem* item);

    objItem* Item = nullptr;           // the speaking item
    int Index = 0;                     // in the engine's Voices
    int State = VOICE_STOPPED;         // [S]
    std::shared_ptr<rt::Clip> movOjos, movBoca, movBDer, movBIzq, movAux;  // [S] once resolved
    // [S] the clip paths given by SetMovies (unset: not given)
    std::optional<std::string> movOjos_Target = "", movBoca_Target = "", movBDer_Target = "",
                               movBIzq_Target = "", movAux_Target = "";
    bool AnimateArms = true;           // [S]
    bool AutoStart = true;             // [S]
    bool CheckMovies = true;           // [S]
    objTask* Task = nullptr;           // [S] finished when a line ends or is cancelled
    List1<objDialog*> Dialogs;         // owned by the engine's Dialogs
    int nDialogs = 0;
    objDialog* CurDialog = nullptr;    // [S]
    std::string CurSound;              // [S]
    std::string CurIDSound;            // [S]
    std::shared_ptr<rt::Channel> SonidoChannel;
    bool PlayingSound = false;         // [S]
    rt::Value CurSoundPosition = "";   // [S] "" until first set
    std::optional<double> SoundLastPosition;  // [S]
    bool objSound_Ready = false;       // [S] the mouth follows the marks
    bool swFrameDelay = false;         // [S] skip the track's step once
    objGesture* GestoOjo = nullptr;    // [S]
    objGesture* GestoBDer = nullptr;   // [S]
    objGesture* GestoBIzq = nullptr;   // [S]
    objGesture* GestoAux = nullptr;    // [S]
    int WaitBrazoCounter = 50;         // [S]
    int CurBrazoCounter = 0;           // [S]
    int SincroBrazoCounter = 2;        // [S]
    int CurSincroBrazoCounter = 0;     // [S]
    bool InSincroBrazo = false;        // [S]

    void SetMovies(const std::string& eyes, const std::string& mouth,
                   const std::optional<std::string>& rightArm = std::nullopt,
                   const std::optional<std::string>& leftArm = std::nullopt,
                   const std::optional<std::string>& extra = std::nullopt);
    // A new track; the times are copied (the caller's list stays as it is).
    objDialog* AddDialog(const std::string& ID, const std::vector<double>& times, bool expression = true);
    void ResolveMovies();
    void Start();
    void Stop();
    void Speak(const std::string& id, int delay);
    void CancelDialog();
    void Pause();
    void Resume();
    void ProcessFrame();
    void EndSpeech();
    void OnSpeakComplete();

    objDialog* FindDialog(const std::string& id) const;
    bool IsDialogFinished(const std::string& id) const;
    std::optional<int> GetDialogState(const std::string& id) const;
    void SetDialogState(const std::string& id, int state);

private:
    void PlayLine(double fromMs);
    void StopParts();
};

// ---- Engine entries ----
// One frame of a voice.
void VoiceProcessFrame(objVoice* voice);
// Every frame: the voices of the scene's items, then every other voice still on a line (a line whose scene
// was left goes on to its end, so that its task finishes).
void ProcessVoices(const objScene* scene);
// The engine's pause and resume: every voice whose sound plays.
void PauseVoices();
void ResumeVoices();
