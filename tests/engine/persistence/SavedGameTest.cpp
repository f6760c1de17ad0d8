// The saved game on the small test game: every record read back through its one field table, a save and
// a load that bring the world back, damaged files refused without a trace, interrupted writes that keep
// the previous save, and the codec's tokens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Values.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SaveUtil.h"
#include "engine/persistence/SavedGame.h"
#include "engine/persistence/SceneSnapshots.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/Languages.h"
#include "engine/presentation/Voices.h"
#include "engine/tasks/Task.h"
#include "engine/world/Characters.h"
#include "engine/world/CustomData.h"
#include "engine/world/Flows.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "fixtures/EngineFixture.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

constexpr rt::Storage::Area kDesktop = rt::Storage::Area::Desktop;
const std::string kSlot = "Divuriviz/zuvoz_tuq/Player1/slot1.txt";
const std::string kRefused = "Divuriviz/zuvoz_tuq/Player1/slot1.refused.txt";

std::vector<std::string> Tokens(const std::string& record) {
    std::vector<std::string> out;
    for (size_t start = 0, end; (end = record.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(record.substr(start, end - start));
    return out;
}

class SavedGameTest : public fixtures::EngineTest {
protected:
    void TearDown() override { ResetStorageBuild(); }
    void SetUp() override {
        EngineTest::SetUp();
        ResetStorageBuild();
        fixtures::RegisterTestContent(doc);
        document().SoundDisabled = true;
        RegisterLanguages();
        InitEngine();
        for (int frame = 0; frame < 60 && engine().GameState != Engine::GAME_RUNNING; ++frame) doc.Tick();
        ASSERT_EQ(engine().GameState, Engine::GAME_RUNNING);
        engine().LocalStorageEnabled = true;
        ASSERT_TRUE(InitStorageFolders());
    }
    rt::Storage& storage() { return *rt::services().storage; }
    std::string Slot() { return storage().readBytes(kDesktop, kSlot) ? ReadFile(engine().PlayerFolder, "slot1.txt") : ""; }
    std::string EngineRecord() { return SaveUtil::WriteRecord(SaveUtil::EngineFields(), engine()); }
    std::string Tree() {
        std::string out;
        std::function<void(const rt::DisplayObject&, int)> walk = [&](const rt::DisplayObject& d, int depth) {
            out += std::string(depth, ' ') + d.name() + " " + std::to_string(d.visible()) + " " +
                   NumberToText(d.x()) + "," + NumberToText(d.y()) + " " + NumberToText(d.alpha());
            if (const rt::Clip* c = d.asClip()) out += " f" + std::to_string(c->currentFrame());
            out += "\n";
            if (const rt::Container* c = d.asContainer())
                for (int i = 0; i < c->numChildren(); ++i) walk(*c->getChildAt(i), depth + 1);
        };
        walk(*document().Root, 0);
        return out;
    }
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }
};

// ---- One round trip per record, driven by its table ----

// Gives the field a value it does not hold, of the kind its table writes; false when there is none here.
template <class P>
bool Change(P p, char letter) {
    Engine& e = engine();
    rt::DisplayObject* clip = document().Root->getChildByName("mcCuartoUno")->asContainer()->getChildByName("mcCaja");
    auto other = [](auto current, auto candidates) -> decltype(current) {
        for (auto* c : candidates)
            if (c != current) return c;
        return current;
    };
    using T = std::remove_pointer_t<P>;
    if constexpr (std::is_same_v<T, bool>) *p = !*p;
    else if constexpr (std::is_same_v<T, int>) *p += 7;
    else if constexpr (std::is_same_v<T, double>) *p += 0.5;
    else if constexpr (std::is_same_v<T, std::string>) *p += "z";
    else if constexpr (std::is_same_v<T, std::optional<int>>) *p = p->value_or(0) + 3;
    else if constexpr (std::is_same_v<T, std::optional<double>>) *p = p->value_or(0) + 1.5;
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) *p = p->value_or("") + "zz";
    else if constexpr (std::is_same_v<T, rt::Value>) {
        switch (letter) {
            case 'N': *p = ToNumber(*p) == 42.5 ? 41.5 : 42.5; break;
            case 'B': *p = !Truthy(*p); break;
            case 'I': *p = rt::Value::object(e.Items[2]); break;
            case 'M': *p = clip->self(); break;
            default: *p = ToText(*p) + "zz";
        }
    } else if constexpr (std::is_same_v<T, objScene*>) *p = other(*p, e.Scenes);
    else if constexpr (std::is_same_v<T, objItem*>) *p = other(*p, e.Items);
    else if constexpr (std::is_same_v<T, objTask*>) *p = other(*p, e.Tasks);
    else if constexpr (std::is_same_v<T, objFriend*>) *p = other(*p, e.Friends);
    else if constexpr (std::is_same_v<T, objMovieCharacter*>) *p = other(*p, e.MovieCharacters);
    else if constexpr (std::is_same_v<T, objSortRule*>) *p = other(*p, e.SortRules);
    else if constexpr (std::is_same_v<T, objVoice*>) *p = other(*p, e.Voices);
    else if constexpr (std::is_same_v<T, objDialog*>) *p = other(*p, e.Dialogs);
    else if constexpr (std::is_same_v<T, objGesture*>) *p = other(*p, e.Gestures);
    else if constexpr (std::is_same_v<T, objBlock*>) *p = e.BlockAdmin->Block(*p == e.BlockAdmin->Block(1) ? 2 : 1);
    else if constexpr (std::is_same_v<T, std::shared_ptr<rt::Clip>>) *p = std::static_pointer_cast<rt::Clip>(clip->self());
    else if constexpr (std::is_same_v<T, std::shared_ptr<rt::DisplayObject>>) *p = clip->self();
    else if constexpr (std::is_same_v<T, List1<std::string>>) p->Add("zz");
    else if constexpr (std::is_same_v<T, List1<rt::Value>>) p->Add(7);
    else if constexpr (std::is_same_v<T, List1<objFriend*>>) p->Add(e.Friends[1]);
    else if constexpr (std::is_same_v<T, List1<objTask*>>) p->Add(e.Tasks[1]);
    else if constexpr (std::is_same_v<T, List1<std::shared_ptr<rt::DisplayObject>>>) p->Add(clip->self());
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) p->push_back("zz");
    else if constexpr (std::is_same_v<T, std::vector<objItem*>>) p->push_back(e.Items[1]);
    else if constexpr (std::is_same_v<T, std::vector<objTask*>>) p->push_back(e.Tasks[1]);
    else if constexpr (std::is_same_v<T, std::vector<double>>) p->push_back(2.5);
    return true;
}

