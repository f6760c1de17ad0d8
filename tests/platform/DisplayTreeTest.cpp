// The display tree: child lists, deterministic names, kinds, the library, properties and operations,
// change versions.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

namespace rt {
namespace {

using testing::World;

// Names come back in child order, so one comparison checks both which children are present and the
// index each one has.
std::vector<std::string> childNames(const Container& c) {
    std::vector<std::string> out;
    for (const auto& k : c.children()) out.push_back(k->name());
    return out;
}

TEST(DisplayTree, ChildListOperations) {
    World w;
    auto box = makeContainer();
    std::shared_ptr<DisplayObject> a = makeShape(), b = makeShape(), c = makeShape();
    a->setName("a"), b->setName("b"), c->setName("c");
    box->addChild(a);
    box->addChild(b);
    // Inserting at 0 pushes the others up by one: a goes from index 0 to 1 and b from 1 to 2. The
    // index checks below rest on that.
    box->addChildAt(c, 0);
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(box->numChildren(), 3);
    EXPECT_EQ(box->getChildByName("a"), a.get());
    EXPECT_EQ(box->getChildByName("zz"), nullptr);
    EXPECT_EQ(box->getChildAt(2), b.get());
    EXPECT_EQ(box->getChildAt(3), nullptr);
    EXPECT_EQ(box->getChildIndex(a.get()), 1);

    // The index is the place the child has after the move. c goes from 0 to 2, the last of three
    // places, and a and b each slide down by one.
    EXPECT_TRUE(box->setChildIndex(c.get(), 2));
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"a", "b", "c"}));
    // Moving a child adds no slot, so the highest index accepted is numChildren() - 1. 3 is
    // refused here and the order stays as it was.
    EXPECT_FALSE(box->setChildIndex(c.get(), 3));
    EXPECT_TRUE(box->swapChildren(a.get(), c.get()));
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(box->swapChildrenAt(0, 1));
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"b", "c", "a"}));
    // An index out of range makes the swap fail as a whole; it is not clamped to the last child.
    EXPECT_FALSE(box->swapChildrenAt(0, 5));

    // Adding a child that has a parent moves it; adding again within the same parent moves it to the index.
    auto other = makeContainer();
    other->addChild(a);
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_EQ(box->numChildren(), 2);
    // Coming back from the other container, a goes to the end, which gives b, c, a. The call after
    // it finds a already here and moves it to 0, so the list still has three entries and no
    // duplicate.
    box->addChild(a);
    box->addChildAt(a, 0);
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"a", "b", "c"}));

    // Removal takes a raw pointer and hands back the owning one. The local b keeps the object
    // alive, so its pointer can still be passed to the second call, which finds no such child and
    // returns null.
    EXPECT_EQ(box->removeChild(b.get()), b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(box->removeChild(b.get()), nullptr);
    EXPECT_TRUE(box->contains(a.get()));
    // A container counts as containing itself, so a true result does not prove that the argument
    // is a child.
    EXPECT_TRUE(box->contains(box.get()));
    EXPECT_FALSE(box->contains(b.get()));
}

TEST(DisplayTree, RefusesToAddAnObjectInsideItself) {
    World w;
    testing::LogCapture log;
    auto outer = makeContainer();
    auto inner = makeContainer();
    outer->addChild(inner);
    // A refused add returns null and leaves the tree untouched. Were it accepted, outer and inner
    // would be each other's parent, and a walk up the parents would never reach an end.
    EXPECT_EQ(inner->addChild(outer), nullptr);
    EXPECT_EQ(outer->addChild(outer), nullptr);
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_TRUE(log.contains("inside itself"));
}

// A mask never holds what it masks: the clip itself and each of its ancestors are refused (an ancestor with a
// log line), and the clip keeps the mask it had; a sibling or a child masks it.
TEST(DisplayTree, AMaskIsRefusedWhenItHoldsTheMaskedClip) {
    World w;
    testing::LogCapture log;
    auto outer = makeContainer();
    auto inner = makeContainer();
    std::shared_ptr<DisplayObject> clip = makeShape(), sibling = makeShape();
    outer->setName("outer");
    outer->addChild(inner);
    inner->addChild(clip);
    inner->addChild(sibling);
    // A mask is set first so that the loop can tell a refusal that keeps the old mask from one
    // that clears it.
    ASSERT_TRUE(clip->setMask(sibling));
    // The three holders are the clip itself, its parent and its grandparent, so the refusal has to
    // look up the whole chain and not just one level.
    const std::shared_ptr<DisplayObject> holders[] = {clip, inner, outer};
    for (const std::shared_ptr<DisplayObject>& holder : holders) {
        EXPECT_FALSE(clip->setMask(holder));
        EXPECT_EQ(clip->mask(), sibling.get());
    }
    EXPECT_TRUE(log.contains("mask refused: 'outer'"));
    // Null is a valid argument: it clears the mask and returns true, while a refusal returns false
    // and leaves the mask alone.
    EXPECT_TRUE(clip->setMask(nullptr));
    EXPECT_EQ(clip->mask(), nullptr);
    EXPECT_TRUE(outer->setMask(clip));  // a child holds nothing of its ancestor
    EXPECT_EQ(outer->mask(), clip.get());
}

