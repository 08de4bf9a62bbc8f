#include "protocolgame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <client/game/session/game.h>
#include <client/protocol/accountnumber.h>
#include <client/protocol/messagemodetable.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/crypt.h>
#include <framework/core/resourcemanager.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/stats.h>
#include <framework/stdext/statsscope.h>

namespace
{
    constexpr uint8_t StatsKindOpcodes = 6;
    constexpr size_t UnhandledDumpBytes = 32;
    constexpr uint8_t LastTrainingOption = 6;
    constexpr size_t MaxAutoWalkSteps = 127;

    MessageModeTable g_messageModes;

    bool feature(size_t number) { return g_game.getFeature(number); }

    // Opcodes the client reads past without telling anyone (serverhandlers.cpp).
    bool isReadAndDropped(int opcode)
    {
        using Opcode = Bsq::ServerOpcode;
        return opcode == Opcode::Skipped97 || opcode == Opcode::Skipped154 || opcode == Opcode::Skipped217;
    }

    std::string hexBytes(const InputMessage& message, size_t limit)
    {
        const auto count = std::min(static_cast<size_t>(std::max(message.getUnreadSize(), 0)), limit);
        std::string text;
        text.reserve(count * 3);
        const uint8_t* bytes = message.bufferAt(message.getReadPos());
        for (size_t i = 0; i < count; ++i)
            fmt::format_to(std::back_inserter(text), "{:02X} ", bytes[i]);
        return text;
    }

    // What a message the client cannot read carried, as the player reads it.
    std::string unreadableSubject(int opcode)
    {
        using Opcode = Bsq::ServerOpcode;
        switch (opcode) {
            case -1: return "its first message";
            case Opcode::FloorDescription:
            case Opcode::MapDescription:
            case Opcode::MapMoveNorth:
            case Opcode::MapMoveEast:
            case Opcode::MapMoveSouth:
            case Opcode::MapMoveWest:
            case Opcode::UpdateTile:
            case Opcode::TileAddThing:
            case Opcode::TileTransformThing:
            case Opcode::TileRemoveThing:
            case Opcode::CreatureMove:
            case Opcode::FloorChangeUp:
            case Opcode::FloorChangeDown: return "the map around your character";
            default: return fmt::format("a message (number {})", opcode);
        }
    }

    uint8_t autoWalkStep(Bsq::Direction direction)
    {
        switch (direction) {
            case Bsq::North: return 3;
            case Bsq::East: return 1;
            case Bsq::South: return 7;
            case Bsq::West: return 5;
            case Bsq::NorthEast: return 2;
            case Bsq::SouthEast: return 8;
            case Bsq::SouthWest: return 6;
            case Bsq::NorthWest: return 4;
            default: return 0;
        }
    }
}

void ProtocolGame::login(const std::string& accountName, const std::string& accountPassword, const std::string& host, uint16_t port,
                         const std::string& characterName, const std::string& authenticatorToken, const std::string& sessionKey)
{
    m_accountName = accountName;
    m_accountPassword = accountPassword;
    m_authenticatorToken = authenticatorToken;
    m_sessionKey = sessionKey;
    m_characterName = characterName;
    connect(host, port);
}

void ProtocolGame::onConnect()
{
    m_firstMessage = true;
    Protocol::onConnect();
    m_localPlayer = g_game.getLocalPlayer();
    if (feature(Bsq::GameProtocolChecksum))
        enableChecksum();
    m_awaitingChallenge = feature(Bsq::GameChallengeOnLogin);
    if (!m_awaitingChallenge)
        sendLoginPacket(0, 0);
    recv();
}

void ProtocolGame::onRecv(const InputMessagePtr& message)
{
    ++m_packetCount;
    m_byteCount += message->getMessageSize();
    if (m_firstMessage) {
        m_firstMessage = false;
        try {
            if (g_game.getClientVersion() >= 1405)
                message->getU8();
            else if (feature(Bsq::GameMessageSizeCheck)) {
                const uint16_t size = message->getU16();
                if (size != message->getUnreadSize())
                    throw stdext::exception("invalid message size");
            }
        } catch (const std::exception&) {
            // A first message whose frame cannot be trusted ends the session
            // rather than leaving it waiting without a reader.
            g_logger.traceError("invalid message size");
            endUnreadableSession();
            return;
        }
    }
    parseMessage(message);
    recv();
}

