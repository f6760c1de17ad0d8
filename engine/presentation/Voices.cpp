/*
 * Plays a character's spoken lines and moves mouth, eyes, arms and an extra part to go with them.
 * Speak picks a track and starts its sound; from then on the frame calls compare the sound's
 * position with the track's marks and switch the mouth between moving and resting. When the sound
 * ends, EndSpeech closes the track, which counts out its delay in later frames and then finishes
 * the voice's task. CancelDialog takes the short way and finishes at once. Gestures run on frame
 * counters of their own, with the voice holding the state that brings the two arms together.
 */
#include "engine/presentation/Voices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClipPaths.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/Task.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

// The clip at a path from the root, or null (no path, or a part of it missing).
std::shared_ptr<rt::Clip> Resolve(const std::optional<std::string>& path) {
    if (!path || path->empty()) return nullptr;
    rt::DisplayObject* found = EvalClip(document().Root.get(), *path);
    if (!found || !found->asClip()) return nullptr;
    return std::static_pointer_cast<rt::Clip>(found->self());
}

// Frame 1 is the resting pose. A part that was not found is skipped, here and in Move.
void Rest(rt::Clip* clip) {
    if (clip) clip->gotoAndStop(1);
}

void Move(rt::Clip* clip) {
    if (clip) clip->gotoAndPlay(1);
}

// Compares addresses without reading through the pointer, so it can be asked about a voice that
// may be gone.
bool Registered(const objVoice* voice) {
    for (const objVoice* v : engine().Voices)
        if (v == voice) return true;
    return false;
}

// The task is detached before it is finished, so that a new one set on the voice meanwhile is not
// wiped out.
void FinishVoiceTask(objVoice& voice) {
    objTask* task = voice.Task;
    voice.Task = nullptr;
    if (task) task->FinishTask();
}

}  // namespace

// ---- Gestures ----

void objGesture::NextWait() {
    const std::shared_ptr<rt::Random>& random = rt::services().random;
    const double r = random ? random->next() : 0;
    // MaxWaitFrames holds the spread above the minimum, not the maximum. For 10 to 70 it is 60,
    // and a draw of 0.5 gives 10 + 31 = 41 frames; a draw of 0, also used without a generator,
    // gives 11.
    WaitFrames = MinWaitFrames + static_cast<int>(std::floor(r * MaxWaitFrames + 1));
    CurFrames = 0;
}

void objGesture::Start(std::shared_ptr<rt::Clip> clip, int shortest, int longest) {
    State = GESTURE_RUNNING;
    mc = std::move(clip);
    MinWaitFrames = shortest;
    MaxWaitFrames = std::max(0, longest - shortest);
    NextWait();
}

void objGesture::Stop() { State = GESTURE_STOPPED; }

// CurFrames is both timer and phase: below WaitFrames the clip rests, at WaitFrames it starts, one
// above it is playing, and beyond that the gesture is parked.
void objGesture::ProcessFrame() {
    if (!mc || State == GESTURE_STOPPED) return;
    if (CurFrames == WaitFrames) {
        Move(mc.get());
        ++CurFrames;
        return;
    }
    // Being on frame 1 again means that the clip has looped, so it is stopped there before a
    // second round.
    if (CurFrames == WaitFrames + 1) {
        // A clip that stopped on its own (on its last frame, say) has played through as well.
        if (mc->currentFrame() != 1 && mc->isPlaying()) return;
        mc->stop();
        objVoice* voice = objOwner;
        if (IsBrazo && voice) {
            // Both arms add to this one counter. Once it reaches SincroBrazoCounter, an arm that
            // finishes draws no new wait; its counter runs past the start value and it stays
            // parked until the voice restarts both.
            ++voice->CurSincroBrazoCounter;
            voice->CurBrazoCounter = 0;
            if (!voice->InSincroBrazo) {
                NextWait();
                if (voice->CurSincroBrazoCounter >= voice->SincroBrazoCounter) voice->InSincroBrazo = true;
            }
        } else {
            NextWait();
        }
        ++CurFrames;
        return;
    }
    ++CurFrames;
}

// ---- Tracks ----

void objDialog::Start() {
    PointIndex = 0;
    MovieState = 1;
    if (objOwner) Move(objOwner->movBoca.get());
}

