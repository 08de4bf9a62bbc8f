#include <gtest/gtest.h>

#include <fmt/format.h>

#include <framework/http/loginanswer.h>

TEST(LoginAnswerTest, RequestBodyIsCompactAndSorted)
{
    EXPECT_EQ(LoginAnswer::requestBody("e", "p", "", true), R"({"email":"e","password":"p","stayloggedin":true,"type":"login"})");
    EXPECT_EQ(LoginAnswer::requestBody("e", "p\"\n", "t", false), R"({"email":"e","password":"p\"\n","stayloggedin":true,"token":"t","type":"login"})");
    EXPECT_EQ(LoginAnswer::requestBody("e", "p", "t", true),
              R"({"authenticatorToken":"t","email":"e","password":"p","stayloggedin":true,"token":"t","type":"login"})");
    EXPECT_EQ(LoginAnswer::requestBody("\xc3\x28", "p", "", true), std::nullopt);
    EXPECT_EQ(LoginAnswer::requestBody("e", "p", "\xff", false), std::nullopt);
}

TEST(LoginAnswerTest, ReadingTable)
{
    struct Case
    {
        std::string body;
        bool success;
        std::string message;
    };
    const std::vector<Case> cases = {
        { R"({"errorCode":0,"session":{},"playdata":{"characters":[],"worlds":[]}})", true, "" },
        { R"({"errorCode":3})", false, "Authenticator token required." },
        { R"({"errorCode":3,"errorMessage":""})", false, "" },
        { R"({"errorCode":2.9,"errorMessage":"m"})", false, "m" },
        { R"({"errorCode":false,"session":1,"playdata":{"characters":2,"worlds":3}})", true, "" },
        { R"({"errorCode":0.5,"session":1,"playdata":{"characters":2,"worlds":3}})", true, "" },
        { R"({"session":1,"playdata":[]})", false, "Missing characters or worlds." },
        { R"({"session":1})", false, "Missing session or playdata." },
        { "[]", false, "Missing session or playdata." },
        { "OK", false, "Invalid response received from server (expected JSON)." },
        { "{} // comment", false, "Invalid response received from server (expected JSON)." },
        { R"({"errorCode":null})", false, "The login server's answer has an errorCode that is not a 32-bit number (null)." },
        { R"({"errorCode":1e300})", false, "The login server's answer has an errorCode that is not a 32-bit number (a number out of range)." },
        { R"({"errorCode":1,"errorMessage":true})", false,
          "The login server refused the login (code 1) with an errorMessage that is not a text (true or false)." },
        { "\x01{}", false, "Invalid response received from server (expected JSON)." },
    };
    for (const Case& c : cases) {
        const LoginAnswer::Reading reading = LoginAnswer::read(c.body);
        EXPECT_EQ(reading.success, c.success) << c.body;
        EXPECT_EQ(reading.errorMessage, c.message) << c.body;
    }
    const LoginAnswer::Reading reading = LoginAnswer::read(R"({"session":{"b":1,"a":[1, 2]},"playdata":{"worlds":"w","characters":{}}})");
    EXPECT_EQ(reading.session, R"({"a":[1,2],"b":1})");
    EXPECT_EQ(reading.worlds, R"("w")");
    EXPECT_EQ(reading.characters, "{}");
}

TEST(LoginAnswerTest, StatusText)
{
    EXPECT_EQ(LoginAnswer::statusText(503, "Service Unavailable"), "HTTP 503 - Service Unavailable");
    EXPECT_EQ(LoginAnswer::statusText(503, ""), "HTTP 503");
    const LoginAnswer::Failure failure = LoginAnswer::failure({ true, 500, "", "x" }, "");
    EXPECT_EQ(failure.message, "HTTP 500 - Unknown status");
    EXPECT_EQ(failure.code, 500);
}

// The scripts get the first characters of a long list and only the worlds
// those name (as Lua compares ids: 2 and 2.0 alike, 2 and "2" not), with the
// answer's own count; what is not a list keeps its kind but not its size.
TEST(LoginAnswerTest, LongListsAreCutBeforeTheScriptsSeeThem)
{
    std::string characters = R"([{"worldid":2,"name":"a"},{"worldid":"w","name":"b"},{"name":"c"},7,{"worldid":9,"name":"d"})";
    for (int i = 0; i < 1000; ++i)
        characters += R"(,{"worldid":3,"name":"late"})";
    characters += "]";
    std::string worlds = R"([{"id":2.0,"name":"two"},{"id":"2"},{"id":"w"},{"id":3},"x",{"name":"none"})";
    for (int i = 0; i < 1000; ++i)
        worlds += R"(,{"id":4,"name":"unnamed"})";
    worlds += "]";
    const LoginAnswer::Reading reading = LoginAnswer::read(R"({"session":{},"playdata":{"characters":)" + characters + R"(,"worlds":)" + worlds + "}}", 5);
    ASSERT_TRUE(reading.success);
    EXPECT_EQ(reading.characterCount, 1005);
    EXPECT_EQ(reading.characters, R"([{"name":"a","worldid":2},{"name":"b","worldid":"w"},{"name":"c"},7,{"name":"d","worldid":9}])");
    EXPECT_EQ(reading.worlds, R"([{"id":2.0,"name":"two"},{"id":"w"}])");

    const std::string big(LoginAnswer::MaxNonListBytes, 'x');
    struct Case
    {
        std::string characters;
        std::string worlds;
        std::string charactersText;
        std::string worldsText;
    };
    const std::vector<Case> cases = {
        { "{\"a\":\"" + big + "\"}", "[{\"id\":1}]", "{}", "[]" },
        { "\"" + big + "\"", "{\"a\":1}", "\"\"", "{\"a\":1}" },
        { "[]", "\"" + big + "\"", "[]", "\"\"" },
    };
    for (const Case& c : cases) {
        const LoginAnswer::Reading cut = LoginAnswer::read(R"({"session":{},"playdata":{"characters":)" + c.characters + R"(,"worlds":)" + c.worlds + "}}");
        EXPECT_EQ(cut.characters, c.charactersText) << c.characters.substr(0, 20);
        EXPECT_EQ(cut.worlds, c.worldsText) << c.worlds.substr(0, 20);
    }

    const LoginAnswer::Reading session = LoginAnswer::read(R"({"session":")" + std::string(LoginAnswer::MaxSessionBytes, 's') + R"(","playdata":{"characters":[],"worlds":[]}})");
    EXPECT_FALSE(session.success);
    EXPECT_EQ(session.errorMessage, "The login server's session is larger than 1048576 bytes.");
    // One of many members is refused as well, and the members past the bound are not kept meanwhile.
    std::string members = "{";
    for (int i = 0; i < 200000; ++i)
        members += (i ? "," : "") + fmt::format(R"("k{}":[{}])", i, i);
    members += "}";
    const LoginAnswer::Reading many = LoginAnswer::read(R"({"session":)" + members + R"(,"playdata":{"characters":[],"worlds":[]}})");
    EXPECT_FALSE(many.success);
    EXPECT_EQ(many.errorMessage, "The login server's session is larger than 1048576 bytes.");
}

