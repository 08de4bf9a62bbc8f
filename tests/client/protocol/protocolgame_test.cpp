#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <client/base/gamefeature.h>
#include <client/protocol/accountnumber.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>

#include "client/things/cataloguefixture.h"
#include "protocoltestsupport.h"

using namespace protocoltest;

class LoginTest : public SessionTest
{
protected:
    // Connects, answers the challenge when the features ask for one and
    // reads the login message as the server does.
    std::optional<LoopbackGameServer::Login> loginOnce(const std::string& account = "player", const std::string& password = "secret")
    {
        if (!connect(account, password))
            return std::nullopt;
        if (g_game.getFeature(Bsq::GameChallengeOnLogin))
            server->sendChallenge(0x12345678, 9);
        return server->readLogin();
    }

    // The login's clear fields after the opcode and the two versions.
    static std::string afterVersions(const LoopbackGameServer::Login& login)
    {
        BodyReader reader(login.clear);
        EXPECT_EQ(reader.number(1), 10u);
        EXPECT_EQ(reader.number(2), 10u); // the operating system: neither Windows nor Mac
        EXPECT_EQ(reader.number(2), g_game.getProtocolVersion());
        return reader.rest();
    }
};

TEST_F(LoginTest, EachVersionLogsInWithItsTableFeaturesAndSpeaksItsFraming)
{
    run("events = '' g_game.onServerError = function(code, text) events = events .. 'error ' .. code .. ' ' .. text .. ';' end "
        "g_game.onEnterGame = function() events = events .. 'enter;' end "
        "g_game.onGameStart = function() events = events .. 'start;' end");
    const uint16_t revision = g_things.getContentRevision();
    const std::string& hash = g_things.getAssetsHash();
    const std::string hashField = bytes({ static_cast<uint8_t>(hash.size()), 0 }) + hash;
    struct Case
    {
        uint16_t version;
        std::string clear; // after the two versions
    };
    const Case cases[] = {
        // The version as u32, then the content revision, then the zero byte before the block.
        { 1100, bytes({ 0x4C, 0x04, 0, 0, static_cast<uint8_t>(revision), static_cast<uint8_t>(revision >> 8), 0 }) },
        // The version as u32 and as text, then the asset hash and the zero byte.
        { 1405, bytes({ 0x7D, 0x05, 0, 0 }) + std::string("\x04\0" "1405", 6) + hashField + bytes({ 0 }) },
    };
    for (const auto& c : cases) {
        useTableVersion(c.version);
        run("events = ''");
        const auto login = loginOnce();
        ASSERT_TRUE(login) << c.version;
        EXPECT_EQ(afterVersions(*login), c.clear) << c.version;
        EXPECT_EQ(server->worldName(), c.version >= 1200 ? WorldName : "") << c.version;

        BodyReader block(login->block);
        EXPECT_EQ(block.number(1), 0u);
        const auto key = session->getXteaKey();
        EXPECT_EQ(std::vector<uint32_t>(login->xteaKey.begin(), login->xteaKey.end()), key) << c.version;
        block.skip(16);
        EXPECT_EQ(block.number(1), 0u);
        EXPECT_EQ(block.string(), "session") << c.version;
        EXPECT_EQ(block.string(), "Knight") << c.version;
        EXPECT_EQ(block.number(4), 0x12345678u);
        EXPECT_EQ(block.number(1), 9u);
        EXPECT_EQ(block.rest(), std::string(block.rest().size(), '\0'));

        // Encrypted both ways from here on.
        server->play({ bytes({ 237, 7, 2, 0, 'n', 'o', 15 }), bytes({ 154 }) });
        ASSERT_TRUE(nettest::pollUntil([&] { return session->getPacketCount() == 3; })) << c.version;
        // Both versions start the game at the server's enter-game message.
        EXPECT_EQ(global("events"), "error 7 no;enter;start;") << c.version;
        session->sendEnterGame();
        session->sendTurnWest();
        // The game's start sent the fight modes first.
        ASSERT_TRUE(server->waitReceived(3)) << c.version;
        EXPECT_EQ(server->received()[0].substr(0, 1), bytes({ 160 })) << c.version;
        EXPECT_EQ(std::vector<std::string>(server->received().begin() + 1, server->received().end()), (std::vector<std::string>{ bytes({ 15 }), bytes({ 114 }) }))
            << c.version;
        EXPECT_EQ(server->frameError(), "") << c.version;
    }
}

