// The saved game on the small test game: every record read back through its one field table, a save and
// a load that bring the world back, damaged files refused without a trace, interrupted writes that keep
// the previous save, and the codec's tokens.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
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
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "fixtures/EngineFixture.h"
#include "fixtures/TempDir.h"
#include "fixtures/TextFile.h"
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

// Tokens joined back into a record.
std::string Join(const std::vector<std::string>& tokens) {
    std::string record;
    for (const std::string& t : tokens) record += t + "\r\n";
    return record;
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
    else if constexpr (std::is_same_v<T, List1<rt::Value>>) {
        const rt::Value seven(7);  // not a temporary: GCC 12 at -O2 takes its move for a read of unset members
        p->Add(seven);
    }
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

// Every record's table with an object of its kind (a voice with its track and gestures, two dialogue blocks, a
// sort rule, a mini-game and a scene group made for it): visit(name, table, object).
template <class Visit>
void ForEachRecord(Visit visit) {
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
    InventoryState inventory;

    visit("Engine", SaveUtil::EngineFields(), e);
    visit("Inventory", SaveUtil::InventoryFields(), inventory);
    visit("Item", SaveUtil::ItemFields(), *item);
    visit("SortRule", SaveUtil::SortRuleFields(), rule);
    visit("Scene", SaveUtil::SceneFields(), *e.Scenes[1]);
    visit("Friend", SaveUtil::FriendFields(), *e.Friends[2]);
    if (e.MovieCharacters.Count() > 0) visit("MovieCharacter", SaveUtil::MovieCharacterFields(), *e.MovieCharacters[1]);
    visit("Task", SaveUtil::TaskFields(), *e.Tasks[2]);
    visit("BlockAdmin", SaveUtil::BlockAdminFields(), *e.BlockAdmin);
    visit("Block", SaveUtil::BlockFields(), *e.BlockAdmin->Block(1));
    visit("Minigame", SaveUtil::MinigameFields(), game);
    visit("Voice", SaveUtil::VoiceFields(), *voice);
    visit("Dialog", SaveUtil::DialogFields(), *dialog);
    visit("Gesture", SaveUtil::GestureFields(), *voice->GestoOjo);
    visit("SceneGroup", SaveUtil::SceneGroupFields(), group);
}

TEST_F(SavedGameTest, EveryRecordReadsBackFieldByFieldThroughItsTable) {
    ForEachRecord([](const char* name, const auto& table, auto& obj) { RoundTripEachField(table, obj, name); });
}

// The records' layout as the format gives it, from a fixture written apart from the field tables of the code:
// record name -> (key, usual letter) in file order.
using FormatTable = std::vector<std::pair<std::string, char>>;
std::map<std::string, FormatTable> FormatTables() {
    std::map<std::string, FormatTable> out;
    std::istringstream in(fixtures::ReadAll(std::string(ZUVOZ_FIXTURES_DIR) + "/saved-game-fields.txt"));
    FormatTable* table = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            table = &out[line.substr(1, line.size() - 2)];
            continue;
        }
        std::istringstream fields(line);
        size_t position = 0;
        std::string key;
        char kind = 0;
        fields >> position >> key >> kind;
        EXPECT_EQ(position, table->size()) << line;
        table->emplace_back(key, kind);
    }
    return out;
}

// A golden record laid out from the format's table: every number, text and flag that the reader puts back gets
// a value of its own (7000 + its position, "g" + its position, the flag turned over); the other fields keep what
// the game holds. Read, each key's field holds the value of the key's place; written, the same bytes come back.
template <class Obj>
void ReadTheGoldenRecord(const FormatTable& format, const std::vector<FieldSpec<Obj>>& table, Obj& obj,
                         const std::string& record) {
    ASSERT_EQ(table.size(), format.size()) << record;
    auto place = [&](const std::string& key) {
        for (size_t j = 0; j < table.size(); ++j)
            if (key == table[j].name) return j;
        ADD_FAILURE() << record << ": no field " << key;
        return size_t{0};
    };
    std::vector<std::string> golden = Tokens(SaveUtil::WriteRecord(table, obj));
    for (size_t k = 0; k < format.size(); ++k) {
        const auto& [key, kind] = format[k];
        EXPECT_STREQ(table[k].name, key.c_str()) << record << " position " << k;
        EXPECT_EQ(table[k].kinds[0], kind) << record << "." << key;
        if (table[place(key)].use != FieldUse::Restored) continue;
        std::vector<std::string> tried = golden;
        if (kind == 'N') tried[k] = "N%" + std::to_string(7000 + k);
        else if (kind == 'S') tried[k] = "S%g" + std::to_string(k);
        else if (kind == 'B') tried[k] = golden[k] == "B%t" ? "B%f" : "B%t";
        else continue;
        try {
            SaveUtil::ParseRecord(table, obj, Join(tried), record);
            golden = tried;
        } catch (const SaveError&) {
            // a value the reader refuses for this field (a count, a range): the game's own stays
        }
    }
    const std::string text = Join(golden);
    SaveUtil::ApplyRecord(table, obj, SaveUtil::ParseRecord(table, obj, text, record));
    const std::string written = SaveUtil::WriteRecord(table, obj);
    const std::vector<std::string> back = Tokens(written);
    for (size_t k = 0; k < format.size(); ++k)
        EXPECT_EQ(back[place(format[k].first)], golden[k]) << record << "." << format[k].first;
    EXPECT_EQ(written, text) << record;
}

