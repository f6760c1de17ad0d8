/*
 * Turns the state of the built scenes into text and back: clip trees, clip properties, frozen
 * clips, masks and walk grids. Each part has a writer, a parser and an applier. The parsers throw
 * SaveError on bad text and leave the game as it was; the appliers change the game, and log and
 * pass over a clip they cannot find. Clips are matched to their text by name, child index, dotted
 * path, or a key that GetMovieKey builds and GetMovieByKey resolves. The writer and parser of a
 * part share one layout, so both must change together.
 */
#include "engine/persistence/SceneSnapshots.h"

#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameLife.h"
#include "engine/core/Values.h"
#include "engine/tasks/Task.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"

namespace {

constexpr const char* kCRLF = "\r\n";
// The deepest clip tree a snapshot line may name (the art nests a few levels; a damaged file more).
constexpr int kMaxDepth = 64;

bool StartsWithText(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Non-empty lines of a text joined by CR LF.
std::vector<std::string> Lines(const std::string& text) {
    // Dropping the empty pieces lets a text end in CR LF: "a\r\nb\r\n" gives two lines, not three.
    // Where the position of a line carries meaning, as in the terrain and the scene snapshot, the
    // code calls Split directly instead.
    std::vector<std::string> out;
    for (std::string& line : Split(text, kCRLF))
        if (!line.empty()) out.push_back(std::move(line));
    return out;
}

// Empty text is refused on its own account, whatever TextToNumber makes of it; NaN and infinity
// are refused too, so no such value reaches a clip. The message quotes at most 40 characters,
// which keeps a damaged line from filling the log.
double FiniteNumber(const std::string& text, const std::string& where) {
    const double v = TextToNumber(text);
    if (!std::isfinite(v) || text.empty()) throw SaveError(where + ": numero no valido: " + text.substr(0, 40));
    return v;
}

// The range is tested while the value is still a double, because casting one that does not fit an
// int is undefined behaviour. Both bounds are allowed: with -1 and 64, "64" passes, while "65" and
// "2.5" throw.
int WholeNumber(const std::string& text, int lowest, int highest, const std::string& where) {
    const double v = FiniteNumber(text, where);
    if (v != std::trunc(v) || v < lowest || v > highest)
        throw SaveError(where + ": numero fuera de rango: " + text.substr(0, 40));
    return static_cast<int>(v);
}

// These letters are stored in the saved text, and ParseSnapshotLine accepts exactly this set, so a
// new kind needs its letter in both places. 0 marks a kind that cannot be recorded and makes the
// whole snapshot fail.
char KindLetter(rt::Kind kind) {
    switch (kind) {
        case rt::Kind::Shape: return 'S';
        case rt::Kind::MorphShape: return 'H';
        case rt::Kind::Clip: return 'M';
        case rt::Kind::Bitmap: return 'I';
        case rt::Kind::Button: return 'B';
        case rt::Kind::TextField: return 'T';
        case rt::Kind::Container: return 'P';
        case rt::Kind::StaticText: return 'X';
        case rt::Kind::TextLine: return 'L';
        default: return 0;
    }
}

// The mere presence of the property counts here, whatever its value; WriteDynVars, in contrast,
// compares the value with true.
bool CarriesNoSave(const rt::DisplayObject& d) { return d.props().has("NoSave"); }

std::string N(double v) { return NumberToText(v); }

// ---- Writing a snapshot ----

struct SnapshotWriter {
    std::string text;
    // Counts the lines of depth 0 only; SaveSceneState puts the number in front of the text for
    // ParseSceneState to compare with the scene's children.
    int topLevel = 0;
    std::string why;

    // Writes one line per child and then that child's own children, so a parent's line stands
    // before those of its subtree; ApplySceneState relies on this order. Children go from the
    // highest index down. False stops the whole walk, with the reason in `why`.
    bool WriteChildren(const rt::Container& container, int depth) {
        for (int index = container.numChildren() - 1; index >= 0; --index) {
            rt::DisplayObject* child = container.getChildAt(index);
            if (!child) continue;
            const char kind = KindLetter(child->kind());
            if (!kind) {
                why = "XX.IterChild no es reconocido!!!!!! " + child->name() + " " + std::string(57, '*');
                return false;
            }
            std::string name = child->name();
            std::string state;
            if (kind == 'M') {
                // Skipping here leaves out the clip's whole subtree as well, since the descent
                // comes further down in the loop.
                if (CarriesNoSave(*child)) continue;
                if (StartsWithText(name, "mc")) {
                    const rt::Clip* clip = child->asClip();
                    state = "%" + std::to_string(clip->currentFrame()) + "$" + (child->visible() ? "1" : "0") + "$" +
                            N(child->alpha());
                    // Only direct children of the scene record their placement, giving 10 state
                    // fields; deeper "mc" clips record frame, visibility and alpha, giving 3. The
                    // parser uses the depth to know which number to expect.
                    if (depth == 0) {
                        state += "$" + N(child->height()) + "$" + N(child->rotation()) + "$" + N(child->scaleX()) +
                                 "$" + N(child->scaleY()) + "$" + N(child->width()) + "$" + N(child->x()) + "$" +
                                 N(child->y());
                        // The signature takes the place of the name in the line, so on loading
                        // this clip is looked up by signature and its recorded state is not
                        // applied.
                        if (name == "mcGraph") name = GetMovieSignature(child);
                    }
                } else if (!StartsWithText(name, "instance") && !StartsWithText(name, "btn")) {
                    why = "FATAL ERROR ... HAY UN MOVIE QUE TIENE NOMBRE PERO NO COMIENZA CON MC " +
                          GetMoviePath(child) + " CAMBIAR NOMBRE!!!!!!!!!!!!!!!";
                    return false;
                }
            }
            // For example, a clip mcLamp of depth 1 at index 2, on frame 5, visible and with alpha
            // 1, becomes "1%mcLamp%2%M%5$1$1". The state brings its own leading "%", so a line
            // without one has 4 fields and a line with one has 5.
            text += std::to_string(depth) + "%" + name + "%" + std::to_string(index) + "%" + kind + state + kCRLF;
            if (depth == 0) ++topLevel;
            if (const rt::Container* inner = child->asContainer(); inner && !WriteChildren(*inner, depth + 1))
                return false;
        }
        return true;
    }
};

// Pads with zeros, 5 becoming "005" and 42 "042", because the reader takes the count as the first
// three characters, with no separator before the first line.
std::string PaddedCount(int n) {
    std::string digits = std::to_string(n);
    return digits.size() >= 3 ? digits : std::string(3 - digits.size(), '0') + digits;
}

// ---- Reading a snapshot ----

SnapshotLine ParseSnapshotLine(const std::string& line, const std::string& where) {
    const std::vector<std::string> f = Split(line, "%");
    SnapshotLine out;
    out.depth = WholeNumber(f[0], -1, kMaxDepth, where);
    // Depth -1 marks the scene's own line, which has only two "%" fields: the marker and 8 values.
    // It has no name, index or kind, so it returns before those are read.
    if (out.depth == -1) {
        if (f.size() != 2) throw SaveError(where + ": linea de la escena mal formada");
        const std::vector<std::string> g = Split(f[1], "$");
        if (g.size() != 8) throw SaveError(where + ": linea de la escena mal formada");
        out.visible = WholeNumber(g[0], 0, 1, where) == 1;
        out.alpha = FiniteNumber(g[1], where);
        out.height = FiniteNumber(g[2], where);
        out.scaleX = FiniteNumber(g[3], where);
        out.scaleY = FiniteNumber(g[4], where);
        out.width = FiniteNumber(g[5], where);
        out.x = FiniteNumber(g[6], where);
        out.y = FiniteNumber(g[7], where);
        return out;
    }
    if (f.size() != 4 && f.size() != 5) throw SaveError(where + ": linea mal formada");
    out.name = f[1];
    // The bound 1 << 20 (1048576) only keeps out absurd numbers; ParseSceneState compares
    // top-level indexes with the real number of children.
    out.index = WholeNumber(f[2], 0, 1 << 20, where);
    if (f[3].size() != 1 || std::string("SHMIBTPXL").find(f[3][0]) == std::string::npos)
        throw SaveError(where + ": clase desconocida: " + f[3].substr(0, 10));
    out.kind = f[3][0];
    if (f.size() == 5) {
        const std::vector<std::string> g = Split(f[4], "$");
        // State belongs to clips alone, and its length must agree with the depth: 10 fields at
        // depth 0, 3 below it. A 3-field state at depth 0 is refused, so the placement fields can
        // be read without further checks.
        if (out.kind != 'M' || (g.size() != 3 && g.size() != 10) || (g.size() == 10) != (out.depth == 0))
            throw SaveError(where + ": estado mal formado");
        out.hasState = true;
        // Frames count from 1. Whether the clip really has that frame is not known here;
        // ApplySceneState compares it with totalFrames.
        out.frame = WholeNumber(g[0], 1, 1 << 20, where);
        out.visible = WholeNumber(g[1], 0, 1, where) == 1;
        out.alpha = FiniteNumber(g[2], where);
        if (g.size() == 10) {
            out.height = FiniteNumber(g[3], where);
            out.rotation = FiniteNumber(g[4], where);
            out.scaleX = FiniteNumber(g[5], where);
            out.scaleY = FiniteNumber(g[6], where);
            out.width = FiniteNumber(g[7], where);
            out.x = FiniteNumber(g[8], where);
            out.y = FiniteNumber(g[9], where);
        }
    }
    return out;
}

bool IsSignature(const std::string& name) { return name.find(engine().FrameInfoSep) != std::string::npos; }

// Holds back the position and scale of a top-level clip until the lines of its subtree have been
// worked through, so that they are set after the frame jumps of the clip and its descendants.
struct PendingTransform {
    rt::DisplayObject* clip = nullptr;
    double x = 0, y = 0, scaleX = 1, scaleY = 1;
    void Apply() {
        if (!clip) return;
        clip->setX(x);
        clip->setY(y);
        clip->setScaleX(scaleX);
        clip->setScaleY(scaleY);
        // Forgetting the clip makes a second Apply do nothing, so it can be called at each
        // top-level line and again at the end without setting a placement twice.
        clip = nullptr;
    }
};

// ---- Properties ----

bool WriteDynVars(const rt::Container& container, const std::string& path, std::string& text, std::string& why);

// Adds one line for the clip, "path@name%token|name%token|", or none when no property can be
// stored. False means a name or token would break the separators, and it ends the save.
bool WriteOwnProperties(const rt::DisplayObject& clip, const std::string& path, std::string& text, std::string& why) {
    std::string values;
    for (const std::string& name : clip.props().names()) {
        const std::string token = SaveUtil::EncodeValue(clip.props().get(name), name);
        // These three tokens stand for values that are left out of the text, so loading does not
        // touch the properties that gave them.
        if (token == "DESIGN" || token == "FUNCTION" || token == "ERROR") continue;
        // The parser cuts at the first "@" of the line and the first "%" of each piece. A name may
        // therefore hold neither, while a token may hold both; "|" and line breaks are ruled out
        // in either.
        if (name.find_first_of("%|@\r\n") != std::string::npos || token.find_first_of("|\r\n") != std::string::npos) {
            why = "la propiedad " + name + " de " + path + " no se puede grabar";
            return false;
        }
        values += name + "%" + token + "|";
    }
    if (!values.empty()) text += path + "@" + values + kCRLF;
    return true;
}

// Builds dotted paths such as "mcRoom.mcDoor" on the way down. Clips not named "mc..." write no
// properties, but their names stay in the path and their children are still visited. NoSave set to
// true leaves out the clip's own properties, not those of its descendants.
bool WriteDynVars(const rt::Container& container, const std::string& path, std::string& text, std::string& why) {
    for (int index = container.numChildren() - 1; index >= 0; --index) {
        rt::DisplayObject* child = container.getChildAt(index);
        if (!child) continue;
        const std::string childPath = path.empty() ? child->name() : path + "." + child->name();
        if (child->kind() == rt::Kind::Clip && StartsWithText(child->name(), "mc") &&
            !LooseEquals(child->props().get("NoSave"), true) && !WriteOwnProperties(*child, childPath, text, why))
            return false;
        if (const rt::Container* inner = child->asContainer(); inner && !WriteDynVars(*inner, childPath, text, why))
            return false;
    }
    return true;
}

// Takes the clip's own task first and then its children's, from index 0 up. Nothing filters
// duplicates: a task named by two clips is listed twice.
void CollectTasks(const rt::DisplayObject& clip, std::vector<objTask*>& out) {
    if (objTask* task = clip.props().get("Task").asObject<objTask>()) out.push_back(task);
    if (const rt::Container* c = clip.asContainer())
        for (int i = 0; i < c->numChildren(); ++i)
            if (rt::DisplayObject* child = c->getChildAt(i)) CollectTasks(*child, out);
}

rt::DisplayObject* MainClip() { return document().Root.get(); }

}  // namespace

// ---- Clip keys ----

std::string GetMovieKey(const rt::DisplayObject* clip) {
    // The key runs from just below the main clip down to the clip, each part followed by "|":
    // "mcRoom|mcDoor|". Levels without an "mc" name contribute their signature. The main clip
    // itself gives an empty key.
    std::string key;
    const rt::DisplayObject* root = MainClip();
    for (const rt::DisplayObject* d = clip; d && d != root; d = d->parent()) {
        const std::string part = StartsWithText(d->name(), "mc") ? d->name() : GetMovieSignature(d);
        key = part + "|" + key;
    }
    return key;
}

rt::DisplayObject* GetMovieByKey(rt::DisplayObject* start, const std::string& key) {
    // Walks down one level per part, starting from the main clip when `start` is null. It answers
    // null as soon as a level is missing or cannot hold children, so callers must check the
    // result.
    rt::DisplayObject* current = start ? start : MainClip();
    std::vector<std::string> parts = Split(key, "|");
    parts.pop_back();  // the empty piece after the last "|"
    for (const std::string& part : parts) {
        if (!current || !current->asContainer()) return nullptr;
        // A part is tried as the fixed word for the first child, then as a signature, then as a
        // plain name. The separator is searched from the second character on, so one at the very
        // start does not make a part a signature.
        if (part == "UNIQUE_CHILD") current = current->asContainer()->getChildAt(0);
        else if (part.find(engine().FrameInfoSep, 1) != std::string::npos) current = FindMovieBySignature(current, part);
        else current = current->asContainer()->getChildByName(part);
    }
    return current;
}

rt::DisplayObject* FindMovieBySignature(const rt::DisplayObject* parent, const std::string& signature) {
    const rt::Container* container = parent ? parent->asContainer() : nullptr;
    // A signature is frame count, x and y joined by FrameInfoSep. With any other number of pieces
    // the values become NaN, the test below fails and the search ends in the log line and null.
    const std::vector<std::string> f = Split(signature, engine().FrameInfoSep);
    const double frames = f.size() == 3 ? TextToNumber(f[0]) : NAN;
    const double x = f.size() == 3 ? TextToNumber(f[1]) : NAN, y = f.size() == 3 ? TextToNumber(f[2]) : NAN;
    if (container && std::isfinite(frames) && std::isfinite(x) && std::isfinite(y)) {
        // The first match from index 0 wins, so of two clips with equal frame counts at the same
        // spot the lower one is found. Positions may differ by less than 0.01: x 12.004 matches a
        // stored 12, x 12.02 does not.
        for (int i = 0; i < container->numChildren(); ++i) {
            rt::DisplayObject* child = container->getChildAt(i);
            const rt::Clip* clip = child ? child->asClip() : nullptr;
            // Buttons are timeline clips too (an answer button holds the clips that play).
            if (clip && clip->totalFrames() == frames &&
                std::abs(child->x() - x) < 0.01 && std::abs(child->y() - y) < 0.01)
                return child;
        }
    }
    WriteLog("No se encontró el movie: " + signature + "en " + (parent ? parent->name() : std::string()));
    return nullptr;
}

int FindMaskIndex(const rt::DisplayObject* clip) {
    const Engine& e = engine();
    // Compares keys, not pointers, so another clip object with the same key also matches. Mask
    // slots count from 1, which leaves -1 free for "not masked".
    const std::string key = GetMovieKey(clip);
    for (int i = 1; i <= e.nMasks; ++i)
        if (e.MaskedMovies[i] && GetMovieKey(e.MaskedMovies[i].get()) == key) return i;
    return -1;
}

// ---- Scene snapshot ----

std::optional<std::string> SaveSceneState(const objScene& scene, std::string* why) {
    // A scene without a clip still gets a well-formed text: a count of 0 and a scene line with the
    // usual 8 values, which the parser accepts when the scene has no clip on loading either.
    if (!scene.Movie) return std::string("000-1%1$1$0$1$1$0$0$0");
    SnapshotWriter w;
    if (!w.WriteChildren(*scene.Movie, 0)) {
        WriteLog(w.why);
        if (why) *why = w.why;
        return std::nullopt;
    }
    const rt::Clip& m = *scene.Movie;
    const std::string own = "-1%" + std::string(m.visible() ? "1" : "0") + "$" + N(m.alpha()) + "$" + N(m.height()) +
                            "$" + N(m.scaleX()) + "$" + N(m.scaleY()) + "$" + N(m.width()) + "$" + N(m.x()) + "$" +
                            N(m.y());
    // The scene's own line comes last and has no CR LF after it; the parser demands that the final
    // piece be this line, and a trailing line break would add an empty piece.
    return PaddedCount(w.topLevel) + w.text + own;
}

SceneSnapshot ParseSceneState(const objScene& scene, const std::string& text) {
    const std::string where = "escena " + scene.Name;
    // The saved count must equal the present number of children, or the scene is refused. The
    // digits are checked before std::stoi runs, since it would throw an exception other than
    // SaveError on text without a number.
    const int children = scene.Movie ? scene.Movie->numChildren() : 0;
    const std::string count = text.substr(0, 3);
    if (count.size() != 3 || count.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(count) != children) {
        WriteLog("Cantidad grabado movies=" + count);
        WriteLog("Cantidad actual de movies=" + std::to_string(children));
        WriteLog("La cantidad grabada de Movies de la escena :" + scene.Name +
                 " no coincide con la cantidad de Movies de la escena en el zuvoz actual!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
                 "!!!!!!!!!!!!!!!!");
        throw SaveError(where + ": la cantidad de movies no coincide");
    }
    SceneSnapshot snapshot;
    const std::vector<std::string> lines = Split(text.substr(3), kCRLF);
    int previousDepth = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        SnapshotLine line = ParseSnapshotLine(lines[k], where + " linea " + std::to_string(k + 1));
        const bool last = k + 1 == lines.size();
        // Tests both directions at once: the scene line may not appear early, and the last line
        // may not be anything else.
        if ((line.depth == -1) != last) throw SaveError(where + ": la linea de la escena no es la ultima");
        // A line may go at most one level deeper than the line before it, so its parent has been
        // seen. Depths 0, 1, 2, 0 pass; 0, 2 throws. As previousDepth starts at -1, the first
        // child line must have depth 0.
        if (line.depth > previousDepth + 1) throw SaveError(where + ": profundidad no valida");
        // Top-level "mc" clips are looked up by name, so a missing one refuses the scene now.
        // Signatures and deeper lines are not looked up here; if one fails on applying, its
        // subtree is skipped.
        if (line.depth == 0 && line.kind == 'M' && StartsWithText(line.name, "mc") && !IsSignature(line.name) &&
            (!scene.Movie || !scene.Movie->getChildByName(line.name)))
            throw SaveError(where + ": no existe el movie " + line.name);
        if (line.depth == 0 && line.index >= children) throw SaveError(where + ": indice fuera de la escena");
        previousDepth = line.depth;
        snapshot.lines.push_back(std::move(line));
    }
    return snapshot;
}

