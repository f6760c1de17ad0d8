// The taxi room's robberies as the player sees them, posed from the shipped art the way the flows pose it: the
// thieves draw in front of the taxi, so the one who opens the door or smashes the window acts in sight; where
// they only wait on the sidewalk, behind the car, they stay clear of it; and each exclamation stands clear of
// every figure but its speaker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Library.h"

namespace {

class TaxiArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Library::setCurrent(&library);
        ASSERT_TRUE(library.loadDirectory(ZUVOZ_ART_DIR));
        room = library.createClip("mcCuartoTaxi");
        ASSERT_TRUE(room);
        taxi = room->getChildByName("mcTaxi");
        thieves = room->getChildByName("mcChorosTaxi");
        ASSERT_TRUE(taxi && thieves);
        taxiGraph = Graph(taxi);
        thievesGraph = Graph(thieves);
        ASSERT_TRUE(taxiGraph && thievesGraph);
    }
    void TearDown() override { rt::Library::setCurrent(nullptr); }

    static rt::Clip* Graph(rt::DisplayObject* item) {
        rt::DisplayObject* graph = item->asContainer()->getChildByName("mcGraph");
        return graph ? graph->asClip() : nullptr;
    }
    // Where a MOVE task puts an item: on its guide clip, or `share` of the way from `from` to `to`.
    void Place(rt::DisplayObject* item, const char* from, const char* to = nullptr, double share = 0) {
        const rt::DisplayObject* a = room->getChildByName(from);
        const rt::DisplayObject* b = room->getChildByName(to ? to : from);
        ASSERT_TRUE(a && b) << from;
        item->setX(a->x() + (b->x() - a->x()) * share);
        item->setY(a->y() + (b->y() - a->y()) * share);
    }
    static bool HoldsText(const rt::DisplayObject* o, const std::string& text) {
        if (const rt::TextField* field = o->asTextField()) return field->text() == text;
        const rt::Container* c = o->asContainer();
        for (int i = 0; c && i < c->numChildren(); ++i)
            if (HoldsText(c->getChildAt(i), text)) return true;
        return false;
    }
    static const rt::DisplayObject* FieldOf(const rt::DisplayObject* o, const std::string& text) {
        if (!o->visible()) return nullptr;
        if (const rt::TextField* field = o->asTextField()) return field->text() == text ? o : nullptr;
        const rt::Container* c = o->asContainer();
        for (int i = 0; c && i < c->numChildren(); ++i)
            if (const rt::DisplayObject* found = FieldOf(c->getChildAt(i), text)) return found;
        return nullptr;
    }
    // The room bounds of the shown text field of `graph` that says `text`; empty when none shows.
    rt::Rect Caption(const rt::Clip* graph, const std::string& text) const {
        const rt::DisplayObject* field = FieldOf(graph, text);
        return field ? field->getBounds(room.get()) : rt::Rect{};
    }
    // The room bounds of each figure in the thieves' drawing (thieves, bag, shard): every child but a caption.
    std::vector<rt::Rect> Figures() const {
        std::vector<rt::Rect> figures;
        for (int i = 0; i < thievesGraph->numChildren(); ++i) {
            const rt::DisplayObject* child = thievesGraph->getChildAt(i);
            if (child->visible() && !HoldsText(child, "¡Está cerrado!") && !HoldsText(child, "Nada a la vista…"))
                figures.push_back(child->getBounds(room.get()));
        }
        return figures;
    }
    void ExpectClear(const rt::Rect& caption, const std::string& where) const {
        ASSERT_FALSE(caption.isEmpty()) << where << ": the exclamation does not show";
        for (const rt::Rect& figure : Figures())
            EXPECT_FALSE(caption.intersects(figure))
                << where << ": the exclamation at " << caption.x << "," << caption.y << " covers a figure at "
                << figure.x << "," << figure.y;
    }
    int Frame(const char* label) const {
        for (const rt::FrameLabel& l : thievesGraph->labels())
            if (l.name == label) return l.frame;
        ADD_FAILURE() << "no label " << label;
        return 1;
    }

    rt::Library library;
    std::shared_ptr<rt::Clip> room;
    rt::DisplayObject* taxi = nullptr;
    rt::DisplayObject* thieves = nullptr;
    rt::Clip* taxiGraph = nullptr;
    rt::Clip* thievesGraph = nullptr;
};