// Ends the mouth movement but not the line: ProcessFrame still has to count the delay.
void objDialog::Close() {
    if (objOwner) Rest(objOwner->movBoca.get());
    State = DIALOG_CLOSING;
}

void objDialog::ProcessFrame() {
    objVoice* voice = objOwner;
    if (!voice) return;
    if (State == DIALOG_PLAYING) {
        if (!voice->movBoca || !voice->objSound_Ready || !voice->SonidoChannel) return;
        const double p = voice->SonidoChannel->positionMs();
        if (voice->SoundLastPosition) {
            // A new channel may still report where the previous sound ended. A first reading equal
            // to that position is ignored, once per line.
            const double last = *voice->SoundLastPosition;
            voice->SoundLastPosition.reset();
            if (last == p) return;
        }
        const int last = static_cast<int>(Marks.size()) - 1;
        if (last < 1 || p <= Marks[1]) return;  // speech up to the first mark
        if (p > Marks[last]) {
            PointIndex = last;
        } else {
            // The search starts at the current interval, so the index does not go back within a
            // line.
            for (int k = std::max(PointIndex, 0); k < last; ++k)
                if (Marks[k] <= p && Marks[k + 1] > p) {
                    PointIndex = k;
                    break;
                }
        }
        // Even intervals are speech, odd ones silence. With marks 0, 800, 1200, 2000, position
        // 1000 falls in interval 1 and rests the mouth, while 1500 falls in interval 2 and moves
        // it.
        if (PointIndex % 2 == 1) {
            // Acts on a change of state alone; restarting the clip on each frame would hold the
            // mouth on its first picture.
            if (MovieState == 1) {
                MovieState = 0;
                Rest(voice->movBoca.get());
            }
        } else if (MovieState == 0) {
            MovieState = 1;
            Move(voice->movBoca.get());
        }
    } else if (State == DIALOG_CLOSING) {
        if (CurDelay >= Delay) {
            State = DIALOG_FINISHED;
            // Cleared before the task is finished, so that a line started by that finish is kept.
            voice->CurDialog = nullptr;
            FinishVoiceTask(*voice);
        } else {
            ++CurDelay;
        }
    }
}

// ---- Voices ----

objVoice::objVoice(objItem* item) : Item(item) {
    // The engine's lists hold the gestures; the voice keeps plain pointers to them.
    Engine& e = engine();
    for (objGesture** gesture : {&GestoOjo, &GestoBDer, &GestoBIzq, &GestoAux}) {
        const bool arm = gesture == &GestoBDer || gesture == &GestoBIzq;
        *gesture = e.Gestures.Emplace(this, arm);
        (*gesture)->Index = e.nGestures = e.Gestures.Count();
    }
}

objVoice* objItem::CreateVoice() {
    Engine& e = engine();
    objVoice* voice = e.Voices.Emplace(this);
    voice->Index = e.nVoices = e.Voices.Count();
    Voice = voice;
    return voice;
}

// Stores paths and rests the clips that already exist. The clips themselves are bound later by
// ResolveMovies.
void objVoice::SetMovies(const std::string& eyes, const std::string& mouth, const std::optional<std::string>& rightArm,
                         const std::optional<std::string>& leftArm, const std::optional<std::string>& extra) {
    movOjos_Target = eyes;
    movBoca_Target = mouth;
    movBDer_Target = rightArm;
    movBIzq_Target = leftArm;
    movAux_Target = extra;
    Resolve(movOjos_Target);
    for (const auto* path : {&movBoca_Target, &movBDer_Target, &movBIzq_Target, &movAux_Target})
        if (std::shared_ptr<rt::Clip> clip = Resolve(*path)) Rest(clip.get());
    if (AutoStart) Start();
}

objDialog* objVoice::AddDialog(const std::string& id, const std::vector<double>& times, bool expression) {
    Engine& e = engine();
    objDialog* track = e.Dialogs.Emplace();
    track->Index = e.nDialogs = e.Dialogs.Count();
    track->objOwner = this;
    track->ID = id;
    track->Expression = expression;
    track->Marks.reserve(times.size() + 1);
    // The leading 0 opens the first speech interval, so the given times alternate between the end
    // of speech and its return.
    track->Marks.push_back(0);
    track->Marks.insert(track->Marks.end(), times.begin(), times.end());
    nDialogs = Dialogs.Add(track);
    return track;
}

