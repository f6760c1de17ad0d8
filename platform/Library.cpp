/*
 * Keeps symbol definitions by id and by linkage name and builds display objects from them.
 * create() finds a definition and passes it to instantiate(), which picks the object's class by
 * symbol kind; a container then instantiates its placements, each of which comes back to the same
 * method. A nesting count shared by the whole process ends that recursion. Behaviour factories
 * also belong to the process, not to one library, and must be registered before the clips that
 * need them are created.
 */
#include "platform/Library.h"

#include <algorithm>

#include "platform/LogSink.h"

namespace rt {

namespace {
// Made on first use and not deleted, so it is there whenever it is asked for, whatever the order
// of start-up and exit.
std::map<std::string, BehaviourFactory>& behaviours() {
    static auto* registry = new std::map<std::string, BehaviourFactory>();
    return *registry;
}

// Not owned: the library set here must stay alive until another one, or null, is set.
Library* currentLibrary = nullptr;

// Art that places a symbol inside itself would nest without end; it stops here with a log line.
constexpr int kMaxNesting = 64;
// Counts the instantiate() calls now open. It is a plain int, so instances must be built on one
// thread.
int nesting = 0;

// Undoes the count on each way out of instantiate(), which returns from many places.
struct NestingGuard {
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
};
}  // namespace

// Both maps share one definition. `def` has been moved from after the first line, so id and
// linkage are read from `shared`.
void Library::addSymbol(SymbolDef def) {
    auto shared = std::make_shared<const SymbolDef>(std::move(def));
    if (byId_.count(shared->id)) logLine("Library: symbol '" + shared->id + "' defined again; the later one holds");
    byId_[shared->id] = shared;
    if (!shared->linkage.empty()) byLinkage_[shared->linkage] = shared;
}

// The bare pointer lasts only as long as something holds the definition, and defining the id again
// can release it. Code that keeps a definition should take symbolShared().
const SymbolDef* Library::symbol(const std::string& id) const { return symbolShared(id).get(); }

std::shared_ptr<const SymbolDef> Library::symbolShared(const std::string& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const SymbolDef* Library::symbolByLinkage(const std::string& name) const {
    auto it = byLinkage_.find(name);
    return it == byLinkage_.end() ? nullptr : it->second.get();
}

std::shared_ptr<DisplayObject> Library::create(const std::string& linkageOrId) {
    auto it = byLinkage_.find(linkageOrId);
    // A linkage name wins over an id: if "car" is the linkage of one symbol and the id of another,
    // the first is made.
    std::shared_ptr<const SymbolDef> def = it != byLinkage_.end() ? it->second : symbolShared(linkageOrId);
    if (!def) {
        logLine("Library: no symbol '" + linkageOrId + "'");
        return nullptr;
    }
    auto obj = instantiate(def);
    // instantiate() from a definition gives no name, so it is done here; the placement overload
    // does it for its own children.
    if (obj) assignInstanceName(*obj);
    return obj;
}

std::shared_ptr<Clip> Library::createClip(const std::string& linkageOrId) {
    auto obj = create(linkageOrId);
    if (!obj) return nullptr;
    if (!obj->asClip()) {
        logLine("Library: symbol '" + linkageOrId + "' is a " + kindName(obj->kind()) + ", not a clip");
        return nullptr;
    }
    // The cast is unchecked and relies on the asClip() test above.
    return std::static_pointer_cast<Clip>(obj);
}

namespace {
// A container symbol has no timeline: every placement is a child, in depth order.
void placeContainerChildren(Library& lib, Container& box, const SymbolDef& def) {
    std::vector<const Placement*> order;
    for (const Placement& p : def.children) order.push_back(&p);
    // Stable, so placements of equal depth keep their order in the definition: depths 3, 1, 3 give
    // the 1, then the first 3, then the second.
    std::stable_sort(order.begin(), order.end(), [](const Placement* a, const Placement* b) { return a->depth < b->depth; });
    for (const Placement* p : order) {
        // Only the first key counts, as a container does not animate; without keys the child sits
        // at the identity transform.
        Transform at = p->keys.empty() ? Transform{} : p->keys.front().transform;
        // A child that cannot be made is left out, and the others are still placed.
        if (auto child = lib.instantiate(*p, at, "Container '" + def.id + "'")) box.addChild(child);
    }
}
}  // namespace

std::shared_ptr<DisplayObject> Library::instantiate(const Placement& p, const Transform& at, const std::string& owner) {
    auto def = symbolShared(p.symbol);
    if (!def) {
        logLine(owner + " places unknown symbol '" + p.symbol + "'");
        return nullptr;
    }
    auto child = instantiate(def);
    if (!child) return nullptr;
    // Set before assignInstanceName, so that the placement's own name comes ahead of a generated
    // one.
    if (!p.name.empty()) child->setName(p.name);
    assignInstanceName(*child);
    child->applyTimelineTransform(at);
    if (!p.visible) child->setVisible(false);
    return child;
}

std::shared_ptr<DisplayObject> Library::instantiate(const std::shared_ptr<const SymbolDef>& def) {
    if (!def) return nullptr;
    // A container that places itself once gets 64 levels: the 64th call sees a count of 63 and
    // goes on, the 65th sees 64 and returns null, so the innermost box stays empty.
    if (nesting >= kMaxNesting) {
        logLine("Library: symbol '" + def->id + "' nests deeper than " + std::to_string(kMaxNesting) +
                " levels (placed inside itself?) in " + def->sourceFile);
        return nullptr;
    }
    NestingGuard guard;
    switch (def->kind) {
        case SymbolKind::Shape: return std::make_shared<Shape>(Kind::Shape, def);
        case SymbolKind::MorphShape: return std::make_shared<Shape>(Kind::MorphShape, def);
        case SymbolKind::Bitmap: return std::make_shared<Shape>(Kind::Bitmap, def);
        case SymbolKind::StaticText: return std::make_shared<Shape>(Kind::StaticText, def);
        case SymbolKind::Text: return std::make_shared<TextField>(def->text);
        case SymbolKind::Container: {
            auto box = std::make_shared<Container>();
            placeContainerChildren(*this, *box, *def);
            return box;
        }
        case SymbolKind::Clip:
        case SymbolKind::Button: {
            auto clip = std::make_shared<Clip>(def, this, def->kind == SymbolKind::Button ? Kind::Button : Kind::Clip);
            if (!def->linkage.empty()) {
                // Looked up by the definition's linkage, so a symbol created by its id gets its
                // behaviour too. An empty factory is skipped because calling it would throw, and
                // each clip gets a behaviour from its own factory call.
                auto it = behaviours().find(def->linkage);
                if (it != behaviours().end() && it->second) clip->setBehaviour(it->second());
            }
            return clip;
        }
        case SymbolKind::Sound:
            logLine("Library: symbol '" + def->id + "' is a sound, not a display object");
            return nullptr;
    }
    // Reached only by a kind that has no case above.
    return nullptr;
}

void Library::registerBehaviour(const std::string& linkage, BehaviourFactory factory) {
    behaviours()[linkage] = std::move(factory);
}

bool Library::hasBehaviour(const std::string& linkage) { return behaviours().count(linkage) > 0; }

const SoundDef* Library::sound(const std::string& name) const {
    const SymbolDef* d = symbol(name);
    // The id is tried first, the reverse of create(). If id "ding" is a clip and a sound has the
    // linkage "ding", the sound is still found.
    if (!d || d->kind != SymbolKind::Sound) d = symbolByLinkage(name);
    return (d && d->kind == SymbolKind::Sound) ? &d->sound : nullptr;
}

Library* Library::current() { return currentLibrary; }
void Library::setCurrent(Library* lib) { currentLibrary = lib; }

}  // namespace rt