TEST_F(LoginTest, FeatureSetsChooseTheFieldsTheServerReads)
{
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
        std::string clearFields; // after the two versions
        std::string blockFields; // after the zero byte that starts the credentials
    };
    const std::string asNumber = bytes({ 0x40, 0xE2, 0x01, 0 }); // 123456
    const std::string credentials = std::string("\x06\0Knight\x06\0secret", 16);
    const uint16_t revision = g_things.getContentRevision();
    const std::string revisionField = bytes({ static_cast<uint8_t>(revision), static_cast<uint8_t>(revision >> 8) });
    // Whatever catalogue an earlier test loaded.
    const std::string& hash = g_things.getAssetsHash();
    const std::string hashField = bytes({ static_cast<uint8_t>(hash.size()), 0 }) + hash;
    const Case cases[] = {
        // No encryption: the zero byte and the padding stay, in the clear.
        { 1100, {}, "", asNumber + credentials },
        // With a checksum on every frame.
        { 1100, { 1 }, "", asNumber + credentials },
        // The session key replaces account, password and token.
        { 1100, { 2, 67, 69 }, "", std::string("\x07\0session\x06\0Knight", 17) },
        // Decimal text of the version, and the content revision below 1334.
        { 1281, { 62, 65 }, std::string("\x04\0" "1281", 6) + revisionField + bytes({ 0 }), asNumber + credentials },
        // From 1334 the asset hash takes the revision's place.
        { 1334, { 65 }, std::string("\x04\0" "1334", 6) + hashField, asNumber + credentials },
    };
    for (const auto& c : cases) {
        useVersion(c.version);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        const auto login = loginOnce("123456");
        ASSERT_TRUE(login) << c.version;
        EXPECT_EQ(afterVersions(*login), c.clearFields) << c.version;
        ASSERT_EQ(login->block.size(), 128u);
        EXPECT_EQ(login->block.substr(0, 1 + c.blockFields.size()), std::string(1, '\0') + c.blockFields) << c.version;
        EXPECT_EQ(login->block.find_first_not_of('\0', 1 + c.blockFields.size()), std::string::npos) << c.version;
        EXPECT_EQ(server->frameError(), "") << c.version;
    }
}

TEST_F(LoginTest, TheLoginCarriesTheCataloguesAssetHash)
{
    g_resources.init(nullptr);
    ASSERT_TRUE(g_resources.addSearchPath(m_root.string(), true));
    g_things.init();
    cataloguefixture::Catalogue catalogue;
    catalogue.hash = "0f1e2d";
    catalogue.write(m_root / "things");
    const bool loaded = g_things.loadAppearances("/things/");
    g_things.terminate();
    g_resources.terminate();
    ASSERT_TRUE(loaded);

    useVersion(1334);
    const auto login = loginOnce("123456");
    ASSERT_TRUE(login);
    EXPECT_EQ(afterVersions(*login), std::string("\x04\0" "1334\x06\0" "0f1e2d", 14));
}

TEST_F(LoginTest, TheExtensionTextEndsTheBlockWhenItFits)
{
    struct Case
    {
        const char* handler;
        std::string expected; // what follows the password
        bool errorLine;
    };
    const Case cases[] = {
        { "return 'abc'", std::string("\x03\0abc", 5), false },
        { "return 12", std::string("\x02\0" "12", 4), false },
        { "return ''", "", false },
        { "return {}", "", false },
        { "return string.rep('x', 200)", "", true },
    };
    for (const auto& c : cases) {
        useVersion(1100, { 2, 63 });
        LogCapture log;
        run(std::string("ProtocolGame.getLoginExtendedData = function() ") + c.handler + " end");
        const auto login = loginOnce();
        ASSERT_TRUE(login) << c.handler;
        BodyReader block(login->block);
        block.skip(1 + 16 + 1);
        block.string(), block.string(), block.string();
        EXPECT_EQ(block.rest().substr(0, c.expected.size()), c.expected) << c.handler;
        EXPECT_EQ(block.rest().find_first_not_of('\0', c.expected.size()), std::string::npos) << c.handler;
        EXPECT_EQ(log.text().find("does not fit") != std::string::npos, c.errorLine) << c.handler;
    }
    run("ProtocolGame.getLoginExtendedData = nil");
}

