#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <client/protocol/accountnumber.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/resourcemanager.h>

#include "protocoltestsupport.h"

using namespace protocoltest;

namespace
{
    struct LoginFields
    {
        uint16_t os, protocolVersion;
        std::string afterVersions; // everything in the clear up to the block
        std::string block;         // the block as the server decrypts it
    };
}

class LoginMessageTest : public ProtocolGameTest
{
protected:
    // The recorded login message, split as a server reads it.
    LoginFields recordedLogin(bool encrypted)
    {
        EXPECT_EQ(protocol->sent.size(), 1u);
        if (protocol->sent.empty())
            return {};
        const std::string& body = protocol->sent.back();
        const size_t blockStart = body.size() - static_cast<size_t>(g_crypt.rsaGetSize());
        BodyReader reader(body);
        EXPECT_EQ(reader.number(1), 10u);
        LoginFields fields;
        fields.os = static_cast<uint16_t>(reader.number(2));
        fields.protocolVersion = static_cast<uint16_t>(reader.number(2));
        fields.afterVersions = body.substr(reader.position(), blockStart - reader.position());
        BodyReader block(body.substr(blockStart));
        if (encrypted) {
            EXPECT_TRUE(block.decryptRest(testKey()));
        }
        fields.block = block.rest();
        return fields;
    }
};

TEST_F(LoginMessageTest, TheServerDecryptsCredentialsKeyAndChallengeFromTheBlock)
{
    useVersion(1100, { 1, 2, 3, 63, 64, 67 });
    login();
    EXPECT_TRUE(protocol->sent.empty()); // the login waits for the challenge
    protocol->parseMessage(messageOf(bytes({ 31, 0x78, 0x56, 0x34, 0x12, 9 })));

    const auto fields = recordedLogin(true);
    EXPECT_EQ(fields.os, 10);
    EXPECT_EQ(fields.protocolVersion, 1100);
    EXPECT_EQ(fields.afterVersions, bytes({ 0x4C, 0x04, 0, 0 })); // the client version as u32

    BodyReader block(fields.block);
    EXPECT_EQ(block.number(1), 0u);
    const auto key = protocol->getXteaKey();
    for (const uint32_t word : key)
        EXPECT_EQ(block.number(4), word);
    EXPECT_EQ(block.number(1), 0u);
    EXPECT_EQ(block.string(), "player");
    EXPECT_EQ(block.string(), "Knight");
    EXPECT_EQ(block.string(), "secret");
    EXPECT_EQ(block.string(), "token");
    EXPECT_EQ(block.number(4), 0x12345678u);
    EXPECT_EQ(block.number(1), 9u);
    EXPECT_EQ(block.rest(), std::string(block.rest().size(), '\0'));
}

TEST_F(LoginMessageTest, FeatureSetsChooseTheFields)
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
    const Case cases[] = {
        // No encryption: the zero byte and the padding stay, in the clear.
        { 1100, {}, "", asNumber + credentials },
        // The session key replaces account, password and token.
        { 1100, { 2, 67, 69 }, "", std::string("\x07\0session\x06\0Knight", 17) },
        // Decimal text of the version, and the content revision below 1334.
        { 1281, { 62, 65 }, std::string("\x04\0" "1281", 6) + revisionField + bytes({ 0 }), asNumber + credentials },
        // From 1334 the asset hash takes the revision's place.
        { 1334, { 65 }, std::string("\x04\0" "1334\0\0", 8), asNumber + credentials },
    };
    for (const auto& c : cases) {
        protocol = std::make_shared<RecordingProtocolGame>();
        g_game.setClientVersion(0);
        useVersion(c.version);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        protocol->login("123456", "secret", "127.0.0.1", server.port(), "Knight", "token", "session");
        ASSERT_TRUE(nettest::pollUntil([&] { return !protocol->sent.empty() || !protocol->isConnecting(); })) << c.version;
        const auto fields = recordedLogin(false);
        EXPECT_EQ(fields.afterVersions, c.clearFields) << c.version;
        ASSERT_EQ(fields.block.size(), 128u);
        EXPECT_EQ(fields.block.substr(0, 1 + c.blockFields.size()), std::string(1, '\0') + c.blockFields) << c.version;
        EXPECT_EQ(fields.block.find_first_not_of('\0', 1 + c.blockFields.size()), std::string::npos) << c.version;
        protocol->disconnect();
    }
}

TEST_F(LoginMessageTest, TheExtensionTextEndsTheBlockWhenItFits)
{
    useVersion(1100, { 2, 63 });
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
        protocol = std::make_shared<RecordingProtocolGame>();
        g_lua.pushObject(protocol);
        g_lua.setGlobal("protocol");
        run(std::string("protocol.getLoginExtendedData = function() ") + c.handler + " end");
        LogCapture log;
        login();
        const auto fields = recordedLogin(true);
        BodyReader block(fields.block);
        block.skip(1 + 16 + 1);
        block.string(), block.string(), block.string();
        EXPECT_EQ(block.rest().substr(0, c.expected.size()), c.expected) << c.handler;
        EXPECT_EQ(block.rest().find_first_not_of('\0', c.expected.size()), std::string::npos) << c.handler;
        EXPECT_EQ(log.text().find("does not fit") != std::string::npos, c.errorLine) << c.handler;
        protocol->disconnect();
    }
}

TEST_F(LoginMessageTest, ALoginThatCannotBeSentWholeIsRefused)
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
        protocol = std::make_shared<RecordingProtocolGame>();
        g_game.setClientVersion(0);
        useVersion(1100);
        for (const size_t number : c.features)
            g_game.enableFeature(number);
        run("errors = ''");
        LogCapture log;
        login(c.account, c.password);
        ASSERT_TRUE(nettest::pollUntil([&] { return !global("errors").empty(); })) << c.reason;
        EXPECT_TRUE(protocol->sent.empty()) << c.reason;
        EXPECT_NE(global("errors").find(c.reason), std::string::npos) << global("errors");
        const auto text = log.text();
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(text.find("pppp"), std::string::npos) << "the password reached the log";
        protocol->disconnect();
    }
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
