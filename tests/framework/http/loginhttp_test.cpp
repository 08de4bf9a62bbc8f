#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/http/loginhttp.h>
#include <framework/http/pendinglogins.h>
#include <framework/http/tlstrust.h>

#include <zlib.h>

#include "framework/luaengine/luatestsupport.h"
#include "loopbackserver.h"
#include "scriptedserver.h"
#include "testcertificates.h"

using ::testing::HasSubstr;

namespace
{
    constexpr const char* GoodAnswer = R"({"session":{"sessionkey":"k"},"playdata":{"worlds":[{"id":1}],"characters":[{"worldid":1}]}})";

    class LoginHttpTest : public LuaStateTest
    {
    protected:
        void SetUp() override
        {
            LuaStateTest::SetUp();
            g_dispatcher.init();
            run(R"(
                events = {}
                EnterGame = {
                  loginSuccess = function(id, session, worlds, characters)
                    table.insert(events, table.concat({ 'success', id, session, worlds, characters }, '|'))
                  end,
                  loginFailed = function(id, message, code)
                    table.insert(events, table.concat({ 'failed', id, message, code }, '|'))
                  end,
                })");
            TlsTrust::setExtraBundles({ s_certificates->authority() });
            LoginHttp::setTimeouts({ 5, 5, 5 });
            PendingLogins::allow();
        }

        void TearDown() override
        {
            TlsTrust::setExtraBundles({});
            LoginHttp::setTimeouts({});
            LoginHttp::setMaxAnswerSize(Http::DefaultMaxBodySize);
            LuaStateTest::TearDown();
        }

        static void SetUpTestSuite() { s_certificates = new TestCertificates(); }
        static void TearDownTestSuite()
        {
            delete s_certificates;
            s_certificates = nullptr;
        }

        // Runs one login and answers the one event it raised.
        std::string login(const std::string& host, int port, bool httpOnly, const std::string& password = "secret",
                          const std::string& token = {}, const std::string& path = "/login")
        {
            auto login = std::make_shared<LoginHttp>();
            login->httpLogin(host, path, static_cast<uint16_t>(port), "a@b.c", password, 42, httpOnly, token);
            login.reset();
            EXPECT_TRUE(pollUntil([&] { return eval("return #events") != "0"; })) << "no login event";
            const std::string event = eval("return events[1] or ''");
            run("events = {}");
            return event;
        }

        static inline TestCertificates* s_certificates = nullptr;
    };

    void answer(httplib::Response& response, int status, const std::string& body)
    {
        response.status = status;
        response.set_content(body, "application/json");
    }

    // 31: a gzip stream; 15: a zlib one, which "deflate" names.
    std::string gzip(const std::string& input, int windowBits = 31)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&stream, static_cast<uLong>(input.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }
}

TEST_F(LoginHttpTest, PlainRequestCarriesTheExactBodyAndHeaders)
{
    LoopbackServer server;
    server.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });

    EXPECT_EQ(login("127.0.0.1", server.port(), true), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");
    EXPECT_EQ(login("127.0.0.1", server.port(), true, "pw", "T0K"), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");

    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/login");
    EXPECT_EQ(received[0].body, R"({"email":"a@b.c","password":"secret","stayloggedin":true,"type":"login"})");
    EXPECT_EQ(received[1].body, R"({"email":"a@b.c","password":"pw","stayloggedin":true,"token":"T0K","type":"login"})");
    const auto header = [&](const std::string& name) {
        const auto found = received[0].headers.find(name);
        return found == received[0].headers.end() ? std::string() : found->second;
    };
    EXPECT_EQ(header("User-Agent"), "Mozilla/5.0");
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("Accept-Encoding"), "gzip, deflate");
}

