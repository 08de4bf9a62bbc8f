#include <gmock/gmock.h>

#include <filesystem>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <framework/core/eventdispatcher.h>
#include <framework/core/resourcemanager.h>
#include <framework/http/http.h>
#include <framework/http/loginhttp.h>
#include <framework/http/pendinglogins.h>
#include <framework/http/tlstrust.h>
#include <framework/luafunctions/frameworkbindings.h>

#include "framework/luaengine/luatestsupport.h"
#include "support/tempworkdir.h"
#include "loopbackserver.h"
#include "scriptedserver.h"
#include "testcertificates.h"
#include "websocketechoserver.h"

using ::testing::HasSubstr;
using ::testing::EndsWith;
using ::testing::Not;
using ::testing::StartsWith;

namespace
{
    // Every g_http event, as one '|'-joined line per call, in Lua's `events`.
    constexpr const char* RecordEvents = R"(
        events = {}
        for _, name in ipairs({ 'onGet', 'onGetProgress', 'onPost', 'onPostProgress', 'onDownload', 'onDownloadProgress',
                                'onWsOpen', 'onWsMessage', 'onWsError', 'onWsClose' }) do
          g_http[name] = function(...)
            local parts = { name }
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            table.insert(events, table.concat(parts, '|'))
          end
        end
        function eventsNamed(name)
          local found = {}
          for _, e in ipairs(events) do if e:sub(1, #name + 1) == name .. '|' then found[#found + 1] = e end end
          return found
        end)";

    class HttpTest : public LuaStateTest
    {
    protected:
        void SetUp() override
        {
            LuaStateTest::SetUp();
            g_dispatcher.init();
            luafunctions::registerHttp();
            run(RecordEvents);
            TlsTrust::setExtraBundles({ s_certificates->authority() });
            g_http.init();
        }

        void TearDown() override
        {
            g_http.terminate();
            g_dispatcher.poll();
            g_http.setMaxBodySize(Http::DefaultMaxBodySize);
            g_http.setEnableTimeOutOnReadWrite(false);
            TlsTrust::setExtraBundles({});
            LuaStateTest::TearDown();
        }

        static void SetUpTestSuite() { s_certificates = new TestCertificates(); }
        static void TearDownTestSuite()
        {
            delete s_certificates;
            s_certificates = nullptr;
        }

        // The first recorded event of that name, once one arrived.
        std::string waitEvent(const std::string& name, int index = 1)
        {
            const std::string count = "return #eventsNamed('" + name + "')";
            EXPECT_TRUE(pollUntil([&] { return std::stoi(eval(count)) >= index; })) << "no " << name << " event; got: " << allEvents();
            return eval("return eventsNamed('" + name + "')[" + std::to_string(index) + "] or ''");
        }
        std::string allEvents() { return eval("return table.concat(events, '\\n')"); }
        int countEvents(const std::string& name) { return std::stoi(eval("return #eventsNamed('" + name + "')")); }

        static inline TestCertificates* s_certificates = nullptr;
    };

    void serve(LoopbackServer& server)
    {
        server.on("/hello", [](const httplib::Request&, httplib::Response& response) { response.set_content("hello world", "text/plain"); });
        server.on("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Content-Type") + "|" + request.get_header_value("User-Agent") + "|"
                                     + request.get_header_value("X-Extra") + "|" + request.body,
                                 "text/plain");
        });
        server.on("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/plain");
        });
        server.on("/empty", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
        server.on("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hello"); });
        server.on("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
        server.on("/big", [](const httplib::Request&, httplib::Response& response) { response.set_content(std::string(300000, 'b'), "text/plain"); });
        // A chunked body that does not end on its own (for a bounded while).
        server.on("/endless", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'e');
                if (offset >= (64u << 20))
                    return false;
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.on("/slow", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 20)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sink.write("x", 1);
                if (offset + 1 >= 20)
                    sink.done();
                return true;
            });
        });
    }
}

