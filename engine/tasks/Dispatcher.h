#pragma once
// The task life cycle around objTask's PerformTask / FinishTask / ProcessFrame / StartTask (members,
// defined in Dispatcher.cpp): the state helpers, the scheduler's entries into task families, and the clip
// callback protocol by which animated clips finish the task that waits for them.
#include <string>

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt
class objTask;

// A task keeps its flow alive in states 1, 2, 4 and 10.
bool IsActiveTaskState(int state);

// True when the dispatcher knows the type (one of the 56 keywords).
bool IsKnownTaskType(const std::string& type);
// True when the type's performer exists in this build (known types without one finish with a log line).
bool IsSupportedTaskType(const std::string& type);
// Puts another performer on a known type's line and gives back the one it had (null for an unknown type).
// A null performer makes the type finish with a log line that it is not supported, so its flow goes on.
using TaskPerformer = void (objTask::*)();
TaskPerformer ReplaceTaskPerformer(const std::string& type, TaskPerformer performer);

// ---- Entries of the scheduler into task families ----
void EnableEventTaskOf(objTask& task);
void DisableEventTaskOf(objTask& task);
void CheckSoundStallOf(objTask& task);
// An OnlyWhenIdle event with AllowedFlows accepts the running main flow.
bool IsAllowedFlowOf(objTask& task);

// ---- Clip callback protocol ----
// The task waiting on a clip (its "Task" property), or null when it holds none.
objTask* ClipTask(const rt::DisplayObject& clip);
// Hands the clip to a task (null removes the property).
void SetClipTask(rt::DisplayObject& clip, objTask* task);
// Frame script of an animated clip's first frame: stops the clip when no task waits on it.
void OnClipFirstFrame(rt::Clip& clip);
// Frame script of a frame that ends an animation segment: finishes the waiting task.
void OnClipSegmentEnd(rt::Clip& clip);