// After the three texts come the answer's own count of characters and the
// three parts decoded, so that the scripts parse nothing; JSON null is the
// light userdata of address zero, and keeps its place.
TEST_F(LoginHttpTest, SuccessHandsTheDecodedAnswerAfterItsTexts)
{
    run(R"(
        EnterGame.loginSuccess = function(id, session, worlds, characters, count, answer)
          local c = answer.characters
          table.insert(events, table.concat({ 'success', id, count, answer.session.sessionkey, type(answer.session.x),
            answer.worlds[1].id, #answer.worlds, #c, c[1].name, c[1].level, type(c[2]), c[3] }, '|'))
        end)");
    LoopbackServer server;
    server.on("/login", [](const httplib::Request&, httplib::Response& response) {
        answer(response, 200, R"({"session":{"sessionkey":"k","x":null},"playdata":{"worlds":[{"id":1},{"id":2}],)"
                              R"("characters":[{"worldid":1,"name":"A\u00e9","level":8.5},null,"z"]}})");
    });
    EXPECT_EQ(login("127.0.0.1", server.port(), true), "success|42|3|k|userdata|1|1|3|A\xC3\xA9|8.5|userdata|z");
}

// The script's host and path make the address of that host and that path
// only: a host that would send the credentials elsewhere reaches no server.
TEST_F(LoginHttpTest, OnlyAHostAndAPathMakeTheAddress)
{
    LoopbackServer server;
    server.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });
    const std::string port = std::to_string(server.port());
    for (const std::string& host : std::vector<std::string>{ "127.0.0.1/x", "evil.test@127.0.0.1", "127.0.0.1:" + port + "#", "127.0.0.1?", "", "127.0.0.1\r\nX: y" }) {
        LogCapture log;
        EXPECT_EQ(login(host, server.port(), true), "failed|42|Failed to connect to server (HTTP). Check the address and port.|-1") << host;
        EXPECT_THAT(log.text(), HasSubstr("make no address")) << host;
    }
    EXPECT_EQ(login("127.0.0.1", server.port(), true, "pw", "", "/log in"), "failed|42|Failed to connect to server (HTTP). Check the address and port.|-1");
    EXPECT_TRUE(server.received().empty());

    // A path without its slash gets one.
    EXPECT_EQ(login("127.0.0.1", server.port(), true, "pw", "", "login"), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].path, "/login");
}

TEST_F(LoginHttpTest, TlsRequestIsVerifiedAndCarriesTheAuthenticatorToken)
{
    const auto certificate = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    LoopbackServer server(certificate.certificate, certificate.key);
    server.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });

    EXPECT_EQ(login("127.0.0.1", server.port(), false, "pw", "T"), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, R"({"authenticatorToken":"T","email":"a@b.c","password":"pw","stayloggedin":true,"token":"T","type":"login"})");
}

// A TLS attempt that fails never sends the credentials again in plain HTTP.
TEST_F(LoginHttpTest, FailedTlsIsNotRetriedInPlainHttp)
{
    LoopbackServer plain;
    plain.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });
    const std::string event = login("127.0.0.1", plain.port(), false);
    EXPECT_EQ(event, "failed|42|Failed to connect to server (HTTPS). Check the address and port.|-1");

    const auto certificate = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    LoopbackServer secure(certificate.certificate, certificate.key);
    secure.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 401, R"({"errorMessage":"bad password"})"); });
    EXPECT_EQ(login("127.0.0.1", secure.port(), false), "failed|42|HTTP 401 - Unauthorized|401");
    EXPECT_EQ(secure.received().size(), 1u);
    EXPECT_TRUE(plain.received().empty());
}

TEST_F(LoginHttpTest, UntrustedOrMisnamedCertificateFails)
{
    struct Case
    {
        const char* name;
        bool trusted;
        const char* names;
    };
    for (const Case& c : { Case{ "stranger", false, "DNS:localhost,IP:127.0.0.1" }, Case{ "elsewhere", true, "DNS:elsewhere.test" } }) {
        const auto certificate = s_certificates->server(c.name, c.names, c.trusted);
        LoopbackServer server(certificate.certificate, certificate.key);
        server.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });
        EXPECT_EQ(login("127.0.0.1", server.port(), false), "failed|42|Failed to connect to server (HTTPS). Check the address and port.|-1") << c.name;
        EXPECT_TRUE(server.received().empty()) << c.name;
    }
}