TEST_F(HttpTest, GetAndPostRaiseTheirEvents)
{
    LoopbackServer server;
    serve(server);
    g_http.addCustomHeader("X-Extra", "yes");

    const int get = g_http.get(server.url("http", "/hello"), 5);
    EXPECT_EQ(waitEvent("onGet"), fmt::format("onGet|{}|{}||hello world", get, server.url("http", "/hello")));

    // Scripts call the table; a custom Content-Type does not win over the post's own.
    g_http.addCustomHeader("content-type", "text/html");
    run(fmt::format("postId = g_http.post('{}', 'a=1', 5, false)", server.url("http", "/echo")));
    const int post = std::stoi(eval("return postId"));
    EXPECT_EQ(post, get + 1);
    EXPECT_EQ(waitEvent("onPost"),
              fmt::format("onPost|{}|{}||application/x-www-form-urlencoded|{}|yes|a=1", post, server.url("http", "/echo"), Http::DefaultUserAgent));

    g_http.setUserAgent("agent/1");
    const int json = g_http.post(server.url("http", "/echo"), "{}", 5, true, false);
    EXPECT_EQ(waitEvent("onPost", 2), fmt::format("onPost|{}|{}||application/json|agent/1|yes|{{}}", json, server.url("http", "/echo")));
    g_http.addCustomHeader("User-Agent", "custom/2");
    const int custom = g_http.get(server.url("http", "/echo"), 5);
    EXPECT_THAT(waitEvent("onGet", 2), HasSubstr(fmt::format("onGet|{}|", custom) + server.url("http", "/echo") + "||text/html|custom/2|yes|"));
    g_http.setUserAgent(Http::DefaultUserAgent);
}

TEST_F(HttpTest, ErrorsReachTheScriptsAsTexts)
{
    LoopbackServer server;
    serve(server);
    g_http.setMaxBodySize(100000);
    const auto url = [&](const char* path) { return server.url("http", path); };
    struct Case
    {
        std::string url;
        std::string error;
    };
    const std::vector<Case> cases = {
        { url("/missing"), "http_status::404" },
        { url("/empty"), "" },
        { url("/moved"), "" },
        { url("/loop"), "too many redirects" },
        { url("/big"), "response body too large" },
        { url("/endless"), "response body too large" },
        { "ftp://127.0.0.1/x", "invalid URL" },
        { "http://127.0.0.1:1/x", "Connection refused" },
    };
    for (const Case& c : cases) {
        run("events = {}");
        const int id = g_http.get(c.url, 5);
        const std::string event = waitEvent("onGet");
        EXPECT_THAT(event, StartsWith(fmt::format("onGet|{}|{}|{}|", id, c.url, c.error))) << c.url;
    }
    EXPECT_EQ(g_http.post(url("/echo"), "", 5, false, false), -1);
}

TEST_F(HttpTest, DownloadIsFoundThroughTheResourceLayer)
{
    LoopbackServer server;
    serve(server);
    ResourceHooks hooks = g_resources.hooks();
    hooks.downloads = g_http.getDownloadTable();
    g_resources.setHooks(hooks);

    const int id = g_http.download(server.url("http", "/hello"), "/files/hello.txt", 5);
    EXPECT_EQ(waitEvent("onDownload"), fmt::format("onDownload|{}|{}||/files/hello.txt|{}", id, server.url("http", "/hello"), "d4a1185"));
    ASSERT_TRUE(g_resources.getDownload("files/hello.txt"));
    EXPECT_EQ(*g_resources.getDownloadedFile("/downloads/files/hello.txt"), "hello world");
    EXPECT_EQ(g_http.getFile("files/hello.txt"), g_http.getFile("/files/hello.txt"));

    // A failed download is reported with its body's checksum and not stored.
    const int missing = g_http.download(server.url("http", "/missing"), "gone.txt", 5);
    EXPECT_THAT(waitEvent("onDownload", 2), StartsWith(fmt::format("onDownload|{}|{}|http_status::404|gone.txt|", missing, server.url("http", "/missing"))));
    EXPECT_FALSE(g_resources.getDownload("gone.txt"));

    g_http.terminate();
    EXPECT_FALSE(g_resources.getDownload("files/hello.txt"));
    hooks.downloads = nullptr;
    g_resources.setHooks(hooks);
}

// A body of unknown length reports 0 percent while it arrives; progress that
// finds its request finished raises nothing.
TEST_F(HttpTest, SlowDownloadReportsProgress)
{
    LoopbackServer server;
    serve(server);
    const int id = g_http.download(server.url("http", "/slow"), "slow.txt", 5);
    EXPECT_EQ(waitEvent("onDownload"), fmt::format("onDownload|{}|{}||slow.txt|{}", id, server.url("http", "/slow"), "27ad4247"));
    const int progress = countEvents("onDownloadProgress");
    EXPECT_GE(progress, 1);
    EXPECT_LE(progress, 20);
    EXPECT_THAT(waitEvent("onDownloadProgress"), StartsWith(fmt::format("onDownloadProgress|{}|{}|0|", id, server.url("http", "/slow"))));
}

