// SOUND tasks: NO_WAIT plays and finishes, ASYNC waits for the sound's completion with a stall watchdog,
// STOP stops the sounds of running sound tasks with the same name (or the scene's ambient music). The
// engine's pause and resume pause and replay the sounds of all sound tasks.
#include "engine/tasks/SoundTask.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Scene.h"
#include "platform/Sound.h"

namespace {

// Completion events arrive between frames; the task is asked only while it is still registered and the
// event belongs to its current channel (a replaced or dropped channel's event is not watched any more).
void Watch(objTask* task) {
    rt::Channel* channel = task->SonidoChannel.get();
    if (!channel) return;
    task->SonidoChannel->onComplete([task, channel] {
        for (objTask* t : engine().SoundTasks) {
            if (t == task) {
                if (task->SonidoChannel.get() == channel) task->OnSoundComplete();
                return;
            }
        }
    });
}

// Starts the task's sound; it counts as playing only when a channel came back.
bool Start(objTask& t, int loops, double startMs) {
    const std::string name = t.PlayingSoundID.empty() ? t.SoundID : t.PlayingSoundID;
    t.SonidoChannel = PlaySound(name, loops, false, startMs, true);
    t.PlayingSound = t.SonidoChannel != nullptr;
    Watch(&t);
    return t.PlayingSound;
}

void EndByForce(objTask& t) {
    WriteLog("Terminamos sonido asincrono: " + t.ID + "  a la fuerza");
    t.PlayingSound = false;
    t.FinishTask();
}

}  // namespace

void objTask::PerformSound() {
    Engine& e = engine();
    if (Truthy(StopAllSounds)) ::StopAllSounds();
    const std::string sub = ToText(Subtype);
    if (sub == "NO_WAIT" || sub == "ASYNC") {
        if (sub == "ASYNC") {
            SoundStallFrames = 0;
            LastSoundPosition = -1;
        }
        e.SoundTask = this;
        PlayingSoundID = SoundID;
        if (!Start(*this, SoundLoops, 0)) {
            WriteLog("CRITICAL ERROR: No se pudo lanzar el sonido: " + SoundID);
            FinishTask();
            return;
        }
        if (sub == "NO_WAIT") FinishTask();
        return;
    }
    if (sub == "STOP") {
        int stopped = 0;
        for (objTask* t : e.SoundTasks) {
            if (!t || !t->PlayingSound || !t->SonidoChannel || t->SoundID != SoundID) continue;
            t->SonidoChannel->stop();
            t->SonidoChannel.reset();
            t->PlayingSound = false;
            t->FinishTask();
            ++stopped;
        }
        if (stopped == 0 && e.PlayingSceneMusic && e.curScene && e.curScene->AmbientalSound == SoundID) {
            e.curScene->StopAmbientalSound();
        }
        FinishTask();
        return;
    }
    // Any other subtype plays nothing and waits for something else to finish it.
}

void objTask::OnSoundComplete() {
    SonidoChannel.reset();
    PlayingSound = false;
    if (ToText(Subtype) == "ASYNC" && State != TASK_FINISHED && State != TASK_WAIT_AT_END) FinishTask();
}

void objTask::CheckSoundStall() {
    if (State != TASK_RUNNING) return;
    if (!SonidoChannel) {
        EndByForce(*this);
        return;
    }
    const double position = SonidoChannel->positionMs();
    if (LastSoundPosition != -1) {
        if (position == LastSoundPosition) {
            if (++SoundStallFrames > 50) {
                SonidoChannel->stop();
                SonidoChannel.reset();
                EndByForce(*this);
                return;
            }
        } else {
            SoundStallFrames = 0;
        }
    }
    LastSoundPosition = position;
}

void objTask::PauseSound() {
    WriteLog("Entra a PauseSound para " + ID);
    WriteLog(std::string("SonidoChannel=") + (SonidoChannel ? "[object SoundChannel]" : "null"));
    if (SonidoChannel) {
        PlayingSoundPosition = SonidoChannel->positionMs();
        SonidoChannel->stop();  // a stopped channel reports no completion
    }
    SonidoChannel.reset();
}

void objTask::ResumeSound() {
    if (SoundLoops == 1) {
        Start(*this, 1, PlayingSoundPosition);
    } else {
        Start(*this, SoundLoops, 0);
    }
}

void PauseSoundTasks() {
    for (objTask* t : engine().SoundTasks) {
        if (t && t->PlayingSound) t->PauseSound();
    }
}

void ResumeSoundTasks() {
    for (objTask* t : engine().SoundTasks) {
        if (t && t->PlayingSound) t->ResumeSound();
    }
}

void ForgetSoundTaskChannels() {
    for (objTask* t : engine().SoundTasks) {
        if (!t) continue;
        t->SonidoChannel.reset();
        t->PlayingSound = false;
    }
}