TEST_F(LoginHttpTest, AnswersEndInOneEvent)
{
    struct Case
    {
        int status;
        std::string body;
        std::string event;
    };
    const std::vector<Case> cases = {
        { 404, R"({"errorCode":7})", "failed|42|HTTP 404 - Not Found|7" },
        { 404, "nope", "failed|42|HTTP 404 - Not Found|404" },
        { 200, R"({"errorCode":5})", "failed|42|Authenticator token required.|5" },
        { 200, R"({"errorCode":5,"errorMessage":""})", "failed|42|HTTP 5 - OK|5" },
        { 200, "OK", "failed|42|Invalid response received from server (expected JSON).|200" },
        { 200, R"({"session":{},"playdata":[]})", "failed|42|Missing characters or worlds.|200" },
        { 200, "[1]", "failed|42|Missing session or playdata.|200" },
        // Shapes the reading cannot use still end in an event that says what is wrong.
        { 200, R"({"errorCode":"x"})", "failed|42|The login server's answer has an errorCode that is not a 32-bit number (a text).|200" },
        { 200, R"({"errorCode":3,"errorMessage":{}})",
          "failed|42|The login server refused the login (code 3) with an errorMessage that is not a text (an object).|3" },
        { 200, std::string(100000, '[') + std::string(100000, ']'), "failed|42|The login server's answer nests deeper than 64 levels.|200" },
        { 200, "{\"session\":{},\"playdata\":{\"worlds\":[],\"characters\":[{\"name\":\"A\x01\"}]}}",
          "failed|42|The login server's answer holds a control character in a text (byte 63): it is not valid JSON.|200" },
        { 200, R"({"errorCode":0,"session":{},"playdata":{"characters":[],"worlds":[]}})", "success|42|{}|[]|[]" },
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        server.on("/login", [&](const httplib::Request&, httplib::Response& response) { answer(response, c.status, c.body); });
        EXPECT_EQ(login("127.0.0.1", server.port(), true), c.event) << c.body.substr(0, 40);
    }
}

TEST_F(LoginHttpTest, NoServerAndBadCredentialsFail)
{
    // Nothing listens on port 1 here; the log says where the login went.
    for (const bool plain : { true, false }) {
        LogCapture log;
        const std::string scheme = plain ? "HTTP" : "HTTPS";
        EXPECT_EQ(login("127.0.0.1", 1, plain), "failed|42|Failed to connect to server (" + scheme + "). Check the address and port.|-1");
        EXPECT_THAT(log.text(), HasSubstr(scheme + " error at 127.0.0.1:1: "));
    }

    LoopbackServer server;
    server.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });
    EXPECT_THAT(login("127.0.0.1", server.port(), true, "bad\xff"), HasSubstr("failed|42|Invalid credentials"));
    EXPECT_TRUE(server.received().empty());
}

// The answer is capped as it is inflated: a small compressed answer that would
// inflate far past the cap fails the login instead of filling the memory. A
// coding the request did not accept, or a broken stream, fails it as well.
TEST_F(LoginHttpTest, CompressedAnswersAreCappedAfterInflating)
{
    LoginHttp::setMaxAnswerSize(1u << 20);
    const std::string small = gzip(GoodAnswer);
    const std::string bomb = gzip(std::string(64u << 20, ' '));
    ASSERT_LT(bomb.size(), 1u << 20);
    const std::string success = R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])";
    const std::string unreadable = "failed|42|The login server's answer could not be read (HTTP).|-1";
    struct Case
    {
        std::string coding;
        std::string body;
        std::string event;
    };
    const std::vector<Case> cases = {
        { "gzip", small, success },
        { "deflate", gzip(GoodAnswer, 15), success },
        { "gzip", bomb, "failed|42|The login server's answer is too large (HTTP).|-1" },
        { "br", small, unreadable },
        { "gzip", small.substr(0, small.size() / 2), unreadable },
        { "gzip", "not compressed", unreadable },
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        server.on("/login", [&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "application/octet-stream");
            response.set_header("Content-Encoding", c.coding);
        });
        EXPECT_EQ(login("127.0.0.1", server.port(), true), c.event) << c.coding << " " << c.body.size();
    }
}

