// Scene files: loading, references, validation errors, and calls by name.
#include "platform/scene_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <limits>

#include "platform/headless.h"
#include "platform/json_read.h"
#include "support/log_capture.h"
#include "support/recorder.h"
#include "support/temp_folder.h"

namespace {

// Carries a field for the kinds of value the scene reader converts: numbers, text, a colour, a
// vector, object and component references, lists, a table and a template name. The tests compile
// JSON into a template, instantiate it and read these fields back, and the action methods serve
// the calls by name. The defaults of count, speed and flag differ from the values in kGood, so a
// field the reader skipped would show.
class Linker : public rt::Component {
public:
    RT_COMPONENT(Linker)
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    rt::Color tint;
    rt::Vec3 offset;
    rt::Ref<rt::Object> target;
    std::vector<rt::Ref<rt::Object>> slots;
    std::map<std::string, int, std::less<>> scores;
    rt::TemplateRef prefab;
    // Refers to a component rather than an object. The file still gives an object path, and the
    // reader must find a Linker on that object, so an object without one makes the whole file
    // invalid.
    rt::Ref<Linker> peer;
    std::vector<rt::Ref<Linker>> peers;
    // One entry per action that ran, in call order, so a test can compare names, arguments and
    // order in a single check. It is not described as a field.
    std::vector<std::string> calls;
    // Left out of describe(), so no file can set it: true can only come from awake().
    bool targetSeenInAwake = false;

    // The strings here are the keys a file may use under "Linker" and the action names callAction
    // looks up. They are matched at run time, so renaming one compiles but breaks the JSON texts
    // and the expected messages below.
    static void describe(rt::TypeBuilder<Linker>& t) {
        t.field("count", &Linker::count)
            .field("speed", &Linker::speed)
            .field("flag", &Linker::flag)
            .field("label", &Linker::label)
            .field("tint", &Linker::tint)
            .field("offset", &Linker::offset)
            .field("target", &Linker::target)
            .field("slots", &Linker::slots)
            .field("scores", &Linker::scores)
            .field("prefab", &Linker::prefab)
            .field("peer", &Linker::peer)
            .field("peers", &Linker::peers)
            .action("OnNone", &Linker::OnNone)
            .action("OnWho", &Linker::OnWho)
            .action("endAni", &Linker::endAni)
            .action("OnSender", &Linker::OnSender);
    }
    void OnNone() { calls.push_back("none"); }
    void OnWho(std::string who) { calls.push_back("who " + who); }
    // The parameter order must match what ActionArgs::scoreSpotItem passes: (3, "sisMount",
    // "itemCake") is logged as "end 3 sisMount itemCake".
    void endAni(int score, std::string spot, std::string item) {
        calls.push_back("end " + std::to_string(score) + " " + spot + " " + item);
    }
    // A null sender is accepted and logged as "sender " with no name after it.
    void OnSender(rt::Object* sender) {
        calls.push_back("sender " + (sender ? sender->name() : ""));
    }

protected:
    // Records whether the reference was already resolved when this handler ran; checking after
    // instantiate() could not tell a reference set before awake from one set after it.
    void awake() override { targetSeenInAwake = target.get() != nullptr; }
};

class SceneFileTest : public ::testing::Test {
protected:
    // Component types are looked up by name while a file is compiled, so Linker has to be
    // registered before the first compile. The registry is global and this constructor runs for
    // each test, hence ensure, which may be repeated.
    SceneFileTest() { rt::Registry::global().ensure<Linker>(); }
    // Gives the text the file name "level.json", which error messages must repeat, and the
    // template name "level". The result is null for a refused text; the reason is then read from
    // the log, as no error string is passed.
    std::shared_ptr<const rt::Template> compile(const std::string& text) {
        return world.templates().compile(text, "level.json", "level");
    }
    rt::World world;
};

// Three objects: level2 holds room, and room holds door. The shorthands matter as much as the
// values: a single "scale" stands for all axes, a single "rot" is the z angle, a two-number
// "offset" leaves z at 0, and a plain "rect" array is a size. The root's name, level2, differs
// from the template name, level, so the two cannot be confused in a check.
const char* kGood = R"({
  // comments are allowed
  "name": "level2",
  "rect": { "anchor": "stretch" },
  "components": { "Linker": {
      "count": 3, "speed": 0.5, "flag": true, "label": "hi", "tint": "#FFCB58FF",
      "offset": [1, 2], "target": "room/door", "slots": ["room/door", "."],
      "scores": { "itemApple": 3, "itemStone": 1 }, "prefab": "items/itemApple",
      "peer": "room" } },
  "children": [
    { "name": "room", "pos": [640, 0], "scale": 2, "rot": 90,
      "components": { "Linker": { "enabled": false } },
      "children": [ { "name": "door", "active": false, "rect": [100, 50] } ] }
  ]
})";