TEST(DisplayTree, StageIsFoundThroughTheParents) {
    World w;
    auto clip = makeClip();
    auto inner = makeShape();
    clip->addChild(inner);
    // The shape has a parent here but the chain ends at a clip, so there is no stage to find.
    // Attaching the clip is enough to give the shape a stage, with no call on the shape itself.
    EXPECT_EQ(inner->stage(), nullptr);
    w.stage->addChild(clip);
    EXPECT_EQ(inner->stage(), w.stage.get());
    EXPECT_EQ(Stage::current(), w.stage.get());
}

// Unnamed children get "instanceN" in creation order; named placements keep their names and take no
// number; the same build gives the same names again.
TEST(DisplayTree, InstanceNamesAreDeterministic) {
    // Each call makes a World of its own, and the numbers start from 1 again with it. Two builds
    // within one World would go on counting and the names would differ.
    auto build = [] {
        World w;
        w.lib.addSymbol(testing::clipSymbol("inner", 1, {testing::place("", "box", 1, 1)}));
        w.lib.addSymbol(testing::clipSymbol(
            "outer", 1,
            {testing::place("", "inner", 1, 1), testing::place("mcNamed", "box", 1, 1), testing::place("", "box", 1, 1)},
            {}, "mcOuter"));
        // The symbol is found by its linkage name here; its id is "outer".
        auto root = w.lib.create("mcOuter");
        auto extra = makeShape();
        std::vector<std::string> names{root->name()};
        for (const auto& c : root->asContainer()->children()) {
            names.push_back(c->name());
            if (c->asContainer())
                for (const auto& g : c->asContainer()->children()) names.push_back(c->name() + "/" + g->name());
        }
        names.push_back(extra->name());
        return names;
    };
    // A parent takes its number after its children are built. The box within "inner" is 1, "inner"
    // itself is 2, mcNamed uses none, the last box is 3, the root is 4 and the shape made
    // afterwards is 5. A change in build order would therefore rename objects.
    auto first = build();
    EXPECT_EQ(first, (std::vector<std::string>{"instance4", "instance2", "instance2/instance1", "mcNamed", "instance3",
                                               "instance5"}));
    EXPECT_EQ(build(), first);
}

TEST(DisplayTree, EveryKindHasANameAndTheLibraryMakesTheRightOne) {
    struct Case {
        SymbolKind symbol;
        Kind kind;
        const char* name;
    } cases[] = {
        {SymbolKind::Shape, Kind::Shape, "Shape"},
        {SymbolKind::MorphShape, Kind::MorphShape, "MorphShape"},
        {SymbolKind::Bitmap, Kind::Bitmap, "Bitmap"},
        {SymbolKind::StaticText, Kind::StaticText, "StaticText"},
        {SymbolKind::Text, Kind::TextField, "TextField"},
        {SymbolKind::Container, Kind::Container, "Container"},
        {SymbolKind::Clip, Kind::Clip, "Clip"},
        {SymbolKind::Button, Kind::Button, "Button"},
    };
    World w;
    for (const Case& c : cases) {
        // Every row uses the same rectangle, so only the symbol kind can decide what is made. The
        // id comes from the name of the resulting kind: SymbolKind::Text gives "sTextField", which
        // is looked up after the loop.
        SymbolDef d = testing::shapeSymbol(std::string("s") + c.name, {testing::rectPrim(0, 0, 10, 10)}, c.symbol);
        w.lib.addSymbol(d);
        auto obj = w.lib.create(d.id);
        ASSERT_NE(obj, nullptr) << c.name;
        EXPECT_EQ(obj->kind(), c.kind) << c.name;
        EXPECT_STREQ(kindName(c.kind), c.name);
    }
    // These two kinds have no symbol kind in the table, so only their names are checked.
    EXPECT_STREQ(kindName(Kind::TextLine), "TextLine");
    EXPECT_STREQ(kindName(Kind::Stage), "Stage");
    EXPECT_EQ(w.lib.create("sTextField")->asTextField() != nullptr, true);
    // A button symbol can be created as a clip. A shape symbol exists under its id but is no clip,
    // so createClip gives null for it where create gives an object.
    EXPECT_NE(w.lib.createClip("sButton"), nullptr);
    EXPECT_EQ(w.lib.createClip("sShape"), nullptr);
}

