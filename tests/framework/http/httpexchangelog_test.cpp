#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <framework/http/httpexchangelog.h>
#include <framework/http/httprequestargs.h>

#include "framework/luaengine/luatestsupport.h"

using ::testing::HasSubstr;
using ::testing::Not;

TEST(HttpExchangeLogTest, NameTests)
{
    struct Case
    {
        const char* name;
        bool request;
        bool response;
    };
    for (const Case& c : { Case{ "password", true, true }, Case{ "authenticatortoken", true, true }, Case{ "sessionkey", true, true },
                           Case{ "cookies", false, true }, Case{ "email", false, false }, Case{ "type", false, false } }) {
        EXPECT_EQ(HttpExchangeLog::isSensitiveRequestKey(c.name), c.request) << c.name;
        EXPECT_EQ(HttpExchangeLog::isSensitiveResponseKey(c.name), c.response) << c.name;
    }
    for (const char* name : { "Authorization", "proxy-authorization", "Cookie", "Set-Cookie", "X-Auth-Token" }) {
        EXPECT_TRUE(HttpExchangeLog::isSensitiveHeader(name)) << name;
        EXPECT_EQ(HttpExchangeLog::maskHeaderValue(name, "Bearer abc"), "***") << name;
    }
    // Header names match whole.
    EXPECT_FALSE(HttpExchangeLog::isSensitiveHeader("X-Cookie-Policy"));
    EXPECT_EQ(HttpExchangeLog::maskHeaderValue("Content-Type", "text/plain"), "text/plain");
}

TEST(HttpExchangeLogTest, BodiesAreMaskedWhole)
{
    struct Case
    {
        std::string body;
        bool request;
        std::string logged;
    };
    const std::vector<Case> cases = {
        { R"({"email":"a@b","password":"pw","stayloggedin":true,"token":"t","authenticatorToken":"t","type":"login"})", true,
          R"({"authenticatorToken":"***","email":"a@b","password":"***","stayloggedin":true,"token":"***","type":"login"})" },
        { R"({"session":{"sessionkey":"0123456789abcdef0123456789abcdef","ispremium":true}})", false, R"({"session":"***"})" },
        { R"({"Session":12,"x":{"deep":[{"sessionKey":"abc","name":"n"}]}})", false, R"({"Session":"***","x":{"deep":[{"name":"n","sessionKey":"***"}]}})" },
        { R"({"playdata":{"characters":[{"name":"c","cookie":"x","password":"p"}]}})", false,
          R"({"playdata":{"characters":[{"cookie":"***","name":"c","password":"***"}]}})" },
        { R"({"cookie":"x"})", true, R"({"cookie":"x"})" },
        { "", false, "" },
        { "[1,2]", false, "[1,2]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpExchangeLog::maskJsonBody(c.body, c.request), c.logged) << c.body;
}

// A body that cannot be parsed may hold a secret anywhere: only its size is logged.
TEST(HttpExchangeLogTest, UnparsedBodiesAreNeverLoggedVerbatim)
{
    const std::string answer = "sessionkey=abcdef; " + std::string(3000, 'x');
    EXPECT_EQ(HttpExchangeLog::maskJsonBody(answer, false), "[unparsed-body] (3019 bytes)");
    EXPECT_EQ(HttpExchangeLog::maskJsonBody("password=pw", true), "[unparsed-body] (11 bytes)");
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_EQ(HttpExchangeLog::maskJsonBody(deep, false), "[unparsed-body] (10000 bytes)");
}

TEST(HttpExchangeLogTest, ExchangeIsLoggedLineByLineOnlyAtDebugLevel)
{
    HttpRequestArgs request;
    request.verb = "POST";
    request.url = "https://login.test/login";
    request.body = R"({"email":"a@b","password":"hunter22"})";
    request.headers.set("Authorization", "Basic c2VjcmV0");
    request.headers.set("Accept", "*/*");
    HttpResponse response;
    response.version = "HTTP/1.1";
    response.status = 200;
    response.reason = "OK";
    response.body = R"({"session":{"sessionkey":"topsecretkey"}})";
    response.headers.add("Set-Cookie", "id=topsecretcookie");
    response.headers.add("Set-Cookie", "other=topsecretcookie2");

    g_logger.info("the first line puts the console back end in place");
    spdlog::logger& backEnd = *spdlog::default_logger_raw();
    {
        // At the back end's own level nothing of a login's exchange reaches the output.
        ASSERT_EQ(backEnd.level(), spdlog::level::info);
        LogCapture log;
        HttpExchangeLog::log(request, response);
        EXPECT_THAT(log.text(), Not(HasSubstr("HTTP LOG")));
    }
    {
        // The front end drops debug messages; at the debug level the lines reach the back end.
        backEnd.set_level(spdlog::level::debug);
        LogCapture log;
        HttpExchangeLog::log(request, response);
        backEnd.set_level(spdlog::level::info);
        const std::string text = log.text();
        EXPECT_THAT(text, HasSubstr("======= HTTP LOG ======="));
        EXPECT_THAT(text, HasSubstr("Authorization\t***"));
        EXPECT_THAT(text, Not(HasSubstr("hunter22")));
    }
    const std::vector<std::string> lines = HttpExchangeLog::lines(request, response);
    const std::vector<std::string> expected = { "======= HTTP LOG =======", "-- REQUEST --", "POST", "/login", R"({"email":"a@b","password":"***"})",
                                                "Authorization\t***", "Accept\t*/*", "-- RESPONSE --", "HTTP/1.1", "200", "OK",
                                                R"({"session":"***"})", "", "Set-Cookie\t***", "Set-Cookie\t***", "=========" };
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines)
        for (const char* secret : { "hunter22", "c2VjcmV0", "topsecret" })
            EXPECT_THAT(line, Not(HasSubstr(secret)));
}

// A long answer costs the log a bounded line: parsed only up to a size, and
// cut on a character's boundary after masking.
TEST(HttpExchangeLogTest, LongBodiesLogABoundedLine)
{
    std::string list = "[";
    for (int i = 0; i < 2000; ++i)
        list += std::string(i ? "," : "") + R"({"name":"\u00e9l\u00e9ment )" + std::to_string(i) + R"(","sessionkey":"secret-key"})";
    list += "]";
    const std::string logged = HttpExchangeLog::maskJsonBody(list, false);
    EXPECT_LE(logged.size(), HttpExchangeLog::MaxLoggedBody + 40);
    EXPECT_THAT(logged, HasSubstr("... ("));
    EXPECT_THAT(logged, Not(HasSubstr("secret-key")));
    // Whole characters only: the last byte before the cut starts no unfinished character.
    const std::string shown = logged.substr(0, logged.find("... ("));
    EXPECT_NE(static_cast<unsigned char>(shown.back()) & 0xC0, 0xC0);

    const std::string huge = "[" + std::string(HttpExchangeLog::MaxParsedBody, '1') + "]";
    EXPECT_EQ(HttpExchangeLog::maskJsonBody(huge, false), "[body] (1048578 bytes, too long to log)");
}