TEST_F(SceneFileTest, FieldsAndReferencesResolveWithinTheCopy) {
    auto t = compile(kGood);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->objectCount(), 3u);
    // Two copies of one template are needed to show that a path resolves inside its own copy: with
    // one copy, a reference shared by all instances would look right.
    rt::Object* a = world.instantiate(*t);
    rt::Object* b = world.instantiate(*t);
    auto* la = a->getComponent<Linker>();
    EXPECT_EQ(la->count, 3);
    EXPECT_FLOAT_EQ(la->speed, 0.5f);
    EXPECT_TRUE(la->flag);
    EXPECT_EQ(la->label, "hi");
    // Colour channels are bytes scaled to 0..1: CB is 203, and 203 / 255 is about 0.796. The
    // tolerance allows for float rounding.
    EXPECT_NEAR(la->tint.g, 0xCB / 255.0f, 1e-6);
    EXPECT_EQ(la->offset, (rt::Vec3{1, 2, 0}));
    EXPECT_EQ(la->target.get(), a->find("room/door"));
    EXPECT_NE(la->target.get(), b->find("room/door"));
    EXPECT_TRUE(la->targetSeenInAwake);  // references are set before creation handlers run
    ASSERT_EQ(la->slots.size(), 2u);
    // The path "." stands for the root itself, so it yields the copy and not one of its children.
    EXPECT_EQ(la->slots[1].get(), a);
    EXPECT_EQ(la->scores.at("itemStone"), 1);
    EXPECT_EQ(la->prefab.name, "items/itemApple");
    // The path names room, but the reference holds room's Linker. That component is disabled in
    // the file, which does not stop it from being found.
    EXPECT_EQ(la->peer.get(), a->find("room")->getComponent<Linker>());
    EXPECT_FALSE(a->find("room")->getComponent<Linker>()->enabled());
    EXPECT_FALSE(a->find("room/door")->activeSelf());
    EXPECT_EQ(a->find("room")->localScale(), (rt::Vec3{2, 2, 2}));
    EXPECT_EQ(a->find("room")->localEulerAngles().z, 90);
    EXPECT_EQ(a->find("room/door")->rectSize(), (rt::Vec2{100, 50}));
}

