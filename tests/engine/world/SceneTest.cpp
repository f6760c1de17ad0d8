/*
 * Checks a scene's set-up from its clip, its look-ups, its stored view and its ambient sound. A
 * recording mixer takes the place of the sound service, so tests can see which sounds were started
 * and whether their channels were stopped. Ambient sound depends on state in the engine that the
 * rooms share: the name last recorded, the current channel and the playing flag. The order in
 * which rooms are made and asked to play therefore decides the results.
 */
#include "engine/world/Scene.h"

#include <map>

#include "WorldFixture.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/world/Item.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

// A mixer that knows a fixed set of sounds and records every start.
class RecordingMixer : public rt::SoundMixer {
public:
    // Never finishes by itself: it counts as playing until stop is called, and completion
    // callbacks are dropped, so nothing ends a sound behind a test's back.
    class RecordedChannel : public rt::Channel {
    public:
        double positionMs() const override { return 0; }
        bool playing() const override { return !stopped; }
        void setVolume(double) override {}
        double volume() const override { return 1; }
        void stop() override { stopped = true; }
        void onComplete(std::function<void()>) override {}
        bool stopped = false;
    };
    std::shared_ptr<rt::Channel> play(const std::string& name, double, int loops, double, double) override {
        // A null channel stands for a sound that could not start; the name is then left out of
        // starts, so that list holds successful starts only.
        if (!hasSound(name)) return nullptr;
        starts.push_back(name);
        lastLoops = loops;
        auto ch = std::make_shared<RecordedChannel>();
        // The mixer keeps its own reference, so a test can still read the stopped flag after the
        // engine has let go of the channel.
        channels.push_back(ch);
        return ch;
    }
    double soundLengthMs(const std::string&) const override { return 1000; }
    bool hasSound(const std::string& name) const override { return known.count(name) > 0; }
    void setMasterVolume(double) override {}
    double masterVolume() const override { return 1; }
    void stopAll() override {
        for (auto& ch : channels) ch->stop();
    }
    void frameAdvanced(double) override {}

    // The keys alone matter, not the numbers. A test can add a name while running to make a
    // missing sound available.
    std::map<std::string, int> known{{"fondo_mistery", 1}, {"fondo_calle", 1}};
    std::vector<std::string> starts;
    std::vector<std::shared_ptr<RecordedChannel>> channels;
    int lastLoops = 0;
};

class SceneTest : public fixtures::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The sound service is shared by the whole process, so the previous mixer is kept here and
        // put back in TearDown; otherwise later tests would go on using this one.
        saved = rt::services().sound;
        mixer = std::make_shared<RecordingMixer>();
        rt::services().sound = mixer;
    }
    void TearDown() override { rt::services().sound = saved; }
    std::shared_ptr<rt::SoundMixer> saved;
    std::shared_ptr<RecordingMixer> mixer;
};

// The walk range is measured in the scene clip's own coordinates: its x is 5, without the 10 by
// which the clip itself is shifted. That 10 is kept as InitialX.
TEST_F(SceneTest, ConstructorReadsWalkRangeAndProximityLines) {
    auto clip = rt::makeClip(1);
    clip->setX(10);
    auto range = Child(clip.get(), "mcWalkRange");
    range->graphics().beginFill(0);
    range->graphics().drawRect(0, 0, 100, 50);
    range->setX(5);
    auto bottom = Child(clip.get(), "mcProximityLineBottom");
    objScene scene("CUARTO_A", clip, "");
    ASSERT_TRUE(scene.WalkRange);
    EXPECT_EQ(scene.WalkRange->x, 5);
    EXPECT_EQ(scene.WalkRange->width, 100);
    EXPECT_EQ(scene.InitialX, 10);
    EXPECT_EQ(clip->props().get("Scene").asObject<objScene>(), &scene);
    // One line clip is enough to set the flag, so code that sees HasProximityLines must still
    // allow for a null front or bottom line.
    EXPECT_TRUE(scene.HasProximityLines);
    EXPECT_EQ(scene.ProximityLineFront, nullptr);
    EXPECT_FALSE(bottom->visible());

    objScene bare("CUARTO_B", rt::makeClip(1), "");
    EXPECT_FALSE(bare.WalkRange);
    EXPECT_FALSE(bare.HasProximityLines);
}