void ApplySceneState(objScene& scene, const SceneSnapshot& snapshot) {
    if (!scene.Movie) return;
    // parents[d] is the clip whose children have depth d. The deepest line, 64, writes its own
    // entry at 65, hence kMaxDepth + 2 places.
    std::vector<rt::DisplayObject*> parents(kMaxDepth + 2, nullptr);
    parents[0] = scene.Movie.get();
    PendingTransform pending;
    int skipBelow = -1;  // lines deeper than this belong to a subtree whose root was not found
    for (const SnapshotLine& line : snapshot.lines) {
        if (line.depth == -1) {
            // The last top-level clip still waits for its placement at this point, as no further
            // depth 0 line follows to trigger it.
            pending.Apply();
            rt::Clip& m = *scene.Movie;
            m.setVisible(line.visible);
            m.setAlpha(line.alpha);
            m.setScaleX(line.scaleX);
            m.setScaleY(line.scaleY);
            m.setX(line.x);
            m.setY(line.y);
            continue;
        }
        // After a miss at depth 1, lines of depth 2 and more are passed over, because parents[2]
        // still belongs to an earlier clip. The next line of depth 1 or 0 ends the skipping.
        if (skipBelow >= 0) {
            if (line.depth > skipBelow) continue;
            skipBelow = -1;
        }
        rt::DisplayObject* parent = parents[line.depth];
        rt::Container* container = parent ? parent->asContainer() : nullptr;
        rt::DisplayObject* found = nullptr;
        const bool signature = IsSignature(line.name);
        if (signature) {
            found = FindMovieBySignature(parent, line.name);
        } else if (line.depth == 0 && line.kind == 'M' && StartsWithText(line.name, "mc")) {
            found = scene.Movie->getChildByName(line.name);
            // The clip is found by name and then moved to its saved index, which restores the
            // stacking order. The lines run from the highest index down: for mcA, mcB, mcC saved
            // as 2, 1, 0, placing mcA at 2 first means that moving mcB to 1 does not disturb it.
            if (found && line.index < scene.Movie->numChildren()) scene.Movie->setChildIndex(found, line.index);
        } else if (container) {
            found = container->getChildAt(line.index);
        }
        if (!found) {
            WriteLog("ChilNotFound=true");
            skipBelow = line.depth;
            continue;
        }
        // An object that cannot hold children clears the entry, so a line below it finds nothing
        // instead of landing in the previous clip of that depth.
        parents[line.depth + 1] = found->asContainer() ? found : nullptr;
        // A found top-level line means the previous one's subtree is done, so its placement is set
        // now, before this clip takes over `pending`.
        if (line.depth == 0) pending.Apply();
        if (!line.hasState || signature || !StartsWithText(line.name, "mc")) continue;
        // Buttons answer asClip too, so the kind is checked as well and only true clips are sent
        // to a frame.
        if (rt::Clip* clip = found->asClip(); clip && found->kind() == rt::Kind::Clip) {
            if (line.frame <= clip->totalFrames()) clip->gotoAndStop(line.frame);
            else WriteLog("WARNING: partida grabada: cuadro " + std::to_string(line.frame) + " fuera de " + line.name);
        }
        if (found->visible() != line.visible) found->setVisible(line.visible);
        if (found->alpha() != line.alpha) found->setAlpha(line.alpha);
        if (line.depth == 0) pending = {found, line.x, line.y, line.scaleX, line.scaleY};
    }
    pending.Apply();
}