void ProtocolGame::onError(const boost::system::error_code& error)
{
    // The session reports the error and ends itself; a protocol it has
    // already let go of only closes its connection. The session's end drops
    // its hold on this protocol, which must outlive this call.
    const std::shared_ptr<LuaObject> keepAlive = weak_from_this().lock();
    if (isSessionProtocol())
        g_game.processConnectionError(error);
    disconnect();
}

bool ProtocolGame::isSessionProtocol() const
{
    return g_game.getProtocolGame().get() == static_cast<const ProtocolGameInterface*>(this);
}

void ProtocolGame::startGame()
{
    m_gameStarted = true;
    if (isSessionProtocol())
        g_game.processGameStart();
}

void ProtocolGame::refuseLogin(std::string_view reason)
{
    g_logger.traceError("login refused: {}", reason);
    // The session's refusal closes this connection too; a protocol that is
    // not the session's has nobody to tell.
    if (isSessionProtocol())
        g_game.processLoginError(std::string(reason));
    disconnect();
}

void ProtocolGame::sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom)
{
    // A replay has no server to log in to, and no key to encrypt for.
    if (isPlayingRecord())
        return;
    const uint16_t clientVersion = g_game.getClientVersion();
    const bool encrypted = feature(Bsq::GameLoginEncryption);
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::LoginPacket);
    message->addU16(g_game.getOs());
    message->addU16(g_game.getProtocolVersion());
    if (feature(Bsq::GameClientVersionField))
        message->addU32(clientVersion);
    if (clientVersion >= 1281)
        message->addString(std::to_string(clientVersion));
    if (clientVersion >= 1334)
        message->addString(g_things.getAssetsHash());
    else if (feature(Bsq::GameContentRevision))
        message->addU16(g_things.getContentRevision());
    if (feature(Bsq::GameLoginPacketPadding))
        message->addU8(0);

    const int rsaStart = message->getMessageSize();
    if (encrypted) {
        message->addU8(0);
        generateXteaKey();
        for (const uint32_t word : getXteaKey())
            message->addU32(word);
    }
    message->addU8(0);
    if (feature(Bsq::GameSessionKey)) {
        message->addString(m_sessionKey);
        message->addString(m_characterName);
    } else {
        if (feature(Bsq::GameAccountNames)) {
            message->addString(m_accountName);
        } else {
            const auto number = parseAccountNumber(m_accountName);
            if (!number) {
                refuseLogin("the account name is not an account number");
                return;
            }
            message->addU32(*number);
        }
        message->addString(m_characterName);
        message->addString(m_accountPassword);
        if (feature(Bsq::GameAuthenticator))
            message->addString(m_authenticatorToken);
    }
    if (feature(Bsq::GameChallengeOnLogin)) {
        message->addU32(challengeTimestamp);
        message->addU8(challengeRandom);
    }

    const int rsaSize = g_crypt.rsaGetSize();
    const auto extension = g_lua.isInitialized() ? callLuaField<std::string>("getLoginExtendedData") : std::string();
    if (!extension.empty()) {
        const int withExtension = message->getMessageSize() - rsaStart + 2 + static_cast<int>(extension.size());
        if (encrypted && withExtension > rsaSize)
            g_logger.traceError("the login extension of {} bytes does not fit the encrypted block; it is left out", extension.size());
        else
            message->addString(extension);
    }

    const int blockSize = message->getMessageSize() - rsaStart;
    if (encrypted && blockSize > rsaSize) {
        // Never send credentials that the cipher would leave partly in the clear.
        refuseLogin(fmt::format("the login block of {} bytes does not fit the RSA size {}", blockSize, rsaSize));
        return;
    }
    message->addPaddingBytes(rsaSize - blockSize);
    if (encrypted) {
        try {
            message->encryptRsa();
        } catch (const std::exception& e) {
            refuseLogin(e.what());
            return;
        }
    }

    if (feature(Bsq::GameProtocolChecksum))
        enableChecksum();
    send(message);
    if (encrypted)
        enableXteaEncryption();
    if (feature(Bsq::GameSequencedPackets))
        enabledSequencedPackets();
}

void ProtocolGame::sendExtendedOpcode(uint8_t opcode, const std::string& buffer)
{
    if (!m_extendedOpcodes) {
        g_logger.error("Unable to send extended opcode {}, extended opcodes are not enabled", opcode);
        return;
    }
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::ExtendedOpcode);
    message->addU8(opcode);
    message->addString(buffer);
    send(message);
}