TEST_F(SceneTest, LookUpsByIdAndByClip) {
    objScene* room = Room("CUARTO_TAXI");
    auto clip = Child(room->Movie.get(), "mcTaxi");
    auto wheel = Child(clip.get(), "mcRueda");
    objItem* taxi = AddItem(clip, "TAXI", "W");
    objItem* delay = AddItem(rt::Value(), "DELAY_TAXI", "D");
    EXPECT_EQ(room->FindItem("TAXI"), taxi);
    EXPECT_EQ(room->FindItem("DELAY_TAXI"), delay);
    // Ids are matched with case, so the lower-case form finds nothing.
    EXPECT_EQ(room->FindItem("taxi"), nullptr);
    EXPECT_EQ(room->FindItemByMovie("mcTaxi"), taxi);
    EXPECT_EQ(room->FindItemByMovie("mcNada"), nullptr);
    // Nested clips are reached by a path from the scene clip, with either a slash or a dot between
    // the names.
    EXPECT_EQ(room->FindSceneMovie("mcTaxi/mcRueda"), wheel.get());
    EXPECT_EQ(room->FindSceneMovie("mcTaxi.mcRueda"), wheel.get());

    auto other = rt::makeClip(1);
    other->setName("mcTaxi");
    // A match on either the clip name or the id is enough. Here the name mcTaxi matches and the id
    // does not; after the renaming below it is the other way round.
    EXPECT_TRUE(room->ItemExists(other.get(), "OTRO"));
    other->setName("mcOtro");
    EXPECT_TRUE(room->ItemExists(other.get(), "TAXI"));
    EXPECT_FALSE(room->ItemExists(other.get(), "DELAY_TAXI"));  // clipless items never match
}

TEST_F(SceneTest, StoreAndRestoreViewRoundTrip) {
    objScene* room = Room("CUARTO_TAXI");
    rt::Clip* clip = room->Movie.get();
    clip->setX(-40);
    clip->setScaleX(1.5);
    clip->setScaleY(1.5);
    // Two different numbers show that StoreView and RestoreView each copy the engine's current
    // NewVersion: 7 on storing, 9 on restoring, rather than the stored 7 coming back.
    engine().NewVersion = 7;
    room->StoreView();
    EXPECT_FALSE(clip->mouseEnabled());
    EXPECT_EQ(room->NewVersionSube, 7);

    // Changes what was stored, including a move off stage, so the checks below pass only if
    // RestoreView really writes the values back.
    clip->setX(0);
    clip->setY(engine().OffStageY);
    clip->setScaleX(1);
    clip->setScaleY(1);
    engine().NewVersion = 9;
    room->RestoreView();
    EXPECT_EQ(clip->x(), -40);
    EXPECT_EQ(clip->y(), 0);
    EXPECT_EQ(clip->scaleX(), 1.5);
    EXPECT_EQ(clip->scaleY(), 1.5);
    EXPECT_TRUE(clip->mouseEnabled());
    EXPECT_EQ(room->NewVersionSube, 9);
}

TEST_F(SceneTest, StartRaisesAndShowsTheScene) {
    objScene* a = Room("CUARTO_A", "fondo_mistery");
    // Made after CUARTO_A, this room gives Start something to raise the first one above; with
    // MaxDepth set, CUARTO_A must end at the last child index.
    Room("CUARTO_B");
    a->MaxDepth = true;
    a->Start(true);
    EXPECT_TRUE(a->Movie->visible());
    EXPECT_EQ(stageRoot->getChildIndex(a->Movie.get()), stageRoot->numChildren() - 1);
    EXPECT_EQ(mixer->starts, (std::vector<std::string>{"fondo_mistery"}));
    EXPECT_EQ(mixer->lastLoops, 9999);
    EXPECT_TRUE(engine().PlayingSceneMusic);
}

TEST_F(SceneTest, HideBlockWalksStopsAtTheFirstMissingNumber) {
    auto clip = rt::makeClip(1);
    clip->setName("mcCuartoA");
    auto plain = Child(clip.get(), "mcBlockWalk");
    // There is no mcBlockWalk1, so the search ends after the unnumbered clip and this one keeps
    // its alpha of 1.
    auto second = Child(clip.get(), "mcBlockWalk2");
    objScene scene("CUARTO_A", clip, "");
    scene.HideBlockWalks();
    // Hidden through alpha while staying visible, because PointIsWalkable ignores block clips that
    // are not visible: turning visibility off would open the floor under them.
    EXPECT_EQ(plain->alpha(), 0);
    EXPECT_TRUE(plain->visible());
    EXPECT_EQ(second->alpha(), 1);
}

// The walk grid lies over the range's own rectangle: an outline drawn round it adds nothing.
TEST_F(SceneTest, TheWalkRangeLeavesOutItsOutline) {
    auto clip = rt::makeClip(1);
    clip->setName(SceneMovieName("CUARTO_BORDE"));
    stageRoot->addChild(clip);
    auto range = Child(clip.get(), "mcWalkRange");
    range->graphics().lineStyle(10, 0x000000, 1);
    range->graphics().beginFill(0x00FF00, 0);
    range->graphics().drawRect(0, 300, 800, 300);
    range->graphics().endFill();
    objScene* scene = AddScene("CUARTO_BORDE", clip, "");
    EXPECT_EQ(scene->WalkRange->left(), 0);
    EXPECT_EQ(scene->WalkRange->top(), 300);
    EXPECT_EQ(scene->WalkRange->width, 800);
    EXPECT_EQ(scene->WalkRange->height, 300);
}

