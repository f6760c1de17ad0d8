#include "engine/persistence/SavedGame.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Freezing.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Values.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SaveUtil.h"
#include "engine/persistence/SceneSnapshots.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/Screens.h"
#include "engine/presentation/Voices.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/CustomData.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "platform/Display.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

constexpr auto kDesktop = rt::Storage::Area::Desktop;
constexpr const char* kSlotFileName = "slot1.txt";
constexpr const char* kRefusedFileName = "slot1.refused.txt";
constexpr const char* kRefusedStem = "slot1.refused.";  // the later ones: "slot1.refused.2.txt", ...
// Folder mode keeps a refused saved game in a sub-folder of the player folder: "refused", "refused.2", ...
constexpr const char* kRefusedFolderName = "refused";
constexpr int kMostRefusedSlots = 100;
constexpr const char* kRecordSep = "#@&";
constexpr const char* kIdSep = "%&%";
// A save of this game is 41-56 KB of text: a slot many times larger is no save of it, and splitting it
// would only cost memory.
constexpr size_t kMaxSlotText = size_t{4} << 20;

struct Entry {
    std::string name, content;
};

std::string SceneEntry(int n) { return "scene_" + std::to_string(n) + ".txt"; }
std::string DynVarEntry(int n) { return "scene_" + std::to_string(n) + "_dynvar.txt"; }
constexpr const char* kGameDataEnd = "_mg.txt";    // a mini-game's own text, after its name
constexpr const char* kCustomDataEnd = "_cd.txt";  // a custom data element's, after its name
// The entries that are neither a scene's nor named by the content.
constexpr const char* kRecordEntries[] = {
    "playing.txt", "mask.txt", "terrain.txt", "Engine.txt", "Inventario.txt", "Items.txt", "MovieCharacters.txt",
    "WalkingMovieCharacters.txt", "Scenes.txt", "Friends.txt", "Voices.txt", "SortRules.txt", "Tasks.txt",
    "BlockAdmin.txt", "xFiles.txt", "Blocks.txt", "Minigames.txt"};

// Whether a file of a player folder is, by its name, an entry that a folder-mode save writes: what a save
// replaces and a refused load keeps aside. Every other file there belongs to someone else (the container's
// slot and refused slots, a log, refused games kept aside) and stays.
bool IsEntryName(const std::string& name) {
    for (const char* entry : kRecordEntries)
        if (name == entry) return true;
    for (const std::string end : {kGameDataEnd, kCustomDataEnd})
        if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) return true;
    const std::string stem = "scene_";
    const size_t digitsEnd = name.rfind(stem, 0) == 0 ? name.find_first_not_of("0123456789", stem.size()) : 0;
    if (digitsEnd <= stem.size() || digitsEnd == std::string::npos || digitsEnd > stem.size() + 9) return false;
    const int n = std::stoi(name.substr(stem.size(), digitsEnd - stem.size()));
    return name == SceneEntry(n) || name == DynVarEntry(n);
}

// The records of an entry: every record is followed by the record separator.
std::vector<std::string> Records(const std::string& text, const std::string& entry) {
    std::vector<std::string> pieces = Split(text, kRecordSep);
    if (!pieces.back().empty()) throw SaveError(entry + ": falta el separador del ultimo registro");
    pieces.pop_back();
    for (const std::string& piece : pieces)
        if (piece.empty()) throw SaveError(entry + ": registro vacio");
    return pieces;
}

int IndexBefore(std::string& piece, int count, const std::string& entry) {
    const size_t at = piece.find(kIdSep);
    const std::string digits = at == std::string::npos ? "" : piece.substr(0, at);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        throw SaveError(entry + ": falta el indice del registro");
    const int index = std::stoi(digits);
    if (index < 1 || index > count) throw SaveError(entry + ": el indice " + digits + " no existe");
    piece = piece.substr(at + 3);
    return index;
}

rt::Storage* DeviceStorage() { return rt::services().storage.get(); }

// ---- What a save collects ----

// The main flow, the free flows, then the flow of every event task of every scene (duplicates kept).
std::vector<objFriend*> CollectedFlows() {
    const Engine& e = engine();
    std::vector<objFriend*> out;
    if (e.curFlowFriend) out.push_back(e.curFlowFriend);
    for (int i = 1; i <= e.nFreeFlows; ++i)
        if (objFriend* flow = e.FreeFlows[i]) out.push_back(flow);
    for (objScene* scene : e.Scenes)
        for (int i = 1; i <= scene->nEventTasks; ++i)
            if (objTask* task = scene->EventTasks[i]; task && task->ParentFlow) out.push_back(task->ParentFlow);
    return out;
}

// The tasks of the main and free flows and the scenes' event tasks; then every task that a saved field
// or a clip refers to and that is not written yet, so that no saved reference meets a stale task.
std::vector<objTask*> CollectedTasks() {
    const Engine& e = engine();
    std::vector<objTask*> out;
    auto flowTasks = [&](const objFriend* flow) {
        for (objTask* task : flow->Tasks)
            if (task) out.push_back(task);
    };
    if (e.curFlowFriend) flowTasks(e.curFlowFriend);
    for (int i = 1; i <= e.nFreeFlows; ++i)
        if (objFriend* flow = e.FreeFlows[i]) flowTasks(flow);
    for (objScene* scene : e.Scenes)
        for (int i = 1; i <= scene->nEventTasks; ++i)
            if (objTask* task = scene->EventTasks[i]) out.push_back(task);
    std::set<objTask*> written(out.begin(), out.end());
    std::vector<objTask*> referenced = {e.SoundTask, e.WalkTask, e.DialogTask, e.ScreenTask, e.MenuSceneTask,
                                        e.MenuInvTask, e.SceneChangeTask, e.PanelTask, e.PanelTaskFreeFlow,
                                        e.TimerTask};
    for (objMovieCharacter* character : e.MovieCharacters) referenced.push_back(character->WalkTask);
    for (objVoice* voice : e.Voices) referenced.push_back(voice->Task);
    for (objTask* task : TasksNamedByClips()) referenced.push_back(task);
    for (objTask* task : referenced)
        if (task && written.insert(task).second) out.push_back(task);
    return out;
}

template <class Obj, class Objects>
std::string PositionalEntry(const std::vector<FieldSpec<Obj>>& table, const Objects& objects) {
    std::string out;
    for (Obj* obj : objects)
        if (obj) out += SaveUtil::WriteRecord(table, *obj) + kRecordSep;
    return out;
}

template <class Obj>
std::string IndexedEntry(const std::vector<FieldSpec<Obj>>& table, const std::vector<Obj*>& objects) {
    std::string out;
    for (Obj* obj : objects) out += std::to_string(obj->Index) + kIdSep + SaveUtil::WriteRecord(table, *obj) + kRecordSep;
    return out;
}

