#include "game.h"

#include <algorithm>

#include <client/base/gameconfig.h>
#include <client/game/container.h>
#include <client/game/session/client.h>
#include <client/game/creature.h>
#include <client/game/gamesoundinterface.h>
#include <client/game/initorder.h>
#include <client/game/localplayer.h>
#include <client/game/mapinterface.h>
#include <client/game/session/protocolgameinterface.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/net/packetplayer.h>
#include <framework/net/packetrecorder.h>
#include <framework/platform/platform.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

Game g_game BRISQUEL_INIT_ORDER(InitOrder::Game);

namespace
{
    // A connection silent for this long is failing.
    constexpr int64_t ConnectionSilenceMillis = 5000;
    constexpr int32_t ConnectionCheckMillis = 1000;
    constexpr uint16_t GameEndFps = 60;

    void cancel(ScheduledEventPtr& event)
    {
        if (event)
            event->cancel();
        event.reset();
    }

    bool isDrop(const boost::system::error_code& error)
    {
        return error == asio::error::eof || error == asio::error::connection_reset || error == asio::error::connection_aborted
               || error == asio::error::broken_pipe;
    }

    // What the player reads of a connection error; the system's own words for a drop say nothing to a player.
    std::string connectionErrorText(const boost::system::error_code& error)
    {
        return isDrop(error) ? "The connection to the game server was lost." : error.message();
    }
}

Game::~Game() { unplugModelLink(); }

void Game::init()
{
    resetSessionState();
    g_sessionInterface = &m_modelLink;
}

void Game::terminate()
{
    resetSessionState();
    m_protocolGame.reset();
    unplugModelLink();
}

void Game::unplugModelLink()
{
    if (g_sessionInterface == &m_modelLink)
        g_sessionInterface = nullptr;
}

void Game::resetSessionState()
{
    m_online = false;
    m_dead = false;
    m_seq = 0;
    g_sessionPace.resetServerBeat();
    m_sessionTimer.restart();
    m_mapLoadTime = 0;
    m_mapLoadTimeKept = false;
    g_sessionPace.setPing(-1);
    m_canReportBugs = false;
    m_canExivaOptions = false;
    m_loginFlag = false;
    m_endExpected = false;
    m_openPvpSituations = 0;
    m_fightMode = Bsq::FightBalanced;
    m_chaseMode = Bsq::DontChase;
    m_pvpMode = Bsq::WhiteDove;
    m_safeFight = true;
    m_followingCreature.reset();
    m_attackingCreature.reset();
    m_localPlayer.reset();
    m_pingsSent = 0;
    m_pingsReceived = 0;
    m_unjustifiedPoints = {};
    for (const auto& [id, container] : m_containers) {
        if (container)
            container->onClose();
    }
    cancel(m_pingEvent);
    cancel(m_checkConnectionEvent);
    m_containers.clear();
    m_vips.clear();
    m_gmActions.clear();
    if (g_mapInterface)
        g_mapInterface->resetAwareRange();
}

void Game::checkCanStartSession() const
{
    if (m_protocolGame || m_online)
        throw stdext::exception("Unable to login into a world while already online or logging.");
    if (getProtocolVersion() == 0)
        throw stdext::exception("Must set a valid game protocol version before logging.");
    if (!m_makeProtocolGame)
        throw stdext::exception("No game protocol to log in with.");
}

void Game::loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                      const std::string& worldHost, int worldPort, const std::string& characterName,
                      const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo)
{
    checkCanStartSession();
    resetSessionState();
    m_localPlayer = std::make_shared<LocalPlayer>();
    m_localPlayer->onCreate();
    m_localPlayer->setName(characterName);
    m_protocolGame = m_makeProtocolGame();
    if (!recordTo.empty())
        m_protocolGame->setRecorder(std::make_shared<PacketRecorder>(recordTo));
    m_protocolGame->login(account, password, worldHost, static_cast<uint16_t>(worldPort), characterName, authenticatorToken, sessionKey);
    m_characterName = characterName;
    m_worldName = worldName;
}

void Game::recordMapLoadTime()
{
    if (m_mapLoadTimeKept)
        return;
    m_mapLoadTimeKept = true;
    m_mapLoadTime = static_cast<uint16_t>(std::clamp<int64_t>(m_sessionTimer.ticksElapsed(), 0, UINT16_MAX));
}