// Called on each frame of an active voice, since the clips may appear later than the voice. The
// mouth decides: once it is found, this pass is the last that looks for the other parts.
void objVoice::ResolveMovies() {
    if (movBoca) return;
    movBoca = Resolve(movBoca_Target);
    if (!movOjos) {
        movOjos = Resolve(movOjos_Target);
        if (movOjos && GestoOjo) GestoOjo->Start(movOjos, 10, 70);
    }
    if (movBoca && !CurDialog) Rest(movBoca.get());
    if (AnimateArms) {
        for (auto [clip, path] : {std::pair{&movBDer, &movBDer_Target}, std::pair{&movBIzq, &movBIzq_Target}}) {
            if (*clip) continue;
            *clip = Resolve(*path);
            if (*clip && !CurDialog) Rest(clip->get());
        }
    }
    if (!movAux) {
        movAux = Resolve(movAux_Target);
        if (movAux && !CurDialog) Rest(movAux.get());
    }
}

void objVoice::Start() {
    ResolveMovies();
    State = VOICE_ACTIVE;
    if (GestoOjo) GestoOjo->Start(movOjos, 10, 70);
}

// Stops the frame work and the eyes; a sound that is playing goes on.
void objVoice::Stop() {
    State = VOICE_STOPPED;
    if (GestoOjo) GestoOjo->Stop();
}

// Stops the gestures that go with speech. The eyes are left out, so they keep moving between
// lines.
void objVoice::StopParts() {
    if (AnimateArms) {
        if (GestoBDer) GestoBDer->Stop();
        if (GestoBIzq) GestoBIzq->Stop();
    }
    if (GestoAux) GestoAux->Stop();
}

// Plays the current line's sound from a position; its end ends the line. Only the completion of the
// channel the voice holds counts: a stopped or replaced channel says nothing.
void objVoice::PlayLine(double fromMs) {
    SonidoChannel = PlaySound(CurIDSound, 1, false, fromMs, true);
    // Without a channel no completion will come, so the line is ended here; otherwise its task
    // would wait for good.
    if (!SonidoChannel) {
        PlayingSound = false;
        EndSpeech();
        return;
    }
    PlayingSound = true;
    rt::Channel* channel = SonidoChannel.get();
    SonidoChannel->onComplete([this, channel] {
        if (Registered(this) && SonidoChannel.get() == channel) OnSpeakComplete();
    });
}

void objVoice::Speak(const std::string& id, int delay) {
    CurSound = id;
    CurDialog = FindDialog(id);
    if (!CurDialog) return;
    CurDialog->State = objDialog::DIALOG_PLAYING;
    CurDialog->Delay = delay;
    CurDialog->CurDelay = 0;
    CurBrazoCounter = 0;
    CurSincroBrazoCounter = 0;
    CurDialog->Start();
    if (CurDialog->Expression) {
        if (AnimateArms) {
            if (GestoBDer) GestoBDer->Start(movBDer, 20, 80);
            if (GestoBIzq) GestoBIzq->Start(movBIzq, 25, 70);
        }
        if (GestoAux) GestoAux->Start(movAux, 40, 40);
    }
    // Set before the sound starts, because PlayLine may end the speech at once and clear it again.
    objSound_Ready = true;
    // Makes the next ProcessFrame pass over the track once, before positions are read.
    swFrameDelay = true;
    if (!engine().AudioDetected) {
        EndSpeech();  // without audio the line passes silently
        return;
    }
    CurIDSound = id + ".mp3";
    PlayLine(0);
}

void objVoice::OnSpeakComplete() {
    PlayingSound = false;
    EndSpeech();
}

// The normal end of a line. CurDialog stays set, as the closing delay still runs on it.
void objVoice::EndSpeech() {
    if (SonidoChannel) {
        SoundLastPosition = SonidoChannel->positionMs();
        SonidoChannel.reset();
    }
    objSound_Ready = false;
    if (CurDialog) CurDialog->Close();
    CurSound = "";
    StopParts();
}

void objVoice::CancelDialog() {
    if (!CurDialog) return;
    objSound_Ready = false;
    if (SonidoChannel) {
        SonidoChannel->stop();
        SoundLastPosition = SonidoChannel->positionMs();
        SonidoChannel.reset();
    }
    // Also when paused (no channel): a cancelled line must not be replayed by a resume.
    PlayingSound = false;
    CurDialog->Close();
    // Overrides the closing state that Close has just set, so no delay is counted.
    CurDialog->State = objDialog::DIALOG_FINISHED;
    CurSound = "";
    CurDialog = nullptr;
    FinishVoiceTask(*this);
    StopParts();
}