std::vector<objBlock*> DialogBlocks() {
    std::vector<objBlock*> out;
    if (const auto& admin = engine().BlockAdmin)
        for (int i = 1; i <= admin->nBlocks; ++i) out.push_back(admin->Block(i));
    return out;
}

rt::TextField* TextFieldOf(const std::string& clip, const std::string& field) {
    rt::DisplayObject* d = ChildOf(RootChild(clip), field);
    return d ? d->asTextField() : nullptr;
}

// Every entry of a save, in the order written; nothing (with `why`) when the game cannot be recorded.
std::optional<std::vector<Entry>> CollectEntries(std::string& why) {
    Engine& e = engine();
    std::vector<Entry> out;
    for (objMinigame* game : e.Minigames)
        if (game->State != objMinigame::MINIGAME_IDLE && game->ClipHas("SaveDataGetter"))
            out.push_back({game->Name + kGameDataEnd, game->GetSaveData()});
    for (objCustomData* data : e.CustomData) out.push_back({data->Name + kCustomDataEnd, data->GetSaveData()});
    for (int n = 1; n <= e.Scenes.Count(); ++n) {
        std::optional<std::string> snapshot = SaveSceneState(*e.Scenes[n], &why);
        if (!snapshot) return std::nullopt;
        out.push_back({SceneEntry(n), *snapshot});
    }
    std::optional<std::string> playing = SavePlayingMovies(&why);
    if (!playing) return std::nullopt;
    out.push_back({"playing.txt", *playing});
    out.push_back({"mask.txt", SaveMasks()});
    for (int n = 1; n <= e.Scenes.Count(); ++n) {
        std::optional<std::string> properties = SaveDynVarsOfScene(*e.Scenes[n], &why);
        if (!properties) return std::nullopt;
        out.push_back({DynVarEntry(n), *properties});
    }
    out.push_back({"terrain.txt", SaveTerrain()});
    if (rt::TextField* code = TextFieldOf("mcIngresoCodigo", "txtCodigo")) e.TextoIngresoCodigo = code->text();
    for (objItem* item : e.Items)
        if (item->PerformBaseCache && item->BaseCached) item->ZipBaseCacheBuffer = item->ZipBaseCache();
    InventoryState inventory;
    out.push_back({"Engine.txt", SaveUtil::WriteRecord(SaveUtil::EngineFields(), e)});
    out.push_back({"Inventario.txt", SaveUtil::WriteRecord(SaveUtil::InventoryFields(), inventory)});
    out.push_back({"Items.txt", PositionalEntry(SaveUtil::ItemFields(), e.Items)});
    out.push_back({"MovieCharacters.txt", PositionalEntry(SaveUtil::MovieCharacterFields(), e.MovieCharacters)});
    std::string walking;
    for (int i = 1; i <= e.nWalkingMovieCharacters; ++i)
        if (objMovieCharacter* c = e.WalkingMovieCharacters[i]) walking += std::to_string(c->Index) + kRecordSep;
    out.push_back({"WalkingMovieCharacters.txt", walking});
    out.push_back({"Scenes.txt", PositionalEntry(SaveUtil::SceneFields(), e.Scenes)});
    out.push_back({"Friends.txt", IndexedEntry(SaveUtil::FriendFields(), CollectedFlows())});
    out.push_back({"Voices.txt", PositionalEntry(SaveUtil::VoiceFields(), e.Voices)});
    out.push_back({"SortRules.txt", PositionalEntry(SaveUtil::SortRuleFields(), e.SortRules)});
    out.push_back({"Tasks.txt", IndexedEntry(SaveUtil::TaskFields(), CollectedTasks())});
    out.push_back({"BlockAdmin.txt", e.BlockAdmin ? SaveUtil::WriteRecord(SaveUtil::BlockAdminFields(), *e.BlockAdmin) : ""});
    rt::TextField* typing = TextFieldOf("mcXFiles", "txtTexto1");
    out.push_back({"xFiles.txt", std::string(typing ? typing->text() : "") + kRecordSep +
                                     (RootChildVisible("mcXFiles") ? "1" : "0")});
    out.push_back({"Blocks.txt", PositionalEntry(SaveUtil::BlockFields(), DialogBlocks())});
    out.push_back({"Minigames.txt", PositionalEntry(SaveUtil::MinigameFields(), e.Minigames)});
    return out;
}

std::string ContainerText(const std::vector<Entry>& entries) {
    const Engine& e = engine();
    std::string text;
    for (const Entry& entry : entries) text += e.SlotFileSep + entry.name + e.SlotNameSep + entry.content;
    return text + e.SlotFileSep;
}

// ---- Reading a save: every entry parsed and checked, nothing applied ----

struct ParsedSave {
    std::vector<SceneSnapshot> snapshots;
    std::vector<KeyedFrame> playing;
    std::vector<MaskPair> masks;
    std::vector<std::vector<PropertyLine>> properties;
    std::vector<std::vector<int>> terrain;
    std::vector<Token> engineRecord, inventory, blockAdmin;
    std::vector<std::vector<Token>> items, characters, scenes, voices, sortRules, blocks, minigames;
    std::vector<int> walking;
    std::vector<std::pair<objFriend*, std::vector<Token>>> flows;
    std::vector<std::pair<objTask*, std::vector<Token>>> tasks;
    std::string typingText;
    bool typingShown = false;
    std::map<std::string, std::string> gameData;    // mini-game name -> its text
    std::vector<std::string> customData;            // by custom-data element
};

std::map<std::string, std::string> ParseContainer(const std::string& text) {
    const Engine& e = engine();
    if (text.size() > kMaxSlotText) throw SaveError("slot1.txt: demasiado grande para una partida de este juego");
    std::vector<std::string> pieces = Split(text, e.SlotFileSep);
    if (pieces.size() < 2 || !pieces.front().empty() || !pieces.back().empty())
        throw SaveError("slot1.txt: el contenedor esta dañado");
    std::map<std::string, std::string> entries;
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        const size_t at = pieces[k].find(e.SlotNameSep);
        if (at == std::string::npos || at == 0) throw SaveError("slot1.txt: entrada sin nombre");
        std::string name = pieces[k].substr(0, at), content = pieces[k].substr(at + e.SlotNameSep.size());
        if (content.find(e.SlotNameSep) != std::string::npos) throw SaveError(name + ": contenido dañado");
        if (!entries.emplace(name, std::move(content)).second) throw SaveError(name + ": entrada repetida");
    }
    return entries;
}

template <class Obj, class Objects>
std::vector<std::vector<Token>> ParsePositional(const std::vector<FieldSpec<Obj>>& table, const Objects& objects,
                                                const std::string& text, const std::string& entry) {
    std::vector<Obj*> targets;
    for (Obj* obj : objects)
        if (obj) targets.push_back(obj);
    const std::vector<std::string> records = Records(text, entry);
    if (records.size() != targets.size())
        throw SaveError(entry + ": " + std::to_string(records.size()) + " registros para " +
                        std::to_string(targets.size()));
    std::vector<std::vector<Token>> out;
    for (size_t k = 0; k < records.size(); ++k)
        out.push_back(SaveUtil::ParseRecord(table, *targets[k], records[k], entry + "[" + std::to_string(k + 1) + "]"));
    return out;
}

