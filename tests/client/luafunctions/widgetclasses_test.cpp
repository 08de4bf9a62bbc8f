#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <client/luafunctions/clientbindings.h>
#include <client/widgets/uicreature.h>
#include <client/widgets/uieffect.h>
#include <client/widgets/uigraph.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimissile.h>
#include <client/widgets/uiprogressrect.h>
#include <client/widgets/uisprite.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>

#include "client/game/attachmenttestsupport.h"
#include "framework/core/fakeclock.h"
#include "goldenlist.h"
#include "goldenmembers.h"

// The item, effect, missile, sprite, creature, progress and graph widgets as
// the client registers them, called from Lua.
class WidgetClassesTest : public GoldenMembersTest<AttachmentTest>
{
protected:
    void SetUp() override
    {
        GoldenMembersTest::SetUp();
        g_drawDispatcher.init();
    }
    void TearDown() override
    {
        run("target, other, graph, progress = nil collectgarbage() collectgarbage()");
        GoldenMembersTest::TearDown();
        g_drawDispatcher.poll();
    }

    bool callsMembersOf(const std::string& className) const override { return makers().contains(className); }

    static const std::map<std::string, std::function<UIWidgetPtr()>>& makers()
    {
        static const std::map<std::string, std::function<UIWidgetPtr()>> made = {
            { "UIItem", [] { return std::make_shared<UIItem>(); } },
            { "UIEffect", [] { return std::make_shared<UIEffect>(); } },
            { "UIMissile", [] { return std::make_shared<UIMissile>(); } },
            { "UISprite", [] { return std::make_shared<UISprite>(); } },
            { "UICreature", [] { return std::make_shared<UICreature>(); } },
            { "UIProgressRect", [] { return std::make_shared<UIProgressRect>(); } },
            { "UIGraph", [] { return std::make_shared<UIGraph>(); } },
        };
        return made;
    }

    // What a skipped call answers, in the serializer's form.
    static std::string defaultOf(const std::string& result)
    {
        static const std::map<std::string, std::string> defaults = {
            { "void", "0|" }, { "bool", "1|false" }, { "int", "1|0" }, { "uint8_t", "1|0" }, { "uint32_t", "1|0" },
            { "uint64_t", "1|0" }, { "float", "1|0" }, { "Bsq::Direction", "1|0" },
        };
        if (result.starts_with("std::shared_ptr<"))
            return "1|nil";
        return defaults.at(result);
    }

    static inline const std::set<std::string> s_valueTypes = { "Color", "Outfit" };
};

TEST_F(WidgetClassesTest, AMemberCallWithoutItsWidgetWarnsOnceAndAnswersTheDefault)
{
    // A plain widget is of none of these classes; the third call carries one argument too many.
    expose("other", std::make_shared<UIWidget>());
    for (const auto& row : m_members) {
        std::string arguments;
        for (const auto& parameter : goldenlist::parameters(row))
            arguments += s_valueTypes.contains(parameter) ? ", {}" : ", nil";
        const std::pair<const char*, const char*> objects[] = { { "nil", "" }, { "other", "" }, { "nil", ", 7" } };
        for (const auto& [object, surplus] : objects) {
            const std::string call = row.columns[0] + "." + row.columns[1] + "(" + object + arguments + surplus + ")";
            std::string answer;
            int warnings = 0;
            {
                LogCapture log;
                answer = eval("return serArgs(" + call + ")");
                warnings = log.count(std::string(luabinder::nilObjectWarning));
            }
            SCOPED_TRACE(call);
            EXPECT_EQ(warnings, 1);
            EXPECT_EQ(answer, defaultOf(row.columns[4]));
        }
    }
}

