// What the player sees. The whole game plays in this process along both roads of answers
// (scripts/right-answers.txt and scripts/wrong-answers.txt), as the program's headless host plays it, and the
// room in play is looked at after every frame. Its figures are the clips of the scene's items placed in the room;
// a figure's drawing is its visible shapes as far as the stage shows them, texts left out. Each line that shows
// is a balloon (a timed text or a dialogue line, beside the one the content names as its speaker) or an
// exclamation (a text of a figure's own art with the spoken look, a box with a border; its speaker is the drawing
// of the symbol that holds it, or for a caption alone in its symbol the drawing around it). On every frame:
//  - a line stands by its speaker: centred over it, or else over no figure nearer to its centre than its speaker;
//  - an exclamation is drawn under no figure it overlaps;
//  - its speaker is in sight: drawings painted over it hide no more than three quarters of its drawing;
//  - a main flow played again (a replay) opens, on the first frame the curtain uncovers, on the figures its
//    first play showed at that point of the flow, in the same places and poses.
// What lies under the room's curtain is out of the picture. Last, the taxi's thieves are posed from the art the
// way its flows pose them, for what the roads show only in passing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/Behaviours.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/Dialogs.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "fixtures/AppFixture.h"
#include "platform/Display.h"
#include "platform/Host.h"
#include "platform/HostOptions.h"
#include "platform/HostScript.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"