template <class Obj>
std::vector<std::pair<Obj*, std::vector<Token>>> ParseIndexed(const std::vector<FieldSpec<Obj>>& table,
                                                              const Registry<Obj>& registry, const std::string& text,
                                                              const std::string& entry) {
    std::vector<std::pair<Obj*, std::vector<Token>>> out;
    for (std::string record : Records(text, entry)) {
        Obj* obj = registry[IndexBefore(record, registry.Count(), entry)];
        out.emplace_back(obj, SaveUtil::ParseRecord(table, *obj, record, entry + "[" + std::to_string(obj->Index) + "]"));
    }
    return out;
}

// The token of a field in a record parsed through its table.
template <class Obj>
const Token& FieldToken(const std::vector<FieldSpec<Obj>>& table, const std::vector<Token>& record, const char* name) {
    for (size_t k = 0; k < table.size() && k < record.size(); ++k)
        if (std::string(table[k].name) == name) return record[k];
    throw SaveError(std::string("no hay campo ") + name);
}

// ---- What a load takes must save again after any length of play ----

// The frames a loaded game plays on before its frame counters reach the bound of every saved whole number:
// more than fifty days at 20 frames a second.
constexpr double kRoomToPlay = 1e8;

void CheckWithin(double value, double lowest, double highest, const std::string& what) {
    if (!(value >= lowest && value <= highest)) throw SaveError(what + ": fuera de rango: " + NumberToText(value));
}

// A number token (a loose value may hold another kind, which is left as it is).
void CheckWithin(const Token& token, double lowest, double highest, const std::string& what) {
    if (token.letter == 'N') CheckWithin(token.number, lowest, highest, what);
}

// A place and a scale put back into a clip keep to the art's range, so that play (moves, zooms, the walk grid
// laid over a scene) keeps every number it derives from them finite and whole where it must be.
void CheckPlacement(double x, double y, double scaleX, double scaleY, const std::string& what) {
    for (double v : {x, y}) CheckWithin(v, -rt::kMaxCoordinate, rt::kMaxCoordinate, what);
    for (double v : {scaleX, scaleY}) CheckWithin(v, -rt::kMaxScale, rt::kMaxScale, what);
}

// What the writer checks, the load applies to what it takes, with room for the counters that go on with play:
// the game saves again whatever it loads.
void CheckRoomToPlay(const ParsedSave& p) {
    const Engine& e = engine();
    auto engineField = [&](const char* name) -> const Token& {
        return FieldToken(SaveUtil::EngineFields(), p.engineRecord, name);
    };
    // The counters that go on with the frames: the frame, the score's and each flow's frames.
    auto counter = [](const Token& t, const std::string& what) {
        CheckWithin(t, -kMostWhole, kMostWhole - kRoomToPlay, what);
    };
    for (const char* name : {"NewVersion", "NewVersion2"})
        counter(engineField(name), std::string("Engine.txt.") + name);
    for (const auto& [flow, record] : p.flows)
        counter(FieldToken(SaveUtil::FriendFields(), record, "PassedFrames"),
                "Friends.txt[" + std::to_string(flow->Index) + "].PassedFrames");
    for (const char* size : {"mcPopUp_font_size", "mcPopUp2_font_size"}) {  // laid out as the art's text is
        const Token& t = engineField(size);
        const std::string what = std::string("Engine.txt.") + size;
        CheckWithin(t, 0, rt::kMaxTextSize, what);
        if (t.letter == 'N' && t.number == 0) throw SaveError(what + ": fuera de rango: 0");
    }
    for (size_t n = 0; n < p.snapshots.size(); ++n)
        for (const SnapshotLine& line : p.snapshots[n].lines)
            if (line.depth == -1 || (line.depth == 0 && line.hasState))
                CheckPlacement(line.x, line.y, line.scaleX, line.scaleY,
                               SceneEntry(static_cast<int>(n + 1)) + " " + (line.depth == -1 ? "-1" : line.name));
    for (size_t n = 0; n < p.scenes.size(); ++n) {
        auto field = [&](const char* name) -> const Token& {
            return FieldToken(SaveUtil::SceneFields(), p.scenes[n], name);
        };
        const std::string where = "Scenes.txt[" + std::to_string(n + 1) + "]";
        CheckPlacement(field("CurrentX").number, field("CurrentY").number, field("CurrentXScale").number,
                       field("CurrentYScale").number, where);
        // A move of a character takes one from the count of its scene and adds one to the other's, so a count
        // less the characters there is the build's, whatever the play; one that is not is out of step with
        // the records, and moves would take it past what the writer allows.
        const objScene* scene = e.Scenes[static_cast<int>(n + 1)];
        int savedThere = 0, nowThere = 0;
        for (const std::vector<Token>& c : p.characters) {
            const Token& at = FieldToken(SaveUtil::MovieCharacterFields(), c, "CurrentScene");
            savedThere += at.letter == 'E' && at.number == static_cast<double>(n + 1);
        }
        for (const objMovieCharacter* c : e.MovieCharacters) nowThere += c->CurrentScene == scene;
        if (field("nVisibleChars").number - savedThere != scene->nVisibleChars - nowThere)
            throw SaveError(where + ": nVisibleChars no coincide con los personajes de la escena");
    }
}

ParsedSave ParseSave(const std::string& text);

// A text read and checked as the save reads its own back; for a load, also against what play after it needs.
bool Readable(const std::string& containerText, bool forLoad, std::string* why) {
    try {
        const ParsedSave p = ParseSave(containerText);
        if (forLoad) CheckRoomToPlay(p);
        return true;
    } catch (const SaveError& error) {
        if (why) *why = error.what();
        return false;
    }
}

// The fields of the engine record that other fields of it count.
void CheckEngineCounts(const std::vector<Token>& t) {
    auto at = [&](const char* name) -> const Token& { return FieldToken(SaveUtil::EngineFields(), t, name); };
    auto countOf = [&](const char* list) {
        const size_t n = at(list).items.size();
        return static_cast<double>(n == 0 ? 0 : n - 1);  // the unused element 0 of a 1-based list
    };
    if (at("nDynamicVars").number != countOf("DynamicVars") || countOf("DynamicVarsValue") != countOf("DynamicVars"))
        throw SaveError("Engine.txt: nDynamicVars no coincide con la lista");
    if (at("nFreeFlows").number != countOf("FreeFlows")) throw SaveError("Engine.txt: nFreeFlows no coincide");
    if (at("nActions").number != static_cast<double>(at("Actions").items.size()))
        throw SaveError("Engine.txt: nActions no coincide");
    if (at("SecondsAutoSave").number < 1) throw SaveError("Engine.txt: SecondsAutoSave no valido");
    const double walking = at("nWalkingMovieCharacters").number;
    if (walking < 0 || walking > engine().MovieCharacters.Count())
        throw SaveError("Engine.txt: nWalkingMovieCharacters no valido");
}

