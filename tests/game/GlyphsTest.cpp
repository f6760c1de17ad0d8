// Every text the game can put on a screen has a glyph for each of its characters in the fonts installed, so a
// missing font (the one for Chinese and Japanese is not DejaVu's) fails here instead of showing boxes: each
// text of the art in its own font, size and weight, in every language's frame; and each text the rooms' tasks,
// dialogue lines and items show.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/presentation/Dialogs.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "fixtures/TextFile.h"
#include "game/RoomsFixture.h"
#include "platform/TextLayout.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

rt::TextFormat FormatOf(const json& text) {
    rt::TextFormat f;
    f.font = text.value("font", "");
    f.size = text.value("size", 12.0);
    f.bold = text.value("bold", false);
    f.italic = text.value("italic", false);
    return f;
}

// Every text symbol below `node`, inline or in the file's symbol list.
void CollectTexts(const json& node, const std::string& file, std::vector<std::pair<std::string, json>>& out) {
    if (node.is_object()) {
        const std::string kind = node.value("kind", "");
        if ((kind == "text" || kind == "staticText") && node.contains("text") && node["text"].is_string())
            out.emplace_back(file + " " + node.value("id", std::string("(inline)")), node);
        for (const auto& [key, value] : node.items()) CollectTexts(value, file, out);
    } else if (node.is_array()) {
        for (const json& value : node) CollectTexts(value, file, out);
    }
}

TEST(GlyphsTest, EveryTextOfTheArtHasItsGlyphs) {
    std::vector<std::pair<std::string, json>> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZUVOZ_ART_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const json art = json::parse(fixtures::ReadAll(entry.path()), nullptr, false);
        ASSERT_FALSE(art.is_discarded()) << entry.path();
        CollectTexts(art, entry.path().filename().string(), texts);
    }
    ASSERT_GT(texts.size(), 100u);
    int cjk = 0;
    for (const auto& [where, text] : texts) {
        const std::string shown = text["text"].get<std::string>();
        EXPECT_EQ(rt::unknownGlyphs(shown, FormatOf(text)), 0) << where << ": '" << shown << "'";
        if (shown.find("\xE7\xBB\xA7") != std::string::npos || shown.find("\xE7\xB6\x9A") != std::string::npos) ++cjk;
    }
    EXPECT_GE(cjk, 2) << "the Chinese and Japanese continue captions (继续, 続ける) were checked";
}

class StoryGlyphsTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return gametest::AllRooms();
    }
    // The pop-ups' font at the sizes the rooms give their texts.
    void Expect(const std::string& text, const std::string& where) {
        if (text.empty()) return;
        ++checked;
        for (bool bold : {false, true}) {
            rt::TextFormat f;
            f.size = 20;
            f.bold = bold;
            EXPECT_EQ(rt::unknownGlyphs(text, f), 0) << where << ": '" << text << "'";
        }
    }
    int checked = 0;
};

TEST_F(StoryGlyphsTest, EveryTextTheRoomsShowHasItsGlyphs) {
    for (objItem* item : engine().Items) {
        if (!item) continue;
        for (const rt::Value& message : item->Messages)
            if (message.isText()) Expect(message.asText(), item->ID);
        for (objFriend* flow : item->Friends)
            for (objTask* task : flow->Tasks)
                for (const std::string& message : task->Messages) Expect(message, flow->Name + "/" + task->ID);
    }
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    for (const auto& block : admin->Blocks) {
        if (!block) continue;
        Expect(block->Texto, block->Name);
        for (const std::string& message : block->Messages) Expect(message, block->Name);
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