template <class Obj>
void RoundTripEachField(const std::vector<FieldSpec<Obj>>& table, Obj& obj, const std::string& record) {
    const std::string original = SaveUtil::WriteRecord(table, obj);
    const std::vector<std::string> before = Tokens(original);
    ASSERT_EQ(before.size(), table.size()) << record;
    for (size_t k = 0; k < table.size(); ++k) {
        const FieldSpec<Obj>& field = table[k];
        const std::string at = record + "." + field.name;
        std::function<void()> back;
        std::visit([&](auto p) {
            back = [p, kept = *p] { *p = kept; };
            Change(p, field.kinds[0]);
        }, field.at(obj));
        const std::string changed = SaveUtil::WriteRecord(table, obj);
        const std::vector<std::string> after = Tokens(changed);
        back();
        if (field.use == FieldUse::Fixed) {
            // What the build makes is never taken from a file: a different value refuses it.
            if (after[k] != before[k]) {
                EXPECT_THROW(SaveUtil::ParseRecord(table, obj, changed, record), SaveError) << at;
            }
            continue;
        }
        if (field.use == FieldUse::Derived || after[k] == before[k]) continue;  // nothing else to change here
        for (size_t j = 0; j < table.size(); ++j) {
            if (j == k) continue;
            EXPECT_EQ(after[j], before[j]) << at << " moved token " << j;
        }
        EXPECT_EQ(after[k].substr(0, 1), std::string(1, field.kinds[0])) << at << ": " << after[k];
        SaveUtil::ApplyRecord(table, obj, SaveUtil::ParseRecord(table, obj, changed, record));
        EXPECT_EQ(SaveUtil::WriteRecord(table, obj), changed) << at;
        SaveUtil::ApplyRecord(table, obj, SaveUtil::ParseRecord(table, obj, original, record));
        EXPECT_EQ(SaveUtil::WriteRecord(table, obj), original) << at;
    }
}