// ---- Clip properties ----

std::optional<std::string> SaveDynVarsOfScene(const objScene& scene, std::string* why) {
    std::string text, reason;
    if (scene.Movie) {
        // The scene's clip is the root of the walk and has no path of its own, so its properties
        // follow separately under the reserved path "SCENE".
        bool ok = WriteDynVars(*scene.Movie, "", text, reason);
        if (ok && !LooseEquals(scene.Movie->props().get("NoSave"), true))
            ok = WriteOwnProperties(*scene.Movie, "SCENE", text, reason);
        if (!ok) {
            WriteLog("WARNING: no se puede grabar la partida: " + reason);
            if (why) *why = reason;
            return std::nullopt;
        }
    }
    return text;
}

std::vector<PropertyLine> ParseDynVarsOfScene(const std::string& text) {
    std::vector<PropertyLine> out;
    for (const std::string& line : Lines(text)) {
        const size_t at = line.find('@');
        if (at == std::string::npos || at == 0) throw SaveError("propiedades mal formadas");
        PropertyLine parsed;
        parsed.path = line.substr(0, at);
        for (const std::string& piece : Split(line.substr(at + 1), "|")) {
            if (piece.empty()) continue;
            const size_t sep = piece.find('%');
            if (sep == std::string::npos || sep == 0) throw SaveError("propiedad mal formada: " + piece.substr(0, 40));
            Token token = SaveUtil::ParseToken(piece.substr(sep + 1));
            // The null pointer holds no value; it only says by its type what the token must fit. A
            // token that does not fit is refused here, before any property is set.
            if (std::string why = SaveUtil::Misfit(static_cast<rt::Value*>(nullptr), token); !why.empty())
                throw SaveError("propiedad " + piece.substr(0, sep) + ": " + why);
            parsed.values.emplace_back(piece.substr(0, sep), std::move(token));
        }
        out.push_back(std::move(parsed));
    }
    return out;
}

