#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <client/game/gamesoundinterface.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>
#include <framework/core/eventdispatcher.h>
#include <framework/net/recordingpath.h>

#include "framework/core/fakeclock.h"
#include "framework/luaengine/luacalltestsupport.h"
#include "framework/qvml/qvmltestsupport.h"
#include "recordingprotocolgame.h"
#include "walkingtestsupport.h"

namespace
{
    class CountingSounds : public GameSoundInterface
    {
    public:
        void resetOnGameEnd() override { ++resets; }
        void onLocalPlayerMove(const Position&, const Position&) override {}
        void playEffectSound(uint8_t, uint16_t, const Position&) override {}
        void playSecondaryEffectSound(uint8_t, uint16_t, const Position&) override {}
        int resets = 0;
    };

    // g_game on an injected clock with a recording connection; the Lua
    // handlers of g_game write what they hear into `events`.
    class GameSessionTest : public LuaCallTest
    {
    protected:
        void SetUp() override
        {
            LuaCallTest::SetUp();
            g_dispatcher.init();
            g_lua.registerClass("Creature");
            g_lua.registerClass("Player", "Creature");
            g_lua.registerClass("LocalPlayer", "Player");
            g_gameFeatures.storeProtocolVersion(1100);
            g_gameSounds = &m_sounds;
            g_game.setProtocolGameFactory([this] {
                m_protocol = std::make_shared<RecordingProtocolGame>();
                return m_protocol;
            });
            run(R"(
                events = {}
                g_game = setmetatable({}, { __index = function(_, name)
                    return function(...) events[#events + 1] = name .. ' ' .. serArgs(...) end
                end })
            )");
        }

        void TearDown() override
        {
            // A game end leaves g_game as the next test expects it (no names).
            if (g_game.getProtocolGame() && !g_game.isOnline())
                g_game.processGameStart();
            g_game.disconnect();
            g_game.setProtocolGameFactory(nullptr);
            g_gameSounds = nullptr;
            m_protocol.reset();
            m_clock.advance(100000);
            g_dispatcher.poll();
            LuaCallTest::TearDown();
        }

        std::string events() { return eval("local s = table.concat(events, ';') events = {} return s"); }

        void login(const std::string& recordTo = {})
        {
            g_game.loginWorld("acc", "secret", "World", "host", 7172, "Hero", "", "", recordTo);
        }

        // Runs the dispatcher's due events after the clock moved.
        void advance(int64_t millis)
        {
            m_clock.advance(millis);
            g_dispatcher.poll();
        }

        WalkingSettingsScope m_settings;
        FakeClock m_clock;
        CountingSounds m_sounds;
        std::shared_ptr<RecordingProtocolGame> m_protocol;
    };

    std::string exceptionText(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
}

TEST_F(GameSessionTest, ASessionStartsOnlyWithAVersionAndWhenIdle)
{
    const std::string busy = "Unable to login into a world while already online or logging.";
    const std::string noVersion = "Must set a valid game protocol version before logging.";

    g_gameFeatures.storeProtocolVersion(0);
    g_gameFeatures.storeClientVersion(1100);
    EXPECT_EQ(exceptionText([&] { login(); }), noVersion);
    EXPECT_EQ(exceptionText([] { g_game.playRecord("none.rec"); }), noVersion);
    EXPECT_EQ(g_game.getProtocolGame(), nullptr);

    g_gameFeatures.storeProtocolVersion(1100);
    login();
    EXPECT_TRUE(g_game.isLogging());
    EXPECT_EQ(exceptionText([&] { login(); }), busy);
    EXPECT_EQ(exceptionText([] { g_game.playRecord("none.rec"); }), busy);

    // Not online yet: a safe logout sends nothing, cancelling logs out and disconnects.
    g_game.safeLogout();
    EXPECT_EQ(m_protocol->takeSent(), "login acc Hero 7172");
    const auto protocol = m_protocol;
    g_game.cancelLogin();
    EXPECT_EQ(protocol->takeSent(), "sendLogout;disconnect");
    EXPECT_FALSE(g_game.isLogging());
    EXPECT_EQ(events(), "") << "a session never online does not end a game";
}

TEST_F(GameSessionTest, FromLoginToGameStartAndGameEnd)
{
    run("onCreateHeard = 0 function LocalPlayer:onCreate() onCreateHeard = onCreateHeard + 1 end");
    g_gameFeatures.setFeature(Bsq::GameClientPing, false);
    login();
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getName(), "Hero");
    EXPECT_EQ(global("onCreateHeard"), "1");
    EXPECT_EQ(g_game.getCharacterName(), "Hero");
    EXPECT_EQ(g_game.getWorldName(), "World");

