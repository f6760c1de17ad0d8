#pragma once
// The library: symbols read from the art files, instances created by linkage name, behaviour classes bound
// to the symbols they are registered for, and library sounds found by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Symbols.h"

namespace rt {

// The range of what the art may give (docs/art.md): far beyond any stage, yet small enough that drawing,
// hit tests and frame arithmetic stay cheap and exact. The art loader refuses what lies outside; so does the
// load of a saved game, for the values it puts back into clips.
inline constexpr double kMaxCoordinate = 100000;  // positions, sizes, points, rotations: within +-this
inline constexpr double kMaxScale = 1000;         // scaleX, scaleY, scale: within +-this
inline constexpr double kMaxTextSize = 1000;      // a text's size in pixels: above 0 up to this

using BehaviourFactory = std::function<std::unique_ptr<Behaviour>()>;

class Library {
public:
    // Reads every *.json file of `dir` (see docs/art.md). A damaged file is reported (file and symbol named)
    // and skipped; the rest still loads. Answers false when any file failed.
    bool loadDirectory(const std::string& dir);
    // Reads one art document from text (tests); `source` names it in error messages.
    bool loadText(const std::string& json, const std::string& source);
    const std::vector<std::string>& errors() const { return errors_; }
    // The art files of loadDirectory that were left out whole (unreadable, not valid JSON, not an object).
    const std::vector<std::string>& filesLeftOut() const { return filesLeftOut_; }

    void addSymbol(SymbolDef def);
    const SymbolDef* symbol(const std::string& id) const;            // by id
    const SymbolDef* symbolByLinkage(const std::string& name) const; // by linkage name
    std::shared_ptr<const SymbolDef> symbolShared(const std::string& id) const;  // by id, null when unknown
    // The root symbol of the document ("root" in the art, see docs/art.md).
    const std::string& rootSymbol() const { return rootSymbol_; }

    // Creates an instance of a symbol by linkage name (or id) with its behaviour bound; null (and a log
    // line) when unknown.
    std::shared_ptr<DisplayObject> create(const std::string& linkageOrId);
    std::shared_ptr<Clip> createClip(const std::string& linkageOrId);  // null when not a clip
    // Creates from a definition (used by timelines for their children).
    std::shared_ptr<DisplayObject> instantiate(const std::shared_ptr<const SymbolDef>& def);
    // The child a placement puts on a timeline or in a container: its symbol's instance with the placement's
    // name (else the next "instanceN"), the transform `at` and the placement's visibility. Null, with a log
    // line naming `owner` ("Clip 'mcTaxi_1'"), when the symbol is unknown.
    std::shared_ptr<DisplayObject> instantiate(const Placement& p, const Transform& at, const std::string& owner);

    // Behaviour classes, by linkage name; registered explicitly at start-up (no static initialisers).
    static void registerBehaviour(const std::string& linkage, BehaviourFactory factory);
    static bool hasBehaviour(const std::string& linkage);

    // Library sounds by name.
    const SoundDef* sound(const std::string& name) const;
    const std::string& directory() const { return dir_; }

    static Library* current();  // the library of this run
    static void setCurrent(Library* lib);

private:
    std::map<std::string, std::shared_ptr<const SymbolDef>> byId_;
    std::map<std::string, std::shared_ptr<const SymbolDef>> byLinkage_;
    std::vector<std::string> errors_;
    std::vector<std::string> filesLeftOut_;
    std::string rootSymbol_;
    std::string dir_;
};

}  // namespace rt
