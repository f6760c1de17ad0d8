// The hint manager on a small panel and button: the bar filling, the button offered and hidden during a
// main flow, hints taken and skipped, the limit, and missing clips.
#include "engine/presentation/Hints.h"

#include <gtest/gtest.h>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Variables.h"
#include "engine/presentation/FrameHooks.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

// Builds the smallest set of clips the hint manager works with. The clips go on the root before a
// test creates a manager, because a missing clip is reported and disables it.
class HintsTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        tips = fixtures::AddClip(doc.root.get(), "mcTips", 3, {"TipIntro", "ConfirmTip", "ShowTip"});
        auto field = rt::makeTextField();
        field->setName("txtTip");
        tips->addChild(field);
        button = fixtures::AddClip(doc.root.get(), "mcTipButton");
        for (const char* part : {"btnShowTipSpanish", "btnShowTipEnglish", "mcShowTipDisabledSpanish",
                                 "mcShowTipDisabledEnglish", "mcProgressTipBorder"})
            fixtures::AddClip(button, part);
        // The bar's 40 px are its full width, so the width a test reads is 40 times the elapsed
        // share of the wait.
        fixtures::AddBoxClip(button, "mcProgressTip", 0, 0, 40, 6);
    }
    // A manager of two hints with a wait of 60 frames (0.05 minutes at 20 frames a second).
    objHintManager& Manager(int maxHints = 2) {
        // The engine owns the manager, so the returned reference holds until HintManager is
        // replaced.
        engine().HintManager = std::make_shared<objHintManager>(maxHints, 0.05);
        objHintManager& m = *engine().HintManager;
        m.AddHint("PUERTA", "Mira la puerta", "Look at the door", "VIO_PUERTA");
        // Either of the two actions retires this hint, while the one above has a single action
        // that does.
        m.AddHint("LLAVE", "Busca la llave", "Find the key", "TIENE_LLAVE", "ABRIO_PUERTA");
        return m;
    }
    // Each call stands for one frame of the hint wait. The document itself is not ticked, so
    // nothing but the hint hook advances.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) ProcessHints();
    }
    bool Shows(const std::string& part) const { return button->getChildByName(part)->visible(); }
    std::string TipText() const { return tips->getChildByName("txtTip")->asTextField()->text(); }

    rt::Clip* tips = nullptr;
    rt::Clip* button = nullptr;
};

TEST_F(HintsTest, TheButtonIsOfferedOnceTheBarIsFullAndHiddenDuringAMainFlow) {
    objHintManager& m = Manager();
    EXPECT_EQ(m.HintWaitFrames, 60);
    EXPECT_EQ(m.HintFrameCounter, 0);
    EXPECT_FALSE(tips->visible());
    EXPECT_TRUE(Shows("mcShowTipDisabledSpanish"));
    Step(30);
    EXPECT_TRUE(Shows("mcProgressTip"));
    // Half of the wait has passed: 30 of 60 frames make 20 of the bar's 40 px.
    EXPECT_DOUBLE_EQ(button->getChildByName("mcProgressTip")->width(), 20);
    EXPECT_FALSE(Shows("btnShowTipSpanish"));
    Step(30);
    EXPECT_TRUE(Shows("btnShowTipSpanish"));
    EXPECT_FALSE(Shows("btnShowTipEnglish"));
    EXPECT_FALSE(Shows("mcProgressTip"));
    // The wait is already full when the flow starts. The flow only hides the button, and one step
    // after it ends the button is back without a new wait.
    engine().curFlowFriend = Flow("PRINCIPAL");
    Step();
    EXPECT_FALSE(Shows("btnShowTipSpanish"));
    engine().curFlowFriend = nullptr;
    Step();
    EXPECT_TRUE(Shows("btnShowTipSpanish"));
}

