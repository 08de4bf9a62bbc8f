#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/const.h>
#include <client/base/gamefeatures.h>
#include <client/base/luagamevalues.h>
#include "declarations.h"
#include <framework/luaengine/luainterface.h>
#include "framework/stdext/stopwatch.h"
#include <framework/core/scheduledevent.h>
#include <framework/net/asio.h>
#include "unjustifiedpoints.h"
#include "vip.h"

// The play session (g_game). Built closed and empty: offline, no versions
// chosen, no features, nothing measured.
class Game
{
public:
    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Bsq::FightModes getFightMode() const { return m_fightMode; }
    Bsq::ChaseModes getChaseMode() const { return m_chaseMode; }
    Bsq::PVPModes getPVPMode() const { return m_pvpMode; }
    bool isSafeFight() const { return m_safeFight; }

    // 0 means the platform's own operating system is reported.
    void setCustomOs(uint16_t os) { m_customOs = os; }
    uint16_t getCustomOs() const { return m_customOs; }

    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }
    void enableTileThingLuaCallback(bool enable) { m_tileThingLuaCallback = enable; }
    bool isOnline() const { return m_online; }
    bool isDead() const { return m_dead; }
    bool canReportBugs() const { return m_canReportBugs; }
    bool canExivaOptions() const { return m_canExivaOptions; }

    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    uint8_t getOpenPvpSituations() const { return m_openPvpSituations; }
    uint16_t getServerBeat() const { return m_serverBeat; }
    void setPingDelay(uint16_t delay) { m_pingDelay = delay; }
    uint16_t getPingDelay() const { return m_pingDelay; }

    // The versions and features live in g_gameFeatures, where the layers
    // below the game read them too. A version is 0 (not chosen) or one from
    // 740 up to the game setup's last supported version, and changes only
    // while offline; the client version clears the features.
    uint16_t getProtocolVersion() const { return g_gameFeatures.getProtocolVersion(); }
    uint16_t getClientVersion() const { return g_gameFeatures.getClientVersion(); }
    void setProtocolVersion(uint16_t version);
    void setClientVersion(uint16_t version);

    // The protocol's message modes differ by protocol version; the protocol
    // hands in how to rebuild them (none: nothing to rebuild).
    using MessageModesBuilder = std::function<void(uint16_t protocolVersion)>;
    void setMessageModesBuilder(MessageModesBuilder builder) { m_buildMessageModes = std::move(builder); }

    // The session's start and end switch it.
    void setOnline(bool online) { m_online = online; }

    // Raises an event of the scripts' g_game table, at once, on the logic
    // thread; a missing handler, or no Lua state yet, is no error.
    template<typename... T>
    static void raise(std::string_view field, const T&... args)
    {
        if (g_lua.isInitialized())
            g_lua.callGlobalField("g_game", field, args...);
    }

    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }
    const std::vector<uint8_t>& getGMActions() const { return m_gmActions; }
    bool isGM() const { return !m_gmActions.empty(); }

    // A feature number from 138 up throws std::out_of_range ("invalid bitset position").
    bool getFeature(size_t feature) const { return g_gameFeatures.getFeature(feature); }
    void setFeature(size_t feature, bool enabled) { g_gameFeatures.setFeature(feature, enabled); }
    void enableFeature(size_t feature) { g_gameFeatures.enableFeature(feature); }
    void disableFeature(size_t feature) { g_gameFeatures.disableFeature(feature); }
    bool isUsingProtobuf() const { return g_gameFeatures.isUsingProtobuf(); }

    const absl::flat_hash_map<int32_t, ContainerPtr>& getContainers() const { return m_containers; }
    // The open container of that id, or none.
    ContainerPtr getContainer(int32_t id) const;
    const absl::flat_hash_map<uint32_t, Vip>& getVips() const { return m_vips; }

    const LocalPlayerPtr& getLocalPlayer() const { return m_localPlayer; }
    const CreaturePtr& getAttackingCreature() const { return m_attackingCreature; }
    const CreaturePtr& getFollowingCreature() const { return m_followingCreature; }
    const ProtocolGameInterfacePtr& getProtocolGame() const { return m_protocolGame; }

    // The last measured latency in ms, -1 before the first answer; scripts
    // get its low 32 bits.
    int32_t getPing() const { return static_cast<int32_t>(m_ping); }
    uint32_t getPingsSent() const { return m_pingsSent; }
    uint32_t getPingsReceived() const { return m_pingsReceived; }

    // Creature walking: the login reply's server beat and speed-law constants.
    // A beat of 0 keeps the one in use, so that no step rounds by zero.
    void setServerBeat(uint16_t beat)
    {
        if (beat > 0)
            m_serverBeat = beat;
    }
    void setSpeedFormula(double a, double b, double c)
    {
        m_speedA = a;
        m_speedB = b;
        m_speedC = c;
    }
    double getSpeedFormulaA() const { return m_speedA; }
    double getSpeedFormulaB() const { return m_speedB; }
    double getSpeedFormulaC() const { return m_speedC; }
    // The feature is on and none of the three constants is 0.
    bool isUsingNewSpeedLaw() const;
    // The attack and follow targets; a change raises "onAttackingCreatureChange"
    // or "onFollowingCreatureChange" (new, old).
    void setAttackingCreature(const CreaturePtr& creature);
    void setFollowingCreature(const CreaturePtr& creature);

    // The session. The protocol sits above the model: it hands in how a
    // connection is made (none: no session can start).
    using ProtocolGameFactory = std::function<ProtocolGameInterfacePtr()>;
    void setProtocolGameFactory(ProtocolGameFactory factory) { m_makeProtocolGame = std::move(factory); }

    void init() { resetSessionState(); }
    // Drops the connection without closing it.
    void terminate();

    // Throws while a session is running or without a protocol version. A
    // non-empty recordTo records the session to that file (never the login
    // message: it carries the credentials).
    void loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                    const std::string& worldHost, int worldPort, const std::string& characterName,
                    const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo);
    // Replays a recorded session from the file.
    void playRecord(const std::string& file);
    void cancelLogin();
    void forceLogout();
    void safeLogout();
    // Ends the game first when online, then closes the connection.
    void disconnect();

    bool isLogging() const { return !m_online && m_protocolGame; }
    bool isConnectionOk() const;
    // Online with a player, alive and connected.
    bool isActionAllowed() const;

    // Sends a ping when no answer is outstanding.
    void ping();

    // The session replies the protocol hands on, in the order a session meets them.
    void processUpdateNeeded(const std::string& signature) { raise("onUpdateNeeded", signature); }
    void processLoginError(const std::string& error) { raise("onLoginError", error); }
    void processLoginAdvice(const std::string& message) { raise("onLoginAdvice", message); }
    void processLoginWait(const std::string& message, uint8_t time) { raise("onLoginWait", message, time); }
    void processSessionEnd(uint8_t reason) { raise("onSessionEnd", reason); }
    void processLogin() { raise("onLogin"); }
    void processPendingGame();
    void processEnterGame();
    void processGameStart();
    void processPing();
    void processPingBack();
    void processDeath(uint8_t deathType, uint8_t penalty);
    void processConnectionError(const boost::system::error_code& error);
    void processGameEnd();

    // The login-phase and highscore replies of the protocol's small messages.
    void processGMActions(const std::vector<uint8_t>& actions);
    using HighscoreVocation = std::tuple<uint32_t, std::string>;
    using HighscoreCategory = std::tuple<uint8_t, std::string>;
    // In wire order: rank, name, title, vocation, world, level, own entry, points.
    using HighscoreEntry = std::tuple<uint32_t, std::string, std::string, uint8_t, std::string, uint16_t, uint8_t, uint64_t>;
    void processHighscores(const std::string& firstText, const std::string& secondText, uint8_t firstByte, uint8_t secondByte,
                           const std::vector<HighscoreVocation>& vocations, const std::vector<HighscoreCategory>& categories,
                           uint16_t firstPage, uint16_t secondPage, const std::vector<HighscoreEntry>& entries, uint32_t last);

    bool isConnectionFailing() const { return m_connectionFailing; }

    // The world the protocol reads in.
    // A creature's name as the server sent it; with feature 22 every word begins upper case.
    std::string formatCreatureName(const std::string& name) const;

