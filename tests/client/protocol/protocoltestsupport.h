#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <client/base/gameconfig.h>
#include <client/game/game.h>
#include <framework/core/eventdispatcher.h>
#include <client/protocol/protocolgame.h>
#include <framework/core/crypt.h>
#include <framework/luafunctions/frameworkbindings.h>

#include "client/game/walkingtestsupport.h"
#include "framework/luaengine/luacalltestsupport.h"
#include "framework/net/nettestsupport.h"

namespace protocoltest
{
    // A game protocol that keeps what it would send: each body, without headers.
    class RecordingProtocolGame : public ProtocolGame
    {
    public:
        std::vector<std::string> sent;
        void send(const OutputMessagePtr& message, bool) override
        {
            sent.emplace_back(reinterpret_cast<const char*>(message->getDataBuffer()), message->getMessageSize());
        }
    };

    struct RsaParts
    {
        std::string n, e, d, p, q;
    };

    // A 1024-bit key made once per run; the public half goes to g_crypt.
    inline const RsaParts& testKey()
    {
        static const RsaParts parts = [] {
            const auto part = [](EVP_PKEY* key, const char* name) {
                BIGNUM* number = nullptr;
                EVP_PKEY_get_bn_param(key, name, &number);
                char* text = BN_bn2dec(number);
                std::string result(text);
                OPENSSL_free(text);
                BN_free(number);
                return result;
            };
            EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{ 1024 });
            RsaParts result{ part(key, OSSL_PKEY_PARAM_RSA_N), part(key, OSSL_PKEY_PARAM_RSA_E), part(key, OSSL_PKEY_PARAM_RSA_D),
                             part(key, OSSL_PKEY_PARAM_RSA_FACTOR1), part(key, OSSL_PKEY_PARAM_RSA_FACTOR2) };
            EVP_PKEY_free(key);
            return result;
        }();
        return parts;
    }

    // Reads the fields of a recorded body in order.
    class BodyReader
    {
    public:
        explicit BodyReader(std::string body) : m_body(std::move(body)) {}
        uint64_t number(int bytes)
        {
            uint64_t value = 0;
            for (int i = 0; i < bytes; ++i)
                value |= static_cast<uint64_t>(static_cast<uint8_t>(m_body.at(m_pos++))) << (8 * i);
            return value;
        }
        std::string string()
        {
            const auto size = number(2);
            auto text = m_body.substr(m_pos, size);
            m_pos += size;
            return text;
        }
        void skip(size_t count) { m_pos += count; }
        std::string rest() const { return m_body.substr(m_pos); }
        size_t position() const { return m_pos; }
        // Decrypts the RSA block from here to the end in place.
        bool decryptRest(const RsaParts& key)
        {
            Crypt crypt;
            crypt.rsaSetPublicKey(key.n, key.e);
            crypt.rsaSetPrivateKey(key.p, key.q, key.d);
            if (m_body.size() - m_pos != static_cast<size_t>(crypt.rsaGetSize()))
                return false;
            return crypt.rsaDecrypt(reinterpret_cast<uint8_t*>(m_body.data() + m_pos), m_body.size() - m_pos);
        }

    private:
        std::string m_body;
        size_t m_pos{ 0 };
    };

    inline std::string bytes(std::initializer_list<uint8_t> values) { return { values.begin(), values.end() }; }

    inline InputMessagePtr messageOf(const std::string& body)
    {
        auto message = std::make_shared<InputMessage>();
        message->setBuffer(body);
        return message;
    }

    // A Lua state with a g_game table and the protocol class, the game at
    // one client version with no features, and a protocol owned by a script global.
    class ProtocolGameTest : public LuaCallTest
    {
    protected:
        void SetUp() override
        {
            LuaCallTest::SetUp();
            luafunctions::registerNet();
            g_lua.registerClass("protocoltest::RecordingProtocolGame", "Protocol");
            run("g_game = {}");
            g_gameConfig.setLastSupportedVersion(1412);
            g_crypt.rsaSetPublicKey(testKey().n, testKey().e);
            protocol = std::make_shared<RecordingProtocolGame>();
            g_lua.pushObject(protocol);
            g_lua.setGlobal("protocol");
        }
        void TearDown() override
        {
            leaveSession();
            protocol.reset();
            g_game.setClientVersion(0);
            g_game.setProtocolVersion(0);
            g_gameConfig.setLastSupportedVersion(GameConfig::MinSupportedVersion);
            LuaCallTest::TearDown();
        }

        void useVersion(uint16_t version, std::initializer_list<size_t> features = {})
        {
            g_game.setClientVersion(version);
            g_game.setProtocolVersion(version);
            for (const size_t number : features)
                g_game.enableFeature(number);
        }

        // Connects to a loopback server; without the challenge feature the
        // login message is recorded once the connection is up.
        void login(const std::string& account = "player", const std::string& password = "secret")
        {
            protocol->login(account, password, "127.0.0.1", server.port(), "Knight", "token", "session");
            ASSERT_TRUE(server.waitAccepted());
            ASSERT_TRUE(nettest::pollUntil([&] { return protocol->isConnected(); }));
        }

        // Makes `protocol` the session's protocol: g_game logs in through it
        // to the loopback server, so that the game's start and the
        // connection's errors reach g_game.
        void joinSession(const std::string& account = "player", const std::string& password = "secret")
        {
            prepareSession();
            g_game.setProtocolGameFactory([this] { return protocol; });
            g_game.loginWorld(account, password, "World", "127.0.0.1", server.port(), "Knight", "token", "session", "");
            ASSERT_EQ(g_game.getProtocolGame(), protocol);
            ASSERT_TRUE(server.waitAccepted());
            ASSERT_TRUE(nettest::pollUntil([&] { return protocol->isConnected(); }));
        }
        // What a session's local player and events need.
        void prepareSession()
        {
            g_dispatcher.init();
            g_lua.registerClass("Creature");
            g_lua.registerClass("Player", "Creature");
            g_lua.registerClass("LocalPlayer", "Player");
            if (!m_sessionSettings)
                m_sessionSettings.emplace();
        }
        void leaveSession()
        {
            if (g_game.getProtocolGame())
                g_game.disconnect();
            g_game.setProtocolGameFactory(nullptr);
            g_dispatcher.poll();
            m_sessionSettings.reset();
        }

        nettest::LoopbackPeer server;
        std::optional<WalkingSettingsScope> m_sessionSettings;

        std::shared_ptr<RecordingProtocolGame> protocol;
    };
}