// An object nested `levels` deep, each one the only child of the one above.
std::string nestedChildren(int levels) {
    // Each level opens an object and an array, so the JSON nests twice as fast as the objects:
    // levels = 2 gives o, o and leaf inside four open brackets. Building the text in loops keeps
    // the helper itself free of recursion at 14,000 levels.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "o", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// `n` numbers separated by commas.
std::string hugeList(int n) {
    // The first number is written before the loop so that no comma leads or trails: n = 3 gives
    // "0,0,0". An n below 1 still gives one number.
    std::string text = "0";
    for (int i = 1; i < n; ++i) text += ",0";
    return text;
}

// Each row must be refused with a message that leads to the spot. The numeric rows sit just past a
// limit: 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, while 2147483648 and
// -2147483649 are one beyond the ends of int. 1e39 fits a double but not a float, so it is refused
// when the field is converted; 1e400 does not even fit a double, so the JSON reader itself stops
// there.
TEST_F(SceneFileTest, BadFilesAreRefusedWithFileObjectAndField) {
    struct Case {
        const char* what;
        // A std::string, not a pointer to a literal, because the nesting and huge-value rows are
        // built at run time.
        std::string text;
        // The views point at string literals, which live as long as the program, so they stay
        // valid in the table.
        std::vector<std::string_view> mustName;
    } cases[] = {
        {"not json", R"({"name": "x", )", {"level.json", "not valid JSON"}},
        {"unknown type",
         R"({"name": "x", "children": [{"name": "y", "components": {"Nope": {}}}]})",
         {"level.json", "x/y", "components.Nope", "unknown component type"}},
        {"unknown field",
         R"({"name": "x", "components": {"Linker": {"cuont": 1}}})",
         {"level.json", ": x:", "Linker.cuont", "unknown field"}},
        {"wrong type",
         R"({"name": "x", "components": {"Linker": {"count": "three"}}})",
         {"x", "Linker.count", "expected integer"}},
        {"wrong list item",
         R"({"name": "x", "components": {"Linker": {"slots": [".", 4]}}})",
         {"Linker.slots", "item 1"}},
        {"dangling reference",
         R"({"name": "x", "components": {"Linker": {"target": "room/nope"}}})",
         {"x", "Linker.target", "room/nope"}},
        {"unknown key",
         R"({"name": "x", "children": [{"name": "y", "postion": [1, 2]}]})",
         {"x/y", "postion", "unknown key"}},
        {"missing name", R"({"name": "x", "children": [{"active": true}]})", {"name"}},
        {"reference to an object without the component",
         R"({"name": "x", "components": {"Linker": {"peer": "room"}}, "children": [{"name": "room"}]})",
         {"x", "Linker.peer", "'room' has no Linker"}},
        {"list of references with one object without the component",
         R"({"name": "x", "components": {"Linker": {"peers": [".", "room"]}},
             "children": [{"name": "room"}]})",
         {"x", "Linker.peers", "'room' has no Linker"}},
        {"object named '..'",
         R"({"name": "x", "components": {"Linker": {"target": "a/.."}},
             "children": [{"name": "a", "children": [{"name": ".."}]}]})",
         {"x/a", "name", "'..'"}},
        {"object named '.'", R"({"name": "x", "children": [{"name": "."}]})", {"x", "name", "'.'"}},
        {"bad transform", R"({"name": "x", "pos": ["a", 1]})", {"x", "pos"}},
        {"integer beyond an int",
         R"({"name": "x", "components": {"Linker": {"count": 4294967297}}})",
         {"x", "Linker.count", "out of range"}},
        {"integer below an int",
         R"({"name": "x", "components": {"Linker": {"count": -2147483649}}})",
         {"x", "Linker.count", "out of range"}},
        {"integers beyond an int in a table",
         R"({"name": "x", "components": {"Linker": {"scores": {"a": 1, "b": 2147483648}}}})",
         {"x", "Linker.scores", "'b'", "out of range"}},
        {"number beyond a float",
         R"({"name": "x", "components": {"Linker": {"speed": 1e39}}})",
         {"x", "Linker.speed", "out of range"}},
        {"position beyond a float", R"({"name": "x", "pos": [1e39, 0]})", {"x", "pos"}},
        {"rotation beyond a float", R"({"name": "x", "rot": 1e39})", {"x", "rot"}},
        {"scale beyond a float", R"({"name": "x", "scale": -1e39})", {"x", "scale"}},
        {"rectangle beyond a float", R"({"name": "x", "rect": [10, 1e39]})", {"x", "rect"}},
        {"anchor beyond a float",
         R"({"name": "x", "rect": {"anchor": [0, 1e39]}})",
         {"x", "rect.anchor"}},
        {"colour beyond a float",
         R"({"name": "x", "components": {"Linker": {"tint": [1e39, 0, 0]}}})",
         {"x", "Linker.tint"}},
        {"vector beyond a float",
         R"({"name": "x", "components": {"Linker": {"offset": [0, 0, -1e39]}}})",
         {"x", "Linker.offset"}},
        // JSON readers stop at these: the object and field where it stopped are still named.
        {"number beyond a double",
         R"({"name": "x", "pos": [1e400, 0]})",
         {"level.json", ": x: pos:", "not valid JSON", "1e400"}},
        {"number beyond a double in a child's component",
         R"({"name": "x", "children": [{"name": "a"},
             {"name": "y", "components": {"Linker": {"count": 1, "speed": 1e999}}}]})",
         {": x/y: Linker.speed:", "1e999"}},
        {"NaN",
         R"({"name": "x", "components": {"Linker": {"speed": NaN}}})",
         {": x: Linker.speed:"}},
        {"infinity",
         R"({"name": "x", "rect": {"pivot": [0, 0], "size": [-Infinity, 1]}})",
         {": x: rect.size:"}},
        {"100,000 nested arrays",
         std::string(100000, '[') + std::string(100000, ']'),
         {"level.json", "nested more than"}},
        {"14,000 levels of children", nestedChildren(14000), {"level.json", "nested more than"}},
        {"a deeply nested field value",
         R"({"name": "x", "components": {"Linker": {"slots": )" + std::string(50000, '[') +
             std::string(50000, ']') + "}}}",
         {"level.json", "nested more than"}},
        {"a huge value",
         R"({"name": "x", "pos": [)" + hugeList(2000000) + "]}",
         {"level.json", "x", "pos", "expected"}},
        {"a huge field value",
         R"({"name": "x", "components": {"Linker": {"offset": [)" + hugeList(2000000) + "]}}}",
         {"x", "Linker.offset"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so the count below covers this row's errors alone.
        testing_support::LogCapture log;
        std::string error;
        // The reason is delivered twice, in error and in the log; the parts are looked for in the
        // first, and the number and length of lines are checked in the second.
        auto t = world.templates().compile(c.text, "level.json", "level", &error);
        EXPECT_FALSE(t);
        // One refused file gives one line, even where a fault deep in the file could be reported
        // again by each enclosing object.
        ASSERT_EQ(log.errors().size(), 1u);
        // The parts are searched for separately, so their order in the message is free unless one
        // part spans several pieces, as ": x/y: Linker.speed:" does.
        for (auto part : c.mustName) EXPECT_NE(error.find(part), std::string::npos) << error;
        // The offending value is cut, not copied whole into the line.
        EXPECT_LT(log.errors()[0].size(), 1000u);
    }
}

