#pragma once
// The flow scheduler: starting and ending flows (main, free and delayed), stopping tasks, the item
// restriction's exemption list, and the per-frame pass over the running flows.
//
// At most one main flow runs (curFlowFriend; it holds MouseBlocked), any number of free flows run beside it
// (FreeFlows, told apart by identity: many flows share a name), and one delayed flow (FriendToLunch) waits
// for its frame delay and then starts as the main flow.
#include <string>

#include "platform/Value.h"

class objFriend;
class objItem;

// ---- Start and stop ----
// Starts a flow as the main flow or as a free flow. Without a start task name the flow's START task runs
// (START_INV when its target item is held in the inventory); the target item only serves the log line.
void InitTasks(objFriend* flow, const rt::Value& startTaskName = rt::Value(), objItem* targetItem = nullptr,
               bool freeFlow = false);
// Starts the delayed flow as the main flow once its delay has run out.
void LaunchDelayedFlow();
// Ends a running flow (the main flow when none is given); with stopTasks its waiting tasks are stopped.
void FinishFlow(objFriend* flow = nullptr, bool stopTasks = false);
// Ends the main flow and then every free flow.
void FinishAllFlows();
// Stops the waiting tasks of one flow (all flows when none is given) and ends it. The stop is always
// forced; the first, second and fourth arguments are kept for the content's calls and have no effect.
void StopAllTasks(bool force = true, bool second = false, objFriend* flow = nullptr, bool fourth = false,
                  bool keepWalking = false);

// ---- Free flows ----
void AddFreeFlow(objFriend* flow);
bool IsFreeFlowRunning(const objFriend* flow);
void RemoveFreeFlow(const objFriend* flow);

// ---- Exemption list of the item restriction (IDs upper-cased; "%" ends a prefix) ----
void AddAllowedItem(const std::string& id);
void RemoveAllowedItem(const std::string& id);
bool AllowedItemExists(const std::string& id);
bool IsItemAllowed(const std::string& id);

// ---- Interface parts hidden when their tasks end ----
void HideMenuInv();
void HideMenuScene();
void HideDialogOptions();
void HideMovieScreen();

// ---- Per frame ----
// The scheduler's pass, once per played frame: event tasks, the delayed flow, then the main flow and every
// free flow: polling, starting the tasks whose parents finished, and the end check.
void ProcessFlows();