TEST_F(SavedGameTest, EveryRecordIsLaidOutAsTheFormatSays) {
    std::map<std::string, FormatTable> format = FormatTables();
    ASSERT_EQ(format.size(), 15u);
    ForEachRecord([&format](const char* name, const auto& table, auto& obj) {
        ReadTheGoldenRecord(format[name], table, obj, name);
    });
    if (engine().MovieCharacters.Count() == 0) {  // the small game has no character: its keys at least
        ASSERT_EQ(SaveUtil::MovieCharacterFields().size(), format["MovieCharacter"].size());
        for (size_t k = 0; k < format["MovieCharacter"].size(); ++k)
            EXPECT_EQ(SaveUtil::MovieCharacterFields()[k].name, format["MovieCharacter"][k].first) << k;
    }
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
    // A list comes back as a new list: its elements are compared.
    auto same = [](const rt::Value& a, const rt::Value& b) {
        if (!a.isList() || !b.isList()) return LooseEquals(a, b);
        if (a.asList().size() != b.asList().size()) return false;
        for (size_t i = 0; i < a.asList().size(); ++i)
            if (!(a.asList()[i].isUnset() ? b.asList()[i].isUnset() : LooseEquals(a.asList()[i], b.asList()[i])))
                return false;
        return true;
    };
    for (const auto& [value, token] : written) {
        EXPECT_EQ(SaveUtil::EncodeValue(value, "key"), token);
        EXPECT_TRUE(same(SaveUtil::ResolveToken(SaveUtil::ParseToken(token)), value)) << token;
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

// In the test build a clip that plays on after the save, whose key two clips of one name at one level could
// answer, refuses the save and stops the engine, as a content error does; the shipped build saves.
TEST_F(SavedGameTest, TheTestBuildRefusesAPlayingClipsKeyThatTwoClipsShare) {
    const std::string kLine = "NO PUEDEN HABER OTRO MOVIE CON EL MISMO NOMBRE AL MISMO NIVEL DE :  ";
    // A clip of three frames that plays: the save records it to play on.
    auto playing = [](rt::DisplayObject* parent, const std::string& name) {
        fixtures::AddClip(parent, name, 3)->play();
    };
    struct Case {
        const char* what;
        bool testBuild;
        std::function<void(rt::Clip* room)> build;
        const char* sharedKey;  // empty: the save goes through
    } cases[] = {
        {"a playing clip beside a clip of its name", true,
         [&](rt::Clip* r) {
             playing(r, "mcLlama");
             fixtures::AddClip(r, "mcLlama");
         },
         "mcCuartoUno|mcLlama|"},
        {"a playing clip inside one of two clips of one name", true,
         [&](rt::Clip* r) {
             playing(fixtures::AddClip(r, "mcFogata"), "mcLlama");
             fixtures::AddClip(r, "mcFogata");
         },
         "mcCuartoUno|mcFogata|"},
        {"names that differ at every level", true,
         [&](rt::Clip* r) {
             playing(fixtures::AddClip(r, "mcFogata"), "mcLlama");
             fixtures::AddClip(r, "mcFogata2");
         },
         ""},
        {"the shipped build", false,
         [&](rt::Clip* r) {
             playing(r, "mcLlama");
             fixtures::AddClip(r, "mcLlama");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        document().TestVersion = c.testBuild;
        c.build(doc.Child("mcCuartoUno"));
        const bool refused = *c.sharedKey != '\0';
        EXPECT_EQ(SaveGame("Player1"), refused ? SaveResult::Failed : SaveResult::Saved);
        EXPECT_EQ(Logged(kLine + c.sharedKey + "\r\n"), refused);
        EXPECT_EQ(Slot().empty(), refused);
        // Refused, the engine has stopped: no frame is played any more.
        const int frame = engine().NewVersion;
        doc.Tick(3);
        EXPECT_EQ(engine().NewVersion, refused ? frame : frame + 3);
    }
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
    // Tokens of the engine record replaced by position.
    auto withEngineToken = [&](const std::vector<std::pair<size_t, std::string>>& changes) {
        std::vector<std::string> u = t;
        for (const auto& [k, token] : changes) u[k] = token;
        return Replace(good, engineText, Join(u));
    };
    // Tokens of the engine record replaced by field name.
    auto withEngineFields = [&](const std::vector<std::pair<std::string, std::string>>& changes) {
        std::vector<std::pair<size_t, std::string>> byPosition;
        const auto& table = SaveUtil::EngineFields();
        for (const auto& [field, token] : changes)
            for (size_t k = 0; k < table.size(); ++k)
                if (table[k].name == field) byPosition.emplace_back(k, token);
        return withEngineToken(byPosition);
    };
    const std::string scenes = sep + "Scenes.txt" + name;
    const size_t visibleChars = good.find("\r\n", good.find(scenes)) + 2;  // the second token of scene 1
    std::string tooManyVisible = good;
    tooManyVisible.replace(visibleChars, good.find("\r\n", visibleChars) - visibleChars, "N%99");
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
        {"a letter swapped", withEngineToken({{0, "S%300"}})},
        {"a boolean damaged", withEngineToken({{1, "B%"}})},
        {"a bad index", withEngineToken({{67, "E%99"}})},
        {"a count of 2^31-1", withEngineToken({{34, "N%2147483647"}})},
        {"NaN into an integer", withEngineToken({{9, "N%NaN"}})},
        {"a fraction into an integer", withEngineToken({{9, "N%3.5"}})},
        {"a build count changed", withEngineToken({{59, "N%" + std::to_string(engine().nTasks + 1)}})},
        {"no container", good.substr(sep.size())},
        {"far larger than any save", Replace(good, sep + "xFiles.txt" + name, sep + "xFiles.txt" + name + std::string(5 << 20, 'x'))},
        {"a snapshot count changed", Replace(good, "scene_1.txt" + name + "0", "scene_1.txt" + name + "9")},
        {"an extra flow record", Replace(good, friends, friends + "1%&%" + "N%1\r\n#@&")},
        {"an entry without its final record separator",
         friends.size() > 3 && friends.compare(friends.size() - 3, 3, "#@&") == 0
             ? Replace(good, friends, friends.substr(0, friends.size() - 3))
             : ""},
        {"a task index past the table", tasks == std::string::npos ? "" : Replace(good, sep + "Tasks.txt" + name, sep + "Tasks.txt" + name + "99999%&%x#@&")},
        {"an unset free flow", withEngineFields({{"nFreeFlows", "N%1"}, {"FreeFlows", "A%U&#U&"}})},
        {"a frame counter past a billion", withEngineFields({{"NewVersion", "N%1000000001"}})},
        {"a frame stamp below minus a billion", withEngineFields({{"NewVersionSaved", "N%-1000000001"}})},
        {"NaN into a number", withEngineFields({{"MouseX", "N%NaN"}})},
        {"an infinity into a number", withEngineFields({{"MouseY", "N%-Infinity"}})},
        {"more visible characters than characters", tooManyVisible},
        {"a clip masked by its ancestor", Replace(good, sep + "mask.txt" + name, sep + "mask.txt" + name + "mcCuartoUno|mcA|%mcCuartoUno|\r\n")},
    };
    const std::string tree = Tree(), record = EngineRecord();
    int refused = 0;
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.what;
        ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", c.text));
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused) << c.what;
        EXPECT_FALSE(engine().IsLoadingGame) << c.what;
        EXPECT_EQ(Tree(), tree) << c.what;
        EXPECT_EQ(EngineRecord(), record) << c.what;
        // The refused file is kept aside, whole, beside those refused before it.
        EXPECT_FALSE(storage().exists(kDesktop, kSlot)) << c.what;
        const std::string aside = ++refused == 1 ? "slot1.refused.txt" : "slot1.refused." + std::to_string(refused) + ".txt";
        EXPECT_EQ(ReadFile(engine().PlayerFolder, aside), c.text) << c.what;
    }
    EXPECT_EQ(ReadFile(engine().PlayerFolder, "slot1.refused.txt"), cases[0].text);
    // With another version's stamp the slot decides: one this build does not read is another version's.
    ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", cases[0].text));
    ASSERT_TRUE(WriteFile(engine().GameFolder, "game_version.txt", "5"));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    EXPECT_TRUE(Logged("La partida grabada es de otra version: "));
    // A stream that would inflate past the cap is refused as damaged.
    storageBuild().MaxInflatedBytes = 64;
    ASSERT_TRUE(WriteFile(engine().GameFolder, "game_version.txt", std::to_string(document().GameVersion)));
    ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", good));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    EXPECT_EQ(Tree(), tree);
}

TEST_F(SavedGameTest, ASlotThatOnlyCannotBeReadIsRefusedWithItsReasonAndStaysInPlace) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::filesystem::path slot = *storage().resolve(kDesktop, kSlot);
    const std::string good = Slot();
    struct Case {
        const char* what;
        std::function<void()> damage, mend;
        const char* reason;
    };
    const Case cases[] = {
        {"no read permission", [&] { std::filesystem::permissions(slot, std::filesystem::perms::none); },
         [&] { std::filesystem::permissions(slot, std::filesystem::perms::owner_all); }, "Permission denied"},
        {"a folder in its place",
         [&] {
             std::filesystem::rename(slot, slot.string() + ".kept");
             std::filesystem::create_directory(slot);
         },
         [&] {
             std::filesystem::remove(slot);
             std::filesystem::rename(slot.string() + ".kept", slot);
         },
         "not a file"},
    };
    for (const Case& c : cases) {
        // Permissions do not stop the superuser.
        if (c.reason == std::string("Permission denied") && ::geteuid() == 0) continue;
        c.damage();
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused) << c.what;
        EXPECT_TRUE(Logged(c.reason)) << c.what;
        EXPECT_TRUE(std::filesystem::exists(slot)) << c.what;
        EXPECT_FALSE(storage().exists(kDesktop, kRefused)) << c.what;
        AbortLoadAndExit();  // what the main loop does with a refused load
        EXPECT_TRUE(std::filesystem::exists(slot)) << c.what;
        EXPECT_FALSE(storage().exists(kDesktop, kRefused)) << c.what;
        // The title offers no Continue for it, and says why.
        CheckSavedGames();
        EXPECT_EQ(engine().nSavedGames, 0) << c.what;
        EXPECT_TRUE(Logged("La partida grabada no se puede leer, no se ofrece continuar: ")) << c.what;
        c.mend();
        EXPECT_EQ(Slot(), good) << c.what;
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded) << c.what;
        CheckSavedGames();
        EXPECT_EQ(engine().nSavedGames, 1) << c.what;
    }
    // A save does not write over it: a file is kept aside first, a folder makes the save fail (and say so).
    for (const Case& c : cases) {
        if (c.reason == std::string("Permission denied") && ::geteuid() == 0) continue;
        c.damage();
        const bool folder = std::filesystem::is_directory(slot);
        EXPECT_EQ(SaveGame("Player1"), folder ? SaveResult::Failed : SaveResult::Saved) << c.what;
        if (folder) {
            EXPECT_TRUE(std::filesystem::is_directory(slot));
            c.mend();
        } else {
            EXPECT_TRUE(storage().exists(kDesktop, kRefused));
            const std::filesystem::path aside = *storage().resolve(kDesktop, kRefused);
            std::filesystem::permissions(aside, std::filesystem::perms::owner_all);
            EXPECT_EQ(ReadFile(engine().PlayerFolder, "slot1.refused.txt"), good);
        }
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded) << c.what;
    }
}