// A server that answers and resets the connection at once ends the login in
// an event; the write to a socket whose peer is gone does not end the program.
TEST_F(LoginHttpTest, ClosedPeersFailTheLoginInsteadOfEndingTheProgram)
{
    // A TLS server that answers and resets the connection at once.
    const auto certificate = s_certificates->server("localhost", "DNS:localhost,IP:127.0.0.1");
    ScriptedServer server(
        [](const std::shared_ptr<ScriptedServer::Peer>& peer) {
            peer->write(std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + std::to_string(std::string(GoodAnswer).size()) + "\r\n\r\n" + GoodAnswer);
            peer->reset();
            return false;
        },
        certificate.certificate, certificate.key);
    // Whether the answer is read before the reset varies; that the login ends in an event does not.
    EXPECT_THAT(login("127.0.0.1", server.port(), false), ::testing::AnyOf(::testing::StartsWith("failed|42|"), ::testing::StartsWith("success|42|")));
}

// A cancelled login ends at once: its connection closes and its thread goes.
// Logins wait on their servers on threads of their own, so the pool's other
// work and a login elsewhere never wait behind slow ones.
TEST_F(LoginHttpTest, CancelEndsTheExchangeAndNothingWaitsBehindSlowLogins)
{
    std::mutex mutex;
    // Held by the server, which must outlive none of them.
    std::vector<std::weak_ptr<ScriptedServer::Peer>> peers;
    // Reads each login and never answers it.
    ScriptedServer slow([&](const std::shared_ptr<ScriptedServer::Peer>& peer) {
        peer->readRequest();
        std::lock_guard lock(mutex);
        peers.push_back(peer);
        return true;
    });
    LoopbackServer ordinary;
    ordinary.on("/login", [](const httplib::Request&, httplib::Response& response) { answer(response, 200, GoodAnswer); });

    const size_t count = g_threadPool->getThreadCount() + 1;
    std::vector<std::shared_ptr<LoginHttp>> logins;
    for (size_t i = 0; i < count; ++i) {
        logins.push_back(std::make_shared<LoginHttp>());
        logins.back()->httpLogin("127.0.0.1", "/login", static_cast<uint16_t>(slow.port()), "a@b.c", "pw", 7, true, "");
    }
    ASSERT_TRUE(pollUntil([&] {
        std::lock_guard lock(mutex);
        return peers.size() == count;
    }));
    EXPECT_EQ(g_threadPool->submit([] { return 1; }).wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(login("127.0.0.1", ordinary.port(), true), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");
    EXPECT_EQ(PendingLogins::running(), count);

    for (const auto& login : logins)
        login->cancel();
    for (const auto& peer : peers)
        EXPECT_TRUE(peer.lock()->closedByClient());
    ASSERT_TRUE(pollUntil([&] { return eval("return #events") == std::to_string(count); }));
    for (size_t i = 1; i <= count; ++i)
        EXPECT_EQ(eval("return events[" + std::to_string(i) + "]"), "failed|7|The login was cancelled.|-1");
    EXPECT_TRUE(pollUntil([] { return PendingLogins::running() == 0; }));
    run("events = {}");

    // A cancel while no login runs leaves the next one alone.
    auto again = std::make_shared<LoginHttp>();
    again->cancel();
    again->httpLogin("127.0.0.1", "/login", static_cast<uint16_t>(ordinary.port()), "a@b.c", "pw", 42, true, "");
    ASSERT_TRUE(pollUntil([&] { return eval("return #events") == "1"; }));
    EXPECT_EQ(eval("return events[1]"), R"(success|42|{"sessionkey":"k"}|[{"id":1}]|[{"worldid":1}])");
}