// Every entry of a save, taken by name from where the mode keeps it, parsed and checked.
ParsedSave ParseEntries(const std::function<std::string(const std::string& name)>& take) {
    Engine& e = engine();
    ParsedSave p;
    for (int n = 1; n <= e.Scenes.Count(); ++n) p.snapshots.push_back(ParseSceneState(*e.Scenes[n], take(SceneEntry(n))));
    p.playing = ParsePlayingMovies(take("playing.txt"));
    p.masks = ParseMasks(take("mask.txt"));
    for (int n = 1; n <= e.Scenes.Count(); ++n) p.properties.push_back(ParseDynVarsOfScene(take(DynVarEntry(n))));
    p.terrain = ParseTerrain(take("terrain.txt"));

    p.engineRecord = SaveUtil::ParseRecord(SaveUtil::EngineFields(), e, take("Engine.txt"), "Engine.txt");
    CheckEngineCounts(p.engineRecord);
    InventoryState inventory;
    p.inventory = SaveUtil::ParseRecord(SaveUtil::InventoryFields(), inventory, take("Inventario.txt"), "Inventario.txt");
    if (p.inventory[13].number != static_cast<double>(p.inventory[20].items.size()))
        throw SaveError("Inventario.txt: nItems no coincide con la lista");
    p.items = ParsePositional(SaveUtil::ItemFields(), e.Items, take("Items.txt"), "Items.txt");
    p.characters = ParsePositional(SaveUtil::MovieCharacterFields(), e.MovieCharacters, take("MovieCharacters.txt"),
                                   "MovieCharacters.txt");
    for (const std::vector<Token>& c : p.characters)
        if (c[11].items.size() != c[12].items.size()) throw SaveError("MovieCharacters.txt: camino dañado");
    for (const std::string& piece : Records(take("WalkingMovieCharacters.txt"), "WalkingMovieCharacters.txt")) {
        std::string record = piece + kIdSep;
        p.walking.push_back(IndexBefore(record, e.MovieCharacters.Count(), "WalkingMovieCharacters.txt"));
    }
    if (static_cast<double>(p.walking.size()) != p.engineRecord[127].number)
        throw SaveError("WalkingMovieCharacters.txt: no coincide con nWalkingMovieCharacters");
    p.scenes = ParsePositional(SaveUtil::SceneFields(), e.Scenes, take("Scenes.txt"), "Scenes.txt");
    for (const std::vector<Token>& scene : p.scenes)  // nVisibleChars: no more than the characters there are
        if (scene[1].number < 0 || scene[1].number > e.MovieCharacters.Count())
            throw SaveError("Scenes.txt: nVisibleChars no valido");
    p.flows = ParseIndexed(SaveUtil::FriendFields(), e.Friends, take("Friends.txt"), "Friends.txt");
    p.voices = ParsePositional(SaveUtil::VoiceFields(), e.Voices, take("Voices.txt"), "Voices.txt");
    p.sortRules = ParsePositional(SaveUtil::SortRuleFields(), e.SortRules, take("SortRules.txt"), "SortRules.txt");
    p.tasks = ParseIndexed(SaveUtil::TaskFields(), e.Tasks, take("Tasks.txt"), "Tasks.txt");
    const std::string admin = take("BlockAdmin.txt");
    if (e.BlockAdmin) {
        p.blockAdmin = SaveUtil::ParseRecord(SaveUtil::BlockAdminFields(), *e.BlockAdmin, admin, "BlockAdmin.txt");
    } else if (!admin.empty()) {
        throw SaveError("BlockAdmin.txt: este juego no tiene dialogos");
    }
    const std::string typing = take("xFiles.txt");
    const size_t at = typing.rfind(kRecordSep);
    if (at == std::string::npos || (typing.substr(at + 3) != "1" && typing.substr(at + 3) != "0"))
        throw SaveError("xFiles.txt: dañado");
    p.typingText = typing.substr(0, at);
    p.typingShown = typing.substr(at + 3) == "1";
    p.blocks = ParsePositional(SaveUtil::BlockFields(), DialogBlocks(), take("Blocks.txt"), "Blocks.txt");
    p.minigames = ParsePositional(SaveUtil::MinigameFields(), e.Minigames, take("Minigames.txt"), "Minigames.txt");
    for (int k = 0; k < e.Minigames.Count(); ++k) {
        objMinigame* game = e.Minigames[k + 1];
        if (p.minigames[k][0].number != objMinigame::MINIGAME_IDLE && game->ClipHas("SaveDataGetter"))
            p.gameData[game->Name] = take(game->Name + kGameDataEnd);
    }
    for (objCustomData* data : e.CustomData) p.customData.push_back(take(data->Name + kCustomDataEnd));
    return p;
}

// The container: exactly the expected entries, none twice.
ParsedSave ParseSave(const std::string& text) {
    std::map<std::string, std::string> entries = ParseContainer(text);
    ParsedSave p = ParseEntries([&](const std::string& name) {
        auto it = entries.find(name);
        if (it == entries.end()) throw SaveError("falta la entrada " + name);
        std::string content = std::move(it->second);
        entries.erase(it);
        return content;
    });
    if (!entries.empty()) throw SaveError("entrada desconocida: " + entries.begin()->first);
    return p;
}

// ---- Folder mode: each entry a file of its own in the player folder ----

// A name that becomes a part of a path (a player's folder, an entry's file): one plain part, so that the
// path stays inside its folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool WriteSaveEntry(const std::string& folder, const std::string& name, const std::string& content,
                    std::string& why) {
    if (!PlainName(name)) {
        why = "nombre de entrada no valido: " + name;
        return false;
    }
    return WriteFile(folder, name, content, &why);
}

// A missing file reads as "" (the steps that parse it then refuse it as they refuse an absent entry); one
// that cannot be read, or a save larger than any of this game, refuses the save.
std::string ReadSaveEntry(const std::string& folder, const std::string& name, size_t& total) {
    if (!PlainName(name)) throw SaveError("nombre de entrada no valido: " + name);
    std::string why;
    std::string content = ReadFile(folder, name, &why);
    if (!why.empty()) throw SaveError(why);
    total += content.size();
    if (total > kMaxSlotText) throw SaveError(folder + ": demasiado grande para una partida de este juego");
    return content;
}

ParsedSave ParseEntryFolder(const std::string& folder) {
    size_t total = 0;
    return ParseEntries([&](const std::string& name) { return ReadSaveEntry(folder, name, total); });
}

// ---- Applying a checked save ----

template <class Obj, class Objects>
void ApplyPositional(const std::vector<FieldSpec<Obj>>& table, const Objects& objects,
                     const std::vector<std::vector<Token>>& records) {
    size_t k = 0;
    for (Obj* obj : objects)
        if (obj && k < records.size()) SaveUtil::ApplyRecord(table, *obj, records[k++]);
}