// The declared type of the references in Holder. No object in the test carries a plain Shape, so
// each match has to come from a derived type.
struct Shape : rt::Component {
    RT_COMPONENT(Shape)
};
// Declares Base, so the registry can learn of the relation; Square below leaves it out, and both
// must be accepted.
struct Circle : Shape {
    RT_COMPONENT(Circle)
    using Base = Shape;
};
struct Square : Shape {  // no Base declared
    RT_COMPONENT(Square)
};
struct Holder : rt::Component {
    RT_COMPONENT(Holder)
    std::vector<rt::Ref<Shape>> shapes;
    static void describe(rt::TypeBuilder<Holder>& t) { t.field("shapes", &Holder::shapes); }
};

// A component reference is met by a component of a derived type, whether or not the derived
// type declares its base to the registry.
TEST_F(SceneFileTest, AComponentReferenceTakesDerivedTypes) {
    // The fixture registers Linker only. These names appear in the file text, and an unregistered
    // one would be refused as an unknown component type.
    rt::Registry::global().ensure<Circle>();
    rt::Registry::global().ensure<Square>();
    rt::Registry::global().ensure<Holder>();
    testing_support::LogCapture log;
    auto t = compile(R"({"name": "x", "components": {"Holder": {"shapes": ["c", "s"]}},
        "children": [{"name": "c", "components": {"Circle": {}}},
                     {"name": "s", "components": {"Square": {}}}]})");
    // The first logged error is shown as the reason for a failure; the empty() test keeps the
    // message from indexing an empty list.
    ASSERT_TRUE(t) << (log.errors().empty() ? "" : log.errors()[0]);
    rt::Object* o = world.instantiate(*t);
    auto& shapes = o->getComponent<Holder>()->shapes;
    ASSERT_EQ(shapes.size(), 2u);
    // The list keeps the order of the paths in the file, "c" then "s". The Circle pointer converts
    // to Shape for the comparison.
    EXPECT_EQ(shapes[0].get(), o->find("c")->getComponent<Circle>());
    EXPECT_EQ(shapes[1].get(), o->find("s")->getComponent<Square>());
}

// The counterpart of the out-of-range rows: the limits are inclusive. The two counts are the exact
// ends of a 32-bit int, and 3.4e38 lies just under the largest float, about 3.4028e38, where 1e39
// is refused.
TEST_F(SceneFileTest, NumbersAtTheEdgesOfTheirRangeAreKept) {
    testing_support::LogCapture log;
    auto low = compile(R"({"name": "x", "components": {"Linker": {"count": -2147483648,
                                                                   "speed": -3.4e38}}})");
    auto high = compile(R"({"name": "x", "components": {"Linker": {"count": 2147483647,
                                                                    "speed": 3.4e38}}})");
    ASSERT_TRUE(low && high) << (log.errors().empty() ? "" : log.errors()[0]);
    auto* l = world.instantiate(*low)->getComponent<Linker>();
    auto* h = world.instantiate(*high)->getComponent<Linker>();
    EXPECT_EQ(l->count, std::numeric_limits<int>::min());
    EXPECT_EQ(h->count, std::numeric_limits<int>::max());
    // The text is decimal and the field a float, so the comparison allows for rounding in the last
    // places; the integers above must match exactly.
    EXPECT_FLOAT_EQ(l->speed, -3.4e38f);
    EXPECT_FLOAT_EQ(h->speed, 3.4e38f);
}

