#pragma once
// Small services on clips and texts that several parts share: ";" list membership, stopping a clip tree,
// text replacement, frame-label tests, clip paths from the root and clip signatures for the saved game,
// the fast-testing end-frame table, and the skip-intro button.
#include <string>
#include <vector>

namespace rt {
class Clip;
class Container;
class DisplayObject;
struct Event;
}  // namespace rt
class objItem;

// ---- Child look-ups (a null parent or a missing child gives null) ----
// A direct child by instance name.
rt::DisplayObject* ChildOf(const rt::DisplayObject* parent, const std::string& name);
// The same when that child is a clip.
rt::Clip* ChildClip(const rt::DisplayObject* parent, const std::string& name);
// A direct child of the root clip; visible and shown or hidden when it exists.
rt::DisplayObject* RootChild(const std::string& name);
bool RootChildVisible(const std::string& name);
void SetRootChildVisible(const std::string& name, bool visible);
// Shows or hides a clip that may be missing.
void SetVisible(rt::DisplayObject* clip, bool visible);
// The item a clip belongs to (its "objOwner" property), or null.
objItem* OwnerOf(const rt::DisplayObject* clip);
// True when both exist and their bounds overlap.
bool Intersect(const rt::DisplayObject* a, const rt::DisplayObject* b);
// Puts a child of the container on top of its siblings; nothing when it is not its child.
void RaiseToTop(rt::Container* parent, rt::DisplayObject* child);
// True when the item has a clip and it is visible.
bool ItemVisible(const objItem* item);
// Shows the system pointer on the main stage.
void ShowSystemPointer();

// True when one ";" part of the list equals the value exactly.
bool ListContains(const std::string& list, const std::string& value);
// Stops a container clip and, depth first, every child clip (containers with children recursively).
void stopAll(rt::DisplayObject* container);

// The parts between the separators (an empty text is one empty part; an empty separator splits nothing).
std::vector<std::string> Split(const std::string& text, const std::string& sep);
std::vector<std::string> Split(const std::string& text, char sep);
bool StartsWith(const std::string& text, const std::string& prefix);
// Every occurrence of `search` replaced.
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
// True when a frame label of the clip's current timeline scene is exactly `label`.
bool HasFrameLabel(const rt::Clip* clip, const std::string& label);
// The clip reached from the context (null: the root) by the child names of a dotted path; null if missing.
rt::DisplayObject* GetMovieByPath(rt::DisplayObject* context, const std::string& path);
// The dotted path of a clip from the root (root not included); "U" when it is not below the stage.
std::string GetMoviePath(const rt::DisplayObject* clip);
// "UNIQUE_CHILD" for an only child, else total frames, x and y joined by FrameInfoSep.
std::string GetMovieSignature(const rt::DisplayObject* clip);

// ---- Fast-testing end frames ----
void RegisterFastTestingFrame(const std::string& parentName, const std::string& clipName,
                              const std::string& label, double frame);
int GetFastTestingFrame(const std::string& parentName, const std::string& clipName, const std::string& label);

// ---- Skip-intro button (root `mcSkipIntroText`) ----
void OnSkipIntroClick(rt::Event& event);
void ShowSkipIntro();
void HideSkipIntro();