// A tween's count of steps is not in the task record; it follows from where the tween stands (it started
// at its target less its distance and moves by its step each frame), so that it lands in the same frame.
void RestoreTweenSteps(objTask& task) {
    if (task.Type != "MOVE" || task.State != TASK_STEPPING) return;
    const double distance = task.DeltaX != 0 ? task.DistanceX : task.DistanceY;
    const double step = task.DeltaX != 0 ? task.DeltaX : task.DeltaY;
    const double target = ToNumber(task.DeltaX != 0 ? task.TargetX : task.TargetY);
    const double current = task.DeltaX != 0 ? task.CurrentX : task.CurrentY;
    const double steps = step != 0 ? std::round((current - (target - distance)) / step) : 0;
    task.TweenSteps = std::isfinite(steps) && steps >= 0 && steps < 1e6 ? static_cast<int>(steps) : 0;
}

void ApplySave(const ParsedSave& p) {
    Engine& e = engine();
    for (int n = 1; n <= e.Scenes.Count(); ++n) ApplySceneState(*e.Scenes[n], p.snapshots[n - 1]);
    ApplyPlayingMovies(p.playing);
    ApplyMasks(p.masks);
    for (int n = 1; n <= e.Scenes.Count(); ++n) ApplyDynVarsOfScene(*e.Scenes[n], p.properties[n - 1]);
    SaveUtil::ApplyRecord(SaveUtil::EngineFields(), e, p.engineRecord);
    InventoryState inventory;
    SaveUtil::ApplyRecord(SaveUtil::InventoryFields(), inventory, p.inventory);
    ApplyTerrain(p.terrain);
    ApplyPositional(SaveUtil::ItemFields(), e.Items, p.items);
    for (objItem* item : e.Items)
        if (item->PerformBaseCache && item->BaseCached) item->UnzipBaseCache(item->ZipBaseCacheBuffer);
    ApplyPositional(SaveUtil::MovieCharacterFields(), e.MovieCharacters, p.characters);
    e.WalkingMovieCharacters.Clear();
    for (int index : p.walking) e.WalkingMovieCharacters.Add(e.MovieCharacters[index]);
    ApplyPositional(SaveUtil::SceneFields(), e.Scenes, p.scenes);
    for (const auto& [flow, record] : p.flows) SaveUtil::ApplyRecord(SaveUtil::FriendFields(), *flow, record);
    ApplyPositional(SaveUtil::VoiceFields(), e.Voices, p.voices);
    ApplyPositional(SaveUtil::SortRuleFields(), e.SortRules, p.sortRules);
    for (const auto& [task, record] : p.tasks) {
        SaveUtil::ApplyRecord(SaveUtil::TaskFields(), *task, record);
        RestoreTweenSteps(*task);
    }
    if (e.BlockAdmin) SaveUtil::ApplyRecord(SaveUtil::BlockAdminFields(), *e.BlockAdmin, p.blockAdmin);
    ApplyPositional(SaveUtil::BlockFields(), DialogBlocks(), p.blocks);
    ApplyPositional(SaveUtil::MinigameFields(), e.Minigames, p.minigames);
    for (objMinigame* game : e.Minigames)
        if (auto it = p.gameData.find(game->Name); it != p.gameData.end()) game->SetSaveData(it->second);
    int k = 0;
    for (objCustomData* data : e.CustomData) data->SetSaveData(p.customData[k++]);
}

// ---- The restore steps that redraw the screen ----

void LoadPopup(rt::DisplayObject* popUp, const rt::Value& text, const rt::Value& fondo, const rt::Value& shadow,
               const rt::Value& rounded, bool second, const rt::Value& width, const rt::Value& height,
               const rt::Value& x, const rt::Value& y, const rt::Value& fontSize) {
    if (!popUp) return;
    rt::DisplayObject* fieldObject = ChildOf(popUp, "txtPopUp");
    rt::TextField* field = fieldObject ? fieldObject->asTextField() : nullptr;
    const bool single = Truthy(shadow);
    for (const char* bar : {"mcBarFondo", "mcBarFondo2"})
        if (rt::DisplayObject* b = ChildOf(popUp, bar)) b->setVisible(false);
    if (field) {
        field->setWordWrap(!single);
        field->setMultiline(!single);
        if (single) field->setWidth(10);
        field->setText(ToText(text));
        if (fontSize.isNumber()) {
            rt::TextFormat format = field->format();
            format.size = fontSize.asNumber();
            field->setFormat(format);
        }
        if (width.isNumber()) field->setWidth(width.asNumber());
        if (height.isNumber()) field->setHeight(height.asNumber());
        for (const char* bar : {"mcBarFondo", "mcBarFondo2"}) {
            if (rt::DisplayObject* b = ChildOf(popUp, bar)) {
                b->setWidth(field->width() + 20);
                b->setHeight(field->height() + 20);
            }
        }
    }
    if (popUp->hasOperation("SetStyle")) popUp->callOperation("SetStyle", {fondo, Truthy(rounded), single, second});
    if (x.isNumber()) popUp->setX(x.asNumber());
    if (y.isNumber()) popUp->setY(y.asNumber());
}

void RestorePopUps() {
    const Engine& e = engine();
    if (rt::DisplayObject* popUp = RootChild("mcPopUp")) {
        if (e.mcPopUp_visible)
            LoadPopup(popUp, e.mcPopUp_texto, e.mcPopUp_fondo, e.mcPopUp_shadow, e.mcPopUp_rounded, false,
                      e.mcPopUp_width, e.mcPopUp_height, e.mcPopUp_x, e.mcPopUp_y, e.mcPopUp_font_size);
        popUp->setVisible(e.mcPopUp_visible);
    }
    if (rt::DisplayObject* popUp = RootChild("mcPopUp2")) {
        if (e.mcPopUp2_visible)
            LoadPopup(popUp, e.mcPopUp2_texto, e.mcPopUp2_fondo, e.mcPopUp2_shadow, e.mcPopUp2_rounded, true,
                      e.mcPopUp2_width, e.mcPopUp2_height, e.mcPopUp2_x, e.mcPopUp2_y, e.mcPopUp2_font_size);
        popUp->setVisible(e.mcPopUp2_visible);
    }
}

void RestoreItemMouseEvents() {
    for (objItem* item : engine().Items) {
        if (item->HasMouseEvents && !item->MouseEventsAttached) item->AddItemEvents(true);
        else if (!item->HasMouseEvents && item->MouseEventsAttached) item->RemoveItemEvents(true);
    }
}

void RestoreDialogWindow() {
    const auto& admin = engine().BlockAdmin;
    if (!admin) return;
    if (admin->DialogWindowVisible && admin->curBlock) {
        admin->curBlock->HideOptions();
        admin->curBlock->ShowOptions();
    } else {
        for (int i = 1; i <= 3 && i < static_cast<int>(admin->Options.size()); ++i)
            if (admin->Options[i]) admin->Options[i]->setVisible(false);
    }
}