namespace {

using rt::Rect;

const Rect kStage{0, 0, 800, 600};
constexpr double kMostHidden = 0.75;  // of a speaker's drawing, so that a player still sees who speaks
constexpr int kLastFrame = 20000;     // the longer road reaches its finish screen well before

Rect Common(const Rect& a, const Rect& b) {
    const double left = std::max(a.left(), b.left()), right = std::min(a.right(), b.right());
    const double top = std::max(a.top(), b.top()), bottom = std::min(a.bottom(), b.bottom());
    return right > left && bottom > top ? Rect{left, top, right - left, bottom - top} : Rect{};
}

std::string Box(const Rect& r) {
    std::ostringstream out;
    out << "x " << std::lround(r.left()) << "-" << std::lround(r.right()) << ", y " << std::lround(r.top()) << "-"
        << std::lround(r.bottom());
    return out.str();
}

// Does the object itself draw something a player may see: a text, or a fill or stroke that is not transparent?
bool Draws(const rt::DisplayObject& o) {
    if (const rt::TextField* field = o.asTextField()) return !field->text().empty();
    const auto* shape = dynamic_cast<const rt::Shape*>(&o);
    if (!shape || !shape->def()) return false;
    if (o.kind() == rt::Kind::StaticText && !shape->def()->text.text.empty()) return true;
    for (const rt::ShapePrimitive& p : shape->def()->shape.primitives)
        if ((p.fill && p.fill->alpha > 0) || (p.stroke && p.stroke->alpha > 0)) return true;
    return false;
}

bool IsText(const rt::DisplayObject& o) { return o.kind() == rt::Kind::TextField || o.kind() == rt::Kind::StaticText; }

// A text of the spoken look: the exclamations of the figures' art.
bool Spoken(const rt::DisplayObject& o) {
    const rt::TextField* field = o.asTextField();
    return field && field->background() && field->border() && !field->text().empty();
}

// Are the object and its parents below `upTo` (which holds it) visible and not transparent?
bool Shown(const rt::DisplayObject* o, const rt::DisplayObject* upTo) {
    for (; o && o != upTo; o = o->parent())
        if (!o->visible() || o->alpha() <= 0) return false;
    return o == upTo;
}

bool Within(const rt::DisplayObject* o, const rt::DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The figures of a room: its scene's items whose clips are placed in the room's clip.
std::vector<const objItem*> Figures(const objScene& room) {
    std::vector<const objItem*> figures;
    for (const objItem* item : room.Items)
        if (item && item->mc && item->mc->parent() == room.Movie.get()) figures.push_back(item);
    return figures;
}

// A shape or text of the room as painted: its box on the stage and the figure it belongs to.
struct Drawing {
    const rt::DisplayObject* object;
    Rect box;
    int figure;  // -1 outside every figure
};

// The room in play as it is painted in one frame: what its curtain hides is left out.
class Picture {
public:
    explicit Picture(const objScene& room) : curtain_(room.Movie->getChildByName("mcCortina")) {
        for (const objItem* item : Figures(room)) figures.push_back({item, {}});
        Paint(*room.Movie, -1);
        for (const Drawing& d : drawings)
            if (d.figure >= 0 && !IsText(*d.object)) figures[d.figure].box = figures[d.figure].box.united(d.box);
    }

    // The figure whose clip holds the object, or -1.
    int FigureOf(const rt::DisplayObject* o) const {
        for (size_t i = 0; i < figures.size(); ++i)
            if (Within(o, figures[i].item->mc.get())) return static_cast<int>(i);
        return -1;
    }
    const std::string& Name(int figure) const { return figures[figure].item->ID; }

    struct Figure {
        const objItem* item;
        Rect box;  // of its drawing
    };
    std::vector<Figure> figures;
    std::vector<Drawing> drawings;  // in paint order

private:
    void Paint(const rt::DisplayObject& o, int figure) {
        if (!o.visible() || o.alpha() <= 0) return;
        if (&o == curtain_) {
            drawings.clear();  // all painted so far is behind it
            return;
        }
        if (figure < 0) figure = FigureOf(&o);
        if (Draws(o)) {
            const Rect box = Common(o.getBounds(nullptr), kStage);
            if (!box.isEmpty()) drawings.push_back({&o, box, figure});
        }
        if (const rt::Container* c = o.asContainer())
            for (const auto& child : c->children()) Paint(*child, figure);
    }

    const rt::DisplayObject* curtain_;
};

// The share of the points of `own` (on a grid over their box, where they draw) that a drawing of `over` covers.
double HiddenShare(const std::vector<const Drawing*>& own, const std::vector<const Drawing*>& over) {
    Rect box;
    for (const Drawing* d : own) box = box.united(d->box);
    if (std::none_of(over.begin(), over.end(), [&](const Drawing* d) { return d->box.intersects(box); })) return 0;
    constexpr int kGrid = 24;
    auto hits = [](const std::vector<const Drawing*>& drawings, double x, double y) {
        return std::any_of(drawings.begin(), drawings.end(), [&](const Drawing* d) {
            return d->box.contains(x, y) && d->object->hitTestPoint(x, y, true);
        });
    };
    int drawn = 0, hidden = 0;
    for (int row = 0; row < kGrid; ++row) {
        for (int column = 0; column < kGrid; ++column) {
            const double x = box.left() + (column + 0.5) * box.width / kGrid;
            const double y = box.top() + (row + 0.5) * box.height / kGrid;
            if (!hits(own, x, y)) continue;
            ++drawn;
            if (hits(over, x, y)) ++hidden;
        }
    }
    return drawn ? static_cast<double>(hidden) / drawn : 1;
}

// A line that shows: its text and box, its speaker's figure and drawing (indices into the picture's drawings,
// none when the speaker is not in the picture), and for an exclamation its own drawing.
struct Line {
    std::string text;
    Rect box;
    int speaker = -1;
    std::vector<size_t> speakerDrawings;
    std::optional<size_t> drawing;
};

// Failures of consecutive frames that say the same are told once, with their frames and the first one's
// details.
class Findings {
public:
    void Add(int frame, const std::string& what, const std::string& detail = "") {
        auto open = open_.find(what);
        if (open != open_.end() && runs_[open->second].last == frame - 1) {
            runs_[open->second].last = frame;
            return;
        }
        open_[what] = runs_.size();
        runs_.push_back({frame, frame, what, detail});
    }
    void Report() const {
        for (const Run& r : runs_) {
            const std::string frames = r.first == r.last ? "frame " + std::to_string(r.first)
                                                         : "frames " + std::to_string(r.first) + "-" + std::to_string(r.last);
            ADD_FAILURE() << frames << ": " << r.what << (r.detail.empty() ? "" : " (" + r.detail + ")");
        }
    }

private:
    struct Run {
        int first, last;
        std::string what, detail;
    };
    std::vector<Run> runs_;
    std::map<std::string, size_t> open_;
};

std::string Quoted(const std::string& text) {
    constexpr size_t kShown = 40;  // bytes: enough to tell the lines apart
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// A figure's pose: its place and its timeline's frame (its graph's, when it has one).
struct Pose {
    std::string figure;
    Rect box;
    int frame;
    std::string label;
    bool operator==(const Pose& o) const {
        auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
        return figure == o.figure && frame == o.frame && near(box.x, o.box.x) && near(box.y, o.box.y) &&
               near(box.width, o.box.width) && near(box.height, o.box.height);
    }
    std::string Said() const {
        return figure + " on " + (label.empty() ? "" : label + ", ") + "frame " + std::to_string(frame) + " at " +
               Box(box);
    }
};

std::vector<Pose> Poses(const objScene& room) {
    std::vector<Pose> poses;
    for (const objItem* item : Figures(room)) {
        if (!Shown(item->mc.get(), room.Movie.get())) continue;
        const rt::DisplayObject* graph = item->mc->getChildByName("mcGraph");
        const rt::Clip* timeline = graph && graph->asClip() ? graph->asClip() : item->mc.get();
        poses.push_back({item->ID, item->mc->getBounds(nullptr), timeline->currentFrame(), timeline->currentLabel()});
    }
    return poses;
}

// The first play of each main flow, frame by frame, and each replay's first uncovered frame held to it.
class Replays {
public:
    explicit Replays(Findings& findings) : findings_(findings) {}

    void Look(int frame, const objScene& room) {
        const objFriend* flow = engine().curFlowFriend;
        const rt::DisplayObject* curtain = room.Movie->getChildByName("mcCortina");
        const bool covered = curtain && Shown(curtain, room.Movie.get());
        if (flow && (flow != flow_ || flow->PassedFrames < passed_)) replay_ = firstPlays_.count(flow->Name) > 0;
        if (flow && !replay_) firstPlays_[flow->Name][flow->PassedFrames] = Poses(room);
        if (flow && replay_ && (covered_ || &room != room_) && !covered) Compare(frame, *flow, room);
        room_ = &room;
        flow_ = flow;
        passed_ = flow ? flow->PassedFrames : 0;
        covered_ = covered;
    }

private:
    void Compare(int frame, const objFriend& flow, const objScene& room) {
        const auto& play = firstPlays_.at(flow.Name);
        const auto then = play.find(flow.PassedFrames);
        if (then == play.end()) return;  // its first play ended sooner
        const std::vector<Pose> now = Poses(room);
        for (const Pose& was : then->second) {
            auto same = std::find_if(now.begin(), now.end(), [&](const Pose& p) { return p.figure == was.figure; });
            if (same != now.end() && *same == was) continue;
            findings_.Add(frame, "the replay of " + flow.Name + " opens " +
                                     (same == now.end() ? "without " + was.figure : "with " + same->Said()) +
                                     ", where its first play showed " + was.Said());
        }
    }

    Findings& findings_;
    std::map<std::string, std::map<int, std::vector<Pose>>> firstPlays_;  // flow -> frames into it -> poses
    const objScene* room_ = nullptr;
    const objFriend* flow_ = nullptr;
    int passed_ = 0;
    bool replay_ = false;
    bool covered_ = true;
};

class RoadPicturesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The game's state is process-wide: each road starts from a fresh one, as a new program would.
        fixtures::ResetApplication();
        ClearContentHooks();
        const rt::HostOptionsResult parsed =
            rt::parseHostOptions({"--headless", "--input", std::string(ZUVOZ_SCRIPTS_DIR) + "/" + GetParam()});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        rt::setHostOptions(parsed.options);
        rt::Library::setCurrent(&library_);
        host_ = rt::makeHost(rt::hostOptions());  // the headless services, as the program has them
        ASSERT_TRUE(host_->open(stage_));
        clock_ = std::dynamic_pointer_cast<rt::ManualClock>(rt::services().clock);
        ASSERT_TRUE(clock_);
        app::RegisterBehaviours();
        ASSERT_TRUE(library_.loadDirectory(ZUVOZ_ART_DIR));
        root_ = library_.createClip(library_.rootSymbol());
        ASSERT_TRUE(root_);
        root_->setName("root");
        stage_.addChild(root_);
    }
    void TearDown() override {
        if (root_) stage_.removeChild(root_.get());
        rt::Library::setCurrent(nullptr);
        rt::setHostOptions(rt::HostOptions{});
    }

    // Plays the road as the headless host does (the clock moved by a frame, the frame's taps, the tick) up to
    // the finish screen, looking at the room in play after each frame.
    void Play() {
        rt::HostScript script(rt::hostOptions());
        for (int frame = 1; frame <= kLastFrame; ++frame) {
            clock_->advance(1000.0 / stage_.frameRate());
            script.beforeTick(stage_, frame);
            stage_.tick();
            if (root_->currentLabel() == "Demo") return;
            const objScene* room = engine().curScene;
            if (!room || !room->Movie || !Shown(room->Movie.get(), root_.get())) continue;
            const Picture picture(*room);
            for (const Line& line : Lines(*room, picture)) Check(frame, picture, line);
            replays_.Look(frame, *room);
        }
        ADD_FAILURE() << "the road did not reach the finish screen";
    }

    std::vector<Line> Lines(const objScene& room, const Picture& picture) const {
        std::vector<Line> lines;
        for (const char* name : {"mcPopUp", "mcPopUp2"}) {
            const rt::DisplayObject* popUp = root_->getChildByName(name);
            const rt::DisplayObject* field = popUp ? popUp->asContainer()->getChildByName("txtPopUp") : nullptr;
            if (!field || !field->asTextField() || field->asTextField()->text().empty() || !Shown(popUp, root_.get()))
                continue;
            const std::string source = popUp->props().get("Source").asText();
            if (source != "PANEL" && source != "TALK") continue;  // captions under the pointer are no lines
            Line line;
            line.text = field->asTextField()->text();
            line.box = popUp->getBounds(nullptr);
            const rt::DisplayObject* speaker = Speaker(room, picture, source, popUp->name() == "mcPopUp2");
            line.speaker = speaker ? picture.FigureOf(speaker) : -1;
            for (size_t i = 0; i < picture.drawings.size(); ++i)
                if (line.speaker >= 0 && picture.drawings[i].figure == line.speaker && !IsText(*picture.drawings[i].object))
                    line.speakerDrawings.push_back(i);
            lines.push_back(line);
        }
        for (size_t i = 0; i < picture.drawings.size(); ++i) {
            const Drawing& d = picture.drawings[i];
            if (d.figure < 0 || !Spoken(*d.object)) continue;
            Line line;
            line.text = d.object->asTextField()->text();
            line.box = d.box;
            line.speaker = d.figure;
            line.drawing = i;
            const rt::DisplayObject* figureClip = picture.figures[d.figure].item->mc.get();
            for (const rt::DisplayObject* holder = d.object->parent(); line.speakerDrawings.empty(); holder = holder->parent()) {
                for (size_t j = 0; j < picture.drawings.size(); ++j)
                    if (!IsText(*picture.drawings[j].object) && Within(picture.drawings[j].object, holder))
                        line.speakerDrawings.push_back(j);
                if (holder == figureClip) break;
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Who says the line of a pop-up: for a timed text the task's item, else the current character; for a
    // dialogue line the current character, an item, or a clip of the room it is said from (the figure drawn
    // where that clip stands).
    static const rt::DisplayObject* Speaker(const objScene& room, const Picture& picture, const std::string& source,
                                            bool freeFlow) {
        const Engine& e = engine();
        std::string name;
        if (source == "PANEL") {
            const objTask* task = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
            if (!task) return nullptr;
            if (task->ItemCharacter) return task->ItemCharacter->mc.get();
            name = task->ItemName.isUnset() ? "" : task->ItemName.asText();
            if (name.empty()) return room.Personaje.get();
        } else {
            const objBlockAdmin* admin = BlockAdmin();
            if (!admin || !admin->curBlock) return nullptr;
            name = admin->curBlock->Speaker;
            if (name == "CURRENT_CHAR") return room.Personaje.get();
        }
        if (const objItem* item = FindItem(name)) return item->mc.get();
        const rt::DisplayObject* place = room.Movie->getChildByName(name);
        if (!place) return nullptr;
        const rt::Point at = place->localToGlobal({0, 0});
        for (const auto& f : picture.figures)
            if (f.box.contains(at.x, at.y)) return f.item->mc.get();
        return nullptr;
    }

    void Check(int frame, const Picture& picture, const Line& line) {
        const std::string said = Quoted(line.text);
        if (line.speakerDrawings.empty()) {
            findings_.Add(frame, said + ": its speaker does not show");
            return;
        }
        const std::string of = said + " of " + picture.Name(line.speaker);
        const Rect& speakerBox = picture.figures[line.speaker].box;
        // By its speaker: a line not centred over its speaker is centred over no figure nearer to its centre.
        const double cx = line.box.x + line.box.width / 2, cy = line.box.y + line.box.height / 2;
        auto centredOver = [&](const Rect& r) { return !r.isEmpty() && cx >= r.left() && cx <= r.right(); };
        auto distance = [&](const Rect& r) {
            return std::hypot(std::max({r.left() - cx, 0.0, cx - r.right()}), std::max({r.top() - cy, 0.0, cy - r.bottom()}));
        };
        std::string nearer, where;
        for (size_t i = 0; i < picture.figures.size() && !centredOver(speakerBox); ++i) {
            const Rect& r = picture.figures[i].box;
            if (!centredOver(r) || distance(r) >= distance(speakerBox)) continue;
            nearer += (nearer.empty() ? "" : ", ") + picture.Name(i);
            where += ", " + picture.Name(i) + " at " + Box(r);
        }
        if (!nearer.empty())
            findings_.Add(frame, of + " stands centred over " + nearer,
                          "on the first frame the line at " + Box(line.box) + ", its speaker at " + Box(speakerBox) + where);
        // Under a figure: a drawing of a figure painted after the exclamation overlaps it.
        const size_t lastSpeaker = line.speakerDrawings.back();
        std::vector<const Drawing*> speaker, over;
        for (size_t i : line.speakerDrawings) speaker.push_back(&picture.drawings[i]);
        for (size_t i = 0; i < picture.drawings.size(); ++i) {
            const Drawing& d = picture.drawings[i];
            if (d.figure < 0 || IsText(*d.object)) continue;
            if (line.drawing && i > *line.drawing && d.box.intersects(line.box))
                findings_.Add(frame, of + " is drawn under " + picture.Name(d.figure),
                              "on the first frame the line at " + Box(line.box) + ", the drawing over it at " + Box(d.box));
            if (i > lastSpeaker) over.push_back(&d);
        }
        // In sight: what is painted over the speaker's drawing hides no more than the most.
        const double hidden = HiddenShare(speaker, over);
        if (hidden > kMostHidden)
            findings_.Add(frame, of + ": its speaker is out of sight",
                          "on the first frame " + std::to_string(std::lround(hidden * 100)) + " % of its drawing hidden");
    }

    rt::Library library_;
    rt::Stage stage_;
    std::unique_ptr<rt::Host> host_;
    std::shared_ptr<rt::ManualClock> clock_;
    std::shared_ptr<rt::Clip> root_;
    Findings findings_;
    Replays replays_{findings_};
};

TEST_P(RoadPicturesTest, EachLineStandsByItsSpeakerInSightAndEachReplayOpensOnItsResetScene) {
    Play();
    findings_.Report();
}

INSTANTIATE_TEST_SUITE_P(Roads, RoadPicturesTest, ::testing::Values("right-answers.txt", "wrong-answers.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string script = info.param;
                             return script.substr(0, script.find('-'));
                         });

// The taxi's robberies posed from the art the way its flows pose them: the thieves draw in front of the taxi, so
// the one who opens the door or smashes the window acts in sight; where they only wait on the sidewalk, behind
// the car, they stay clear of it; and their own captions, drawn over them, stand clear of every one of them.
class TaxiPosesTest : public ::testing::Test {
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
    // Where a MOVE task puts an item: on its guide clip.
    void Place(rt::DisplayObject* item, const char* guide) {
        const rt::DisplayObject* at = room->getChildByName(guide);
        ASSERT_TRUE(at) << guide;
        item->setX(at->x());
        item->setY(at->y());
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
        ASSERT_FALSE(caption.isEmpty()) << where << ": the caption does not show";
        for (const rt::Rect& figure : Figures())
            EXPECT_FALSE(caption.intersects(figure))
                << where << ": the caption at " << caption.x << "," << caption.y << " covers a figure at "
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

TEST_F(TaxiPosesTest, TheThiefAtTheDoorOrTheWindowDrawsInFrontOfTheTaxi) {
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
TEST_F(TaxiPosesTest, ThievesWaitingOnTheSidewalkStayClearOfTheTaxiAtTheLight) {
    Place(taxi, "mcGuiaTaxiSemaforo");
    Place(thieves, "mcGuiaChoroInicio");
    const rt::Rect car = taxi->getBounds(room.get());
    // The rest pose, and the last frame of the thief's walk back after the locked door.
    for (int frame : {Frame("Normal"), Frame("AbrePuerta") - 1}) {
        thievesGraph->gotoAndStop(frame);
        for (const rt::Rect& figure : Figures()) EXPECT_FALSE(figure.intersects(car)) << "frame " << frame;
    }
}

TEST_F(TaxiPosesTest, TheThievesCaptionsStandClearOfThem) {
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
}

}  // namespace