TEST_F(LoginTest, ALoginThatCannotBeSentWholeNeverReachesTheServer)
{
    run("errors = '' g_game.onLoginError = function(e) errors = errors .. e .. ';' end");
    struct Case
    {
        std::vector<size_t> features;
        std::string account, password;
        const char* reason;
    };
    const Case cases[] = {
        { {}, "4x2", "secret", "not an account number" },
        { {}, "4294967296", "secret", "not an account number" },
        { { 2, 63 }, "player", std::string(200, 'p'), "does not fit the RSA size" },
    };
    for (const auto& c : cases) {
        useVersion(1100);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        run("errors = ''");
        LogCapture log;
        ASSERT_TRUE(connect(c.account, c.password));
        ASSERT_TRUE(nettest::pollUntil([&] { return !global("errors").empty(); })) << c.reason;
        // The refusal ends the session: the server sees the connection close
        // with nothing sent, and the game is ready for the next login.
        EXPECT_FALSE(g_game.isLogging()) << c.reason;
        EXPECT_EQ(g_game.getProtocolGame(), nullptr) << c.reason;
        EXPECT_TRUE(server->waitClosed()) << c.reason;
        EXPECT_TRUE(server->received().empty()) << c.reason;
        EXPECT_NE(global("errors").find(c.reason), std::string::npos) << global("errors");
        const auto text = log.text();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(text.find("pppp"), std::string::npos) << "the password reached the log";
    }
}

TEST_F(LoginTest, TheServersRefusalEndsTheSessionAndTheNextLoginGoesThrough)
{
    run("events = '' "
        "g_game.onLoginError = function(e) events = events .. 'error ' .. e .. ';' end "
        "g_game.onUpdateNeeded = function(s) events = events .. 'update ' .. s .. ';' end "
        "g_game.onLoginWait = function(m, s) events = events .. 'wait ' .. m .. ' ' .. s .. ';' end "
        "g_game.onConnectionError = function() events = events .. 'connection error;' end");
    struct Case
    {
        std::string refusal;
        const char* events;
    };
    const Case cases[] = {
        { bytes({ 20, 3, 0, 'b', 'a', 'd' }), "error bad;" },
        { bytes({ 17, 2, 0, 'v', '2' }), "update v2;" },
        { bytes({ 22, 4, 0, 'f', 'u', 'l', 'l', 9 }), "wait full 9;" },
    };
    for (const auto& c : cases) {
        useTableVersion(1100);
        run("events = ''");
        const auto login = loginOnce();
        ASSERT_TRUE(login) << c.events;
        server->play({ c.refusal });
        ASSERT_TRUE(nettest::pollUntil([&] { return !global("events").empty(); })) << c.events;
        EXPECT_EQ(global("events"), c.events);
        EXPECT_FALSE(g_game.isLogging()) << c.events;
        EXPECT_EQ(g_game.getProtocolGame(), nullptr) << c.events;
        EXPECT_TRUE(server->waitClosed()) << c.events;

        // A second login at once, without anything ending the first by hand.
        g_game.setProtocolGameFactory([] { return std::make_shared<ProtocolGame>(); });
        LoopbackGameServer next(testKey());
        EXPECT_NO_THROW(g_game.loginWorld("player", "secret", WorldName, "127.0.0.1", next.port(), "Knight", "", "session", "")) << c.events;
        EXPECT_TRUE(next.accept()) << c.events;
        g_game.disconnect();
    }
}

TEST_F(LoginTest, AChallengeInTheGameIsRefusedAndTheSessionGoesOn)
{
    run("events = '' g_game.onServerError = function(code) events = events .. 'error ' .. code .. ';' end "
        "g_game.onConnectionError = function() events = events .. 'connection error;' end");
    for (const uint16_t version : { 1100, 1405 }) {
        useTableVersion(version);
        g_game.enableFeature(Bsq::GameChallengeOnLogin);
        run("events = ''");
        const auto login = loginOnce();
        ASSERT_TRUE(login) << version;
        const auto key = session->getXteaKey();
        LogCapture log;
        // A challenge, then a message under the session's key.
        std::string challenge = bytes({ 31, 1, 2, 3, 4, 5 });
        if (version >= 1405)
            challenge += bytes({ 6 });
        server->play({ challenge + bytes({ 237, 1, 0, 0 }), bytes({ 237, 2, 0, 0 }) });
        ASSERT_TRUE(nettest::pollUntil([&] { return global("events") == "error 1;error 2;"; })) << version << ": " << global("events");
        EXPECT_EQ(session->getXteaKey(), key) << version;
        EXPECT_EQ(log.count("A challenge arrived while no login waits for one"), 1) << version;
        EXPECT_EQ(g_game.getProtocolGame(), session) << version;
        // No second login reached the server: what it reads, in the session's
        // framing, ends with the message sent now (the game's start may send its modes first).
        session->sendTurnWest();
        const auto turnHeard = [&] { return !server->received().empty() && server->received().back() == bytes({ 114 }); };
        for (int i = 0; i < 3 && !turnHeard(); ++i)
            if (!server->waitReceived(server->received().size() + 1))
                break;
        ASSERT_TRUE(turnHeard()) << version;
        for (const std::string& body : server->received())
            EXPECT_NE(body.substr(0, 1), bytes({ 10 })) << version;
        EXPECT_EQ(server->frameError(), "") << version;
    }
}