// An unreadable slot that cannot be moved aside (here: every refused name is a folder) is not
// written over: the save fails and says so, and the slot stays as it was.
TEST_F(SavedGameTest, AnUnreadableSlotThatCannotBeMovedAsideFailsTheSaveAndStays) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::string good = Slot();
    storage().createFolder(kDesktop, kRefused);
    for (int n = 2; n <= 100; ++n)
        storage().createFolder(kDesktop, "Divuriviz/zuvoz_tuq/Player1/slot1.refused." + std::to_string(n) + ".txt");
    storage().readFault = [](const std::string& path) { return path != kSlot; };
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
    EXPECT_TRUE(Logged("no se pudo apartar la partida rechazada"));
    EXPECT_TRUE(Logged("no se graba la partida: la partida ilegible no se pudo apartar y queda en su sitio"));
    storage().readFault = nullptr;
    EXPECT_EQ(Slot(), good);
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
}

// The refused slots kept stay bounded: with every refused name taken, a refused slot takes the name of the
// oldest one kept, and the next start still begins a new game.
TEST_F(SavedGameTest, RefusedSlotsKeptStayBoundedAndTheNextStartBeginsANewGame) {
    namespace fs = std::filesystem;
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int n = 1; n <= 100; ++n) {
        const std::string name = n == 1 ? kRefused : "Divuriviz/zuvoz_tuq/Player1/slot1.refused." + std::to_string(n) + ".txt";
        ASSERT_TRUE(storage().writeText(kDesktop, name, "refused " + std::to_string(n)));
        fs::last_write_time(*storage().resolve(kDesktop, name), past + std::chrono::seconds(n == 37 ? 0 : n + 100));
    }
    ASSERT_TRUE(WriteFile(engine().PlayerFolder, "slot1.txt", "damaged"));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    AbortLoadAndExit();
    EXPECT_FALSE(storage().exists(kDesktop, kSlot));
    EXPECT_EQ(ReadFile(engine().PlayerFolder, "slot1.refused.37.txt"), "damaged");
    EXPECT_EQ(storage().list(kDesktop, "Divuriviz/zuvoz_tuq/Player1").size(), 100u);
    CheckSavedGames();
    EXPECT_EQ(engine().nSavedGames, 0);
    EXPECT_EQ(LoadGame("Player1"), LoadResult::NoSavedGame);
}