void ProtocolGame::sendOpcode(uint8_t opcode)
{
    auto message = std::make_shared<OutputMessage>();
    message->addU8(opcode);
    send(message);
}

void ProtocolGame::sendPing()
{
    if (feature(Bsq::GameExtendedClientPing))
        sendExtendedOpcode(2, "");
    else
        sendOpcode(ClientOpcode::Ping);
}

void ProtocolGame::sendChangeMapAwareRange(uint8_t xrange, uint8_t yrange)
{
    if (!feature(Bsq::GameChangeMapAwareRange))
        return;
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::ChangeMapAwareRange);
    message->addU8(xrange);
    message->addU8(yrange);
    send(message);
}

void ProtocolGame::sendAutoWalk(const std::vector<Bsq::Direction>& path)
{
    if (path.empty() || path.size() > MaxAutoWalkSteps)
        return;
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::AutoWalk);
    message->addU8(static_cast<uint8_t>(path.size()));
    for (const auto direction : path)
        message->addU8(autoWalkStep(direction));
    send(message);
}

void ProtocolGame::sendTutorialChangeVocation(uint8_t vocation)
{
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::TutorialChangeVocation);
    message->addU8(vocation);
    send(message);
}

void ProtocolGame::sendGmTeleport(const Position& position)
{
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::GmTeleport);
    addPosition(*message, position);
    send(message);
}

void ProtocolGame::sendStartOfflineTraining(uint8_t option)
{
    if (option > LastTrainingOption)
        return;
    auto message = std::make_shared<OutputMessage>();
    message->addU8(ClientOpcode::StartOfflineTraining);
    message->addU8(option);
    send(message);
}

void ProtocolGame::addPosition(OutputMessage& message, const Position& position)
{
    message.addU16(static_cast<uint16_t>(position.x));
    message.addU16(static_cast<uint16_t>(position.y));
    message.addU8(position.z);
}

void ProtocolGame::buildMessageModesMap(int protocolVersion) { g_messageModes.build(protocolVersion); }
uint8_t ProtocolGame::translateMessageModeToServer(uint8_t mode) { return g_messageModes.toServer(mode); }
uint8_t ProtocolGame::translateMessageModeFromServer(uint8_t value) { return g_messageModes.fromServer(value); }

void ProtocolGame::parseMessage(const InputMessagePtr& message)
{
    // A handler may end the session inside an event; the protocol stays
    // alive until this message is done with. The hold is taken at the first
    // opcode that reaches beyond the reader: opcodes that are only read and
    // dropped run nothing that could let go of the protocol.
    std::shared_ptr<LuaObject> keepAlive;
    bool held = false;
    const auto hold = [&] {
        held = true;
        try {
            keepAlive = shared_from_this(); // no copy of the weak reference, unlike weak_from_this().lock()
        } catch (const std::bad_weak_ptr&) {
            // Not owned by a shared pointer: nothing can drop it during the parse.
        }
    };
    int opcode = -1;
    int previousOpcode = -1;
    try {
        while (!message->eof()) {
            opcode = message->getU8();
            if (!held && !(m_gameStarted && m_opcodeHookMissing && isReadAndDropped(opcode)))
                hold();
            std::optional<StatsScope> sample;
            if (!g_stats.isPaused())
                sample.emplace(StatsKindOpcodes, fmt::format("{} (0x{:02X})", opcode, opcode));

            if (!m_gameStarted && opcode > 50 && !feature(Bsq::GameEnterGameOnRequest))
                startGame();

            // The hook reads from the message; what it leaves is read again.
            if (!m_opcodeHookMissing && g_lua.isInitialized()) {
                const int readPos = message->getReadPos();
                if (takenByScripts(opcode, message))
                    continue;
                message->setReadPos(static_cast<uint16_t>(readPos));
            }

            if (!dispatch(static_cast<uint8_t>(opcode), *message)) {
                logUnhandled(static_cast<uint8_t>(opcode), previousOpcode, *message);
                message->skipBytes(static_cast<uint16_t>(message->getUnreadSize()));
                tellUnreadable(opcode);
                break;
            }
            previousOpcode = opcode;
        }
    } catch (const std::exception& e) {
        if (!held)
            hold(); // the log reaches the scripts' log callback
        logParseFailure(*message, opcode, previousOpcode, e.what());
        tellUnreadable(opcode);
    }
}