TEST_F(LoginTest, TheFirstMessageCarriesAFrameFieldThatIsCheckedOrDropped)
{
    run("events = '' g_game.onConnectionError = function(text, code) events = events .. 'connection error;' end "
        "g_game.onUnreadableMessage = function(what) events = events .. 'unreadable ' .. what .. ';' end "
        "g_game.onServerError = function(code) events = events .. 'error ' .. code .. ';' end");
    struct Case
    {
        uint16_t version;
        std::vector<size_t> features;
        std::optional<uint16_t> claimedSize; // with the size check
        std::vector<std::string> bodies;
        const char* events;
    };
    const Case cases[] = {
        // The block framing's first byte is dropped before the opcodes.
        { 1405, {}, {}, { bytes({ 237, 1, 3, 0, 'a', 'b', 'c' }) }, "error 1;" },
        { 1100, { 61 }, {}, { bytes({ 237, 1, 0, 0 }), bytes({ 237, 2, 0, 0 }) }, "error 1;error 2;" },
        // A size that does not match ends the session, told as a message that cannot be read.
        { 1100, { 61 }, uint16_t{ 9 }, { bytes({ 237, 1, 0, 0 }), bytes({ 237, 2, 0, 0 }) }, "unreadable its first message;" },
    };
    for (const auto& c : cases) {
        useVersion(c.version, { 3, 35 });
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        run("events = ''");
        ASSERT_TRUE(connect());
        if (c.claimedSize)
            server->claimFirstMessageSize(*c.claimedSize);
        server->play(c.bodies);
        ASSERT_TRUE(nettest::pollUntil([&] { return global("events") == c.events; })) << c.version << ": " << global("events");
        if (c.claimedSize) {
            EXPECT_TRUE(server->waitClosed()) << c.version;
            EXPECT_EQ(g_game.getProtocolGame(), nullptr) << c.version;
            nettest::pollUntil([] { return false; }, std::chrono::milliseconds(300));
            EXPECT_EQ(global("events"), c.events) << "told once, and no lost connection besides";
        }
    }
}

TEST_F(LoginTest, FaultsInsideTheSessionLeaveItSound)
{
    g_resources.init(nullptr);
    ASSERT_TRUE(g_resources.setWriteDir(m_root.string()));
    useVersion(1100, { 35 });
    run("events = 0 g_game.onServerError = function() events = events + 1 "
        "  if session then session:disconnect() end session = nil collectgarbage() collectgarbage() end");
    ASSERT_TRUE(connect("1"));
    std::weak_ptr<ProtocolGame> weak = session;
    session.reset();
    g_game.terminate(); // the script global alone holds the protocol now
    // A handler that ends the session inside the first message; the second
    // of the message still runs, then a short message fails its parse.
    server->play({ bytes({ 237, 1, 0, 0, 154, 237, 1, 0, 0, 237, 1, 9 }) });
    ASSERT_TRUE(nettest::pollUntil([&] { return weak.expired(); }));
    EXPECT_EQ(global("events"), "2");
    EXPECT_TRUE(server->waitClosed());
    std::ifstream file(m_root / "packet.log");
    std::stringstream logged;
    logged << file.rdbuf();
    EXPECT_NE(logged.str().find("current: 0xED (237), prev: 0xED (237), error: InputMessage eof reached"), std::string::npos) << logged.str();
    g_resources.terminate();
}

TEST(AccountNumberTest, OnlyAWholeDecimalNumberInRangeIsAnAccountNumber)
{
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        { "123456", 123456u }, { " 42", 42u }, { "4294967295", 4294967295u }, { "0", 0u },
        { "42 ", std::nullopt }, { "4x2", std::nullopt }, { "4294967296", std::nullopt },
        { "", std::nullopt }, { "  ", std::nullopt }, { "-1", std::nullopt }, { "+1", std::nullopt },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(parseAccountNumber(name), expected) << '"' << name << '"';
}