// A slot or a stamp that opens but fails as it is read (EIO; the process's own memory stands in) is a
// failed read, never an exception. An unreadable stamp is logged and the slot decides on its own; an
// unreadable slot is neither offered nor written over.
TEST_F(SavedGameTest, AReadErrorIsLoggedWithItsReasonAndNothingIsLost) {
    namespace fs = std::filesystem;
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const fs::path stamp = *storage().resolve(kDesktop, "Divuriviz/zuvoz_tuq/game_version.txt");
    fs::remove(stamp);
    fs::create_symlink("/proc/self/mem", stamp);
    EXPECT_EQ(LoadGameGuarded("Player1"), LoadResult::Loaded);
    EXPECT_TRUE(Logged("no se pudo leer el archivo: Divuriviz/zuvoz_tuq/game_version.txt (Input/output error)"));
    EXPECT_TRUE(Logged("decide la propia partida"));
    EXPECT_FALSE(Logged("FATAL"));
    EXPECT_FALSE(LoadSettings());
    fs::remove(stamp);

    const std::string good = Slot();
    const fs::path slot = *storage().resolve(kDesktop, kSlot);
    fs::rename(slot, slot.string() + ".kept");
    fs::create_symlink("/proc/self/mem", slot);
    CheckSavedGames();
    EXPECT_EQ(engine().nSavedGames, 0);
    EXPECT_TRUE(Logged("no se ofrece continuar: " + kSlot + " (Input/output error)"));
    EXPECT_EQ(LoadGameGuarded("Player1"), LoadResult::Refused);
    AbortLoadAndExit();
    EXPECT_TRUE(fs::is_symlink(slot));
    EXPECT_FALSE(Logged("FATAL"));
    // A save moves it aside, whole, and writes its own.
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
    EXPECT_TRUE(fs::is_symlink(*storage().resolve(kDesktop, kRefused)));
    EXPECT_EQ(Slot(), good);
}

// A player folder that cannot be searched hides whether a saved game is there: it is said so, not taken for
// no saved game.
TEST_F(SavedGameTest, APlayerFolderThatCannotBeSearchedIsSaidSo) {
    namespace fs = std::filesystem;
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const fs::path folder = *storage().resolve(kDesktop, "Divuriviz/zuvoz_tuq/Player1");
    fs::permissions(folder, fs::perms::owner_read);
    const size_t before = logState().LogText.size();
    CheckSavedGames();
    fs::permissions(folder, fs::perms::owner_all);
    const std::string said = logState().LogText.substr(before);
    EXPECT_EQ(engine().nSavedGames, 0);
    EXPECT_NE(said.find("no se ofrece continuar: " + kSlot + " (Permission denied)"), std::string::npos) << said;
    EXPECT_EQ(said.find("No hay juegos grabados"), std::string::npos) << said;
}

// The main clip's test buttons: one saves the running game, the other loads it and play goes on from it.
TEST_F(SavedGameTest, TheTestButtonsSaveAndLoadUnderThePlayerName) {
    Engine& e = engine();
    rt::Event click;
    onScanClick(click);
    const std::string tree = Tree(), record = EngineRecord();
    ASSERT_FALSE(Slot().empty());
    rt::DisplayObject* caja = GetMovieByPath(nullptr, "mcCuartoUno.mcCaja");
    caja->setX(caja->x() + 40);
    e.NewVersion += 100;
    onReadClick(click);
    EXPECT_EQ(Tree(), tree);
    EXPECT_EQ(e.GameState, Engine::GAME_RUNNING);
    EXPECT_TRUE(e.curScene->Movie->mouseEnabled());
    EXPECT_FALSE(e.IsLoadingGame);
}

// ---- Interrupted saves ----

// A save stopped at any step of either of its writes (the slot, then the version stamp), as the first save,
// over an older build's stamp or over a save: the slot before it stays, or the new one is whole. A whole slot
// without this build's stamp is read and checked, not taken for another version's; the next save stamps it.
TEST_F(SavedGameTest, AnInterruptedSaveLeavesAGameThatContinues) {
    using Step = rt::Storage::WriteStep;
    const std::string stamp = "Divuriviz/zuvoz_tuq/game_version.txt";
    const std::string version = std::to_string(document().GameVersion);
    enum Before { Nothing, OlderStamp, ASave };
    for (Before before : {Nothing, OlderStamp, ASave}) {
        for (int write : {1, 2}) {
            for (Step step : {Step::BeforeTemporary, Step::Writing, Step::BeforeRename}) {
                SCOPED_TRACE(std::to_string(before) + " write " + std::to_string(write) + " step " +
                             std::to_string(static_cast<int>(step)));
                storage().remove(kDesktop, kSlot);
                storage().remove(kDesktop, stamp);
                if (before == OlderStamp) {
                    ASSERT_TRUE(WriteFile(engine().GameFolder, "game_version.txt", "5"));
                }
                if (before == ASave) {
                    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
                }
                const auto slotBefore = storage().readBytes(kDesktop, kSlot);
                const std::string stampBefore = ReadFile(engine().GameFolder, "game_version.txt");
                engine().NewVersion += 10;
                int writes = 0;
                storage().writeFault = [&](Step at) {
                    if (at == Step::BeforeTemporary) ++writes;
                    return !(writes == write && at == step);
                };
                const SaveResult result = SaveGame("Player1");
                storage().writeFault = nullptr;
                EXPECT_EQ(writes, write);  // nothing is written after a failed write
                for (const char* folder : {"Divuriviz/zuvoz_tuq", "Divuriviz/zuvoz_tuq/Player1"})
                    for (const std::string& name : storage().list(kDesktop, folder))
                        EXPECT_NE(name.front(), '.') << folder << ": a temporary file stays: " << name;
                EXPECT_EQ(ReadFile(engine().GameFolder, "game_version.txt"), stampBefore);
                if (write == 1) {
                    EXPECT_EQ(result, SaveResult::Failed);
                    EXPECT_EQ(storage().readBytes(kDesktop, kSlot), slotBefore);
                    EXPECT_NE(engine().NewVersionSaved, engine().NewVersion);
                } else {
                    EXPECT_EQ(result, SaveResult::Saved);  // the slot is whole: the stamp only vouches for it
                    EXPECT_NE(storage().readBytes(kDesktop, kSlot), slotBefore);
                }
                const bool slot = storage().exists(kDesktop, kSlot);
                CheckSavedGames();
                EXPECT_EQ(engine().nSavedGames, slot ? 1 : 0);
                EXPECT_EQ(LoadGame("Player1"), slot ? LoadResult::Loaded : LoadResult::NoSavedGame);
                EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
                EXPECT_EQ(ReadFile(engine().GameFolder, "game_version.txt"), version);
            }
        }
    }
}