TEST_F(WidgetClassesTest, AnArgumentOfTheWrongTypeNamesItsTypeAndRunsNothing)
{
    int refused = 0;
    for (const auto& row : m_members) {
        const auto parameters = goldenlist::parameters(row);
        for (size_t position = 0; position < parameters.size(); ++position) {
            // A boolean or a string reads any value, a colour reads a string as its own form.
            const std::string& type = parameters[position];
            if (type == "bool" || type == "std::string" || type == "Color")
                continue;
            std::string arguments;
            for (size_t i = 0; i < parameters.size(); ++i)
                arguments += i == position ? ", 'wrong'" : s_valueTypes.contains(parameters[i]) ? ", {}" : ", nil";
            expose("target", makers().at(row.columns[0])());
            std::string answer;
            int warnings = 0;
            {
                LogCapture log;
                answer = eval("local ok, err = pcall(" + row.columns[0] + "." + row.columns[1] + ", target" + arguments + ") return tostring(ok) .. ':' .. tostring(err)");
                warnings = log.count(std::string(luabinder::nilObjectWarning));
            }
            SCOPED_TRACE(row.columns[0] + "." + row.columns[1] + " argument " + std::to_string(position + 1) + " " + type);
            ++refused;
            EXPECT_THAT(answer, testing::StartsWith("false:"));
            EXPECT_THAT(answer, testing::HasSubstr("attempt to cast a 'string' lua value to '"));
            EXPECT_EQ(warnings, 0);
        }
    }
    EXPECT_GT(refused, 0);
    // An outfit must be a table: nil is none.
    expose("target", std::make_shared<UICreature>());
    EXPECT_EQ(eval("return tostring(pcall(UICreature.setOutfit, target))"), "false");
}

TEST_F(WidgetClassesTest, GraphIndexesOutsideTheGraphsAreRefusedAndChangeNothing)
{
    const auto graph = std::make_shared<UIGraph>();
    graph->setId("fps");
    expose("graph", graph);
    run("graph:createGraph() graph:addValue(1, 5) graph:setLineWidth(1, 3)");

    // 0 and an index past the last are the widget's to refuse, with a warning naming the call.
    for (const std::string index : { "0", "2" }) {
        LogCapture log;
        run("graph:setLineWidth(" + index + ", 9) graph:addValue(" + index + ", 7) graph:setGraphVisible(" + index + ", false)");
        EXPECT_EQ(log.count(fmt::format("[UIGraph::setLineWidth (fps)] Graph of index {} out of bounds.", index)), 1) << index;
        EXPECT_EQ(log.count(fmt::format("[UIGraph::addValue (fps)] Graph of index {} out of bounds. Use:", index)), 1) << index;
        EXPECT_EQ(log.count(fmt::format("[UIGraph::setGraphVisible (fps)] Graph of index {} out of bounds.", index)), 1) << index;
    }
    // No unsigned 64-bit index: negative, fractional, 2^64 and beyond, NaN and infinity fail the cast.
    for (const std::string index : { "-1", "0.5", "2^64", "2^64 + 2^12", "0/0", "math.huge" }) {
        const std::string answer = eval("local ok, err = pcall(graph.setLineWidth, graph, " + index + ", 9) return tostring(ok) .. ':' .. tostring(err)");
        EXPECT_THAT(answer, testing::HasSubstr("attempt to cast a 'number' lua value to 'unsigned __int64'")) << index;
    }
    EXPECT_EQ(graph->getGraphsCount(), 1u);
    EXPECT_EQ(graph->graph(1).values, (std::deque<int32_t>{ 5 }));
    EXPECT_EQ(graph->graph(1).lineWidth, 3);
    EXPECT_TRUE(graph->graph(1).visible);
}

TEST_F(WidgetClassesTest, AProgressRectMadeByAScriptRunsOnTheClockAndFinishesOnce)
{
    FakeClock clock;
    run(R"(
        events = {}
        progress = UIProgressRect.create()
        function progress:onProgressUpdate(percent, remaining, elapsed) events[#events + 1] = string.format('%g %d %d', percent, remaining, elapsed) end
        function progress:onProgressFinish() events[#events + 1] = 'finish' end
        progress:setDuration(300)
        progress:start()
    )");
    for (int i = 0; i < 4; ++i) {
        clock.advance(100);
        g_dispatcher.poll();
    }
    EXPECT_EQ(takeList("events"), (std::vector<std::string>{ "0 300 0", "33.3333 200 100", "66.6667 100 200", "100 0 300", "finish" }));
    EXPECT_EQ(eval("return progress:getTimeElapsed() .. ' ' .. progress:getDuration() .. ' ' .. progress:getPercent()"), "300 300 100");

    // A stop in the middle keeps the elapsed time and sends nothing more.
    run("progress:start()");
    clock.advance(100);
    g_dispatcher.poll();
    run("progress:stop()");
    clock.advance(500);
    g_dispatcher.poll();
    EXPECT_EQ(takeList("events"), (std::vector<std::string>{ "0 300 0", "33.3333 200 100" }));
    EXPECT_EQ(eval("return progress:getTimeElapsed()"), "100");
}