void ApplyDynVarsOfScene(objScene& scene, const std::vector<PropertyLine>& lines) {
    if (!scene.Movie) return;
    for (const PropertyLine& line : lines) {
        rt::DisplayObject* target = line.path == "SCENE" ? scene.Movie.get() : GetMovieByPath(scene.Movie.get(), line.path);
        if (!target) {
            WriteLog("WARNING: partida grabada: no se encontró el movie " + line.path + " de " + scene.Name);
            continue;
        }
        // Tokens become values only at this point; until then the parsed lines are plain data.
        // Properties that the text does not name keep their present value.
        for (const auto& [name, token] : line.values) target->props().set(name, SaveUtil::ResolveToken(token));
    }
}

// Gathers over all scenes in their order; scenes without a clip add nothing.
std::vector<objTask*> TasksNamedByClips() {
    std::vector<objTask*> out;
    for (objScene* scene : engine().Scenes)
        if (scene && scene->Movie) CollectTasks(*scene->Movie, out);
    return out;
}

// ---- Frozen clips and masks ----

namespace {

// The second child of `container` named `name`, when it has two.
const rt::DisplayObject* SecondNamed(const rt::Container& container, const std::string& name) {
    bool first = false;
    for (int i = 0; i < container.numChildren(); ++i) {
        const rt::DisplayObject* child = container.getChildAt(i);
        if (!child || child->name() != name) continue;
        if (first) return child;
        first = true;
    }
    return nullptr;
}

// The test build's check of a frozen clip's key: on the way up to its room (or the main clip) no level holds
// two clips of the name the key takes there. Answers the second such clip.
const rt::DisplayObject* KeySharedWith(const rt::DisplayObject* clip) {
    const rt::DisplayObject* root = MainClip();
    // Stops below the main clip, so its direct children are not compared with each other; a level
    // whose name contains "mcCuarto" is still checked before the walk ends there.
    for (const rt::DisplayObject* below = clip; below && below->parent() && below->parent() != root;
         below = below->parent()) {
        const rt::Container* level = below->parent();
        if (const rt::DisplayObject* twin = SecondNamed(*level, below->name())) return twin;
        if (level->name().find("mcCuarto") != std::string::npos) break;
    }
    return nullptr;
}

}  // namespace