TEST(DisplayTree, UnknownSymbolsAndSoundsGiveNullAndALogLine) {
    World w;
    testing::LogCapture log;
    EXPECT_EQ(w.lib.create("mcNothing"), nullptr);
    EXPECT_TRUE(log.contains("mcNothing"));
    SymbolDef s;
    s.id = s.linkage = "sndBeep";
    s.kind = SymbolKind::Sound;
    s.sound.lengthMs = 250;
    w.lib.addSymbol(s);
    // Sounds share the symbol table with art but cannot be displayed. The same name gives null
    // from create and an entry from sound(), and the check on "box" shows the reverse for art.
    EXPECT_EQ(w.lib.create("sndBeep"), nullptr);
    ASSERT_NE(w.lib.sound("sndBeep"), nullptr);
    EXPECT_EQ(w.lib.sound("sndBeep")->lengthMs, 250);
    EXPECT_EQ(w.lib.sound("box"), nullptr);

    // Art that places a symbol inside itself stops with a log line instead of nesting without end.
    w.lib.addSymbol(testing::clipSymbol("loop", 1, {testing::place("again", "loop", 1, 1)}));
    // Only the nesting is cut off: the caller still gets the outer clip, so a non-null result does
    // not mean that all the art was built.
    EXPECT_NE(w.lib.create("loop"), nullptr);
    EXPECT_TRUE(log.contains("nests deeper"));
}

// Counts its binds through a pointer to the test's own counter, so that counter has to outlive
// every bind. One Greeter is made for each clip.
struct Greeter : Behaviour {
    int* binds;
    explicit Greeter(int* b) : binds(b) {}
    void bind(Clip& clip) override {
        ++*binds;
        EXPECT_NE(clip.getChildByName("btnOk"), nullptr);  // children exist when the behaviour binds
        // The operation is kept by the clip it refers to, so the captured reference is good
        // whenever the operation is called through that clip. It stores its first argument, or
        // "none" if called with no arguments.
        clip.setOperation("Init", [&clip](const List& args) {
            clip.props().set("inited", args.empty() ? Value("none") : args[0]);
            return Value(true);
        });
    }
};

TEST(DisplayTree, LibraryBindsTheRegisteredBehaviour) {
    World w;
    int binds = 0;
    // Registration is static, on the Library type and not on w.lib, and its key is the linkage
    // name. The factory has to be known before the clip is created, because binding happens during
    // creation.
    Library::registerBehaviour("mcGreeter", [&binds] { return std::make_unique<Greeter>(&binds); });
    w.lib.addSymbol(testing::clipSymbol("greeter", 2, {testing::place("btnOk", "box", 1, 2)}, {}, "mcGreeter"));
    auto clip = w.lib.createClip("mcGreeter");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(binds, 1);
    EXPECT_TRUE(Library::hasBehaviour("mcGreeter"));
    EXPECT_NE(clip->behaviourAs<Greeter>(), nullptr);
    EXPECT_EQ(clip->linkageName(), "mcGreeter");
    EXPECT_EQ(clip->callOperation("Init", {Value("hola")}), Value(true));
    EXPECT_EQ(clip->props().get("inited").asText(), "hola");

    // The same symbol placed on a timeline is bound too.
    w.lib.addSymbol(testing::clipSymbol("holder", 1, {testing::place("mcG", "greeter", 1, 1)}));
    // The timeline names the symbol by its id "greeter", yet the behaviour registered for its
    // linkage name "mcGreeter" is found. "holder" has no behaviour, so the count rises by just
    // one, from 1 to 2.
    auto holder = w.lib.createClip("holder");
    EXPECT_EQ(binds, 2);
    EXPECT_NE(static_cast<Clip*>(holder->getChildByName("mcG"))->behaviourAs<Greeter>(), nullptr);
}