void RestoreTimers() {
    const Engine& e = engine();
    auto show = [](const char* name, bool visible) {
        if (rt::DisplayObject* d = RootChild(name)) d->setVisible(visible);
    };
    show("mcTimer", e.mcTimerVisible);
    show("mcTimer2", e.mcTimerVisible2);
    if (rt::TextField* t = TextFieldOf("mcTimer", "txtTimer")) t->setText(e.mcTimerText);
    if (rt::TextField* t = TextFieldOf("mcTimer2", "txtTimer")) t->setText(e.mcTimerText2);
    if (document().IsLocal) {
        show("btnTimerContinuar", e.btnContinuarVisible);
        show("btnTimerPausar", e.btnPausarVisible);
        show("btnTimerAlcanzar", e.btnAlcanzarVisible);
    }
}

void RestoreDisplay(const ParsedSave& p) {
    Engine& e = engine();
    RestoreWalkingPaths();
    const bool visible = Inventario::Visible;
    Inventario::DisplayItems(0, 0);
    Inventario::SetVisible(visible);
    if (Inventario::BoxDragged >= 0 && Inventario::BoxDragged < static_cast<int>(Inventario::Boxes.size()))
        if (rt::DisplayObject* border = ChildOf(Inventario::Boxes[Inventario::BoxDragged].get(), "mcBorde"))
            border->setVisible(true);
    RestorePopUps();
    if (e.SkipIntroVisible) SetRootChildVisible("mcSkipIntroText", true);
    RestoreItemMouseEvents();
    RestoreDialogWindow();
    RestoreTimers();
    if (rt::DisplayObject* box = RootChild("mcXFiles")) {
        box->setVisible(p.typingShown);
        if (p.typingShown)
            if (rt::TextField* t = TextFieldOf("mcXFiles", "txtTexto1")) t->setText(p.typingText);
    }
    if (e.ScreenTask) ShowScreen(e.ScreenTask);
    if (rt::TextField* code = TextFieldOf("mcIngresoCodigo", "txtCodigo")) code->setText(e.TextoIngresoCodigo);
    if (e.DialogWindow && e.BlockAdmin) e.DialogWindow->setVisible(e.BlockAdmin->DialogWindowVisible);
    if (e.curScene && e.curScene->Movie) {
        e.curScene->Movie->setMouseEnabled(false);
        e.curScene->Movie->setMouseChildren(false);
    }
}

// Clears IsLoadingGame however the load ends.
struct LoadingFlag {
    LoadingFlag() { engine().IsLoadingGame = true; }
    ~LoadingFlag() { engine().IsLoadingGame = false; }
};

bool StorageReady() {
    const Engine& e = engine();
    return e.LocalStorageEnabled && e.GameFolder && DeviceStorage();
}

void SetPlayerFolder(const std::string& playerName) {
    Engine& e = engine();
    e.PlayerFolder = *e.GameFolder + playerName + "/";
}

// Where the player folder really is, its links followed, as a folder of the storage; nothing, with the reason,
// when that lies outside the storage: nothing is written or removed there, so that a link never takes a save
// beyond the storage folder (a load still reads through it).
std::optional<std::string> PlayerFolderPlace(std::string& why) {
    const Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!storage || !e.PlayerFolder) {
        why = "no hay carpeta del jugador";
        return std::nullopt;
    }
    std::string reason;
    if (const std::optional<std::string> real = storage->realPath(kDesktop, *e.PlayerFolder, &reason))
        return *real + "/";
    why = "la carpeta del jugador " + *e.PlayerFolder + " esta fuera del almacenamiento (" + reason + ")";
    return std::nullopt;
}

// The name a refused saved game is kept under, from nameOf(1), nameOf(2) ... up to the bound: the first that
// nothing holds, or else the one whose refused game of that kind (a file, a folder) is the oldest, which gives
// up its name, so that those kept stay bounded; "" when every name holds something else.
std::string RefusedName(const std::function<std::string(int n)>& nameOf, std::filesystem::file_type kind) {
    rt::Storage* storage = DeviceStorage();
    std::string oldestName;
    std::optional<std::filesystem::file_time_type> oldest;
    for (int n = 1; n <= kMostRefusedSlots; ++n) {
        const std::string name = nameOf(n);
        if (!storage->exists(kDesktop, name)) return name;
        std::error_code ec;
        const auto full = storage->resolve(kDesktop, name);
        if (!full || std::filesystem::symlink_status(*full, ec).type() != kind) continue;
        const auto written = std::filesystem::last_write_time(*full, ec);
        if (!ec && (!oldest || written < *oldest)) {
            oldest = written;
            oldestName = name;
        }
    }
    return oldestName;
}

// A refused slot is kept for a look later as "slot1.refused.txt", then "slot1.refused.2.txt", ...
// (RefusedName), so that the player's slot is always freed. False when the slot is still there (the rename
// failed, or every refused name is a folder).
bool KeepRefusedSlotAside() {
    const Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!storage || !e.PlayerFolder) return false;
    const std::string from = *e.PlayerFolder + kSlotFileName;
    if (!storage->exists(kDesktop, from)) return true;
    const std::string to = RefusedName(
        [&](int n) {
            return *e.PlayerFolder +
                   (n == 1 ? std::string(kRefusedFileName) : kRefusedStem + std::to_string(n) + ".txt");
        },
        std::filesystem::file_type::regular);
    if (!to.empty() && storage->rename(kDesktop, from, to)) {
        WriteLog("La partida rechazada queda en " + to);
        return true;
    }
    WriteLog("WARNING: no se pudo apartar la partida rechazada " + from);
    return false;
}

bool HoldsEntries(const std::string& folder) {
    rt::Storage* storage = DeviceStorage();
    const std::vector<std::string> names = storage ? storage->list(kDesktop, folder) : std::vector<std::string>{};
    return std::any_of(names.begin(), names.end(), IsEntryName);
}

// A refused folder-mode saved game is kept for a look later in a sub-folder of the player folder, "refused",
// then "refused.2", ... (RefusedName), where it counts as no saved game; the other files there stay. Its entries
// are put there before they leave the player folder, so that a kill on the way leaves each in one place or
// both. False when they are still in the player folder.
bool KeepRefusedEntriesAside(const std::string& player) {
    rt::Storage* storage = DeviceStorage();
    if (!HoldsEntries(player)) return true;
    const std::string to = RefusedName(
        [&](int n) { return player + kRefusedFolderName + (n == 1 ? "" : "." + std::to_string(n)) + "/"; },
        std::filesystem::file_type::directory);
    std::string why;
    if (to.empty()) {
        why = "todos los nombres de partida rechazada estan ocupados";
    } else {
        storage->deleteFolder(kDesktop, to);  // the oldest kept, when it gives up its name
        const auto notEntry = [](const std::string& name) { return !IsEntryName(name); };
        if (storage->createFolder(kDesktop, to) && storage->linkInto(kDesktop, player, to, notEntry, &why)) {
            for (const std::string& name : storage->list(kDesktop, player))
                if (IsEntryName(name) && !storage->remove(kDesktop, player + name))
                    storage->deleteFolder(kDesktop, player + name);
            WriteLog("La partida rechazada queda en " + to);
            return true;
        }
        storage->deleteFolder(kDesktop, to);
    }
    WriteLog("WARNING: no se pudo apartar la partida rechazada " + player + " (" + why + ")");
    return false;
}