    g_game.processLogin();
    g_game.processPendingGame();
    EXPECT_TRUE(player->isPendingGame());
    g_game.processEnterGame();
    EXPECT_TRUE(player->isPendingGame()) << "cleared by a posted task";
    g_dispatcher.poll();
    EXPECT_FALSE(player->isPendingGame());
    g_game.processGameStart();
    EXPECT_TRUE(g_game.isOnline());
    EXPECT_TRUE(g_game.isActionAllowed());
    EXPECT_EQ(events(), "onLogin 0|;onPendingGame 0|;onEnterGame 0|;onGameStart 0|");
    EXPECT_EQ(m_protocol->takeSent(), "login acc Hero 7172;sendEnterGame;sendChangeFightModes 2 0 true 0");

    g_game.processDeath(1, 2);
    EXPECT_TRUE(g_game.isDead());
    EXPECT_FALSE(g_game.isActionAllowed());
    EXPECT_EQ(events(), "onDeath 2|1,2");

    // The server stops answering: the check reports it once, and its end at game end.
    m_protocol->elapsedSinceLastRead = 6000;
    advance(1000);
    advance(1000);
    EXPECT_EQ(events(), "onConnectionFailing 1|true");

    const auto protocol = m_protocol;
    g_game.processConnectionError(boost::asio::error::connection_reset);
    const std::string gameEnd = events();
    EXPECT_EQ(gameEnd.rfind("onConnectionError 2|", 0), 0u) << gameEnd;
    EXPECT_NE(gameEnd.find(";onGameEnd 0|;onConnectionFailing 1|false"), std::string::npos) << gameEnd;
    EXPECT_EQ(protocol->takeSent(), "disconnect");
    EXPECT_EQ(m_sounds.resets, 1);
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_FALSE(g_game.isDead());
    EXPECT_EQ(g_game.getLocalPlayer(), nullptr);
    EXPECT_EQ(g_game.getProtocolGame(), nullptr);
    EXPECT_EQ(g_game.getCharacterName(), "");
    EXPECT_EQ(g_game.getWorldName(), "");
    EXPECT_EQ(g_game.getProtocolVersion(), 1100) << "the versions stay";
    advance(5000);
    EXPECT_EQ(events(), "") << "no check runs after the game ended";
}

TEST_F(GameSessionTest, ALostConnectionIsToldAndAnEndThePlayerAskedForOrTheServerToldIsNot)
{
    const std::string lost = "onConnectionError 2|\"The connection to the game server was lost.\",";
    const auto code = [](boost::asio::error::basic_errors error) { return std::to_string(static_cast<int>(error)); };
    struct Case
    {
        const char* what;
        bool online;
        std::function<void()> before; // what happened before the connection ended
        boost::system::error_code error;
        std::string heard;
    };
    const Case cases[] = {
        { "a close in the game", true, [] {}, boost::asio::error::eof, lost + "2;onGameEnd 0|" },
        { "a reset in the game", true, [] {}, boost::asio::error::connection_reset, lost + code(boost::asio::error::connection_reset) + ";onGameEnd 0|" },
        { "a close while logging in", false, [] {}, boost::asio::error::eof, lost + "2" },
        { "the player's logout", true, [] { g_game.safeLogout(); }, boost::asio::error::eof, "onGameEnd 0|" },
        { "the server's session end", true, [] { g_game.processSessionEnd(1); }, boost::asio::error::eof, "onGameEnd 0|" },
        // Other errors keep the system's words and are told whatever came before.
        { "a refused connection", false, [] {}, boost::asio::error::connection_refused,
          "onConnectionError 2|\"" + boost::system::error_code(boost::asio::error::connection_refused).message() + "\"," + code(boost::asio::error::connection_refused) },
        { "a timeout after a logout", true, [] { g_game.safeLogout(); }, boost::asio::error::timed_out,
          "onConnectionError 2|\"" + boost::system::error_code(boost::asio::error::timed_out).message() + "\"," + code(boost::asio::error::timed_out) + ";onGameEnd 0|" },
    };
    for (const auto& c : cases) {
        login();
        if (c.online)
            g_game.processGameStart();
        c.before();
        events();
        g_game.processConnectionError(c.error);
        EXPECT_EQ(events(), c.heard) << c.what;
        EXPECT_EQ(g_game.getProtocolGame(), nullptr) << c.what;
    }
    // A logout asked for in one session does not hide the next session's loss.
    login();
    g_game.processGameStart();
    events();
    g_game.processConnectionError(boost::asio::error::eof);
    EXPECT_EQ(events(), lost + "2;onGameEnd 0|");
}

TEST_F(GameSessionTest, ARefusedLoginEndsTheSessionBeforeItsEventSoTheHandlerMayLogInAgain)
{
    // Each handler logs in again at once, as a player pressing Enter would.
    g_lua.bindGlobalFunction("loginAgain", [this](LuaInterface*) {
        login();
        return 0;
    });
    run("g_game = {} heard = '' again = true "
        "for _, name in ipairs({ 'onLoginError', 'onUpdateNeeded', 'onLoginWait' }) do "
        "  g_game[name] = function(...) heard = heard .. name .. ' ' .. serArgs(...) .. ';' if again then loginAgain() end end "
        "end");
    struct Case
    {
        const char* what;
        std::function<void()> refuse;
        std::string heard;
    };
    const Case cases[] = {
        { "login error", [] { g_game.processLoginError("Wrong password."); }, "onLoginError 1|\"Wrong password.\";" },
        { "update needed", [] { g_game.processUpdateNeeded("abc"); }, "onUpdateNeeded 1|\"abc\";" },
        { "wait", [] { g_game.processLoginWait("The world is full.", 5); }, "onLoginWait 2|\"The world is full.\",5;" },
    };
    for (const auto& c : cases) {
        run("heard = ''");
        login();
        const auto refused = m_protocol;
        refused->takeSent();
        c.refuse();
        EXPECT_EQ(global("heard"), c.heard) << c.what;
        EXPECT_EQ(refused->takeSent(), "disconnect") << c.what;
        // The handler's login went through: a new session is logging in.
        ASSERT_NE(m_protocol, refused) << c.what;
        EXPECT_TRUE(g_game.isLogging()) << c.what;
        g_game.cancelLogin();
    }
    // In the game a login error is only told.
    login();
    g_game.processGameStart();
    m_protocol->takeSent();
    run("heard = '' again = false");
    g_game.processLoginError("late");
    EXPECT_EQ(global("heard"), "onLoginError 1|\"late\";");
    EXPECT_TRUE(g_game.isOnline());
    EXPECT_EQ(m_protocol->takeSent(), "");
}

TEST_F(GameSessionTest, ThePingCycleSurvivesAnAnswerNobodyAskedFor)
{
    g_gameFeatures.setFeature(Bsq::GameClientPing, true);
    g_game.setPingDelay(1000);
    login();
    g_game.processGameStart();
    events();
    m_protocol->takeSent();

    advance(1000);
    EXPECT_EQ(m_protocol->takeSent(), "sendPing");
    advance(40);
    g_game.processPingBack();
    EXPECT_EQ(g_game.getPing(), 40);
    EXPECT_EQ(events(), "onPingBack 1|40");

    advance(1000);
    EXPECT_EQ(m_protocol->takeSent(), "sendPing");
    advance(40);
    g_game.processPingBack();
    EXPECT_EQ(events(), "") << "the same latency again";

    // An answer that no ping asked for.
    {
        LogCapture log;
        g_game.processPingBack();
        EXPECT_EQ(log.count("Got an invalid ping from server"), 1);
    }
    EXPECT_EQ(g_game.getPing(), 40);
    advance(1000);
    EXPECT_EQ(m_protocol->takeSent(), "sendPing") << "the cycle goes on";
    EXPECT_EQ(g_game.getPingsSent(), g_game.getPingsReceived() + 1);

    g_game.processPing();
    EXPECT_EQ(events(), "onPing 0|");
    EXPECT_EQ(m_protocol->takeSent(), "sendPingBack");
}

TEST_F(GameSessionTest, ARecordingKeepsNoCredentialsAndPlaysBack)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "brisquel-session-records";
    std::filesystem::create_directories(folder);
    RecordingPath::overrideDirectory(folder.string() + "/");
    const std::string file = "session.rec";
    login(file);
    m_protocol->recorder.reset();
    g_game.cancelLogin();
    g_game.terminate();
    m_protocol.reset();

    std::stringstream text;
    text << std::ifstream(RecordingPath::resolve(file).value()).rdbuf();
    EXPECT_EQ(text.str().find("736563726574"), std::string::npos) << "the password's bytes: " << text.str();
    EXPECT_NE(text.str().find(" 1e"), std::string::npos) << "[" << text.str() << "]";

    g_game.playRecord(file);
    ASSERT_NE(m_protocol, nullptr);
    ASSERT_NE(m_protocol->player, nullptr);
    EXPECT_EQ(m_protocol->player->getOutgoing().size(), 1u);
    EXPECT_EQ(g_game.getLocalPlayer()->getName(), "Player");
    EXPECT_EQ(g_game.getCharacterName(), "Player");
    EXPECT_EQ(g_game.getWorldName(), "Record");
    EXPECT_EQ(events(), "") << "a replayed player is not created for the scripts";
    g_game.processGameStart();
    events();
    // The recording's end reaches the game as a closed connection: the replay ends, nothing was lost.
    g_game.processConnectionError(boost::asio::error::eof);
    EXPECT_EQ(events(), "onGameEnd 0|");
    RecordingPath::overrideDirectory("");
    std::filesystem::remove_all(folder);
}