// ---- Folder mode: each entry a file of its own ----

const std::string kPlayer = "Divuriviz/zuvoz_tuq/Player1";
const std::string kNewFolder = "Divuriviz/.zuvoz_tuq.Player1.new", kAsideFolder = "Divuriviz/.zuvoz_tuq.Player1.old";

class FolderModeTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        engine().SingleSlotFile = false;
    }
    // The stored bytes of every file of the player's saved game (or of another folder), by name.
    std::map<std::string, std::vector<uint8_t>> Entries(const std::string& folder = kPlayer) {
        std::map<std::string, std::vector<uint8_t>> out;
        for (const std::string& name : storage().list(kDesktop, folder))
            out[name] = storage().readBytes(kDesktop, folder + "/" + name).value_or(std::vector<uint8_t>{});
        return out;
    }
    // The maker folder holds the game folder alone: no folder of a save is left beside it.
    void ExpectNothingLeftBeside() {
        EXPECT_EQ(storage().list(kDesktop, "Divuriviz"), std::vector<std::string>{"zuvoz_tuq"});
    }
};

TEST_F(FolderModeTest, EachEntryIsAFileOfItsOwnAndALoadBringsBackTheSavedWorld) {
    Engine& e = engine();
    rt::Clip* caja = GetMovieByPath(nullptr, "mcCuartoUno.mcCaja")->asClip();
    caja->setAlpha(0.5);
    for (int save = 1; save <= 2; ++save) {  // the first save, and one over it
        SCOPED_TRACE("save " + std::to_string(save));
        e.NewVersion += 10;
        const std::string record = EngineRecord(), tree = Tree();  // as written, before the clock restarts
        ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
        EXPECT_FALSE(storage().exists(kDesktop, kSlot));
        EXPECT_EQ(ReadFile(e.PlayerFolder, "Engine.txt"), record);
        const std::map<std::string, std::vector<uint8_t>> entries = Entries();
        for (const char* name : {"scene_1.txt", "scene_1_dynvar.txt", "playing.txt", "mask.txt", "terrain.txt",
                                 "Inventario.txt", "Items.txt", "Tasks.txt", "Minigames.txt", "xFiles.txt"})
            EXPECT_TRUE(entries.count(name)) << name;
        ExpectNothingLeftBeside();
        EXPECT_EQ(ReadFile(e.GameFolder, "game_version.txt"), std::to_string(document().GameVersion));
        EXPECT_EQ(e.NewVersionSaved, e.NewVersion);
        EXPECT_EQ(e.nSavedGames, 1);
        EXPECT_EQ(e.SavedGames[1], "Player1");

        doc.Tick(20);
        caja->setAlpha(1);
        ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(EngineRecord(), record);
        EXPECT_EQ(Tree(), tree);
        EXPECT_EQ(caja->alpha(), 0.5);
    }
    // A new game leaves the folder; its first save replaces it.
    DeleteSavedGame();
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 1);
    EXPECT_EQ(LoadGame("Nadie"), LoadResult::NoSavedGame);
}

// A refused saved game changes nothing and is kept aside whole in a sub-folder of the player folder, beside
// those refused before it, where it counts as no saved game; the player's other files stay where they are.
TEST_F(FolderModeTest, AMissingOrDamagedEntryIsRefusedKeptAsideAndChangesNothing) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    ASSERT_TRUE(storage().writeText(kDesktop, kSlot, "the container's"));
    const std::map<std::string, std::vector<uint8_t>> good = Entries();
    const std::string engineText = ReadFile(engine().PlayerFolder, "Engine.txt");
    std::vector<std::string> tokens = Tokens(engineText), pastBound = tokens;
    tokens[0] = "S%300";
    const auto& fields = SaveUtil::EngineFields();
    for (size_t k = 0; k < fields.size(); ++k)
        if (fields[k].name == std::string("NewVersion")) pastBound[k] = "N%900000001";  // no room to play on
    struct Case {
        const char* what;
        const char* entry;
        std::optional<std::string> text;  // stored through the layers; nothing: the file is removed
        std::vector<uint8_t> bytes = {};  // else these bytes
    };
    const Case cases[] = {
        {"Items.txt missing", "Items.txt", std::nullopt},
        {"a scene snapshot missing", "scene_1.txt", std::nullopt},
        {"a letter swapped", "Engine.txt", Join(tokens)},
        {"not a zlib stream", "Engine.txt", std::nullopt, {'n', 'o', 'z'}},
        {"far larger than any save", "xFiles.txt", std::string(5 << 20, 'x') + "#@&0"},
        {"a frame counter one past its bound", "Engine.txt", Join(pastBound)},
    };
    const std::string tree = Tree(), record = EngineRecord();
    std::vector<std::string> kept = {"slot1.txt"};
    for (const Case& c : cases) {
        const std::string path = kPlayer + "/" + c.entry;
        if (c.text) {
            ASSERT_TRUE(WriteFile(engine().PlayerFolder, c.entry, *c.text));
        } else if (!c.bytes.empty()) {
            ASSERT_TRUE(storage().writeBytes(kDesktop, path, c.bytes));
        } else {
            ASSERT_TRUE(storage().remove(kDesktop, path));
        }
        std::map<std::string, std::vector<uint8_t>> refused = Entries();
        for (const std::string& name : kept) refused.erase(name);
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused) << c.what;
        EXPECT_FALSE(engine().IsLoadingGame) << c.what;
        EXPECT_EQ(Tree(), tree) << c.what;
        EXPECT_EQ(EngineRecord(), record) << c.what;
        const std::string aside = kept.size() == 1 ? "refused" : "refused." + std::to_string(kept.size());
        kept.push_back(aside);
        EXPECT_EQ(Entries(kPlayer + "/" + aside), refused) << c.what;
        EXPECT_TRUE(Logged("La partida rechazada queda en " + kPlayer + "/" + aside + "/")) << c.what;
        std::vector<std::string> there = kept;
        std::sort(there.begin(), there.end());
        EXPECT_EQ(storage().list(kDesktop, kPlayer), there) << c.what;
        EXPECT_EQ(storage().readText(kDesktop, kSlot), "the container's") << c.what;
        // What the main loop does with a refused load: nothing is left to move.
        AbortLoadAndExit();
        EXPECT_EQ(storage().list(kDesktop, kPlayer), there) << c.what;
        CheckSavedGames();
        EXPECT_EQ(engine().nSavedGames, 0) << c.what;
        EXPECT_EQ(LoadGame("Player1"), LoadResult::NoSavedGame) << c.what;
        for (const auto& [name, bytes] : good)
            ASSERT_TRUE(storage().writeBytes(kDesktop, kPlayer + "/" + name, bytes));
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded) << c.what;
    }
    // The next save carries them all on.
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    for (const std::string& name : kept) EXPECT_TRUE(storage().exists(kDesktop, kPlayer + "/" + name)) << name;
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
}