void Game::playRecord(const std::string& file)
{
    checkCanStartSession();
    const auto player = std::make_shared<PacketPlayer>(file);
    resetSessionState();
    m_localPlayer = std::make_shared<LocalPlayer>();
    m_localPlayer->setName("Player");
    m_protocolGame = m_makeProtocolGame();
    m_protocolGame->playRecord(player);
    m_characterName = "Player";
    m_worldName = "Record";
    // A recording ends as a closed connection would: that is its own end, no loss to tell.
    m_endExpected = true;
}

void Game::cancelLogin()
{
    if (m_protocolGame)
        m_protocolGame->sendLogout();
    disconnect();
}

void Game::forceLogout()
{
    if (!m_online)
        return;
    m_protocolGame->sendLogout();
    disconnect();
}

void Game::safeLogout()
{
    if (m_online && m_protocolGame) {
        m_endExpected = true;
        m_protocolGame->sendLogout();
    }
}

void Game::endRefusedLogin()
{
    m_endExpected = true;
    if (!m_online)
        disconnect();
}

void Game::processUpdateNeeded(const std::string& signature)
{
    endRefusedLogin();
    raise("onUpdateNeeded", signature);
}

void Game::processLoginError(const std::string& error)
{
    endRefusedLogin();
    raise("onLoginError", error);
}

void Game::processLoginWait(const std::string& message, uint8_t time)
{
    endRefusedLogin();
    raise("onLoginWait", message, time);
}

void Game::processSessionEnd(uint8_t reason)
{
    m_endExpected = true;
    raise("onSessionEnd", reason);
}

void Game::disconnect()
{
    if (m_online)
        processGameEnd();
    if (const ProtocolGameInterfacePtr protocol = std::exchange(m_protocolGame, nullptr))
        protocol->disconnect();
}

bool Game::isConnectionOk() const
{
    return m_protocolGame && m_protocolGame->getElapsedTicksSinceLastRead() < ConnectionSilenceMillis;
}

uint32_t Game::getRecivedPacketsCount() const { return m_protocolGame ? m_protocolGame->getRecivedPacketsCount() : 0; }

uint32_t Game::getRecivedPacketsSize() const { return m_protocolGame ? m_protocolGame->getRecivedPacketsSize() : 0; }

uint16_t Game::getOs() const
{
    if (m_customOs != 0)
        return m_customOs;
    const std::string os = g_app.getOs();
    if (os == "windows")
        return 11;
    if (os == "mac")
        return 12;
    return 10;
}

bool Game::isActionAllowed() const
{
    return m_online && m_localPlayer && !m_dead && m_protocolGame && m_protocolGame->isConnected();
}

void Game::ping()
{
    if (!m_protocolGame || !m_protocolGame->isConnected() || m_pingsReceived != m_pingsSent)
        return;
    m_protocolGame->sendPing();
    ++m_pingsSent;
    m_pingStart = g_clock.micros();
}

void Game::processPingBack()
{
    ++m_pingsReceived;
    if (m_pingsReceived == m_pingsSent) {
        const int64_t latency = (g_clock.micros() - m_pingStart) / 1000;
        const int64_t previous = g_sessionPace.getPing();
        g_sessionPace.setPing(latency);
        if (previous != latency)
            raise("onPingBack", static_cast<int32_t>(latency));
    } else {
        // An answer nobody asked for would stop the cycle until the counts
        // met again, which they never do.
        g_logger.error("Got an invalid ping from server");
        m_pingsReceived = m_pingsSent;
    }
    cancel(m_pingEvent);
    m_pingEvent = g_dispatcher.scheduleEvent([] { g_game.ping(); }, m_pingDelay);
}

void Game::processPing()
{
    raise("onPing");
    if (m_protocolGame)
        m_protocolGame->sendPingBack();
}

void Game::processPendingGame()
{
    if (m_localPlayer)
        m_localPlayer->setPendingGame(true);
    raise("onPendingGame");
    if (m_protocolGame)
        m_protocolGame->sendEnterGame();
}