void objVoice::Pause() {
    if (movBoca) movBoca->stop();
    if (SonidoChannel) {
        SonidoChannel->stop();
        SonidoChannel.reset();  // PlayingSound stays on, so that Resume finds the line
    }
}

void objVoice::Resume() {
    // The mouth moves again only where the line was speaking, not in a silence of the track.
    if (movBoca && (!CurDialog || CurDialog->MovieState == 1)) movBoca->play();
    // Pause does not read the position, so the line resumes from the one ProcessFrame noted last.
    const double from = CurSoundPosition.isNumber() ? CurSoundPosition.asNumber() : 0;
    PlayLine(from);
}

void objVoice::ProcessFrame() {
    // Noted before the state test, so that a stopped voice with a running sound can be resumed at
    // the right place too.
    if (PlayingSound && SonidoChannel) CurSoundPosition = SonidoChannel->positionMs();
    if (State != VOICE_ACTIVE) return;
    ResolveMovies();
    if (CurDialog) {
        if (swFrameDelay) swFrameDelay = false;
        else CurDialog->ProcessFrame();
    }
    if (GestoOjo) GestoOjo->ProcessFrame();
    if (AnimateArms) {
        if (GestoBDer) GestoBDer->ProcessFrame();
        if (GestoBIzq) GestoBIzq->ProcessFrame();
    }
    if (GestoAux) GestoAux->ProcessFrame();
    // The arms wait for each other, then start together.
    if (GestoBDer && GestoBDer->mc && CurDialog && InSincroBrazo && movBDer && movBIzq &&
        movBDer->currentFrame() == 1 && movBIzq->currentFrame() == 1) {
        ++CurBrazoCounter;
        if (CurBrazoCounter >= WaitBrazoCounter) {
            InSincroBrazo = false;
            // Finishing the joint movement adds one for each arm and brings this back to 0, so the
            // pair does not count towards the next meeting.
            CurSincroBrazoCounter = -2;
            CurBrazoCounter = 0;
            // Puts both gestures at their start value, so they begin on the same coming frame.
            GestoBDer->CurFrames = GestoBDer->WaitFrames;
            if (GestoBIzq) GestoBIzq->CurFrames = GestoBIzq->WaitFrames;
        } else {
            ++CurBrazoCounter;
        }
    }
}

objDialog* objVoice::FindDialog(const std::string& id) const {
    for (objDialog* track : Dialogs)
        if (track && track->ID == id) return track;
    return nullptr;
}

// An unknown id counts as not finished; GetDialogState tells that case apart by answering nothing.
bool objVoice::IsDialogFinished(const std::string& id) const {
    const objDialog* track = FindDialog(id);
    return track && track->State == objDialog::DIALOG_FINISHED;
}

std::optional<int> objVoice::GetDialogState(const std::string& id) const {
    if (const objDialog* track = FindDialog(id)) return track->State;
    return std::nullopt;
}

// Writes the state alone: mouth, sound and task stay as they are, and an unknown id is ignored.
void objVoice::SetDialogState(const std::string& id, int state) {
    if (objDialog* track = FindDialog(id)) track->State = state;
}

// ---- Engine entries ----

void VoiceProcessFrame(objVoice* voice) {
    if (voice) voice->ProcessFrame();
}

void ProcessVoices(const objScene* scene) {
    if (scene)
        for (objItem* item : scene->Items)
            if (item && item->Voice) item->Voice->ProcessFrame();
    // Voices outside the scene, or replaced on their item, are still driven while they have a
    // line, so that its task can finish. The test leaves out those handled above, which would
    // otherwise advance twice in a frame.
    for (objVoice* voice : engine().Voices)
        if (voice->CurDialog && !(scene && voice->Item && voice->Item->Scene == scene && voice->Item->Voice == voice))
            voice->ProcessFrame();
}

void PauseVoices() {
    for (objVoice* voice : engine().Voices)
        if (voice->PlayingSound) voice->Pause();
}

// Belongs after PauseVoices: PlayingSound stays on through a pause and does not tell a paused line
// from a running one.
void ResumeVoices() {
    for (objVoice* voice : engine().Voices)
        if (voice->PlayingSound) voice->Resume();
}