// Refused games kept stay bounded: with every refused name taken, the oldest gives up its name.
TEST_F(FolderModeTest, RefusedGamesKeptStayBounded) {
    namespace fs = std::filesystem;
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int n = 1; n <= 100; ++n) {
        const std::string name = kPlayer + "/refused" + (n == 1 ? "" : "." + std::to_string(n));
        ASSERT_TRUE(storage().writeText(kDesktop, name + "/Engine.txt", "refused " + std::to_string(n)));
        fs::last_write_time(*storage().resolve(kDesktop, name), past + std::chrono::seconds(n == 37 ? 0 : n + 100));
    }
    ASSERT_TRUE(storage().remove(kDesktop, kPlayer + "/Items.txt"));
    std::map<std::string, std::vector<uint8_t>> refused;
    for (const auto& [name, bytes] : Entries())
        if (name.rfind("refused", 0) != 0) refused[name] = bytes;
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
    EXPECT_EQ(Entries(kPlayer + "/refused.37"), refused);
    EXPECT_EQ(storage().list(kDesktop, kPlayer).size(), 100u);
    EXPECT_EQ(storage().readText(kDesktop, kPlayer + "/refused.38/Engine.txt"), "refused 38");
    CheckSavedGames();
    EXPECT_EQ(engine().nSavedGames, 0);
}

// What the player folder holds besides folder mode's entries (a container's saved game, its refused slots, a
// log, anything else, links as links) is no saved game of folder mode, and stays through its saves, however the
// new folder takes the place: the container's game continues after them.
TEST_F(FolderModeTest, FilesThatAreNoEntryStayThroughEverySave) {
    namespace fs = std::filesystem;
    using Step = rt::Storage::FolderStep;
    Engine& e = engine();
    e.SingleSlotFile = true;
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::map<std::string, std::string> others = {{"slot1.refused.txt", "refused"}, {"log.txt", "log"},
                                                       {"notas", "notes"}, {"fotos/a.png", "png"}};
    for (const auto& [name, text] : others) ASSERT_TRUE(storage().writeText(kDesktop, kPlayer + "/" + name, text));
    const fs::path player = *storage().resolve(kDesktop, kPlayer);
    fs::create_symlink("/nowhere", player / "enlace");
    const std::vector<uint8_t> slot = *storage().readBytes(kDesktop, kSlot);
    e.SingleSlotFile = false;
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 0);
    EXPECT_TRUE(Logged("La carpeta " + kPlayer + "/ no guarda ninguna entrada de una partida por archivos"));
    EXPECT_EQ(LoadGame("Player1"), LoadResult::NoSavedGame);
    struct Case {
        const char* what;
        bool exchange, hardLinks;  // what the file system can do
    } cases[] = {
        {"the first save of folder mode", true, true},
        {"exchanged", true, true},
        {"renamed in", false, true},
        {"copied, with no hard links", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage().folderFault = [&](Step step) {
            return step == Step::Exchange ? c.exchange : step != Step::Link || c.hardLinks;
        };
        e.NewVersion += 10;
        const std::string record = EngineRecord();
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved);
        storage().folderFault = nullptr;
        EXPECT_EQ(storage().readBytes(kDesktop, kSlot), slot);
        for (const auto& [name, text] : others)
            EXPECT_EQ(storage().readText(kDesktop, kPlayer + "/" + name), text) << name;
        EXPECT_EQ(fs::read_symlink(player / "enlace"), "/nowhere");
        ExpectNothingLeftBeside();
        ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(EngineRecord(), record);
    }
    e.SingleSlotFile = true;
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 1);
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
}

