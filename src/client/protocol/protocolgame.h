#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <client/base/direction.h>
#include <client/base/position.h>
#include <client/game/declarations.h>
#include <framework/net/protocol.h>

// The game-server side of one session: it logs the character in, switches
// the connection to its encrypted and sequenced form, reads every server
// message through the opcode dispatcher and writes the client messages.
class ProtocolGame : public Protocol
{
public:
    void login(const std::string& accountName, const std::string& accountPassword, const std::string& host, uint16_t port,
               const std::string& characterName, const std::string& authenticatorToken, const std::string& sessionKey);

    void onConnect() override;
    void onRecv(const InputMessagePtr& message) override;
    void onError(const boost::system::error_code& error) override;

    // Builds and sends the login message; refuses the login (log line and
    // "onLoginError") when it cannot be sent whole and encrypted.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendExtendedOpcode(uint8_t opcode, const std::string& buffer);

    void sendEnterGame() { sendOpcode(15); }
    void sendLogout() { sendOpcode(20); }
    void sendPing();
    void sendPingBack() { sendOpcode(30); }
    void sendChangeMapAwareRange(uint8_t xrange, uint8_t yrange);
    void sendAutoWalk(const std::vector<Bsq::Direction>& path);
    void sendWalkNorth() { sendOpcode(101); }
    void sendWalkEast() { sendOpcode(102); }
    void sendWalkSouth() { sendOpcode(103); }
    void sendWalkWest() { sendOpcode(104); }
    void sendStop() { sendOpcode(105); }
    void sendWalkNorthEast() { sendOpcode(106); }
    void sendWalkSouthEast() { sendOpcode(107); }
    void sendWalkSouthWest() { sendOpcode(108); }
    void sendWalkNorthWest() { sendOpcode(109); }
    void sendTutorialChangeVocation(uint8_t vocation);
    void sendTurnNorth() { sendOpcode(111); }
    void sendTurnEast() { sendOpcode(112); }
    void sendTurnSouth() { sendOpcode(113); }
    void sendTurnWest() { sendOpcode(114); }
    void sendGmTeleport(const Position& position);
    void sendStartOfflineTraining(uint8_t option);

    void parseMessage(const InputMessagePtr& message);

    // A script that assigns "onOpcode" makes the dispatcher ask it again.
    void markScriptFieldPresent(std::string_view key) override;

    static void buildMessageModesMap(int protocolVersion);
    static uint8_t translateMessageModeToServer(uint8_t mode);
    static uint8_t translateMessageModeFromServer(uint8_t value);

    static void addPosition(OutputMessage& message, const Position& position);

    bool isGameStarted() const { return m_gameStarted; }
    bool isExtendedOpcodesEnabled() const { return m_extendedOpcodes; }
    uint32_t getPacketCount() const { return m_packetCount; }
    uint32_t getByteCount() const { return m_byteCount; }

    // Where a failed parse is recorded; each record and the file are capped.
    static constexpr std::string_view PacketLogName = "packet.log";
    static constexpr size_t MaxDumpBytes = 4096;
    static constexpr uintmax_t MaxPacketLogSize = 4 * 1024 * 1024;

private:
    void sendOpcode(uint8_t opcode);
    void refuseLogin(std::string_view reason);
    // True when the scripts' "onOpcode" took the opcode.
    bool takenByScripts(int opcode, const InputMessagePtr& message);
    // False for an opcode without a handler.
    bool dispatch(uint8_t opcode, InputMessage& message);
    void logUnhandled(uint8_t opcode, int previousOpcode, const InputMessage& message);
    void logParseFailure(const InputMessage& message, int opcode, int previousOpcode, std::string_view what);

    void parseEnterGame(InputMessage& message);
    void parseChallenge(InputMessage& message);
    void parseExtendedOpcode(InputMessage& message);
    void parseFeatures(InputMessage& message);
    void parseServerError(InputMessage& message);
    void skipOpcode97(InputMessage& message);
    void skipOpcode217(InputMessage& message);

    // Login-phase, ping, highscore and forge-result messages.
    void parsePendingGame(InputMessage& message);
    void parseGMActions(InputMessage& message);
    void parsePing(InputMessage& message);
    void parsePingBack(InputMessage& message);
    void parseHighscores(InputMessage& message);
    void parseForgeResult(InputMessage& message);

    bool m_extendedOpcodes{ false };
    bool m_gameStarted{ false };
    bool m_mapKnown{ false };
    bool m_firstMessage{ false };
    uint32_t m_packetCount{ 0 };
    uint32_t m_byteCount{ 0 };
    std::string m_accountName;
    std::string m_accountPassword;
    std::string m_authenticatorToken;
    std::string m_sessionKey;
    std::string m_characterName;
    LocalPlayerPtr m_localPlayer;

    // Set when "onOpcode" was found missing, so that the dispatcher does not
    // look it up for every opcode; cleared when a script assigns it.
    bool m_opcodeHookMissing{ false };
};