private:
    void resetSessionState();
    void checkConnection();
    // Throws when a session cannot start now.
    void checkCanStartSession() const;

    LocalPlayerPtr m_localPlayer;
    CreaturePtr m_attackingCreature;
    CreaturePtr m_followingCreature;
    ProtocolGameInterfacePtr m_protocolGame;

    Bsq::FightModes m_fightMode = Bsq::FightBalanced;
    Bsq::ChaseModes m_chaseMode = Bsq::DontChase;
    Bsq::PVPModes m_pvpMode = Bsq::WhiteDove;
    uint16_t m_customOs = 0;

    bool m_tileThingLuaCallback = false;
    bool m_online = false;
    bool m_dead = false;
    bool m_safeFight = true;
    bool m_canReportBugs = false;
    bool m_canExivaOptions = false;

    uint8_t m_walkMaxSteps = 1;
    uint8_t m_openPvpSituations = 0;
    uint16_t m_serverBeat = 50;
    uint16_t m_pingDelay = 1000;
    uint32_t m_pingsSent = 0;
    uint32_t m_pingsReceived = 0;

    std::string m_characterName;
    std::string m_worldName;
    std::vector<uint8_t> m_gmActions;
    absl::flat_hash_map<int32_t, ContainerPtr> m_containers;
    absl::flat_hash_map<uint32_t, Vip> m_vips;

    MessageModesBuilder m_buildMessageModes;
    ProtocolGameFactory m_makeProtocolGame;
    UnjustifiedPoints m_unjustifiedPoints;
    ScheduledEventPtr m_pingEvent;
    ScheduledEventPtr m_checkConnectionEvent;
    bool m_connectionFailing = false;
    uint32_t m_seq = 0;
    int64_t m_pingStart = 0;

    int64_t m_ping = -1;

    // Creature walking.
    double m_speedA = 0;
    double m_speedB = 0;
    double m_speedC = 0;
    // Started at construction; the session operations give them their use.
    std::array<stdext::stopwatch, 2> m_timers;
};

extern Game g_game;