bool ProtocolGame::takenByScripts(int opcode, const InputMessagePtr& message)
{
    if (m_opcodeHookMissing)
        return false;
    const int results = luaCallLuaField("onOpcode", opcode, message);
    if (results < 0) {
        m_opcodeHookMissing = true;
        return false;
    }
    return luaengine::popLastResult<bool>(results);
}

void ProtocolGame::markScriptFieldPresent(std::string_view key)
{
    if (key == "onOpcode")
        m_opcodeHookMissing = false;
    Protocol::markScriptFieldPresent(key);
}

bool ProtocolGame::dispatch(uint8_t opcode, InputMessage& message)
{
    const ServerHandler* handler = handlerFor(opcode, g_gameFeatures);
    if (!handler)
        return false;
    handler->handle(*this, message);
    return true;
}

void ProtocolGame::logUnhandled(uint8_t opcode, int previousOpcode, const InputMessage& message)
{
    g_logger.warning("[{}] Unhandled opcode 0x{:02X} ({}) with {} unread bytes; previous opcode: 0x{:02X} ({}); the rest of the message is refused; next bytes: {}",
                     g_game.getClientVersion(), opcode, opcode, message.getUnreadSize(), previousOpcode, previousOpcode, hexBytes(message, UnhandledDumpBytes));
}

void ProtocolGame::logParseFailure(const InputMessage& message, int opcode, int previousOpcode, std::string_view what)
{
    const auto bytes = hexBytes(message, MaxDumpBytes);
    const auto unread = message.getUnreadSize();
    const auto readPos = message.getReadPos();
    const auto protocolVersion = g_game.getProtocolVersion();
    // One line says what was refused; every unread byte goes to the packet log.
    g_logger.error("ProtocolGame parse message exception ({} bytes, {} unread at pos {}, last opcode: 0x{:02X} ({:d}), prev opcode: 0x{:02X} ({:d}), protocol: {}): {}; "
                   "the rest of the message is refused; next bytes: {}",
                   message.getMessageSize(), unread, readPos, opcode, opcode, previousOpcode, previousOpcode, protocolVersion, what,
                   hexBytes(message, UnhandledDumpBytes));

    // Kept in the write directory, and only while it stays small.
    const auto writeDir = g_resources.getWriteDir();
    if (writeDir.empty())
        return;
    const auto path = std::filesystem::path(writeDir) / PacketLogName;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size >= MaxPacketLogSize)
        return;
    std::ofstream file(path, std::ios::app);
    if (!file)
        return;
    file << fmt::format("[EXCEPTION] {} unread bytes at pos: {}, protocol: {}, current: 0x{:02X} ({:d}), prev: 0x{:02X} ({:d}), error: {}\nBytes: {}\n", unread, readPos,
                        protocolVersion, opcode, opcode, previousOpcode, previousOpcode, what, bytes);
}

void ProtocolGame::tellUnreadable(int opcode)
{
    if (std::exchange(m_unreadableTold, true) || !isSessionProtocol())
        return;
    g_game.processUnreadableMessage(unreadableSubject(opcode));
}

void ProtocolGame::endUnreadableSession()
{
    // The session's end drops its hold on this protocol, which must outlive this call.
    const std::shared_ptr<LuaObject> keepAlive = weak_from_this().lock();
    tellUnreadable(-1);
    // The player was told why: the end is no lost connection to tell again.
    if (isSessionProtocol())
        g_game.disconnect();
    disconnect();
}

void ProtocolGame::parseUpdateNeeded(InputMessage& message) { g_game.processUpdateNeeded(message.getString()); }

void ProtocolGame::parseLoginError(InputMessage& message)
{
    const auto error = message.getString();
    if (g_game.getClientVersion() >= 1523 && !message.eof())
        message.getU8();
    g_game.processLoginError(error);
}

void ProtocolGame::parseLoginAdvice(InputMessage& message) { g_game.processLoginAdvice(message.getString()); }

void ProtocolGame::parseLoginWait(InputMessage& message)
{
    const auto text = message.getString();
    const auto seconds = message.getU8();
    g_game.processLoginWait(text, seconds);
}

void ProtocolGame::parseSessionEnd(InputMessage& message) { g_game.processSessionEnd(message.getU8()); }

void ProtocolGame::parseDeath(InputMessage& message)
{
    const uint8_t deathType = feature(Bsq::GameDeathType) ? message.getU8() : 0;
    const uint8_t penalty = feature(Bsq::GamePenalityOnDeath) && deathType == 0 ? message.getU8() : 100;
    if (g_game.getClientVersion() >= 1281)
        message.getU8();
    g_game.processDeath(deathType, penalty);
}