// One line per frozen clip, "key%frame". Slots count from 1 and empty ones are skipped. In the
// test build a shared key gives nullopt and also removes the engine's listeners, so that failure
// has an effect beyond the result.
std::optional<std::string> SavePlayingMovies(std::string* why) {
    const Engine& e = engine();
    std::string text;
    for (int i = 1; i <= e.nPlayingMovies.value_or(0); ++i) {
        if (!e.PlayingMovies[i]) continue;
        if (document().TestVersion) {
            if (const rt::DisplayObject* twin = KeySharedWith(e.PlayingMovies[i].get())) {
                const std::string reason =
                    "NO PUEDEN HABER OTRO MOVIE CON EL MISMO NOMBRE AL MISMO NIVEL DE :  " + GetMovieKey(twin);
                WriteLog(reason);
                RemoveEngineListeners();
                if (why) *why = reason;
                return std::nullopt;
            }
        }
        text += GetMovieKey(e.PlayingMovies[i].get()) + "%" + std::to_string(e.PlayingMoviesFrame[i]) + kCRLF;
    }
    return text;
}

std::vector<KeyedFrame> ParsePlayingMovies(const std::string& text) {
    std::vector<KeyedFrame> out;
    for (const std::string& line : Lines(text)) {
        // Cuts at the last "%", so the key may contain one; the frame after it is digits only.
        const size_t at = line.rfind('%');
        if (at == std::string::npos || at == 0) throw SaveError("playing.txt: linea mal formada");
        out.push_back({line.substr(0, at), WholeNumber(line.substr(at + 1), 1, 1 << 20, "playing.txt")});
    }
    return out;
}