TEST_F(SavedGameTest, EveryRecordReadsBackFieldByFieldThroughItsTable) {
    Engine& e = engine();
    objItem* item = e.Items[3];
    objVoice* voice = e.Voices.Emplace(item);
    voice->Index = e.Voices.Count();
    e.nVoices = e.Voices.Count();
    for (objGesture* g : {voice->GestoOjo, voice->GestoBDer}) ASSERT_NE(g, nullptr);
    objDialog* dialog = voice->AddDialog("LINEA", {100, 200});
    ASSERT_NE(e.BlockAdmin, nullptr);
    for (const char* name : {"B1", "B2"}) e.BlockAdmin->AddBlock(std::make_shared<objBlock>(name, "CAJA", "", "TALK"));
    objSortRule rule("REGLA", e.Scenes[1]);
    objMinigame game("JUEGO", nullptr);
    objSceneGroup group("GRUPO");
    objMovieCharacter* character = e.MovieCharacters.Count() > 0 ? e.MovieCharacters[1] : nullptr;
    InventoryState inventory;

    RoundTripEachField(SaveUtil::EngineFields(), e, "Engine");
    RoundTripEachField(SaveUtil::InventoryFields(), inventory, "Inventario");
    RoundTripEachField(SaveUtil::ItemFields(), *item, "Item");
    RoundTripEachField(SaveUtil::SortRuleFields(), rule, "SortRule");
    RoundTripEachField(SaveUtil::SceneFields(), *e.Scenes[1], "Scene");
    RoundTripEachField(SaveUtil::FriendFields(), *e.Friends[2], "Friend");
    if (character) RoundTripEachField(SaveUtil::MovieCharacterFields(), *character, "MovieCharacter");
    RoundTripEachField(SaveUtil::TaskFields(), *e.Tasks[2], "Task");
    RoundTripEachField(SaveUtil::BlockAdminFields(), *e.BlockAdmin, "BlockAdmin");
    RoundTripEachField(SaveUtil::BlockFields(), *e.BlockAdmin->Block(1), "Block");
    RoundTripEachField(SaveUtil::MinigameFields(), game, "Minigame");
    RoundTripEachField(SaveUtil::VoiceFields(), *voice, "Voice");
    RoundTripEachField(SaveUtil::DialogFields(), *dialog, "Dialog");
    RoundTripEachField(SaveUtil::GestureFields(), *voice->GestoOjo, "Gesture");
    RoundTripEachField(SaveUtil::SceneGroupFields(), group, "SceneGroup");
}

TEST_F(SavedGameTest, TheEngineRecordKeepsItsFileOrder) {
    const std::vector<std::string> t = Tokens(EngineRecord());
    ASSERT_EQ(t.size(), 128u);
    const auto& table = SaveUtil::EngineFields();
    const std::pair<int, const char*> pinned[] = {{0, "SecondsAutoSave"}, {66, "GameOver"}, {102, "mcPopUp_fondo"},
                                                  {103, "mcPopUp_rounded"}, {112, "mcPopUp2_rounded"},
                                                  {113, "mcPopUp2_fondo"}, {127, "nWalkingMovieCharacters"}};
    for (auto [k, name] : pinned) EXPECT_STREQ(table[k].name, name);
    EXPECT_EQ(t[71], "U%");  // DelayTask
    // A 1-based list is written with its unused element 0; read back, the element is dropped again.
    engine().DynamicVars.Add("VAR");
    engine().DynamicVarsValue.Add("1");
    engine().nDynamicVars = 1;
    EXPECT_EQ(Tokens(EngineRecord())[88], "A%U&#S&VAR");
}

// ---- The codec ----

TEST_F(SavedGameTest, TokensOfEachKind) {
    Engine& e = engine();
    rt::DisplayObject* caja = GetMovieByPath(nullptr, "mcCuartoUno.mcCaja");
    const std::pair<rt::Value, std::string> written[] = {
        {5, "N%5"}, {0.25, "N%0.25"}, {true, "B%t"}, {"", "S%"}, {rt::Value(), "U%"},
        {rt::Value::object(e.Items[3]), "I%3"}, {rt::Value(rt::List{1, "a", false}), "A%N&1#S&a#B&f"},
        {rt::Value(rt::List{}), "A%"}, {caja->self(), "M%mcCuartoUno.mcCaja"},
    };
    for (const auto& [value, token] : written) {
        EXPECT_EQ(SaveUtil::EncodeValue(value, "key"), token);
        EXPECT_TRUE(LooseEquals(SaveUtil::ResolveToken(SaveUtil::ParseToken(token)), value) || value.isList()) << token;
    }
    EXPECT_EQ(SaveUtil::EncodeValue(caja->self(), "mcCaja"), "DESIGN");
    EXPECT_EQ(SaveUtil::ParseToken("S%50%").text, "50%");  // cut at the first separator only
    EXPECT_EQ(SaveUtil::ParseToken("DESIGN").letter, 'U');
    // What no writer produces is refused, not guessed.
    for (const char* bad : {"B%x", "B%", "N%abc", "I%0", "I%-1", "I%3.5", "Q%1", "S", "U%x", "A%A&1", "M%"})
        EXPECT_THROW(SaveUtil::ParseToken(bad), SaveError) << bad;
}