// Components are created, and hear their handlers, in the order the file lists them, not in the
// order of their type names.
TEST_F(SceneFileTest, ComponentsFollowTheFilesOrder) {
    // Writes to the same journal as Recorder, so the entries of the two components show which one
    // was called first.
    struct Announcer : rt::Component {
        RT_COMPONENT(Announcer)
        void awake() override { testing_support::journal().push_back("awake announcer"); }
    };
    rt::Registry::global().ensure<Announcer>();
    rt::Registry::global().ensure<testing_support::Recorder>();
    // The journal outlives a single test, so entries left by earlier ones must go before the
    // objects are created.
    testing_support::journal().clear();
    // The listed order is the exact reverse of the alphabetical one (Announcer, Linker, Recorder),
    // so a reader that sorts keys cannot pass.
    auto t = compile(R"({"name": "o", "components": {"Recorder": {}, "Linker": {"count": 2},
                                                      "Announcer": {}}})");
    ASSERT_TRUE(t);
    rt::Object* o = world.instantiate(*t);
    ASSERT_EQ(o->componentCount(), 3u);
    EXPECT_EQ(o->component(0)->typeInfo().name, "Recorder");
    EXPECT_EQ(o->component(1)->typeInfo().name, "Linker");
    EXPECT_EQ(o->component(2)->typeInfo().name, "Announcer");
    // Recorder hears both awake and enable before Announcer hears awake: handlers run component by
    // component, not in one awake pass followed by an enable pass. Linker sits between them but
    // writes nothing to the journal.
    EXPECT_EQ(testing_support::journal(),
              (std::vector<std::string>{"awake o", "enable o", "awake announcer"}));
}

TEST_F(SceneFileTest, TemplatesByNameAreLoadedOnceAndUnsafeNamesRefused) {
    testing_support::TempFolder folder("scene_test");  // goes however the test ends
    const std::filesystem::path& dir = folder.path();
    // An ofstream creates a file but not its folder, so items has to exist first.
    std::filesystem::create_directories(dir / "items");
    { std::ofstream(dir / "items" / "itemApple.json") << R"({"name": "itemApple"})"; }
    // Names are looked up below this folder with ".json" added: "items/itemApple" is read from
    // items/itemApple.json.
    world.setContentRoot(dir);
    auto a = world.templates().get("items/itemApple");
    ASSERT_TRUE(a);
    // The second request must give back the very template the first one loaded, not an equal one
    // read again.
    EXPECT_EQ(a, world.templates().get("items/itemApple"));
    testing_support::LogCapture log;
    EXPECT_FALSE(world.templates().get("items/missing"));
    EXPECT_TRUE(log.hasError({"missing"}));
    // A template name may not leave the content root, either by climbing with ".." or by being an
    // absolute path.
    EXPECT_FALSE(world.templates().get("../etc/passwd"));
    EXPECT_FALSE(world.templates().get("/etc/passwd"));
    // One error for each refused request: the missing file, the climbing name and the absolute
    // one.
    EXPECT_EQ(log.errors().size(), 3u);
    // A link that points at itself: before, looking for the file threw out of the game, and
    // the message said there was no such template.
    std::filesystem::create_symlink("loop.json", dir / "items" / "loop.json");
    // Drops the three errors above, so that the count below is for the link alone.
    log.clear();
    EXPECT_FALSE(world.templates().get("items/loop"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.hasError({"loop.json", "a loop of symbolic links"})) << log.errors()[0];
}

// A file refused for its nesting is not walked again without a limit to name the spot where it
// failed: before, that walk kept an entry per level, about 120 bytes per byte of the file.
TEST_F(SceneFileTest, ADeeplyNestedFileCostsNoMemoryPerLevel) {
    // 8 << 20 is 8,388,608 opening brackets and no closing one. The reader has to stop at the
    // depth limit; reaching the end of the text would give a syntax error instead.
    const std::string text(8 << 20, '[');
    // ru_maxrss is the highest memory use of the process so far and never falls. The text is built
    // before this first reading, so its own 8 MB are not counted in the difference.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    testing_support::LogCapture log;
    EXPECT_FALSE(world.templates().compile(text, "level.json", "level"));
    EXPECT_TRUE(log.hasError({"level.json", "nested more than"}));
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    // Peak memory in kilobytes; the refused walk once took about a gigabyte here.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);
}

// A file of many small objects in one array is read in one pass: before, the nesting check made
// the reader look through the whole array each time an object in it ended, so that this file of
// 1.5 MB took about a quarter of an hour (and one of 16 MB a day and a half).
TEST(JsonReader, ReadsOneArrayOfManySmallObjectsInOnePass) {
    // Each object takes three bytes with its comma or bracket, so the text comes to about 1.5 MB
    // while nesting only two deep, far below either limit used here.
    constexpr std::size_t kObjects = 500'000;
    std::string text = "[{}";
    for (std::size_t i = 1; i < kObjects; ++i) text += ",{}";
    text += "]";
    std::string error;
    const std::optional<nlohmann::json> plain = rt::parseJson(text, error, 16);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->size(), kObjects);
    // The scene reader's variant, which keeps the order of keys and accepts comments, goes through
    // the same text as the plain one.
    const std::optional<nlohmann::ordered_json> ordered =
        rt::parseOrderedJson(text, error, rt::kMaxSceneJsonDepth, /*comments=*/true);
    ASSERT_TRUE(ordered) << error;
    EXPECT_EQ(ordered->size(), kObjects);
}

