#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <httplib.h>

#include <framework/core/eventdispatcher.h>
#include <framework/http/http.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/time.h>

namespace
{
    // A loopback server whose answers trickle in, so that progress callbacks run while requests are cancelled.
    class TrickleServer
    {
    public:
        TrickleServer()
        {
            m_server.Get("/trickle", [](const httplib::Request&, httplib::Response& response) {
                response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= 40) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    sink.write("0123456789", 10);
                    return true;
                });
            });
            m_port = m_server.bind_to_any_port("127.0.0.1");
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
            for (int i = 0; i < 500 && !m_server.is_running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ~TrickleServer()
        {
            m_server.stop();
            m_thread.join();
        }
        std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/trickle"; }

    private:
        httplib::Server m_server;
        int m_port{ 0 };
        std::thread m_thread;
    };
}

// Requests are cancelled from the logic thread and from a second thread while
// the client's thread runs their progress and completion callbacks; every
// request still ends in exactly one completion event.
TEST(HttpConcurrencyTest, RequestsCancelledWhileTheirCallbacksRun)
{
    g_lua.init();
    g_dispatcher.init();
    g_lua.runBuffer(R"(
        done = 0
        g_http = { onGet = function() done = done + 1 end, onDownload = function() done = done + 1 end,
                   onGetProgress = function() end, onDownloadProgress = function() end })",
                    "=test");
    g_http.init();
    {
        TrickleServer server;
        constexpr int Count = 24;
        std::vector<int32_t> ids;
        for (int i = 0; i < Count; ++i)
            ids.push_back(i % 2 ? g_http.get(server.url(), 5) : g_http.download(server.url(), "file" + std::to_string(i), 5));

        std::thread canceller([&] {
            for (size_t i = 0; i < ids.size(); i += 3)
                g_http.cancel(ids[i]);
        });
        const int64_t end = stdext::millis() + 20000;
        size_t next = 1;
        while (stdext::millis() < end) {
            g_dispatcher.poll();
            if (next < ids.size()) {
                g_http.cancel(ids[next]);
                next += 2;
            }
            g_lua.getGlobal("done");
            const int done = static_cast<int>(g_lua.popInteger());
            if (done == Count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        canceller.join();
        g_lua.getGlobal("done");
        EXPECT_EQ(g_lua.popInteger(), Count);

        // Terminating with requests still running joins the client before it returns.
        for (int i = 0; i < 4; ++i)
            g_http.get(server.url(), 5);
        g_http.terminate();
    }
    g_dispatcher.poll();
    g_lua.terminate();
}