// ---- Saving and loading ----

TEST_F(SavedGameTest, ALoadBringsBackTheSavedWorld) {
    Engine& e = engine();
    e.DynamicVars.Add("PASO");
    e.DynamicVarsValue.Add("3");
    e.nDynamicVars = 1;
    rt::Clip* caja = GetMovieByPath(nullptr, "mcCuartoUno.mcCaja")->asClip();
    caja->setAlpha(0.5);
    caja->setVisible(false);
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    EXPECT_EQ(e.NewVersionSaved, e.NewVersion);
    EXPECT_EQ(e.nSavedGames, 1);
    const std::string savedRecord = EngineRecord();
    const std::string savedTree = Tree();
    ASSERT_FALSE(Slot().empty());
    EXPECT_EQ(storage().readText(kDesktop, "Divuriviz/zuvoz_tuq/game_version.txt").has_value(), true);

    doc.Tick(20);
    e.DynamicVarsValue.Set(1, "9");
    caja->setAlpha(1);
    caja->setVisible(true);
    ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
    EXPECT_FALSE(e.IsLoadingGame);
    EXPECT_EQ(EngineRecord(), savedRecord);
    EXPECT_EQ(e.DynamicVarsValue[1], "3");
    EXPECT_EQ(caja->alpha(), 0.5);
    EXPECT_FALSE(caja->visible());
    EXPECT_EQ(Tree(), savedTree);
}

TEST_F(SavedGameTest, WithoutStorageOrFolderNothingIsSavedAndNothingIsFound) {
    Engine& e = engine();
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const auto before = storage().readBytes(kDesktop, kSlot);
    e.LocalStorageEnabled = false;
    e.NewVersion += 100;
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
    EXPECT_NE(e.NewVersionSaved, e.NewVersion);  // the auto-save clock does not restart
    EXPECT_EQ(LoadGame("Player1"), LoadResult::NoSavedGame);
    e.LocalStorageEnabled = true;
    e.GameFolder.reset();
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
    EXPECT_EQ(storage().readBytes(kDesktop, kSlot), before);
    ASSERT_TRUE(InitStorageFolders());
    EXPECT_EQ(LoadGame("Nadie"), LoadResult::NoSavedGame);
}

TEST_F(SavedGameTest, DeletingOrFinishingEmptiesTheSlot) {
    for (auto end : {DeleteSavedGame, GlobalSaveFinishGame}) {
        ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
        end();
        EXPECT_EQ(Slot(), "");
        CheckSavedGames();
        EXPECT_EQ(engine().nSavedGames, 0);
        EXPECT_EQ(LoadGame("Player1"), LoadResult::NoSavedGame);
    }
}

TEST_F(SavedGameTest, AClipNamedAgainstTheRuleRefusesTheSaveAndTheGamePlaysOn) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const auto before = storage().readBytes(kDesktop, kSlot);
    GetMovieByPath(nullptr, "mcCuartoUno")->asContainer()->addChild(fixtures::MakeClip("puerta"));
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
    EXPECT_TRUE(Logged("NO COMIENZA CON MC"));
    EXPECT_EQ(storage().readBytes(kDesktop, kSlot), before);
    const int frame = engine().NewVersion;
    doc.Tick(3);
    EXPECT_EQ(engine().NewVersion, frame + 3);
}

// ---- Damaged and foreign files ----

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), to);
}