TEST_F(HttpTest, CancelEndsARunningRequest)
{
    LoopbackServer server;
    serve(server);
    const int id = g_http.download(server.url("http", "/slow"), "slow.txt", 5);
    EXPECT_TRUE(g_http.cancel(id));
    EXPECT_TRUE(g_http.cancel(id));
    EXPECT_TRUE(g_http.cancel(12345));
    EXPECT_EQ(waitEvent("onDownload"), fmt::format("onDownload|{}|{}|canceled|slow.txt|0", id, server.url("http", "/slow")));
    EXPECT_EQ(countEvents("onDownloadProgress"), 0);
    EXPECT_FALSE(g_http.hasOperation(id));

    // The transfer time-out bounds a slow answer once it is switched on.
    g_http.setEnableTimeOutOnReadWrite(true);
    const int slow = g_http.get(server.url("http", "/slow"), 1);
    EXPECT_THAT(waitEvent("onGet"), StartsWith(fmt::format("onGet|{}|{}|timed out|", slow, server.url("http", "/slow"))));
}

TEST_F(HttpTest, SecureRequestsVerifyTheServer)
{
    const auto good = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    const auto stranger = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1", false);
    const auto elsewhere = s_certificates->server("elsewhere", "DNS:elsewhere.test");
    LoopbackServer trusted(good.certificate, good.key);
    LoopbackServer untrusted(stranger.certificate, stranger.key);
    LoopbackServer misnamed(elsewhere.certificate, elsewhere.key);
    for (LoopbackServer* server : { &trusted, &untrusted, &misnamed })
        serve(*server);

    const int ok = g_http.get(trusted.url("https", "/hello"), 5);
    EXPECT_EQ(waitEvent("onGet"), fmt::format("onGet|{}|{}||hello world", ok, trusted.url("https", "/hello")));
    g_http.get(untrusted.url("https", "/hello"), 5);
    EXPECT_THAT(waitEvent("onGet", 2), HasSubstr("certificate verification failed"));
    g_http.get(misnamed.url("https", "/hello"), 5);
    EXPECT_THAT(waitEvent("onGet", 3), HasSubstr("certificate verification failed"));
    EXPECT_TRUE(untrusted.received().empty());
    EXPECT_TRUE(misnamed.received().empty());
}

TEST_F(HttpTest, WebSocketsEchoPlainAndSecure)
{
    const auto good = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    WebSocketEchoServer plain;
    WebSocketEchoServer secure(good.certificate, good.key);
    for (WebSocketEchoServer* server : { &plain, &secure }) {
        run("events = {}");
        run(fmt::format("wsId = g_http.ws('{}', 5)", server->url("/chat")));
        const int id = std::stoi(eval("return wsId"));
        EXPECT_EQ(waitEvent("onWsOpen"), fmt::format("onWsOpen|{}|code::websocket_open", id));
        // Custom headers stay for the run, so an earlier test's User-Agent may win here.
        EXPECT_FALSE(server->userAgent().empty());
        EXPECT_TRUE(g_http.wsSend(id, "ping me"));
        EXPECT_EQ(waitEvent("onWsMessage"), fmt::format("onWsMessage|{}|ping me", id));
        EXPECT_TRUE(g_http.wsSend(id, "zeros"));
        waitEvent("onWsMessage", 2);
        g_lua.loadBuffer("return eventsNamed('onWsMessage')[2]", "=test");
        g_lua.safeCall(0, 1);
        EXPECT_EQ(g_lua.popString(), fmt::format("onWsMessage|{}|", id) + std::string("a\0b\xff", 4));
        EXPECT_TRUE(g_http.wsClose(id));
        EXPECT_EQ(waitEvent("onWsClose"), fmt::format("onWsClose|{}|close_code::normal", id));
        EXPECT_FALSE(g_http.wsSend(id, "late"));
        EXPECT_EQ(countEvents("onWsError"), 0);
    }

    // The server's own close is a close too; a refused connection is an error.
    run("events = {}");
    const int id = g_http.ws(plain.url(), 5);
    waitEvent("onWsOpen");
    g_http.wsSend(id, "bye");
    EXPECT_EQ(waitEvent("onWsClose"), fmt::format("onWsClose|{}|close_code::normal", id));
    const int refused = g_http.ws("ws://127.0.0.1:1/", 5);
    EXPECT_THAT(waitEvent("onWsError"), StartsWith(fmt::format("onWsError|{}|close_code::error ", refused)));
    EXPECT_EQ(countEvents("onWsOpen"), 1);
}