// The answer is read as it is parsed, not built whole first; what it gives is
// what the whole answer holds: members in any order, a member given twice as
// its last, the lists' own members only, and what lies elsewhere passed over.
TEST(LoginAnswerTest, MembersAreTakenAsTheWholeAnswerHoldsThem)
{
    struct Case
    {
        std::string body;
        std::string expected; // session|worlds|characters|count, or the error message
    };
    const std::string lists = R"("worlds":[{"id":1,"name":"W"},{"id":2}],"characters":[{"worldid":1,"name":"A"}])";
    const std::vector<Case> cases = {
        { R"({"session":{"k":1},"playdata":{)" + lists + "}}", R"({"k":1}|[{"id":1,"name":"W"}]|[{"name":"A","worldid":1}]|1)" },
        // The worlds after the characters, the playdata before the session.
        { R"({"playdata":{"characters":[{"worldid":1,"name":"A"}],"worlds":[{"id":2},{"name":"W","id":1}]},"session":{"k":1}})",
          R"({"k":1}|[{"id":1,"name":"W"}]|[{"name":"A","worldid":1}]|1)" },
        // Given twice: the last counts, whatever the first held.
        { R"({"session":{"old":1},"playdata":{)" + lists + R"(},"session":{"k":2}})", R"({"k":2}|[{"id":1,"name":"W"}]|[{"name":"A","worldid":1}]|1)" },
        { R"({"session":{},"playdata":{)" + lists + R"(},"playdata":7})", "Missing characters or worlds." },
        { R"({"session":{},"playdata":{"characters":5,)" + lists + "}}", R"({}|[{"id":1,"name":"W"}]|[{"name":"A","worldid":1}]|1)" },
        { R"({"session":{},"playdata":{)" + lists + R"(,"characters":[{"worldid":2,"name":"B"},3]}})", R"({}|[{"id":2}]|[{"name":"B","worldid":2},3]|2)" },
        { R"({"session":{},"playdata":{"characters":[{"worldid":1,"name":"A","name":"B"}],"worlds":[{"id":1}]}})",
          R"({}|[{"id":1}]|[{"name":"B","worldid":1}]|1)" },
        // Members elsewhere are passed over, nested or not; only the top level's errorCode refuses.
        { R"({"x":[[{"session":1,"playdata":{"characters":[1]}}]],"session":{},"playdata":{"errorCode":9,"more":{"characters":[]},)" + lists + "}}",
          R"({}|[{"id":1,"name":"W"}]|[{"name":"A","worldid":1}]|1)" },
        { R"({"session":{},"playdata":{)" + lists + R"(},"errorCode":9,"errorMessage":"no"})", "no" },
        { R"({"errorCode":[1,[2]],"session":{}})", "The login server's answer has an errorCode that is not a 32-bit number (a list)." },
        { R"({"errorCode":1,"errorMessage":{"a":[1,2]}})", "The login server refused the login (code 1) with an errorMessage that is not a text (an object)." },
        // Text is written out compact, in UTF-8, its members sorted.
        { R"({"session":{"b" : "\u00e9", "a":[ 1 , 2.50 ]},"playdata":{"worlds":[],"characters":[]}})", "{\"a\":[1,2.5],\"b\":\"\xC3\xA9\"}|[]|[]|0" },
    };
    for (const Case& c : cases) {
        const LoginAnswer::Reading reading = LoginAnswer::read(c.body);
        const std::string got = reading.success ? fmt::format("{}|{}|{}|{}", reading.session, reading.worlds, reading.characters, reading.characterCount)
                                                : reading.errorMessage;
        EXPECT_EQ(got, c.expected) << c.body;
    }

    // A failed login's reading takes only the top level's members too.
    const LoginAnswer::Failure nested = LoginAnswer::failure({ true, 403, "Forbidden", R"({"playdata":{"errorMessage":"inner","errorCode":5},"errorCode":7})" }, "");
    EXPECT_EQ(nested.message, "HTTP 7 - Forbidden");
    EXPECT_EQ(nested.code, 7);
    const LoginAnswer::Failure top = LoginAnswer::failure({ true, 200, "OK", R"({"errorCode":"x","errorMessage":"Wrong password."})" }, "");
    EXPECT_EQ(top.message, "Wrong password.");
    EXPECT_EQ(top.code, 200);
}
