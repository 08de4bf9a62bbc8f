#include <deque>
#include <functional>
#include <thread>

#include <gmock/gmock.h>

#include <framework/app/loggerconnection.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luaengine/scriptlogcallback.h>

#include "luatestsupport.h"

using ::testing::HasSubstr;

namespace
{
    // Stands for g_dispatcher: the logger's posted work runs when the test polls.
    class PostedTasks
    {
    public:
        Logger::EventPoster poster()
        {
            return [this](Logger::Task task) { m_tasks.push_back(std::move(task)); };
        }
        // Runs the queue until it is empty; answers how many rounds it took.
        int poll(int maxRounds = 10)
        {
            int rounds = 0;
            while (!m_tasks.empty() && rounds < maxRounds) {
                ++rounds;
                std::deque<Logger::Task> now;
                now.swap(m_tasks);
                for (auto& task : now)
                    task();
            }
            return rounds;
        }
        bool empty() const { return m_tasks.empty(); }

    private:
        std::deque<Logger::Task> m_tasks;
    };
}

class ScriptLogCallbackTest : public LuaStateTest
{
protected:
    void TearDown() override
    {
        g_logger.setOnLog(nullptr);
        g_logger.setEventPoster(nullptr);
        g_logger.setTracebackProvider(nullptr);
        LuaStateTest::TearDown();
    }

    void setScriptCallback(const std::string& function)
    {
        g_lua.loadBuffer("return " + function, "=callback");
        g_lua.safeCall(0, 1);
        g_logger.setOnLog(ScriptLogCallback(-1));
        g_lua.pop(1);
    }
};

TEST_F(ScriptLogCallbackTest, ReceivesLevelMessageAndTimeThroughTheDispatcher)
{
    PostedTasks tasks;
    appservices::connectLogger(tasks.poster());
    setScriptCallback("function(level, message, time) got = level .. ':' .. message .. ':' .. type(time) end");
    ::testing::internal::CaptureStdout();
    g_logger.info("hello");
    run("before = got");
    tasks.poll();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(eval("return tostring(before)"), "nil");
    EXPECT_THAT(eval("return got"), HasSubstr("2:"));
    EXPECT_THAT(eval("return got"), HasSubstr("hello:number"));
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(ScriptLogCallbackTest, FailingCallbackIsNotFedItsOwnFailure)
{
    PostedTasks tasks;
    appservices::connectLogger(tasks.poster());
    setScriptCallback("function(level, message) calls = (calls or 0) + 1 error('broken callback') end");
    ::testing::internal::CaptureStdout();
    g_logger.info("first");
    tasks.poll();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(tasks.empty());
    EXPECT_EQ(eval("return calls"), "1");
    EXPECT_THAT(out, HasSubstr("Lua log callback failed: "));
    EXPECT_THAT(out, HasSubstr("broken callback"));

    // Later messages still reach it.
    ::testing::internal::CaptureStdout();
    g_logger.info("second");
    tasks.poll();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(eval("return calls"), "2");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

TEST_F(ScriptLogCallbackTest, CallbackThatLogsDoesNotRecurseWithoutADispatcher)
{
    g_lua.bindGlobalFunction("logInfo", [](LuaInterface* lua) {
        g_logger.info(lua->popString());
        return 0;
    });
    setScriptCallback("function(level, message) calls = (calls or 0) + 1 logInfo('from script') end");
    ::testing::internal::CaptureStdout();
    g_logger.info("direct");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(eval("return calls"), "1");
}

TEST_F(ScriptLogCallbackTest, TracebackOnlyWhileANativeFunctionCalledFromLuaRuns)
{
    appservices::connectLogger(nullptr);
    EXPECT_EQ(appservices::nativeCallTraceback(), "");
    g_lua.bindGlobalFunction("traced", [](LuaInterface* lua) {
        lua->pushString(appservices::nativeCallTraceback());
        g_logger.traceWarning("careful");
        return 1;
    });
    LogCapture log;
    EXPECT_THAT(eval("return traced()"), HasSubstr("stack traceback:"));
    EXPECT_THAT(log.text(), HasSubstr("careful\nstack traceback:"));
    EXPECT_THAT(log.text(), HasSubstr("\nat:\n\t[C++]: Logger::traceWarning"));
}

TEST_F(ScriptLogCallbackTest, WorkerMessagesAndTheScriptCallbackRunWhenTheDispatcherPolls)
{
    g_dispatcher.init();
    g_dispatcher.poll();
    appservices::connectLogger();
    setScriptCallback("function(level, message) got = (got or '') .. message .. ';' end");
    g_dispatcherThreadId = stdext::getThreadId();
    g_lua.recordLuaThread();

    ::testing::internal::CaptureStdout();
    std::thread([] { g_logger.info("from worker"); }).join();
    const std::string beforePoll = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    g_dispatcher.poll();  // writes the message and posts the callback's delivery
    g_dispatcher.poll();
    const std::string afterPoll = ::testing::internal::GetCapturedStdout();

    g_dispatcherThreadId = -1;
    g_lua.clearLuaThread();
    EXPECT_EQ(beforePoll.find("from worker"), std::string::npos);
    EXPECT_THAT(afterPoll, HasSubstr("from worker"));
    EXPECT_THAT(eval("return got"), HasSubstr("from worker;"));
}