void ApplyPlayingMovies(const std::vector<KeyedFrame>& clips) {
    Engine& e = engine();
    e.PlayingMovies.Clear();
    e.PlayingMoviesFrame.Clear();
    // The list is rebuilt without gaps: if the second of three clips is not found, the first gets
    // slot 1 and the third slot 2. Both arrays and the count advance together, so a slot always
    // pairs a clip with its own frame.
    e.nPlayingMovies = 0;
    for (const KeyedFrame& entry : clips) {
        rt::DisplayObject* found = GetMovieByKey(nullptr, entry.key);
        rt::Clip* clip = found ? found->asClip() : nullptr;
        if (!clip) {
            WriteLog("WARNING: partida grabada: no se encontró el movie " + entry.key);
            continue;
        }
        clip->gotoAndStop(entry.frame);
        *e.nPlayingMovies += 1;
        e.PlayingMovies.Set(*e.nPlayingMovies, std::static_pointer_cast<rt::Clip>(clip->self()));
        e.PlayingMoviesFrame.Set(*e.nPlayingMovies, entry.frame);
    }
}

std::string SaveMasks() {
    const Engine& e = engine();
    std::string text;
    for (int i = 1; i <= e.nMasks; ++i) {
        if (!e.MaskedMovies[i] || !e.MaskMovies[i]) continue;
        text += GetMovieKey(e.MaskedMovies[i].get()) + "%" + GetMovieKey(e.MaskMovies[i].get()) + kCRLF;
    }
    return text;
}