TEST_F(HintsTest, TakingAHintShowsItAndStartsTheWaitAgain) {
    objHintManager& m = Manager();
    Step(60);
    m.OnHintButtonPress();
    EXPECT_TRUE(tips->visible());
    EXPECT_EQ(tips->currentFrameLabel(), "TipIntro");
    Step(100);  // nothing counts while the panel shows
    // Opening the panel on its intro page does not count as taking a hint. The count rises on the
    // next press, which turns to the hint's text.
    EXPECT_EQ(m.nHintsShown, 0);
    m.OnHintsPanelPress();
    EXPECT_EQ(tips->currentFrameLabel(), "ShowTip");
    EXPECT_EQ(TipText(), "Mira la puerta");
    EXPECT_EQ(m.nHintsShown, 1);
    EXPECT_EQ(m.HintFrameCounter, 0);
    m.OnHintsPanelPress();
    EXPECT_FALSE(tips->visible());
    // 59 frames leave the new wait one short, and the single step after them completes the 60.
    Step(59);
    EXPECT_FALSE(Shows("btnShowTipSpanish"));
    Step();
    EXPECT_TRUE(Shows("btnShowTipSpanish"));
    // The same hint again only shows it; a new one asks first.
    m.OnHintButtonPress();
    EXPECT_EQ(tips->currentFrameLabel(), "ShowTip");
    m.OnHintsPanelPress();
    // Reaching the first hint's goal makes the second one next. It is new, so the panel asks
    // before it spends the last of the two allowed hints.
    AddAction("VIO_PUERTA");
    Step(60);
    m.OnHintButtonPress();
    EXPECT_EQ(tips->currentFrameLabel(), "ConfirmTip");
    m.OnHintsPanelPress();
    EXPECT_EQ(TipText(), "Busca la llave");
    EXPECT_EQ(m.nHintsShown, 2);
    m.OnHintsPanelPress();
    // The limit is reached: the buttons go and the manager rests.
    Step();
    // The count goes from 2 to 3 although no third hint was taken: the step after the limit moves
    // it past MaxHints.
    EXPECT_EQ(m.nHintsShown, 3);
    // 200 frames are more than three full waits, so a manager that still counted would have
    // offered the button again.
    Step(200);
    EXPECT_FALSE(Shows("btnShowTipSpanish"));
    EXPECT_FALSE(Shows("btnShowTipEnglish"));
}

TEST_F(HintsTest, TheNextHintSkipsReachedGoalsInTheLanguageOfTheGame) {
    objHintManager& m = Manager();
    struct Case {
        const char* action;
        const char* language;
        const char* hint;
    } cases[] = {
        {"", "Spanish", "Mira la puerta"},
        {"", "English", "Look at the door"},
        {"VIO_PUERTA", "Spanish", "Busca la llave"},
        {"ABRIO_PUERTA", "English", "NO_MORE_TIPS"},  // the second action retires the second hint
    };
    // The rows build on each other, since an action once added stays. By the last row both goals
    // are reached, which leaves no hint to return.
    for (const Case& c : cases) {
        if (*c.action) AddAction(c.action);
        document().Language = c.language;
        EXPECT_EQ(m.NextHint(), c.hint) << c.action << " " << c.language;
    }
    m.Init();  // no hint taken yet
    EXPECT_EQ(tips->currentFrameLabel(), "TipIntro");
    // The count is set by hand to make Init open on the hint page. NextHint's NO_MORE_TIPS marker
    // appears there as a sentence, in English because the last row set that language.
    m.nHintsShown = 1;
    m.Init();
    EXPECT_EQ(tips->currentFrameLabel(), "ShowTip");
    EXPECT_EQ(TipText(), "No hints are left.");
}

TEST_F(HintsTest, TheEnginesAddHintMakesOneManager) {
    AddHint("A", "a", "a", "X");
    // The second call finds the manager the first one made and adds to it, hence two hints and the
    // default limit and wait.
    AddHint("B", "b", "b", "Y");
    ASSERT_NE(engine().HintManager, nullptr);
    EXPECT_EQ(engine().HintManager->nHints, 2);
    EXPECT_EQ(engine().HintManager->MaxHints, 3);
    EXPECT_EQ(engine().HintManager->HintWaitFrames, 20 * 60 * 2);
    // A hint given one action gets it as its second action as well.
    EXPECT_EQ(engine().HintManager->Hints[0]->Action2, "X");
}

TEST_F(HintsTest, WithoutItsClipsTheManagerDoesNothing) {
    // The clip has to go before Manager() runs, or the manager would find it.
    doc.root->removeChild(button);
    objHintManager& m = Manager();
    EXPECT_TRUE(Logged("NO SE HA ENCONTRADO EL MOVIE: mcTipButton"));
    EXPECT_EQ(m.HintsMovie, nullptr);
    // 100 frames would fill the 60-frame wait, so the presses that follow would count if the
    // manager were working.
    Step(100);
    m.OnHintButtonPress();
    m.OnHintsPanelPress();
    EXPECT_EQ(m.nHintsShown, 0);
}

}  // namespace