// A player folder that is a link: a save goes through it where it leads inside the storage, as the container's
// always did; where it leads outside, nothing is written or removed there (a save fails and says why, a
// refused game and a given-up one stay), while the load reads through it.
TEST_F(FolderModeTest, ALinkedPlayerFolderIsSavedThroughOnlyInsideTheStorage) {
    namespace fs = std::filesystem;
    Engine& e = engine();
    fixtures::TempDir outside;
    const fs::path player = *storage().resolve(kDesktop, kPlayer);
    auto filesIn = [](const fs::path& folder) {
        std::map<std::string, std::string> out;
        for (const auto& item : fs::recursive_directory_iterator(folder))
            out[fs::relative(item.path(), folder).string()] = fixtures::ReadAll(item.path());
        return out;
    };
    struct Case {
        const char* what;
        bool container, inside;
    } cases[] = {
        {"container, inside", true, true},
        {"container, outside", true, false},
        {"folder mode, inside", false, true},
        {"folder mode, outside", false, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.SingleSlotFile = c.container;
        fs::remove(player);  // the link of the case before
        ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
        const fs::path target =
            (c.inside ? player.parent_path() : fs::path(outside.path)) / ("Elsewhere" + std::to_string(++made));
        fs::copy(player, target, fs::copy_options::recursive);
        fs::remove_all(player);
        fs::create_directory_symlink(target, player);
        const std::map<std::string, std::string> before = filesIn(target);
        e.NewVersion += 10;
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        e.NewVersion += 10;
        const std::string record = EngineRecord();
        EXPECT_EQ(SaveGame("Player1"), c.inside ? SaveResult::Saved : SaveResult::Failed);
        EXPECT_TRUE(fs::is_symlink(player));
        ExpectNothingLeftBeside();
        if (c.inside) {
            ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
            EXPECT_EQ(EngineRecord(), record);
            continue;
        }
        EXPECT_TRUE(
            Logged("no se graba la partida: la carpeta del jugador " + kPlayer + "/ esta fuera del almacenamiento"));
        DeleteSavedGame();
        GlobalSaveFinishGame();
        EXPECT_EQ(filesIn(target), before);
        std::map<std::string, std::string> damaged = before;
        const char* entry = c.container ? "slot1.txt" : "Items.txt";
        std::ofstream(target / entry) << (damaged[entry] = "damaged");
        EXPECT_EQ(LoadGame("Player1"), LoadResult::Refused);
        AbortLoadAndExit();
        EXPECT_TRUE(Logged("la partida rechazada queda en su sitio: la carpeta del jugador"));
        EXPECT_EQ(filesIn(target), damaged);
    }
}

// Names that become parts of paths stay one plain part, in both modes: nothing is written outside the game's
// folders.
TEST_F(FolderModeTest, NamesThatWouldLeaveTheirFolderRefuseTheSave) {
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::map<std::string, std::vector<uint8_t>> saved = Entries();
    for (bool container : {true, false}) {
        engine().SingleSlotFile = container;
        for (const std::string player : {"../Fuera", "", "..", "a/b"}) {
            EXPECT_EQ(SaveGame(player), SaveResult::Failed) << player;
            EXPECT_EQ(LoadGame(player), LoadResult::NoSavedGame) << player;
        }
    }
    EXPECT_TRUE(Logged("nombre de jugador no valido: ../Fuera"));
    EXPECT_EQ(storage().list(kDesktop, "Divuriviz/zuvoz_tuq"),
              (std::vector<std::string>{"Player1", "game_version.txt"}));
    ExpectNothingLeftBeside();
    // An entry named by the content (custom data) with a path in it.
    engine().SingleSlotFile = false;
    AddCustomData("../fuera");
    EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
    EXPECT_TRUE(Logged("nombre de entrada no valido: ../fuera_cd.txt"));
    EXPECT_EQ(Entries(), saved);
    ExpectNothingLeftBeside();
    EXPECT_FALSE(storage().exists(kDesktop, "Divuriviz/fuera_cd.txt"));
}

// A save stopped at any step, as the first save or over one, where folders can be exchanged and where they
// cannot: the saved game before it stays whole, or the new one is in place whole.
TEST_F(FolderModeTest, AnInterruptedSaveKeepsTheSaveBeforeIt) {
    using Step = rt::Storage::FolderStep;
    Engine& e = engine();
    struct Case {
        const char* what;
        int failWrite;                  // the entry write that fails (from 1), 0: none
        std::vector<bool> folderSteps;  // the answers to the folder steps in turn (then true)
        bool saved;
    };
    const Case cases[] = {
        {"the first entry", 1, {}, false},
        {"an entry in the middle", 12, {}, false},
        {"no exchange on this file system", 0, {false}, true},
        {"no exchange, the old folder cannot step aside", 0, {false, false}, false},
        {"no exchange, the new folder cannot take its place", 0, {false, true, false}, false},
    };
    for (bool before : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", over a save" : ", first save"));
            storage().deleteFolder(kDesktop, kPlayer);
            if (before) {
                ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
            }
            const std::map<std::string, std::vector<uint8_t>> old = Entries();
            const std::string record = ReadFile(e.PlayerFolder, "Engine.txt");
            e.NewVersion += 10;
            const std::string newRecord = EngineRecord();
            int writes = 0;
            storage().writeFault = [&](rt::Storage::WriteStep at) {
                return !(at == rt::Storage::WriteStep::BeforeTemporary && ++writes == c.failWrite);
            };
            size_t step = 0;
            storage().folderFault = [&](Step) { return step < c.folderSteps.size() ? c.folderSteps[step++] : true; };
            const SaveResult result = SaveGame("Player1");
            storage().writeFault = nullptr;
            storage().folderFault = nullptr;
            // Without a save before it there is nothing to exchange: the failed rename fails the save.
            const bool saved = c.saved && (before || c.folderSteps.empty());
            EXPECT_EQ(result, saved ? SaveResult::Saved : SaveResult::Failed);
            ExpectNothingLeftBeside();
            CheckSavedGames();
            if (!saved) {
                EXPECT_EQ(Entries(), old);
                EXPECT_EQ(e.nSavedGames, before ? 1 : 0);
            }
            EXPECT_EQ(LoadGame("Player1"), saved || before ? LoadResult::Loaded : LoadResult::NoSavedGame);
            if (saved || before) {
                EXPECT_EQ(EngineRecord(), saved ? newRecord : record);
            }
        }
    }
}

// What a save killed in the middle left beside the game folder: a half-written new folder is cleared by the
// next save and never counted; an old folder set aside comes back when no folder took its place, and is
// removed when the new one did.
TEST_F(FolderModeTest, WhatAKilledSaveLeftIsMendedAtTheNextCount) {
    Engine& e = engine();
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const std::map<std::string, std::vector<uint8_t>> old = Entries();
    ASSERT_TRUE(storage().writeText(kDesktop, kNewFolder + "/Engine.txt", "half"));
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 1);
    // Set aside with no folder in its place: it comes back.
    ASSERT_TRUE(storage().renameFolder(kDesktop, kPlayer, kAsideFolder));
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 1);
    EXPECT_EQ(Entries(), old);
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
    // Set aside with the new folder in place: the new one stays.
    ASSERT_TRUE(storage().writeText(kDesktop, kAsideFolder + "/Engine.txt", "older"));
    CheckSavedGames();
    EXPECT_EQ(Entries(), old);
    EXPECT_FALSE(storage().exists(kDesktop, kAsideFolder));
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    ExpectNothingLeftBeside();
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
}