void Game::processEnterGame()
{
    if (m_localPlayer)
        g_dispatcher.addEvent([player = m_localPlayer] { player->setPendingGame(false); });
    raise("onEnterGame");
}

void Game::processGameStart()
{
    m_online = true;
    g_app.resetTargetFps();
    if (m_protocolGame)
        m_protocolGame->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode);
    if (getFeature(Bsq::GameClientPing) || getFeature(Bsq::GameExtendedClientPing)) {
        cancel(m_pingEvent);
        m_pingEvent = g_dispatcher.scheduleEvent([] { g_game.ping(); }, m_pingDelay);
    }
    cancel(m_checkConnectionEvent);
    m_checkConnectionEvent = g_dispatcher.cycleEvent([] { g_game.checkConnection(); }, ConnectionCheckMillis);
    raise("onGameStart");
}

void Game::checkConnection()
{
    const bool ok = isConnectionOk();
    if (ok == !m_connectionFailing)
        return;
    m_connectionFailing = !ok;
    raise("onConnectionFailing", m_connectionFailing);
}

void Game::processDeath(uint8_t deathType, uint8_t penalty)
{
    m_dead = true;
    if (m_localPlayer)
        m_localPlayer->stopWalk();
    raise("onDeath", deathType, penalty);
}

void Game::processConnectionError(const boost::system::error_code& error)
{
    if (!m_protocolGame)
        return;
    // A close the player asked for, or that the server announced, is the
    // session's end; any other, a closed connection too, is a loss to tell.
    if (!(m_endExpected && isDrop(error)))
        raise("onConnectionError", connectionErrorText(error), error.value());
    disconnect();
}

void Game::processGameEnd()
{
    if (g_app.getTargetFps() != GameEndFps)
        g_app.setTargetFps(GameEndFps);
    if (g_gameSounds)
        g_gameSounds->resetOnGameEnd();
    m_online = false;
    // Offline the frames no longer reach the client, which would hold the
    // map widget until the program ends.
    g_client.dropMapWidget();
    raise("onGameEnd");
    if (m_connectionFailing) {
        m_connectionFailing = false;
        raise("onConnectionFailing", false);
    }
    resetSessionState();
    m_worldName.clear();
    m_characterName.clear();
    if (g_mapInterface)
        g_mapInterface->cleanSession();
    // The session's map, creatures and interface were freed among blocks
    // still in use, on every worker's heap.
    Platform::releaseFreeMemory();
}

void Game::setProtocolVersion(uint16_t version)
{
    if (version == getProtocolVersion())
        return;
    if (m_online)
        throw stdext::exception("Unable to change protocol version while online");
    if (!g_gameConfig.isVersionSupported(version))
        throw stdext::exception("Protocol version {} not supported", version);
    g_gameFeatures.storeProtocolVersion(version);
    if (m_buildMessageModes)
        m_buildMessageModes(version);
    raise("onProtocolVersionChange", version);
}

void Game::setClientVersion(uint16_t version)
{
    if (version == getClientVersion())
        return;
    if (m_online)
        throw stdext::exception("Unable to change client version while online");
    if (!g_gameConfig.isVersionSupported(version))
        throw stdext::exception("Client version {} not supported", version);
    g_gameFeatures.storeClientVersion(version);
    raise("onClientVersionChange", version);
}

ContainerPtr Game::getContainer(int32_t id) const
{
    const auto it = m_containers.find(id);
    return it != m_containers.end() ? it->second : nullptr;
}

void Game::setAttackingCreature(const CreaturePtr& creature)
{
    if (creature == m_attackingCreature)
        return;
    const CreaturePtr old = std::exchange(m_attackingCreature, creature);
    raise("onAttackingCreatureChange", creature, old);
}

void Game::setFollowingCreature(const CreaturePtr& creature)
{
    if (creature == m_followingCreature)
        return;
    const CreaturePtr old = std::exchange(m_followingCreature, creature);
    raise("onFollowingCreatureChange", creature, old);
}

std::string Game::formatCreatureName(const std::string& name) const
{
    std::string formatted = name;
    if (!getFeature(Bsq::GameFormatCreatureName))
        return formatted;
    bool wordStart = true;
    for (char& c : formatted) {
        if (wordStart && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        wordStart = c == ' ';
    }
    return formatted;
}