// The nesting limit, syntax errors and comments read as they did with the library's own reader.
TEST(JsonReader, KeepsItsLimitAndMessages) {
    // All rows are read with a limit of 2. "[[1]]" opens two containers and passes; "[[[1]]]"
    // opens a third and fails. Objects count like arrays, and an empty one counts too, so {"a":
    // {"b": {}}} is refused. The comment row appears twice to show that the flag alone decides
    // between reading it and a syntax error.
    const struct Case {
        const char* text;
        bool comments;
        const char* error;  // empty when the text is read
    } cases[] = {
        {"[[1]]", false, ""},
        {"[[[1]]]", false, "nested more than 2 deep"},
        {R"({"a": {"b": 1}})", false, ""},
        {R"({"a": {"b": {}}})", false, "nested more than 2 deep"},
        {"[1, /* two */ 2]", true, ""},
        {"[1, /* two */ 2]", false, "syntax error"},
        {"[1, 2", false, "syntax error"},
        {"[1] 2", false, "syntax error"},
        {"[1e999]", false, "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<nlohmann::json> read = rt::parseJson(c.text, error, 2, c.comments);
        // A row with no expected message must be read, and a row with one must not. For a row that
        // is read, the search below succeeds at once, since an empty text is found in any string.
        EXPECT_EQ(read.has_value(), *c.error == '\0');
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(SceneFileTest, CallsByNameCheckNameAndShape) {
    auto t = compile(kGood);
    rt::Object* a = world.instantiate(*t);
    auto* l = a->getComponent<Linker>();
    // Starts after the objects are created, so the log holds only what the calls by name report.
    testing_support::LogCapture log;
    EXPECT_TRUE(rt::callAction(*l, "OnNone", rt::ActionArgs::none()));
    EXPECT_TRUE(rt::callAction(*l, "OnWho", rt::ActionArgs::string("sis")));
    EXPECT_TRUE(
        rt::callAction(*l, "endAni", rt::ActionArgs::scoreSpotItem(3, "sisMount", "itemCake")));
    EXPECT_TRUE(rt::callAction(*l, "OnSender", rt::ActionArgs::object(a)));
    // The sender's name comes from "name" in the file, level2, not from the template name, level.
    EXPECT_EQ(l->calls, (std::vector<std::string>{"none", "who sis", "end 3 sisMount itemCake",
                                                  "sender level2"}));
    EXPECT_TRUE(log.errors().empty());

    // The last argument says where the call came from, and the message must repeat it along with
    // the object and the action.
    EXPECT_FALSE(rt::callAction(*l, "OnMissing", rt::ActionArgs::none(), "level.json"));
    EXPECT_TRUE(log.hasError({"level.json", "level2", "no action 'OnMissing'"}));
    // The name exists but the arguments do not fit. The call is refused, with both shapes in the
    // message, rather than run with an invented string.
    EXPECT_FALSE(rt::callAction(*l, "OnWho", rt::ActionArgs::none()));
    EXPECT_TRUE(log.hasError({"'OnWho' takes (string), called with ()"}));
    // Still the four entries from above: a refused call reaches no handler.
    EXPECT_EQ(l->calls.size(), 4u);
}

}  // namespace