TEST_F(TaxiArtTest, TheThiefAtTheDoorOrTheWindowDrawsInFrontOfTheTaxi) {
    EXPECT_GT(room->getChildIndex(thieves), room->getChildIndex(taxi));
    // He opens the door and snatches the bag over the car's side: in front of it, so in sight.
    Place(taxi, "mcGuiaTaxiPara");
    Place(thieves, "mcGuiaChoroInicio");
    taxiGraph->gotoAndStop("AbrePuerta");
    for (const char* pose : {"AbrePuerta", "RobaCartera1", "RobaCartera1b", "MueveManija"}) {
        thievesGraph->gotoAndStop(pose);
        EXPECT_TRUE(thieves->getBounds(room.get()).intersects(taxi->getBounds(room.get()))) << pose;
    }
}

// The thieves wait on the sidewalk, behind the car, while it stops at the light: drawn in front of it, they
// must not reach it.
TEST_F(TaxiArtTest, ThievesWaitingOnTheSidewalkStayClearOfTheTaxiAtTheLight) {
    Place(taxi, "mcGuiaTaxiSemaforo");
    Place(thieves, "mcGuiaChoroInicio");
    const rt::Rect car = taxi->getBounds(room.get());
    // The rest pose, and the last frame of the thief's walk back after the locked door.
    for (int frame : {Frame("Normal"), Frame("AbrePuerta") - 1}) {
        thievesGraph->gotoAndStop(frame);
        for (const rt::Rect& figure : Figures()) EXPECT_FALSE(figure.intersects(car)) << "frame " << frame;
    }
}

// A robbery as the lady's cry sees it: the taxi's pose and place, the thieves' frames while they take the bag
// (from the first to before the end label), then their run of so many frames from guide to guide.
struct Robbery {
    const char* what;
    const char* taxiGuide;
    const char* taxiPose;
    const char* thievesGuide;
    const char* firstFrame;
    const char* endFrame;
    const char* runPose;
    const char* runFrom;
    const char* runTo;
    int runFrames;
};

TEST_F(TaxiArtTest, EachExclamationStandsClearOfTheOtherFigures) {
    // "¡Está cerrado!" over the thief who tries the locked door.
    Place(taxi, "mcGuiaTaxiPara");
    Place(thieves, "mcGuiaChoroInicio");
    for (const char* pose : {"MueveManija", "Choro1Pierde"}) {
        thievesGraph->gotoAndStop(pose);
        ExpectClear(Caption(thievesGraph, "¡Está cerrado!"), pose);
    }
    // "Nada a la vista…" beside the thief who looks in and finds the bag on the floor.
    Place(taxi, "mcGuiaTaxiSemaforo");
    Place(thieves, "mcGuiaChoro2");
    thievesGraph->gotoAndStop("Choro2Parado");
    ExpectClear(Caption(thievesGraph, "Nada a la vista…"), "Choro2Parado");

    // The lady's "¡Auxilio!" while her bag is snatched through the door and the thieves run off, and while
    // her window is smashed, the bag taken and the two run off.
    const Robbery robberies[] = {
        {"door", "mcGuiaTaxiPara", "RobaCartera1", "mcGuiaChoroInicio", "RobaCartera1b", "TiraBujia",
         "Choro1Corre", "mcChoro1InicioCorre", "mcGuiaChoro1Sale", 25},
        {"window", "mcGuiaTaxiSemaforo", "LunaRota", "mcGuiaChoro2", "Roba2", "Choro1Pierde2", "Choro2Corre",
         "mcGuiaChoro2", "mcGuiaChoro2Sale", 20},
    };
    for (const Robbery& r : robberies) {
        SCOPED_TRACE(r.what);
        Place(taxi, r.taxiGuide);
        taxiGraph->gotoAndStop(r.taxiPose);
        const rt::Rect cry = Caption(taxiGraph, "¡Auxilio!");
        Place(thieves, r.thievesGuide);
        for (int frame = Frame(r.firstFrame); frame < Frame(r.endFrame); ++frame) {
            thievesGraph->gotoAndStop(frame);
            ExpectClear(cry, "frame " + std::to_string(frame));
        }
        thievesGraph->gotoAndStop(r.runPose);
        for (int step = 0; step <= r.runFrames; ++step) {
            Place(thieves, r.runFrom, r.runTo, static_cast<double>(step) / r.runFrames);
            ExpectClear(cry, "running off, step " + std::to_string(step));
        }
    }
}

}  // namespace
