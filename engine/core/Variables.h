#pragma once
// The story state: dynamic variables (named text values), actions (named flags, also the switch that arms
// and disarms event tasks), the expansion of variable references in task parameters, the plain condition
// check and random digits.
#include <string>

#include "platform/Value.h"

// ---- Dynamic variables ----
// Stores the value's text form under the expanded name (a new name is appended).
void SetDynamicVar(const rt::Value& name, const rt::Value& value);
// The 1-based position of the name in DynamicVars, 0 when it is not there.
int FindDynamicVar(const std::string& name);
// The variable's text; "DRAGGED_ITEM" reads the ID of the last dragged item. Unset for an unknown name
// (with a WARNING line when warn is on and a name was given).
rt::Value GetDynamicVar(const std::string& name, bool warn = true);
// Replaces variable references: "<NAME>" (a whole or an embedded reference, inner references first),
// "*NAME", and a "Main.Root." path to an object under the root. A value that is not a text is returned as
// it is; an unknown variable gives unset (or "undefined" inside a text).
rt::Value ExpandVars(const rt::Value& value);
// The path with every "." replaced by "/".
std::string DotsToSlashes(const std::string& path);

// ---- Actions ----
void AddAction(const std::string& name);
void RemoveAction(const std::string& name);
bool HasAction(const std::string& name);
// ";" lists of names; "" does nothing.
void AddActions(const std::string& list);
void RemoveActions(const std::string& list);
// Hands the action to the first event task that waits for it as its enable or disable action.
bool MarkEventAction(const std::string& name);

// ---- Conditions and random digits ----
// ";" parts: "HAVE@X" or plain "X" hold when action X (upper-cased) was added, "DONTHAVE@X" when not;
// other keys hold. "" holds.
bool CheckConditions(const std::string& conditions);
// `length` random digits 1..9 (0..8 with allowZero); unique digits never repeat, so a unique length is
// at most 9.
std::string RandomDigits(int length, bool unique, bool allowZero);