TEST_F(SceneTest, AmbientSoundIsNotRestartedBetweenRoomsThatShareIt) {
    objScene* a = Room("CUARTO_A", "fondo_mistery");
    objScene* b = Room("CUARTO_B", "fondo_mistery");
    objScene* c = Room("CUARTO_C", "fondo_calle");
    a->PlayAmbientalSound();
    auto first = engine().AmbientSoundChannel;
    // The same name is already recorded as playing, so the channel is left alone and the sound
    // runs on without a break from one room to the next.
    b->PlayAmbientalSound();
    EXPECT_EQ(engine().AmbientSoundChannel, first);
    EXPECT_EQ(mixer->starts.size(), 1u);

    b->PlayAmbientalSound(std::nullopt, false, true);  // forced: from the beginning
    EXPECT_NE(engine().AmbientSoundChannel, first);
    EXPECT_TRUE(mixer->channels[0]->stopped);

    c->PlayAmbientalSound();
    EXPECT_EQ(mixer->starts, (std::vector<std::string>{"fondo_mistery", "fondo_mistery", "fondo_calle"}));
    EXPECT_EQ(engine().PrevAmbSound, "fondo_calle");
}

// A missing sound leaves the room silent but counted as playing; the next different sound replaces it, and
// a sound stopped by a stop of all sounds is not started again by a room that shares it.
TEST_F(SceneTest, AmbientSoundThatDidNotStartOrWasStoppedStaysSilentUntilAnotherOne) {
    objScene* a = Room("CUARTO_A", "fondo_nuevo");
    objScene* b = Room("CUARTO_B", "fondo_calle");
    a->PlayAmbientalSound();
    EXPECT_TRUE(engine().PlayingSceneMusic);
    EXPECT_EQ(engine().AmbientSoundChannel, nullptr);
    mixer->known["fondo_nuevo"] = 1;  // the sound becomes available
    // Still nothing starts, because the name was recorded on the failed attempt and the comparison
    // is by name, not by whether a channel exists.
    a->PlayAmbientalSound();
    EXPECT_TRUE(mixer->starts.empty());
    b->PlayAmbientalSound();
    EXPECT_EQ(mixer->starts, (std::vector<std::string>{"fondo_calle"}));
    // Ends the sound but leaves its name recorded, so the next call from CUARTO_B sees no change
    // and the count of starts stays at 1.
    StopAllSounds();
    b->PlayAmbientalSound();
    EXPECT_EQ(mixer->starts.size(), 1u);
}

TEST_F(SceneTest, AmbientMusicSwitchedOffRecordsTheSoundOnly) {
    objScene* a = Room("CUARTO_A", "fondo_mistery");
    objScene* b = Room("CUARTO_B", "fondo_calle");
    engine().AmbientMusicOn = false;
    a->PlayAmbientalSound();
    EXPECT_EQ(engine().PrevAmbSound, "fondo_mistery");
    EXPECT_TRUE(engine().PlayingSceneMusic);  // held back by the switch only: switching music on starts it
    EXPECT_TRUE(mixer->starts.empty());
    a->PlayAmbientalSound();
    EXPECT_TRUE(mixer->starts.empty());

    engine().AmbientMusicOn = true;
    // The recorded name is still fondo_mistery, so this room's different sound counts as a change
    // and starts now that music is on.
    b->PlayAmbientalSound(std::nullopt, true);
    EXPECT_EQ(mixer->starts, (std::vector<std::string>{"fondo_calle"}));
    EXPECT_EQ(b->AmbientalSound, "fondo_calle");
}

TEST_F(SceneTest, StopAmbientalSoundOnlyForTheCurrentScene) {
    objScene* a = Room("CUARTO_A", "fondo_mistery");
    objScene* b = Room("CUARTO_B", "fondo_mistery");  // current
    b->PlayAmbientalSound();
    // Both rooms share the sound, but CUARTO_A is not the current scene, so its request must not
    // silence the room on show.
    a->StopAmbientalSound();
    EXPECT_TRUE(engine().PlayingSceneMusic);
    b->StopAmbientalSound();
    EXPECT_FALSE(engine().PlayingSceneMusic);
    EXPECT_EQ(engine().AmbientSoundChannel, nullptr);
    EXPECT_TRUE(mixer->channels[0]->stopped);
}

}  // namespace
