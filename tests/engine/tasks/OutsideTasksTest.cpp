// Outside services: ads off as shipped, the channel link as an https address with the value
// percent-encoded, the share pop-up's wait, and the encoding itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/OutsideTasks.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/FlowFixture.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace {

class OutsideTasksTest : public fixtures::FlowTest {
protected:
    // Puts in an opener that notes the last argument, the address, and reports success, so no
    // browser starts. It is set after the base SetUp, so nothing done there can replace it.
    void SetUp() override {
        FlowTest::SetUp();
        rt::services().web = std::make_shared<rt::WebOpener>([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    std::vector<std::string> opened;
};

TEST_F(OutsideTasksTest, EncodeUrlCharsKeepsOnlyTheUnreservedCharacters) {
    // The letter ñ is two bytes in UTF-8, C3 and B1, and each byte is encoded by itself. Quotes
    // and brackets are encoded too, which JavaScript's encodeURIComponent would not do.
    EXPECT_EQ(EncodeUrlChars("https://x.org/a b?q=1&r=ñ~_-."), "https%3A%2F%2Fx.org%2Fa%20b%3Fq%3D1%26r%3D%C3%B1~_-.");
    EXPECT_EQ(EncodeUrlChars("javascript:alert('x')"), "javascript%3Aalert%28%27x%27%29");
    EXPECT_EQ(EncodeUrlChars(""), "");
}

TEST_F(OutsideTasksTest, RequestAdAsShippedFinishesAtOnceWithoutTheAction) {
    // Set beforehand to show that the task clears an old answer even when it asks for no ad; later
    // tasks would otherwise take it for a new one.
    AddAction("ADS_RETURNED");
    objTask* t = Add(Flow("ANUNCIO"), "R", "REQUEST_AD");
    t->PerformTask();
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_FALSE(HasAction("ADS_RETURNED"));
    EXPECT_EQ(engine().RequestAdTask, nullptr);
}

TEST_F(OutsideTasksTest, RequestAdWaitsTenMinutesAndTheNullServiceAnswersNoAd) {
    Document& d = document();
    d.AdsEnabled = true;
    d.IsLocal = true;
    d.LastAdTime = NowDate() - 9 * 60000;
    objTask* t = Add(Flow("ANUNCIO"), "R", "REQUEST_AD");
    t->PerformTask();
    EXPECT_EQ(t->State, TASK_FINISHED) << "9 minutes after the last ad";
    // Ten minutes, at 60000 ms each, is already enough; the wait does not have to be exceeded.
    d.LastAdTime = NowDate() - 10 * 60000;
    t->PerformTask();
    EXPECT_EQ(engine().RequestAdTask, t);
    EXPECT_EQ(t->State, TASK_RUNNING);
    doc.Tick();  // the null service answers between frames: no ad
    EXPECT_EQ(t->State, TASK_FINISHED);
    EXPECT_EQ(engine().RequestAdTask, nullptr);
    EXPECT_FALSE(HasAction("ADS_RETURNED"));
}

TEST_F(OutsideTasksTest, TheChannelLinkIsTheHttpsPrefixWithTheValueEncoded) {
    objTask* t = Add(Flow("CANAL"), "L", "LINK_YOUTUBE", "", "mi canal/x");
    t->PerformTask();
    EXPECT_EQ(t->State, TASK_FINISHED);
    ASSERT_EQ(opened.size(), 1u);
    // Only the value is encoded: the space becomes %20 and the slash %2F, so the value cannot add
    // a path level. The prefix goes in as it stands.
    EXPECT_EQ(opened[0], document().VideoChannelAddress + "mi%20canal%2Fx");

    document().VideoChannelAddress = "javascript:alert(1)//";
    t->PerformTask();
    EXPECT_EQ(opened.size(), 1u) << "a prefix that is not https opens nothing";
    EXPECT_EQ(t->State, TASK_FINISHED);
}

TEST_F(OutsideTasksTest, FacebookShareWaitsForThePopUp) {
    AddAction("PLAYER_SHARED_GAME");
    objTask* t = Add(Flow("COMPARTE"), "F", "FACEBOOK_SHARE");
    t->PerformTask();
    EXPECT_EQ(engine().ShareTask, t);
    EXPECT_TRUE(doc.Child("mcFacebookShare")->visible());
    // An action left from an earlier share is removed when the pop-up opens, so it cannot count
    // for this one.
    EXPECT_FALSE(HasAction("PLAYER_SHARED_GAME"));
    // An auto-save 5 s overdue while the pop-up shows comes 60 seconds later than it would have.
    Engine& e = engine();
    const int fps = FramesPerSecond();
    e.LocalStorageEnabled = true;
    e.AutoSave = true;
    e.NewVersion = fps * 305;
    e.NewVersionSaved = 0;
    EXPECT_FALSE(AutoSaveDue());  // not while the pop-up shows
    t->FinishTask();  // the pop-up's close button
    EXPECT_EQ(engine().ShareTask, nullptr);
    EXPECT_FALSE(doc.Child("mcFacebookShare")->visible());
    EXPECT_FALSE(AutoSaveDue());
    // Saves are normally due after 300 seconds, and the pop-up moves that to 360. The count stands
    // at 305, so 55 more seconds are needed: one frame less is too early, and the next frame is
    // due.
    e.NewVersion += fps * 55 - 1;
    EXPECT_FALSE(AutoSaveDue());
    ++e.NewVersion;
    EXPECT_TRUE(AutoSaveDue());
}

}  // namespace