TEST_F(SavedGameTest, DamagedFilesAreRefusedAndChangeNothing) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::string good = Slot();
    const std::string sep = engine().SlotFileSep, name = engine().SlotNameSep;
    const size_t tasks = good.find(sep + "Tasks.txt" + name);
    const std::string engineEntry = sep + "Engine.txt" + name;
    const std::string engineText = good.substr(good.find(engineEntry) + engineEntry.size(),
                                               good.find(sep, good.find(engineEntry) + 1) - good.find(engineEntry) -
                                                   engineEntry.size());
    const std::vector<std::string> t = Tokens(engineText);
    auto withEngineToken = [&](size_t k, const std::string& token) {
        std::vector<std::string> u = t;
        u[k] = token;
        std::string record;
        for (const std::string& s : u) record += s + "\r\n";
        return Replace(good, engineText, record);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string friends = good.substr(good.find(sep + "Friends.txt"), good.find(sep, good.find(sep + "Friends.txt") + 1) - good.find(sep + "Friends.txt"));
    const Case cases[] = {
        {"an entry missing", Replace(good, sep + "mask.txt" + name, sep + "masks.txt" + name)},
        {"an entry twice", good + "Engine.txt" + name + engineText + sep},
        {"an unknown entry", Replace(good, sep + "mask.txt" + name, sep + "x.txt" + name + sep + "mask.txt" + name)},
        {"a token fewer", Replace(good, engineText, engineText.substr(0, engineText.size() - 4))},
        {"a token more", Replace(good, engineText, engineText + "N%1\r\n")},
        {"a letter swapped", withEngineToken(0, "S%300")},
        {"a boolean damaged", withEngineToken(1, "B%")},
        {"a bad index", withEngineToken(67, "E%99")},
        {"a count of 2^31-1", withEngineToken(34, "N%2147483647")},
        {"NaN into an integer", withEngineToken(9, "N%NaN")},
        {"a fraction into an integer", withEngineToken(9, "N%3.5")},
        {"a build count changed", withEngineToken(59, "N%" + std::to_string(engine().nTasks + 1))},
        {"no container", good.substr(sep.size())},
        {"far larger than any save", Replace(good, sep + "xFiles.txt" + name, sep + "xFiles.txt" + name + std::string(5 << 20, 'x'))},
        {"a snapshot count changed", Replace(good, "scene_1.txt" + name + "0", "scene_1.txt" + name + "9")},
        {"an extra flow record", Replace(good, friends, friends + "1%&%" + "N%1\r\n#@&")},
        {"a task index past the table", tasks == std::string::npos ? "" : Replace(good, sep + "Tasks.txt" + name, sep + "Tasks.txt" + name + "99999%&%x#@&")},
    };
    const std::string tree = Tree(), record = EngineRecord();
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.what;
        ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", c.text));
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused) << c.what;
        EXPECT_FALSE(engine().IsLoadingGame) << c.what;
        EXPECT_EQ(Tree(), tree) << c.what;
        EXPECT_EQ(EngineRecord(), record) << c.what;
        // The refused file is kept aside, whole.
        EXPECT_FALSE(storage().exists(kDesktop, kSlot)) << c.what;
        EXPECT_EQ(ReadFile(engine().PlayerFolder, "slot1.refused.txt"), c.text) << c.what;
    }
    // Another version's stamp refuses the file before any entry is read.
    ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", good));
    ASSERT_TRUE(WriteFile(engine().GameFolder, "game_version.txt", "5"));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    // A stream that would inflate past the cap is refused as damaged.
    storageBuild().MaxInflatedBytes = 64;
    ASSERT_TRUE(WriteFile(engine().GameFolder, "game_version.txt", std::to_string(document().GameVersion)));
    ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", good));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    EXPECT_EQ(Tree(), tree);
}

// ---- Interrupted saves ----

TEST_F(SavedGameTest, AnInterruptedSaveKeepsThePreviousSlot) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const auto before = storage().readBytes(kDesktop, kSlot);
    for (auto step : {rt::Storage::WriteStep::BeforeTemporary, rt::Storage::WriteStep::Writing,
                      rt::Storage::WriteStep::BeforeRename}) {
        engine().NewVersion += 10;
        storage().writeFault = [step](rt::Storage::WriteStep at) { return at != step; };
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
        storage().writeFault = nullptr;
        EXPECT_EQ(storage().readBytes(kDesktop, kSlot), before);
        EXPECT_NE(engine().NewVersionSaved, engine().NewVersion);
    }
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
}

}  // namespace

namespace {

TEST_F(SavedGameTest, ASnapshotLineWhoseChildIsGoneSkipsItsWholeSubtree) {
    rt::DisplayObject* room = GetMovieByPath(nullptr, "mcCuartoUno");
    rt::Clip* a = fixtures::AddClip(room, "mcA");
    rt::Clip* b = fixtures::AddClip(fixtures::AddClip(a, "instance1"), "mcB", 3);
    rt::Clip* c = fixtures::AddClip(fixtures::AddClip(a, "instance2"), "mcC", 3);
    b->setVisible(false);
    objScene& scene = *engine().Scenes[1];
    std::string text = *SaveSceneState(scene, nullptr);
    b->setVisible(true);
    // The first instance is no longer where the file says: its line and mcB's line below it are skipped,
    // and mcB's state does not land on the clip at the same place under the other instance.
    const std::string line = "1%instance1%0%M";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "1%instance1%7%M");
    ApplySceneState(scene, ParseSceneState(scene, text));
    EXPECT_TRUE(c->visible());
    EXPECT_TRUE(b->visible());
    EXPECT_TRUE(Logged("ChilNotFound=true"));
}

}  // namespace