std::vector<MaskPair> ParseMasks(const std::string& text) {
    std::vector<MaskPair> out;
    for (const std::string& line : Lines(text)) {
        const std::vector<std::string> f = Split(line, "%");
        // Exactly two keys are needed, so a "%" inside a key is refused. Because each key part
        // ends in "|", the prefix test below compares whole names: mask "mcA|" is refused for
        // "mcA|mcB|" but not for "mcAB|".
        if (f.size() != 2 || f[0].empty() || f[1].empty()) throw SaveError("mask.txt: linea mal formada");
        // A key is the path from the main clip: a mask whose key begins the masked clip's own is the clip or
        // one of its ancestors, which would hold itself.
        if (f[0].rfind(f[1], 0) == 0) throw SaveError("mask.txt: la mascara contiene al clip " + f[0]);
        out.push_back({f[0], f[1]});
    }
    return out;
}

void ApplyMasks(const std::vector<MaskPair>& pairs) {
    Engine& e = engine();
    e.MaskedMovies.Clear();
    e.MaskMovies.Clear();
    e.nMasks = 0;
    for (const MaskPair& pair : pairs) {
        rt::DisplayObject* masked = GetMovieByKey(nullptr, pair.masked);
        rt::DisplayObject* mask = GetMovieByKey(nullptr, pair.mask);
        if (!masked || !mask || !masked->asClip() || !mask->asClip()) {
            WriteLog("WARNING: partida grabada: no se encontró la mascara " + pair.masked);
            continue;
        }
        // Keys that name a clip another way (by signature, or as a unique child) can still meet an ancestor,
        // which the display refuses.
        if (!masked->setMask(mask->self())) {
            WriteLog("WARNING: partida grabada: la mascara de " + pair.masked + " lo contiene");
            continue;
        }
        ++e.nMasks;
        e.MaskedMovies.Set(e.nMasks, std::static_pointer_cast<rt::Clip>(masked->self()));
        e.MaskMovies.Set(e.nMasks, std::static_pointer_cast<rt::Clip>(mask->self()));
    }
}