// A refused load keeps the saved game aside, unless it lies outside the storage (a linked player folder) or is
// a slot that only cannot be read (its permissions): those stay where they are, the latter so that once mended
// it continues.
void RefuseSavedGame() {
    std::string why;
    const std::optional<std::string> player = PlayerFolderPlace(why);
    if (!player) WriteLog("WARNING: la partida rechazada queda en su sitio: " + why);
    else if (!engine().SingleSlotFile) KeepRefusedEntriesAside(*player);
    else if (!SlotUnreadable()) KeepRefusedSlotAside();
}

// Writes the empty container (the saved game is given up).
void EmptySlot() {
    Engine& e = engine();
    if (!StorageReady() || !e.SingleSlotFile || !e.PlayerFolder) return;
    if (std::string why; !PlayerFolderPlace(why)) {
        WriteLog("WARNING: la partida grabada no se vacia: " + why);
        return;
    }
    WriteFile(e.PlayerFolder, kSlotFileName, "");
    e.SlotText.clear();
}

// Folder mode writes a save into a fresh folder that then takes the player folder's place in one step, so
// that a save stopped or killed on the way leaves the previous saved game whole. Where the file system
// cannot exchange two folders, the old one steps aside first and comes back should no folder take its
// place. Both folders lie in the maker folder, hidden, so that neither counts as a saved game, and carry
// spare names of the saving process's own (".zuvoz_tuq.Player1.PID-N.new"): two games saving on one
// storage folder never meet in each other's, and only what is stale is removed.
constexpr const char* kNewFolderEnd = ".new";
constexpr const char* kAsideFolderEnd = ".old";

std::string FolderBeside(const std::string& playerName, const char* end) {
    return *engine().MakerFolder + rt::Storage::spareName(document().GameFolderName + "." + playerName, end) + "/";
}

// What saves stopped on the way left beside the game folder, of one player or of all: an old folder set aside
// comes back whenever no folder holds its place; a fresh folder (a half-written save, or the old one after the
// exchange) and an old folder whose place a new one took are removed once no running game is busy with them.
void ClearStaleSpareFolders(const std::optional<std::string>& onlyPlayer) {
    const Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!storage || !e.MakerFolder || !e.GameFolder) return;
    const std::string game = document().GameFolderName + ".";
    for (const std::string& name : storage->list(kDesktop, *e.MakerFolder)) {
        for (const char* end : {kNewFolderEnd, kAsideFolderEnd}) {
            const std::optional<std::string> of = rt::Storage::spareOf(name, end);
            if (!of || of->rfind(game, 0) != 0) continue;
            const std::string player = of->substr(game.size()), spare = *e.MakerFolder + name + "/";
            if (!PlainName(player) || (onlyPlayer && player != *onlyPlayer)) continue;
            const std::string folder = *e.GameFolder + player + "/";
            // An old folder comes back even when a running game set it aside (that save then finds its place
            // taken and fails): one that a killed save left must not wait for its process number to be free,
            // as a process that took the number would keep it out until a new game took the place, and then
            // see it removed as stale.
            if (end == kAsideFolderEnd && !storage->exists(kDesktop, folder)) {
                if (storage->renameFolder(kDesktop, spare, folder)) WriteLog("La partida anterior vuelve a " + folder);
            } else if (storage->staleSpare(kDesktop, spare, end)) {
                storage->deleteFolder(kDesktop, spare);
            }
        }
    }
}

// `player` is the player folder's own place (PlayerFolderPlace).
bool WriteEntryFolder(const std::string& playerName, const std::string& player, const std::vector<Entry>& entries,
                      std::string& why) {
    const Engine& e = engine();
    rt::Storage* storage = DeviceStorage();
    if (!e.MakerFolder) {
        why = "no hay carpeta del autor";
        return false;
    }
    ClearStaleSpareFolders(playerName);
    const std::string fresh = FolderBeside(playerName, kNewFolderEnd);
    const std::string aside = FolderBeside(playerName, kAsideFolderEnd);
    // The name is this process's own: what holds it already is a leftover that could not be cleared.
    if (storage->exists(kDesktop, fresh) || !storage->createFolder(kDesktop, fresh)) {
        why = "no se pudo crear la carpeta " + fresh;
        return false;
    }
    auto fail = [&](const std::string& reason) {
        why = reason;
        storage->deleteFolder(kDesktop, fresh);
        return false;
    };
    // What the player folder holds besides the entries (the container's slots, refused games kept aside, a
    // log, anything else) goes on in the new folder: put there before it takes the place, it is in whichever
    // folder a kill leaves there.
    if (storage->exists(kDesktop, player) && !storage->linkInto(kDesktop, player, fresh, IsEntryName, &why))
        return fail("no se pudo llevar a la partida nueva lo que guarda " + player + ": " + why);
    for (const Entry& entry : entries)
        if (!WriteSaveEntry(fresh, entry.name, entry.content, why)) return fail(why);
    if (!storage->exists(kDesktop, player)) {
        if (!storage->renameFolder(kDesktop, fresh, player)) return fail("no se pudo poner la partida en " + player);
    } else if (!storage->exchangeFolders(kDesktop, fresh, player)) {
        if (!storage->renameFolder(kDesktop, player, aside)) return fail("no se pudo apartar la partida anterior");
        if (!storage->renameFolder(kDesktop, fresh, player)) {
            storage->renameFolder(kDesktop, aside, player);
            return fail("no se pudo poner la partida en " + player);
        }
        storage->deleteFolder(kDesktop, aside);
        return true;
    }
    storage->deleteFolder(kDesktop, fresh);  // the old save, after the exchange
    return true;
}

}  // namespace

void RestoreSetAsideSaves() { ClearStaleSpareFolders(std::nullopt); }

bool FolderHoldsSavedGame(const std::string& folder) {
    if (HoldsEntries(folder)) return true;
    WriteLog("La carpeta " + folder +
             " no guarda ninguna entrada de una partida por archivos: no es una partida grabada");
    return false;
}

// ---- The reader on its own (used by the loader; a fuzzer calls it on any text) ----

bool CheckSavedGameText(const std::string& containerText, std::string* why) {
    return Readable(containerText, true, why);
}

// ---- Saving ----