TEST_F(HttpTest, RedirectsKeepHttpsAndCredentialsWithTheirHost)
{
    const auto good = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    LoopbackServer first;
    LoopbackServer other;
    LoopbackServer secure(good.certificate, good.key);
    for (LoopbackServer* server : { &first, &other, &secure })
        serve(*server);
    first.on("/hop", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(other.url("http", "/hello")); });
    secure.on("/down", [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(first.url("http", "/hello")); });
    g_http.addCustomHeader("X-Token", "secret");
    g_http.addCustomHeader("Authorization", "Bearer t");
    const auto header = [](const LoopbackServer::Received& received, const std::string& name) {
        const auto found = received.headers.find(name);
        return found == received.headers.end() ? std::string("none") : found->second;
    };

    // To another host the script's own headers stay behind.
    const int hop = g_http.get(first.url("http", "/hop"), 5);
    EXPECT_EQ(waitEvent("onGet"), fmt::format("onGet|{}|{}||hello world", hop, first.url("http", "/hop")));
    ASSERT_EQ(other.received().size(), 1u);
    EXPECT_EQ(header(first.received()[0], "X-Token"), "secret");
    EXPECT_EQ(header(other.received()[0], "X-Token"), "none");
    EXPECT_EQ(header(other.received()[0], "Authorization"), "none");

    // Within the same host they go on every hop.
    g_http.get(first.url("http", "/moved"), 5);
    waitEvent("onGet", 2);
    ASSERT_EQ(first.received().size(), 3u);
    EXPECT_EQ(header(first.received()[2], "Authorization"), "Bearer t");

    // A redirect that leaves https is refused, and nothing reaches the plain server.
    const int down = g_http.get(secure.url("https", "/down"), 5);
    EXPECT_THAT(waitEvent("onGet", 3), StartsWith(fmt::format("onGet|{}|{}|redirect from https to http refused|", down, secure.url("https", "/down"))));
    EXPECT_EQ(first.received().size(), 3u);
}

// Requests, WebSockets and logins whose server reads and never answers end
// when the service stops, not when their minutes-long time-outs run out.
TEST_F(HttpTest, TerminateEndsPendingRequestsLoginsAndSocketsAtOnce)
{
    ScriptedServer silent([](const std::shared_ptr<ScriptedServer::Peer>& peer) {
        peer->readRequest();
        return true;
    });
    run(R"(EnterGame = { loginFailed = function(id, message) table.insert(events, 'loginFailed|' .. id) end,
                         loginSuccess = function(id) table.insert(events, 'loginSuccess|' .. id) end })");
    LoginHttp::setTimeouts({ 300, 300, 300 });
    g_http.get(silent.url("http", "/never"), 300);
    g_http.ws(silent.url("ws", "/never"), 300);
    std::make_shared<LoginHttp>()->httpLogin("127.0.0.1", "/login", static_cast<uint16_t>(silent.port()), "a@b.c", "pw", 7, true, "");
    EXPECT_TRUE(pollUntil([&] { return silent.connections() == 3; }));

    g_http.terminate();
    EXPECT_EQ(waitEvent("loginFailed"), "loginFailed|7");
    EXPECT_EQ(countEvents("onGet") + countEvents("onWsOpen"), 0);
    LoginHttp::setTimeouts({});
    PendingLogins::allow();
}

TEST_F(HttpTest, TlsBelowVersion12IsRefused)
{
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    ASSERT_TRUE(TlsTrust::configure(context));
    EXPECT_EQ(SSL_CTX_get_min_proto_version(context), TLS1_2_VERSION);
    SSL_CTX_free(context);

    // A server that speaks at most TLS 1.1 is never reached.
    const auto good = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    int answered = 0;
    ScriptedServer old(
        [&answered](const std::shared_ptr<ScriptedServer::Peer>& peer) {
            peer->readRequest();
            answered += peer->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") ? 1 : 0;
            return false;
        },
        good.certificate, good.key, TLS1_1_VERSION);
    const int id = g_http.get(old.url("https", "/"), 5);
    const std::string event = waitEvent("onGet");
    EXPECT_THAT(event, StartsWith(fmt::format("onGet|{}|{}|", id, old.url("https", "/"))));
    EXPECT_THAT(event, Not(EndsWith("|ok")));
    EXPECT_EQ(answered, 0);
}

