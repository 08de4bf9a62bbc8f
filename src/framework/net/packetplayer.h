#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <framework/core/scheduledevent.h>
#include <framework/luaengine/luaobject.h>
#include <framework/net/asio.h>
#include <framework/net/outputmessage.h>
#include <framework/net/recordingreader.h>
#include <framework/net/relaypacket.h>

// Replays a recording in place of a connection: the received messages reach
// the protocol at their recorded times, sent messages are swallowed, and the
// end of the recording or the logout message ends the session. A long
// recording is read as it plays: at most MaxHeldRecords wait in each queue.
class PacketPlayer : public LuaObject
{
public:
    struct Record
    {
        int64_t time;
        RelayPacketPtr packet;
    };
    using ReceiveCallback = std::function<void(const RelayPacketPtr&)>;
    using ErrorCallback = std::function<void(const boost::system::error_code&)>;

    static constexpr uint8_t LogoutOpcode = 20;
    static constexpr int FirstRunDelay = 50;
    static constexpr size_t MaxHeldRecords = 4096;

    explicit PacketPlayer(std::string_view file);
    ~PacketPlayer() override;

    void start(ReceiveCallback receive, ErrorCallback error);
    void process();
    void onOutputPacket(const OutputMessagePtr& message);
    void stop();

    const std::deque<Record>& getIncoming() const { return m_incoming; }
    const std::deque<Record>& getOutgoing() const { return m_outgoing; }

    // Reads a recording's text into the two queues; a malformed line ends the
    // reading with a log line and keeps what came before.
    static void parse(std::string_view text, std::deque<Record>& incoming, std::deque<Record>& outgoing, std::string_view name = {});

private:
    // One line into the queues; false for a malformed line, which ends the reading.
    static bool parseLine(std::string_view line, size_t lineNumber, std::deque<Record>& incoming, std::deque<Record>& outgoing,
                          std::string_view name);
    // Reads on until the incoming queue is full again or the file ends.
    void readAhead();
    // start + time - now, saturated: a recording may hold any 64-bit time.
    static int64_t delayUntil(int64_t start, int64_t time, int64_t now);
    void end();

    RecordingReader m_reader;
    std::string m_name;
    size_t m_lineNumber{ 0 };

    int64_t m_start{ 0 };
    ScheduledEventPtr m_event;
    std::deque<Record> m_incoming;
    std::deque<Record> m_outgoing;
    ReceiveCallback m_receiveCallback;
    ErrorCallback m_errorCallback;
};

using PacketPlayerPtr = std::shared_ptr<PacketPlayer>;
