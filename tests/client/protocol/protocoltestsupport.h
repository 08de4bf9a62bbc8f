#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <client/base/gameconfig.h>
#include <client/game/session/game.h>
#include <client/luafunctions/clientbindings.h>
#include <client/protocol/protocolgame.h>
#include <framework/core/clock.h>
#include <framework/core/crypt.h>
#include <framework/core/eventdispatcher.h>
#include <framework/luafunctions/frameworkbindings.h>

#include "client/game/walkingtestsupport.h"
#include "framework/luaengine/luacalltestsupport.h"
#include "framework/net/nettestsupport.h"
#include "loopbackgameserver.h"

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

    // A Lua state with a g_game table and the protocol classes, the game at
    // one client version with no features, and a recording protocol owned by
    // a script global.
    class ProtocolGameTest : public LuaCallTest
    {
    protected:
        void SetUp() override
        {
            LuaCallTest::SetUp();
            g_dispatcher.init(); // the ping answers schedule the next ping
            luafunctions::registerNet();
            g_lua.registerClass("ProtocolGame", "Protocol");
            g_lua.registerClass("protocoltest::RecordingProtocolGame", "ProtocolGame");
            run("g_game = {}");
            g_gameConfig.setLastSupportedVersion(1412);
            g_crypt.rsaSetPublicKey(testKey().n, testKey().e);
            // The frames follow the game's version, as in the program.
            NetGameInfo::connect([] { return g_game.getClientVersion(); }, [] { return std::string(WorldName); });
            protocol = std::make_shared<RecordingProtocolGame>();
            // The party analyser's throttle follows the clock the tests move.
            protocol->setSteadyMillisSource([] { return g_clock.millis(); });
            g_lua.pushObject(protocol);
            g_lua.setGlobal("protocol");
        }
        void TearDown() override
        {
            leaveSession();
            if (m_savedConfig)
                g_gameConfig = *std::exchange(m_savedConfig, std::nullopt);
            protocol.reset();
            NetGameInfo::set(0);
            g_game.setClientVersion(0);
            g_game.setProtocolVersion(0);
            g_gameConfig.setLastSupportedVersion(GameConfig::MinSupportedVersion);
            LuaCallTest::TearDown();
        }

        // Clears the features of the last version first.
        void useVersion(uint16_t version, std::initializer_list<size_t> features = {})
        {
            leaveSession(); // the versions change only while offline
            g_game.setClientVersion(0);
            g_game.setClientVersion(version);
            g_game.setProtocolVersion(version);
            for (const size_t number : features)
                g_game.enableFeature(number);
        }

        // The version with the features the work directory's table gives it.
        void useTableVersion(uint16_t version)
        {
            useVersion(version);
            // The table names its features as the scripts see them.
            luafunctions::registerGameFeatureNames();
            std::ifstream file(std::string(BRISQUEL_SOURCE_DIR) + "/data/modules/gamefeatures.lua");
            std::stringstream table;
            table << file.rdbuf();
            run("local table = (function() " + table.str() + "\nend)() "
                "tableFeatures = '' "
                "for _, entry in ipairs(table) do "
                "  if " + std::to_string(version) + " >= entry[2] and " + std::to_string(version) + " <= (entry[3] or math.huge) then "
                "    tableFeatures = tableFeatures .. entry[1] .. ' ' "
                "  end "
                "end");
            std::istringstream numbers(global("tableFeatures"));
            for (size_t number = 0; numbers >> number;)
                g_game.enableFeature(number);
        }

        // Makes `protocol` the session's protocol: g_game logs in through it
        // to a loopback peer, so that the game's start and the connection's
        // errors reach g_game.
        void joinSession(const std::string& account = "1", const std::string& password = "secret")
        {
            prepareSession();
            m_sessionPeer.emplace();
            g_game.setProtocolGameFactory([this] { return protocol; });
            g_game.loginWorld(account, password, WorldName, "127.0.0.1", m_sessionPeer->port(), "Knight", "token", "session", "");
            ASSERT_EQ(g_game.getProtocolGame(), protocol);
            ASSERT_TRUE(m_sessionPeer->waitAccepted());
            ASSERT_TRUE(nettest::pollUntil([&] { return protocol->isConnected(); }));
        }
        // What a session's local player and events need.
        void prepareSession()
        {
            g_dispatcher.init();
            g_lua.registerClass("Creature");
            g_lua.registerClass("Player", "Creature");
            g_lua.registerClass("LocalPlayer", "Player");
            // Creatures load the typing icon when made: no file here.
            if (!m_savedConfig) {
                m_savedConfig = g_gameConfig;
                WalkingSettingsScope::setConfig("game", "typing-icon", std::string_view{});
            }
        }
        void leaveSession()
        {
            if (g_game.getProtocolGame())
                g_game.disconnect();
            g_game.setProtocolGameFactory(nullptr);
            g_dispatcher.poll();
        }

        static constexpr const char* WorldName = "Aurel";
        std::shared_ptr<RecordingProtocolGame> protocol;
        std::optional<nettest::LoopbackPeer> m_sessionPeer;
        std::optional<GameConfig> m_savedConfig;
    };

    // A real session with the loopback game server: every message the client
    // sends and reads goes through the connection's framing.
    class SessionTest : public ProtocolGameTest
    {
    protected:
        void TearDown() override
        {
            leaveSession();
            if (session)
                session->disconnect();
            session.reset();
            server.reset();
            ProtocolGameTest::TearDown();
        }

        // A fresh server, and a fresh protocol (the script global "session")
        // that g_game's session logs in to it; true once the server has the connection.
        bool connect(const std::string& account = "player", const std::string& password = "secret")
        {
            leaveSession();
            server = std::make_unique<LoopbackGameServer>(testKey());
            session = std::make_shared<ProtocolGame>();
            g_lua.pushObject(session);
            g_lua.setGlobal("session");
            // g_game logs in through it, as the program does.
            prepareSession();
            g_game.setProtocolGameFactory([this] { return session; });
            g_game.loginWorld(account, password, WorldName, "127.0.0.1", server->port(), "Knight", "token", "session", "");
            return server->accept();
        }

        std::shared_ptr<ProtocolGame> session;
        std::unique_ptr<LoopbackGameServer> server;
    };
}