// A process of another game busy with a save on the same storage folder, until the test ends it.
struct RunningGame {
    pid_t pid = (fflush(nullptr), ::fork());
    RunningGame() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~RunningGame() { End(); }
    void End() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
};

// The process number of a game that has ended.
pid_t EndedGame() {
    fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A spare folder beside the game folder, as the game of that process number makes it, holding one entry.
std::string SpareFolder(pid_t game, const std::string& player, const std::string& end) {
    const std::string folder = "Divuriviz/.zuvoz_tuq." + player + "." + std::to_string(game) + "-0" + end;
    EXPECT_TRUE(rt::services().storage->writeText(kDesktop, folder + "/Engine.txt", "half"));
    return folder;
}

// Two games on one storage folder: a save and a count remove only what no running game is busy with. The
// other game's fresh folder in progress, and its old folder set aside once a new one holds the place, stay;
// those of a game that has ended go as after a kill. An old folder set aside comes back whenever no folder
// holds its place, the running game's too (its save then finds the place taken and fails): a process that took
// the number of a game killed between its renames must not keep that saved game out.
TEST_F(FolderModeTest, ASaveAndACountLeaveWhatAnotherRunningGameIsBusyWith) {
    Engine& e = engine();
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    RunningGame running;
    ASSERT_GT(running.pid, 0);
    const pid_t ended = EndedGame();
    const std::string busyNew = SpareFolder(running.pid, "Player1", ".new");
    const std::string busyAside = SpareFolder(running.pid, "Player1", ".old");  // the new folder took its place
    SpareFolder(running.pid, "Player2", ".old");                                // none did
    SpareFolder(ended, "Player1", ".new");
    SpareFolder(ended, "Player1", ".old");
    SpareFolder(ended, "Player3", ".old");
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    CheckSavedGames();
    auto name = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    EXPECT_EQ(storage().list(kDesktop, "Divuriviz"),
              (std::vector<std::string>{name(busyNew), name(busyAside), "zuvoz_tuq"}));
    EXPECT_EQ(storage().readText(kDesktop, busyNew + "/Engine.txt"), "half");
    EXPECT_EQ(e.nSavedGames, 3);
    EXPECT_EQ(e.SavedGames[2], "Player2");
    EXPECT_EQ(e.SavedGames[3], "Player3");
    EXPECT_EQ(storage().readText(kDesktop, "Divuriviz/zuvoz_tuq/Player2/Engine.txt"), "half");
    EXPECT_EQ(LoadGame("Player1"), LoadResult::Loaded);
    // Once that game has ended too, its spares are as stale as any.
    running.End();
    CheckSavedGames();
    EXPECT_EQ(e.nSavedGames, 3);
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    ExpectNothingLeftBeside();
}

// Two games saving one player at once on one storage folder: the other game's whole save runs in the middle
// of this one's, while this one writes its entries or while its old folder stands aside. Neither clears the
// other's fresh folder: the last save to take the player folder's place is found whole, and a save that
// found its place taken fails and says so.
TEST_F(FolderModeTest, TwoGamesSavingAtOnceDestroyNeithersSave) {
    using Step = rt::Storage::FolderStep;
    Engine& e = engine();
    struct Case {
        const char* what;
        int otherAtWrite;   // the other game saves as this one begins that entry write (from 1), 0: not there
        bool exchange;      // the file system exchanges folders
        int otherAtRename;  // the other game saves as this one begins that folder rename (from 1), 0: not there
        bool thisSaved;     // this game's save is found, else the other's
    };
    const Case cases[] = {
        {"in the middle of the entries", 12, true, 0, true},
        {"in the middle of the entries, no exchange", 12, false, 0, true},
        {"the old folder aside, the new one not yet in place", 0, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
        e.NewVersion += 10;
        const int mine = e.NewVersion, other = mine + 1000;
        bool inOther = false;
        auto otherSaves = [&] {
            fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                inOther = true;
                engine().NewVersion = other;
                ::_exit(SaveGame("Player1") == SaveResult::Saved ? 0 : 1);
            }
            int status = -1;
            EXPECT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other game's save";
        };
        int writes = 0, renames = 0;
        storage().writeFault = [&](rt::Storage::WriteStep at) {
            if (!inOther && at == rt::Storage::WriteStep::BeforeTemporary && ++writes == c.otherAtWrite) otherSaves();
            return true;
        };
        storage().folderFault = [&](Step step) {
            if (inOther) return true;
            if (step == Step::Exchange) return c.exchange;
            if (++renames == c.otherAtRename) otherSaves();
            return true;
        };
        const SaveResult result = SaveGame("Player1");
        storage().writeFault = nullptr;
        storage().folderFault = nullptr;
        EXPECT_EQ(result, c.thisSaved ? SaveResult::Saved : SaveResult::Failed);
        CheckSavedGames();
        ExpectNothingLeftBeside();
        EXPECT_EQ(e.nSavedGames, 1);
        e.NewVersion = 0;
        ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
        EXPECT_EQ(e.NewVersion, c.thisSaved ? mine : other);
    }
}

// With storage off a save writes nothing, yet the auto-save clock starts again.
TEST_F(SavedGameTest, WithStorageOffASaveRestartsTheAutoSaveClock) {
    Engine& e = engine();
    for (bool container : {true, false}) {
        e.SingleSlotFile = container;
        e.LocalStorageEnabled = false;
        e.NewVersion += 100;
        e.AutoSavePending = true;
        EXPECT_EQ(SaveGame("Player1"), SaveResult::Failed);
        EXPECT_EQ(e.NewVersionSaved, e.NewVersion);
        EXPECT_FALSE(e.AutoSavePending);
        e.LocalStorageEnabled = true;
        EXPECT_FALSE(storage().exists(kDesktop, kPlayer));
    }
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