void ProtocolGame::parseEnterGame(InputMessage&)
{
    g_game.processEnterGame();
    if (!m_gameStarted)
        startGame();
}

void ProtocolGame::parseChallenge(InputMessage& message)
{
    const uint32_t timestamp = message.getU32();
    const uint8_t random = message.getU8();
    if (g_game.getClientVersion() >= 1405)
        message.getU8();
    // Only the login waits for a challenge: answering a later one would send
    // the credentials again and change the key under the server's feet.
    if (!std::exchange(m_awaitingChallenge, false)) {
        g_logger.error("A challenge arrived while no login waits for one; it is ignored");
        return;
    }
    sendLoginPacket(timestamp, random);
}

void ProtocolGame::parseExtendedOpcode(InputMessage& message)
{
    const uint8_t opcode = message.getU8();
    const auto buffer = message.getString();
    if (opcode == 0)
        m_extendedOpcodes = true;
    else if (opcode == 2)
        g_game.processPingBack();
    else if (g_lua.isInitialized())
        callLuaField("onExtendedOpcode", opcode, buffer);
}

void ProtocolGame::parseFeatures(InputMessage& message)
{
    // The list is read whole first: a list cut short switches nothing. A
    // number past the feature set still throws where it stands, the entries
    // before it switched.
    const uint16_t count = message.getU16();
    std::vector<std::pair<uint8_t, bool>> switches;
    switches.reserve(std::min<size_t>(count, message.getUnreadSize() / 2));
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t number = message.getU8();
        switches.emplace_back(number, message.getU8() != 0);
    }
    for (const auto& [number, enabled] : switches)
        g_game.setFeature(number, enabled);
}

void ProtocolGame::parseServerError(InputMessage& message)
{
    const uint8_t code = message.getU8();
    const auto text = message.getString();
    Game::raise("onServerError", code, text);
}

void ProtocolGame::skipOpcode97(InputMessage& message)
{
    for (int i = 0; i < 18; ++i)
        message.getU16();
}

void ProtocolGame::skipOpcode217(InputMessage& message) { message.getU16(); }

void ProtocolGame::parsePendingGame(InputMessage&) { g_game.processPendingGame(); }

void ProtocolGame::parseGMActions(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    if (clientVersion >= 1200) {
        message.getString();
        return;
    }
    const size_t count = clientVersion < 840 ? 32 : clientVersion < 850 ? 23 : 20;
    std::vector<uint8_t> actions;
    actions.reserve(count);
    for (size_t i = 0; i < count; ++i)
        actions.push_back(message.getU8());
    g_game.processGMActions(actions);
}

void ProtocolGame::parsePing(InputMessage&) { g_game.processPing(); }

void ProtocolGame::parsePingBack(InputMessage&) { g_game.processPingBack(); }

void ProtocolGame::parseHighscores(InputMessage& message)
{
    if (message.getU8() != 0)
        return;
    message.getU8();
    const auto firstText = message.getString();
    const auto secondText = message.getString();
    const uint8_t firstByte = message.getU8();
    const uint8_t secondByte = message.getU8();

    // The first vocation is read and dropped whatever the count says.
    const uint8_t vocationCount = message.getU8();
    message.getU32();
    message.getString();
    std::vector<Game::HighscoreVocation> vocations;
    for (int i = 1; i < vocationCount; ++i) {
        const uint32_t id = message.getU32();
        vocations.emplace_back(id, message.getString());
    }
    message.getU32();

    std::vector<Game::HighscoreCategory> categories;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint8_t id = message.getU8();
        categories.emplace_back(id, message.getString());
    }

    message.getU8();
    const uint16_t firstPage = message.getU16();
    const uint16_t secondPage = message.getU16();

    std::vector<Game::HighscoreEntry> entries;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        Game::HighscoreEntry entry;
        auto& [rank, name, title, vocation, world, level, own, points] = entry;
        rank = message.getU32();
        name = message.getString();
        title = message.getString();
        vocation = message.getU8();
        world = message.getString();
        level = message.getU16();
        own = message.getU8();
        points = message.getU64();
        entries.push_back(std::move(entry));
    }

    for (int i = 0; i < 3; ++i)
        message.getU8();
    const uint32_t last = message.getU32();
    g_game.processHighscores(firstText, secondText, firstByte, secondByte, vocations, categories, firstPage, secondPage, entries, last);
}