// ---- Walk grids ----

std::string SaveTerrain() {
    // One line per scene in the order of engine().Scenes, with CR LF between lines but not after
    // the last, so the number of lines equals the number of scenes. A line reads like "3,7,-1"; a
    // scene with no runs still gives "-1".
    std::string text;
    bool first = true;
    for (objScene* scene : engine().Scenes) {
        if (!first) text += kCRLF;
        first = false;
        std::string line;
        for (int cell : EncodeTerrainRuns(scene->Terrain)) line += std::to_string(cell) + (cell == -1 ? "" : ",");
        text += line.empty() ? "-1" : line;
    }
    return text;
}

std::vector<std::vector<int>> ParseTerrain(const std::string& text) {
    std::vector<std::vector<int>> out;
    const std::vector<std::string> lines = Split(text, kCRLF);
    if (static_cast<int>(lines.size()) != engine().Scenes.Count()) throw SaveError("terrain.txt: una linea por escena");
    for (const std::string& line : lines) {
        std::vector<int> runs;
        // Starting from 0 makes the first cell at least 1, and each later one must be larger:
        // "3,7,-1" passes, "7,7,-1" and "0,-1" throw.
        int previous = 0;
        for (const std::string& cell : Split(line, ",")) {
            const int n = WholeNumber(cell, -1, 1 << 26, "terrain.txt");
            if (n != -1 && n <= previous) throw SaveError("terrain.txt: celdas fuera de orden");
            // The order test alone would let "3,-1,5" through, since 5 is greater than -1; this
            // one makes -1 the end of the list.
            if (!runs.empty() && runs.back() == -1) throw SaveError("terrain.txt: celdas tras el final");
            runs.push_back(n);
            previous = n;
        }
        if (runs.back() != -1) throw SaveError("terrain.txt: falta el final");
        out.push_back(std::move(runs));
    }
    return out;
}

void ApplyTerrain(const std::vector<std::vector<int>>& lists) {
    int k = 0;
    for (objScene* scene : engine().Scenes) {
        // Lists and scenes are paired by position alone; ParseTerrain has made sure there is one
        // list per scene. The old grid is emptied and created again before the runs are decoded,
        // so no earlier cell state remains under them.
        scene->TerrainRuns = lists[k++];
        scene->Terrain.clear();
        scene->CreateTerrain();
        DecodeTerrainRuns(scene->Terrain, scene->TerrainRuns);
    }
}
