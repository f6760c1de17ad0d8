// The real game's save with single fields edited, as a damaged or hand-made slot would hold them: what the
// load takes, the game plays on for some hundred frames and saves again; what it could not save again after
// play (a frame counter at the bound, a number play makes infinite, counts out of step with their records, a
// pop-up font Pango cannot lay out) it refuses, and the game goes on unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SaveUtil.h"
#include "engine/persistence/SavedGame.h"
#include "game/RoomsFixture.h"

namespace {

constexpr int kPlayed = 300;

// A saved game's text, its record tokens read and replaced by entry, record (1-based) and field name.
class SaveText {
public:
    explicit SaveText(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

    template <class Obj>
    std::string Get(const std::vector<FieldSpec<Obj>>& table, const std::string& entry, int record,
                    const std::string& field) const {
        const size_t at = TokenAt(table, entry, record, field);
        return text_.substr(at, text_.find("\r\n", at) - at);
    }
    template <class Obj>
    SaveText& Set(const std::vector<FieldSpec<Obj>>& table, const std::string& entry, int record,
                  const std::string& field, const std::string& token) {
        const size_t at = TokenAt(table, entry, record, field);
        text_.replace(at, text_.find("\r\n", at) - at, token);
        return *this;
    }
    // The `place`-th "$" field (0-based) of the last line of a scene's snapshot, the scene clip's own line
    // ("-1%" visible $ alpha $ height $ scaleX $ scaleY $ width $ x $ y).
    SaveText& SetSceneLine(int scene, int place, const std::string& value) {
        const size_t start = ContentAt("scene_" + std::to_string(scene) + ".txt");
        size_t at = text_.find(engine().SlotFileSep, start);
        at = text_.rfind("\r\n-1%", at) + 5;
        for (int k = 0; k < place; ++k) at = text_.find('$', at) + 1;
        text_.replace(at, text_.find_first_of("$_", at) - at, value);
        return *this;
    }

private:
    size_t ContentAt(const std::string& entry) const {
        const std::string head = engine().SlotFileSep + entry + engine().SlotNameSep;
        const size_t at = text_.find(head);
        EXPECT_NE(at, std::string::npos) << entry;
        return at + head.size();
    }
    template <class Obj>
    size_t TokenAt(const std::vector<FieldSpec<Obj>>& table, const std::string& entry, int record,
                   const std::string& field) const {
        size_t at = ContentAt(entry);
        for (int r = 1; r < record; ++r) at = text_.find("#@&", at) + 3;
        for (const FieldSpec<Obj>& f : table) {
            if (f.name == field) return at;
            at = text_.find("\r\n", at) + 2;
        }
        ADD_FAILURE() << entry << " has no field " << field;
        return at;
    }
    std::string text_;
};

class SavedGameEditsTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return gametest::AllRooms();
    }
};

TEST_F(SavedGameEditsTest, WhatTheLoadTakesSavesAgainAfterPlayAndTheRestIsRefused) {
    Engine& e = engine();
    e.LocalStorageEnabled = true;
    ASSERT_TRUE(InitStorageFolders());
    doc.Tick(200);
    ASSERT_EQ(SaveGame("Player1"), SaveResult::Saved);
    const SaveText own(e.SlotText);
    const auto& engineFields = SaveUtil::EngineFields();
    const auto& sceneFields = SaveUtil::SceneFields();
    const auto& characterFields = SaveUtil::MovieCharacterFields();

    // The first character moved to another scene, with both scenes' counts following it or not.
    const std::string from = own.Get(characterFields, "MovieCharacters.txt", 1, "CurrentScene");
    ASSERT_EQ(from.substr(0, 2), "E%");
    const int a = std::stoi(from.substr(2)), b = a == 1 ? 2 : 1;
    auto count = [&](int scene) {
        return std::stoi(own.Get(sceneFields, "Scenes.txt", scene, "nVisibleChars").substr(2));
    };
    auto moved = [&](bool countsFollow) {
        SaveText t = own;
        t.Set(characterFields, "MovieCharacters.txt", 1, "CurrentScene", "E%" + std::to_string(b));
        if (countsFollow) {
            t.Set(sceneFields, "Scenes.txt", a, "nVisibleChars", "N%" + std::to_string(count(a) - 1));
            t.Set(sceneFields, "Scenes.txt", b, "nVisibleChars", "N%" + std::to_string(count(b) + 1));
        }
        return t;
    };
    auto engineToken = [&](const char* field, const std::string& token) {
        return SaveText(own).Set(engineFields, "Engine.txt", 1, field, token);
    };
    auto sceneToken = [&](const char* field, const std::string& token) {
        return SaveText(own).Set(sceneFields, "Scenes.txt", 2, field, token);
    };
    auto popUp = [&](const std::string& size) {
        return engineToken("mcPopUp_visible", "B%t").Set(engineFields, "Engine.txt", 1, "mcPopUp_font_size", size);
    };
    struct Case {
        const char* what;
        SaveText text;
        bool loads;
    };
    const Case cases[] = {
        {"the frame counter with room to play", engineToken("NewVersion", "N%899999999"), true},
        {"the frame counter at the bound", engineToken("NewVersion", "N%999999999"), false},
        {"the second frame counter at the bound", engineToken("NewVersion2", "N%999999999"), false},
        {"a flow's frames at the bound", SaveText(own).Set(SaveUtil::FriendFields(), "Friends.txt", 1,
                                                           "PassedFrames", "N%999999999"), false},
        {"a scene's zoom at the art's scale", sceneToken("CurrentXScale", "N%1000"), true},
        {"a scene's zoom past any number", sceneToken("CurrentXScale", "N%1e308"), false},
        {"a scene's place past the art's range", sceneToken("CurrentY", "N%-1e15"), false},
        {"a scene clip scaled to the art's scale", SaveText(own).SetSceneLine(2, 3, "1000"), true},
        {"a scene clip scaled past it", SaveText(own).SetSceneLine(2, 3, "999999999"), false},
        {"a scene clip placed past the art's range", SaveText(own).SetSceneLine(2, 7, "1e308"), false},
        {"a character moved, the counts following", moved(true), true},
        {"a character moved, the counts not", moved(false), false},
        {"the pop-up's font at the art's text size", popUp("N%1000"), true},
        {"the pop-up's font past it", popUp("N%65536"), false},
        {"the pop-up's font of no size", popUp("N%0"), false},
        {"the second pop-up's font past it", engineToken("mcPopUp2_font_size", "N%65536"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(CheckSavedGameText(c.text.text(), &why), c.loads) << why;
        ASSERT_TRUE(WriteFile(e.PlayerFolder, "slot1.txt", c.text.text()));
        const int frame = e.NewVersion;
        const LoadResult result = LoadGame("Player1");
        EXPECT_EQ(result, c.loads ? LoadResult::Loaded : LoadResult::Refused);
        if (result == LoadResult::Refused) {
            EXPECT_EQ(e.NewVersion, frame);
        } else {
            doc.Tick(kPlayed);
            const std::string& log = logState().LogText;
            EXPECT_EQ(SaveGame("Player1"), SaveResult::Saved) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
        }
        // Back to the game's own save for the next case.
        ASSERT_TRUE(WriteFile(e.PlayerFolder, "slot1.txt", own.text()));
        ASSERT_EQ(LoadGame("Player1"), LoadResult::Loaded);
    }
}

}  // namespace