// Only the system's store and bundles in the application's own directories are
// trusted; a "cacert.pem" of the current directory is not.
TEST_F(HttpTest, TrustBundlesComeFromTheApplicationsDirectoriesOnly)
{
    const auto good = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    testsupport::TempWorkDir appDir;
    testsupport::TempWorkDir currentDir;
    for (const auto* dir : { &appDir, &currentDir })
        std::filesystem::copy_file(s_certificates->authority(), dir->path() / TlsTrust::BundleName);
    FILE* file = std::fopen(good.certificate.c_str(), "r");
    ASSERT_TRUE(file);
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    ASSERT_TRUE(certificate);
    const auto verifies = [certificate] {
        X509_STORE* store = TlsTrust::createStore();
        X509_STORE_CTX* context = X509_STORE_CTX_new();
        X509_STORE_CTX_init(context, store, certificate, nullptr);
        const bool verified = X509_verify_cert(context) == 1;
        X509_STORE_CTX_free(context);
        X509_STORE_free(store);
        return verified;
    };

    TlsTrust::setExtraBundles({});
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(currentDir.path());
    TlsTrust::locateBundlesIn({ "", ".", "./" });
    EXPECT_FALSE(verifies()) << "the current directory's bundle was used";
    TlsTrust::locateBundlesIn({ "", appDir.str() });
    EXPECT_TRUE(verifies()) << "the application directory's bundle was not used";
    std::filesystem::current_path(previous);
    TlsTrust::locateBundlesIn({});
    X509_free(certificate);
}

TEST_F(HttpTest, SecureWebSocketsVerifyTheServer)
{
    const auto stranger = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1", false);
    const auto elsewhere = s_certificates->server("elsewhere", "DNS:elsewhere.test");
    WebSocketEchoServer untrusted(stranger.certificate, stranger.key);
    WebSocketEchoServer misnamed(elsewhere.certificate, elsewhere.key);
    int index = 0;
    for (WebSocketEchoServer* server : { &untrusted, &misnamed }) {
        const int id = g_http.ws(server->url("/chat"), 5);
        EXPECT_THAT(waitEvent("onWsError", ++index), StartsWith(fmt::format("onWsError|{}|close_code::error ", id)));
        EXPECT_TRUE(server->userAgent().empty()) << "the handshake reached the server";
    }
    EXPECT_EQ(countEvents("onWsOpen"), 0);
}

TEST_F(HttpTest, StoppedServiceRefusesAndRestarts)
{
    g_http.terminate();
    LogCapture log;
    EXPECT_EQ(g_http.get("http://127.0.0.1:1/", 0), -1);
    EXPECT_EQ(g_http.download("http://127.0.0.1:1/", "x", 0), -1);
    EXPECT_EQ(g_http.ws("ws://127.0.0.1:1/", 0), -1);
    EXPECT_EQ(g_http.post("http://127.0.0.1:1/", "", 0, false, false), -1);
    EXPECT_THAT(log.text(), HasSubstr("Http::get called while the client is not running (http://127.0.0.1:1/)"));
    EXPECT_THAT(log.text(), HasSubstr("Invalid post request for http://127.0.0.1:1/, empty data, use get instead"));
    g_http.init();
    const auto [id, result] = g_http.newOperation("x");
    g_http.removeOperation(id);
    EXPECT_EQ(g_http.newOperation("y").first, id + 1);
}

TEST(HttpPiecesTest, ErrorTextsPercentagesAndThrottle)
{
    const auto response = [](int code, const std::string& message, int status) {
        auto r = std::make_shared<HttpResponse>();
        r->errorCode = code;
        r->errorMessage = message;
        r->status = status;
        return r;
    };
    EXPECT_EQ(Http::errorText(nullptr, false), "http_error::no_response");
    EXPECT_EQ(Http::errorText(response(0, "", 200), true), "canceled");
    EXPECT_EQ(Http::errorText(response(HttpErrorCancelled, "", 0), false), "canceled");
    EXPECT_EQ(Http::errorText(response(3, "", 0), false), "http_error_code::3");
    EXPECT_EQ(Http::errorText(response(3, "refused", 0), false), "refused");
    EXPECT_EQ(Http::errorText(response(0, "", 204), false), "");
    EXPECT_EQ(Http::errorText(response(0, "", 404), false), "http_status::404");

    EXPECT_EQ(Http::progressPercent(1, 3), 33);
    EXPECT_EQ(Http::progressPercent(5, 3), 100);
    EXPECT_EQ(Http::progressPercent(5, 0), 0);
    EXPECT_EQ(Http::progressPercent(-5, 3), 0);

    int64_t last = 0;
    EXPECT_TRUE(Http::shouldReportProgress(last, 10, 1000));
    EXPECT_FALSE(Http::shouldReportProgress(last, 20, 1050));
    EXPECT_TRUE(Http::shouldReportProgress(last, 100, 1060));
    EXPECT_TRUE(Http::shouldReportProgress(last, 30, 1160));

    const auto request = g_http.prepareRequest("http://h/", "GET", 2);
    EXPECT_EQ(request->connectTimeout, 2);
    EXPECT_EQ(request->transferTimeout, 1800);
    EXPECT_TRUE(request->followRedirects);
}
