#include "hostkit/script/Script.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace hostkit::script {
namespace {

using namespace std::chrono_literals;

TEST(ScriptTest, CallsAnswerWithTheKindOfTheResult) {
    Engine engine;
    ASSERT_TRUE(engine.Load("kinds", R"(
        function pick(which, text) {
            var table = { b: false, n: 2.5, s: "x", o: {}, u: undefined, z: null };
            if (which === "t") return JSON.parse(text).a;
            return table[which];
        })"));
    struct Case {
        std::vector<std::string> args;
        Kind kind;
    };
    const Case cases[] = {{{"b"}, Kind::Boolean}, {{"n"}, Kind::Number}, {{"s"}, Kind::String},
                          {{"o"}, Kind::Object},  {{"u"}, Kind::Undefined}, {{"z"}, Kind::Null},
                          {{"t", R"({"a": true})"}, Kind::Boolean}};
    for (const Case& c : cases) EXPECT_EQ(engine.Call("pick", c.args, 1s).kind, c.kind) << c.args[0];
    const Result number = engine.Call("pick", std::vector<std::string>{"n"}, 1s);
    EXPECT_DOUBLE_EQ(number.number, 2.5);
    EXPECT_EQ(engine.CallBool("pick", std::vector<std::string>{"b"}), false);
    std::string error;
    EXPECT_EQ(engine.CallBool("pick", std::vector<std::string>{"s"}, &error), std::nullopt);
}

TEST(ScriptTest, ArgumentsAreDataNeverCode) {
    Engine engine;
    ASSERT_TRUE(engine.Load("echo", "var ran = false; function echo(a) { return a.length; }"
                                    "function didRun() { return ran; }"));
    const std::string hostile = "\"); ran = true; while(1){} //\\";
    const Result result = engine.Call("echo", std::vector<std::string>{hostile}, 1s);
    ASSERT_EQ(result.kind, Kind::Number);
    EXPECT_EQ(result.number, double(hostile.size()));
    EXPECT_EQ(engine.CallBool("didRun", {}), false);
}

TEST(ScriptTest, ThrowsAndMissingFunctionsFailWithTheErrorText) {
    Engine engine;
    ASSERT_TRUE(engine.Load("t", "function boom() { throw new Error('Invalid type of parameter is passed.'); }"));
    Result thrown = engine.Call("boom", {}, 1s);
    EXPECT_EQ(thrown.kind, Kind::Failed);
    EXPECT_EQ(thrown.error, "Error: Invalid type of parameter is passed.");
    EXPECT_FALSE(thrown.timedOut);
    EXPECT_EQ(engine.Call("absent", {}, 1s).kind, Kind::Failed);
    EXPECT_EQ(engine.HeapsMade(), 1); // an ordinary throw keeps the heap

    std::string error;
    EXPECT_FALSE(engine.Load("bad", "function (", &error));
    EXPECT_NE(error.find("SyntaxError"), std::string::npos) << error;
    EXPECT_EQ(engine.Call("boom", {}, 1s).error, "Error: Invalid type of parameter is passed.");
}

TEST(ScriptTest, ARunPastItsDeadlineIsStoppedAndTheHeapMadeAfresh) {
    Engine engine;
    ASSERT_TRUE(engine.Load("loop", "var calls = 0; function spin() { calls++; while (true) {} }"
                                    "function count() { return ++calls; }"));
    const auto start = Clock::now();
    const Result result = engine.Call("spin", {}, 50ms);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(result.kind, Kind::Failed);
    EXPECT_TRUE(result.timedOut);
    const Result next = engine.Call("count", {}, 1s);
    EXPECT_EQ(next.number, 1.0); // a fresh heap: the loop's count is gone
    EXPECT_EQ(engine.HeapsMade(), 2);
    EXPECT_TRUE(engine.Call("count", {}, 0ms).timedOut); // no budget: the call never starts
}

// A call that waits while another runs on the engine keeps its whole budget:
// it starts counting once the engine is its own.
TEST(ScriptTest, TheBudgetStartsWhenTheCallDoesNotWhileItWaitsForTheEngine) {
    Engine engine;
    std::promise<void> started;
    engine.SetConsoleSink([&](const std::string&) { started.set_value(); });
    ASSERT_TRUE(engine.Load("busy", "function hold(ms) { console.log('held'); var end = Date.now() + Number(ms);"
                                    " while (Date.now() < end) {} return true; }"
                                    "function ok() { return 7; }"));
    std::future<Result> held = std::async(std::launch::async, [&] {
        return engine.Call("hold", std::vector<std::string>{"600"}, 10s);
    });
    started.get_future().wait();
    const Result waited = engine.Call("ok", {}, 300ms); // waits about 600 ms for the engine
    EXPECT_FALSE(waited.timedOut) << waited.error;
    EXPECT_EQ(waited.number, 7.0);
    EXPECT_TRUE(held.get().boolean);
}

TEST(ScriptTest, TheMemoryCapStopsAnAllocatingScript) {
    Engine engine(2u << 20);
    ASSERT_TRUE(engine.Load("grow", "function grow() { var a = []; for (;;) a.push('x' + a.length); }"
                                    "function ok() { return 7; }"));
    const Result result = engine.Call("grow", {}, 5s);
    EXPECT_EQ(result.kind, Kind::Failed);
    EXPECT_TRUE(result.outOfMemory);
    EXPECT_EQ(engine.Call("ok", {}, 1s).number, 7.0);
}

TEST(ScriptTest, ConsoleLogGoesToTheSink) {
    Engine engine;
    std::vector<std::string> lines;
    engine.SetConsoleSink([&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(engine.Load("log", "function say(t) { console.log('got', t, 3); console.log(JSON.stringify({a: 1}, null, 4)); }"));
    engine.Call("say", std::vector<std::string>{"%@ %s"}, 1s);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "got %@ %s 3");
    EXPECT_EQ(lines[1], "{\n    \"a\": 1\n}");
}

} // namespace
} // namespace hostkit::script