SaveResult SaveGame(const std::string& playerName) {
    Engine& e = engine();
    if (!StorageReady()) {
        // With storage off a save has nothing to write, yet it has run: the auto-save clock starts again.
        if (!e.LocalStorageEnabled) {
            e.NewVersionSaved = e.NewVersion;
            e.AutoSavePending = false;
        }
        WriteLog("WARNING: no se graba la partida: el almacenamiento no esta activo");
        return SaveResult::Failed;
    }
    if (!PlainName(playerName)) {
        WriteLog("WARNING: no se graba la partida: nombre de jugador no valido: " + playerName);
        return SaveResult::Failed;
    }
    SetPlayerFolder(playerName);
    std::string why;
    const std::optional<std::string> player = PlayerFolderPlace(why);
    if (!player) {
        WriteLog("WARNING: no se graba la partida: " + why);
        return SaveResult::Failed;
    }
    if (e.SingleSlotFile && !GetSubFolder(*e.GameFolder, playerName)) {
        WriteLog("WARNING: no se graba la partida: no se pudo crear la carpeta " + *e.PlayerFolder);
        return SaveResult::Failed;
    }
    // The clips that play on after the pause: those it froze, and those still playing (the light pause
    // freezes nothing).
    RecordPlayingClips(e.FullPause);
    SaveWalkingPaths();
    SaveTimerWidgets();
    std::optional<std::vector<Entry>> entries = CollectEntries(why);
    if (!entries) {
        WriteLog("WARNING: no se graba la partida: " + why);
        return SaveResult::Failed;
    }
    for (const Entry& entry : *entries) {
        if (entry.content.find(e.SlotFileSep) != std::string::npos ||
            entry.content.find(e.SlotNameSep) != std::string::npos) {
            WriteLog("WARNING: no se graba la partida: " + entry.name + " contiene un separador");
            return SaveResult::Failed;
        }
    }
    const std::string text = ContainerText(*entries);
    // What cannot be read back is not written (a text holding a separator of the format).
    if (!Readable(text, false, &why)) {
        WriteLog("WARNING: no se graba la partida: no se podria leer: " + why);
        return SaveResult::Failed;
    }
    if (e.SingleSlotFile) {
        // A slot that cannot be read was not offered to continue; it is kept, not written over: moved aside,
        // or where it is with no save.
        if (SlotUnreadable() && !KeepRefusedSlotAside()) {
            WriteLog("WARNING: no se graba la partida: la partida ilegible no se pudo apartar y queda en su sitio");
            return SaveResult::Failed;
        }
        if (!WriteFile(e.PlayerFolder, kSlotFileName, text, &why)) {
            WriteLog("WARNING: no se graba la partida: " + why);
            return SaveResult::Failed;
        }
    } else if (!WriteEntryFolder(playerName, *player, *entries, why)) {
        WriteLog("WARNING: no se graba la partida: " + why);
        return SaveResult::Failed;
    }
    // After the slot: a stamp never vouches for a slot it was not written with.
    SaveGameVersion();
    if (e.SingleSlotFile) {
        e.SlotText = text;
        e.nSavedGames = 1;
    } else {
        CheckSavedGames();
    }
    e.NewVersionSaved = e.NewVersion;
    e.AutoSavePending = false;
    WriteLog("Termina SaveGame " + DateText(NowDate()));
    return SaveResult::Saved;
}

// ---- Loading ----

LoadResult LoadGame(const std::string& playerName) {
    Engine& e = engine();
    if (!StorageReady()) return LoadResult::NoSavedGame;
    if (!PlainName(playerName)) {
        WriteLog("WARNING: no se carga la partida: nombre de jugador no valido: " + playerName);
        return LoadResult::NoSavedGame;
    }
    SetPlayerFolder(playerName);
    std::string text;
    if (e.SingleSlotFile) {
        std::string why;
        text = ReadFile(e.PlayerFolder, kSlotFileName, &why);
        if (text.empty()) {
            if (why.empty()) return LoadResult::NoSavedGame;
            WriteLog("La partida grabada no se puede leer: " + why);
            RefuseSavedGame();
            return LoadResult::Refused;
        }
    } else {
        ClearStaleSpareFolders(playerName);
        if (!DeviceStorage()->exists(kDesktop, *e.PlayerFolder) || !FolderHoldsSavedGame(*e.PlayerFolder))
            return LoadResult::NoSavedGame;
    }
    // The stamp is written after the slot: a save killed between the two leaves a whole slot with no stamp
    // or an older build's. The slot's own check decides then; the next save writes the stamp again.
    LoadGameVersion();
    const bool stamped = LooseEquals(e.SavedGameVersion, document().GameVersion);
    if (!stamped) WriteLog("El sello de version es " + ToText(e.SavedGameVersion) + ": decide la propia partida");
    LoadingFlag loading;
    ParsedSave parsed;
    try {
        parsed = e.SingleSlotFile ? ParseSave(text) : ParseEntryFolder(*e.PlayerFolder);
        CheckRoomToPlay(parsed);
    } catch (const SaveError& error) {
        WriteLog(std::string(stamped ? "La partida grabada no corresponde a este juego: "
                                     : "La partida grabada es de otra version: ") +
                 error.what());
        RefuseSavedGame();
        return LoadResult::Refused;
    }
    HideMovieScreen();
    if (e.curScene && e.curScene->Movie) {
        e.curScene->Movie->setMouseEnabled(true);
        e.curScene->Movie->setMouseChildren(true);
    }
    StopMiniGames();
    ApplySave(parsed);
    RestoreDisplay(parsed);
    if (e.SingleSlotFile) e.SlotText = text;
    WriteLog("Termina LoadGame " + DateText(NowDate()));
    return LoadResult::Loaded;
}

void AbortLoadAndExit() {
    Engine& e = engine();
    WriteLog("Entra a : AbortLoadAndExit!!!!!!");
    e.IsLoadingGame = false;
    RefuseSavedGame();
    if (!e.SingleSlotFile) return;
    e.nSavedGames = 0;
    RemoveEngineListeners();
    if (const auto& root = document().Root) {
        root->props().set("LoadAborted", true);
        root->gotoAndStop("BeginGame2");
        if (rt::DisplayObject* title = RootChild("mcPresentation"))
            if (rt::Clip* clip = title->asClip()) clip->gotoAndStop("Incompatible");
    }
}

void onScanClick(rt::Event&) { SaveGame(engine().PlayerName); }

void onReadClick(rt::Event&) {
    if (LoadGameGuarded(engine().PlayerName) != LoadResult::Loaded) return;
    // Play goes on from the loaded state as after a load at the start: the clips frozen at the save play on.
    engine().FullPause = true;
    RestartGame();
}

void DeleteSavedGame() {
    Engine& e = engine();
    if (!e.SingleSlotFile) return;
    EmptySlot();
    e.nSavedGames = 0;
}

void GlobalSaveFinishGame() {
    EmptySlot();
    engine().nSavedGames = 0;
}
