// The art holds every name the content addresses in it, read from the content itself: each frame label a
// MOVIE or ITEM task sends a clip to, on the clip the task resolves; each expression a task or a dialogue line
// puts on a head, on the head of the character it addresses; each segment a task plays and waits for, from its
// label to the next end frame of its clip's class without crossing another label; and the end frames of the
// animated clips' table, inside their timelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/shell/AnimationClips.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/presentation/Dialogs.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "game/RoomsFixture.h"
#include "platform/Library.h"

namespace {

class ArtNamesTest : public gametest::RoomsTest {
protected:
    std::vector<std::string> Rooms() const override {
        return gametest::AllRooms();
    }
};

std::string Text(const rt::Value& v) { return v.isUnset() ? std::string() : ToText(v); }

int FrameOf(const rt::Clip& clip, const std::string& label) {
    for (const rt::FrameLabel& l : clip.labels())
        if (l.name == label) return l.frame;
    return 0;
}

const app::AnimationClipClass* ClassOf(const rt::Clip& clip) {
    for (const app::AnimationClipClass& cls : app::AnimationClipTable())
        if (cls.linkage == clip.linkageName()) return &cls;
    return nullptr;
}

// The clip that shows a character's expressions: its head, drawn directly or inside its graphic.
rt::Clip* HeadOf(const objItem* character) {
    if (!character || !character->mc) return nullptr;
    if (rt::Clip* head = ChildClip(character->mc.get(), "mcCabeza")) return head;
    rt::Clip* graph = ChildClip(character->mc.get(), "mcGraph");
    return graph ? ChildClip(graph, "mcCabeza") : nullptr;
}

// A label on a clip, as a task or a line asks for it; a waited segment must also end where its clip's class
// says, a pose must not sit on such an end (the wait would end at once).
void ExpectLabel(const rt::Clip* clip, const std::string& label, const std::string& where, bool segment) {
    if (label.empty() || label.find('<') != std::string::npos) return;  // none, or chosen at run time
    ASSERT_TRUE(clip) << where << ": no clip for label " << label;
    const int start = FrameOf(*clip, label);
    ASSERT_GT(start, 0) << where << ": " << clip->name() << " has no label " << label;
    const app::AnimationClipClass* cls = ClassOf(*clip);
    if (!segment) {
        if (cls) {
            EXPECT_EQ(std::count(cls->endFrames.begin(), cls->endFrames.end(), start), 0) << where << " " << label;
        }
        return;
    }
    ASSERT_TRUE(cls) << where << ": " << clip->name() << " plays " << label << " but no class ends it";
    auto end = std::find_if(cls->endFrames.begin(), cls->endFrames.end(), [start](int e) { return e > start; });
    ASSERT_NE(end, cls->endFrames.end()) << where << ": " << label << " has no end frame after it";
    EXPECT_LE(*end, clip->totalFrames()) << where << ": " << label;
    for (const rt::FrameLabel& l : clip->labels())
        EXPECT_FALSE(l.frame > start && l.frame < *end) << where << ": " << label << " runs over " << l.name;
}

TEST_F(ArtNamesTest, EveryLabelTheContentNamesIsOnTheClipItAddresses) {
    Engine& e = engine();
    int checked = 0;
    struct Face {
        objScene* scene;
        std::string label, where;
    };
    std::vector<Face> currentFaces;                  // faces for whichever character is current
    std::map<objScene*, std::set<objItem*>> currents;  // characters the rooms' tasks make current
    std::set<std::string> talks;  // first blocks of the dialogues, with the scene that plays them
    std::vector<std::pair<std::string, objScene*>> dialogues;
    for (objItem* owner : e.Items) {
        if (!owner) continue;
        for (objFriend* flow : owner->Friends) {
            for (objTask* t : flow->Tasks) {
                const std::string where = owner->ID + "/" + flow->Name + "/" + t->ID;
                e.curScene = owner->Scene ? owner->Scene : e.curScene;
                const std::string sub = Text(t->Subtype);
                const bool gotoTask = OneOf(sub, {"GOTOANDSTOP", "GOTOANDPLAY", "GOTOANDSTOPMC", "GOTOANDPLAYMC"});
                if (t->Type == "ITEM" && gotoTask && t->FindCurrentItem(false)) {
                    ExpectLabel(t->mcTarget.get(), t->FrameLabel, where,
                                StartsWith(sub, "GOTOANDPLAY") && t->WaitMode == "WAIT_ANIMATION");
                    ++checked;
                } else if (t->Type == "MOVIE" && gotoTask && t->FindCurrentMovie(false)) {
                    ExpectLabel(t->CurrentMovie ? t->CurrentMovie->asClip() : nullptr, t->FrameLabel, where,
                                StartsWith(sub, "GOTOANDPLAY") && t->WaitMode == "WAIT_ANIMATION");
                    ++checked;
                } else if (gotoTask) {
                    ADD_FAILURE() << where << ": addresses no clip";
                }
                // The expression goes on the character the task names, else on the scene's current one.
                std::string expresion = Text(t->Expresion);
                if (t->Type == "EXPRESION" && sub == "LOCK") expresion = Text(t->val);
                const std::string name = t->CharacterName.empty() ? Text(t->ItemName) : t->CharacterName;
                if (!expresion.empty() && !name.empty() && name != "CURRENT_CHARACTER") {
                    ExpectLabel(HeadOf(FindItem(UpperCase(name))), expresion, where + " (expression)", false);
                    ++checked;
                } else if (!expresion.empty()) {
                    currentFaces.push_back({owner->Scene, expresion, where + " (expression)"});
                }
                if (t->Type == "CHARACTER" && sub == "ACTIVATE" && owner->Scene)
                    if (objItem* item = owner->Scene->FindItemByMovie(t->CharacterMovieName))
                        currents[owner->Scene].insert(item);
                if (t->Type == "TALK" && !Text(t->BlockName).empty() && talks.insert(Text(t->BlockName)).second)
                    dialogues.emplace_back(Text(t->BlockName), owner->Scene);
            }
        }
    }
    // A line puts its expressions on the scene's current character (the listener) and its speaker's on the
    // speaker it names.
    objBlockAdmin* admin = BlockAdmin();
    ASSERT_TRUE(admin);
    for (const auto& [first, scene] : dialogues) {
        std::vector<std::string> next{first};
        std::set<std::string> seen;
        while (!next.empty()) {
            const std::string name = next.back();
            next.pop_back();
            if (name.empty() || !seen.insert(name).second) continue;
            const objBlock* block = admin->Block(admin->FindBlockIndex(name));
            ASSERT_TRUE(block) << "dialogue " << first << " leads to a missing block " << name;
            for (const rt::Value* label : {&block->ExpresionAtStart, &block->ExpresionAtEnd})
                if (!Text(*label).empty()) currentFaces.push_back({scene, Text(*label), "block " + name});
            if (block->Speaker != "CURRENT_CHAR") {
                const objItem* speaker = FindItem(UpperCase(block->Speaker));
                for (const std::string* label : {&block->SpeakerExpresionAtStart, &block->SpeakerExpresionAtEnd}) {
                    ExpectLabel(HeadOf(speaker), *label, "block " + name + " (speaker)", false);
                    ++checked;
                }
            }
            next.push_back(Text(block->NextBlock));
            for (int i = 1; i <= block->nOptions; ++i) next.push_back(block->Option(i)->NextBlock);
        }
    }
    // Which character is the current one changes as the rooms play (ACTIVATE): a face meant for it must be on
    // the head of a character that can be current there, the room's first or one that a task activates.
    for (const Face& face : currentFaces) {
        if (!face.scene) continue;
        std::set<objItem*> candidates = currents[face.scene];
        if (face.scene->CurCharacterItem) candidates.insert(face.scene->CurCharacterItem);
        bool headed = false, shown = false;
        for (objItem* character : candidates) {
            if (rt::Clip* head = HeadOf(character)) {
                headed = true;
                shown = shown || head->hasLabel(face.label);
            }
        }
        EXPECT_TRUE(!headed || shown) << face.where << ": no current character of " << face.scene->Name
                                      << " has the face " << face.label;
        ++checked;
    }
    EXPECT_GT(checked, 100) << "the content was read";
}

// An end frame beyond its clip's timeline is never reached: the segment before it would never end.
TEST(AnimationTableTest, EndFramesLieInsideTheTimelines) {
    rt::Library library;
    library.loadDirectory(ZUVOZ_ART_DIR);
    for (const app::AnimationClipClass& cls : app::AnimationClipTable()) {
        const rt::SymbolDef* symbol = library.symbolByLinkage(cls.linkage);
        ASSERT_TRUE(symbol) << cls.linkage;
        for (int end : cls.endFrames) {
            EXPECT_GE(end, 1) << cls.linkage;
            EXPECT_LE(end, symbol->frames) << cls.linkage;
        }
        EXPECT_LE(cls.walkCycleFrame, symbol->frames) << cls.linkage;
    }
}

}  // namespace