TEST(DisplayTree, PropertiesAndOperations) {
    World w;
    testing::LogCapture log;
    auto clip = makeClip();
    clip->setName("mcScreen");
    auto child = makeShape();
    child->setName("mcChild");
    clip->addChild(child);
    clip->props().set("Task", Value(3));
    clip->props().set("IsPlaying", Value(true));
    clip->props().set("objOwner", Value(child));
    // The names come back sorted, not in the order they were set: Task was set first. Capitals
    // sort before small letters, which puts objOwner last.
    EXPECT_EQ(clip->props().names(), (std::vector<std::string>{"IsPlaying", "Task", "objOwner"}));
    EXPECT_TRUE(clip->props().get("Missing").isUnset());
    EXPECT_EQ(clip->props().get("objOwner").asDisplay(), child);
    clip->props().remove("Task");
    EXPECT_FALSE(clip->props().has("Task"));

    // Calling an operation that was never set is not an error for the caller: the result is unset,
    // and the log gives both the operation and the clip so that the call can be traced.
    EXPECT_TRUE(clip->callOperation("SetStyle").isUnset());
    EXPECT_TRUE(log.contains("SetStyle"));
    EXPECT_TRUE(log.contains("mcScreen"));
    // The return type has to be written out: the body only throws, so the lambda would otherwise
    // return void and not fit an operation. callOperation catches the exception, logs its message
    // and returns unset.
    clip->setOperation("Throws", [](const List&) -> Value { throw std::runtime_error("boom"); });
    EXPECT_TRUE(clip->callOperation("Throws").isUnset());
    EXPECT_TRUE(log.contains("boom"));
}

TEST(DisplayTree, ValuesReadTheirTypeOrItsEmptyValue) {
    int engineObject = 7;
    Value unset, flag(true), num(2.5), text("hola"), obj = Value::object(&engineObject), list(List{1, "a"});
    EXPECT_TRUE(unset.isUnset());
    EXPECT_FALSE(Value("").isUnset());
    EXPECT_EQ(num.asNumber(), 2.5);
    // Reading a value as another type never converts it. The text reads as the number 0, the same
    // as a real 0, so code that must tell them apart has to check the type.
    EXPECT_EQ(text.asNumber(), 0);
    EXPECT_EQ(num.asText(), "");
    EXPECT_FALSE(text.asBool());
    EXPECT_EQ(obj.asObject<int>(), &engineObject);
    // An object value remembers the type it was made from, so asking for double gives null instead
    // of a wrongly typed pointer.
    EXPECT_EQ(obj.asObject<double>(), nullptr);
    EXPECT_EQ(list.asList().size(), 2u);
    EXPECT_TRUE(num.asList().empty());
    // Equality compares type and content. Two lists built apart are equal if their items are,
    // while the number 1 and the text "1" differ.
    EXPECT_EQ(list, Value(List{1, "a"}));
    EXPECT_NE(list, Value(List{1, "b"}));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(Callable([](const List& a) { return Value(double(a.size())); })).call({1, 2}), Value(2));
    EXPECT_TRUE(num.call().isUnset());
    std::shared_ptr<DisplayObject> shape = makeShape();
    Value held(shape);
    shape.reset();  // the bag never keeps an object alive
    EXPECT_EQ(held.asDisplay(), nullptr);
}

TEST(DisplayTree, ChangesBumpVersionsUpToTheRoot) {
    World w;
    auto root = makeContainer();
    auto mid = makeContainer();
    auto leaf = makeShape();
    root->addChild(mid);
    mid->addChild(leaf);
    // The versions are read once the tree is complete, so the setX below is the only change
    // between these values and the checks.
    uint64_t rootV = root->version(), rootSub = root->subtreeVersion(), leafV = leaf->version();
    leaf->setX(5);
    EXPECT_GT(leaf->version(), leafV);
    EXPECT_EQ(root->version(), rootV);  // the root itself draws the same
    EXPECT_GT(root->subtreeVersion(), rootSub);
    // The root takes over the leaf's new version instead of counting by itself. Versions can thus
    // be compared between objects, and one look at the root tells whether anything below it
    // changed.
    EXPECT_EQ(root->subtreeVersion(), leaf->version());

    uint64_t v = leaf->version();
    leaf->setX(5);  // same value: nothing to draw anew
    leaf->setVisible(true);
    EXPECT_EQ(leaf->version(), v);
    // The steps run in order on one leaf, and each has to be a real change, since setting a value
    // it already has leaves the version alone. "visible" counts because the leaf is still visible
    // when that step runs.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"alpha", [&] { leaf->setAlpha(0.5); }},
        {"visible", [&] { leaf->setVisible(false); }},
        {"rotation", [&] { leaf->setRotation(10); }},
        {"graphics", [&] { leaf->graphics().drawRect(0, 0, 1, 1); }},
        {"filters", [&] { leaf->setFilters({GlowFilter{}}); }},
    };
    for (auto& s : steps) {
        uint64_t before = leaf->version();
        s.change();
        EXPECT_GT(leaf->version(), before) << s.what;
    }
    uint64_t midV = mid->version();
    // Losing a child changes the parent's own version, unlike a move of the leaf, which raised
    // only the root's subtree version.
    mid->removeChild(leaf.get());
    EXPECT_GT(mid->version(), midV);
}

}  // namespace
}  // namespace rt
