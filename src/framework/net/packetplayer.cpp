#include "packetplayer.h"

#include <charconv>
#include <limits>
#include <vector>

#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/net/recordingpath.h>
#include <framework/stdext/hex.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr size_t MaxPacketSize = 65535;

    bool parseHex(std::string_view text, RelayPacket& bytes)
    {
        if (text == "-")
            return true;
        if (text.size() % 2 != 0 || text.size() / 2 > MaxPacketSize)
            return false;
        bytes.reserve(text.size() / 2);
        for (size_t i = 0; i < text.size(); i += 2) {
            const int high = stdext::hexDigitValue(text[i]);
            const int low = stdext::hexDigitValue(text[i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        return true;
    }

    std::vector<std::string_view> splitWords(std::string_view line)
    {
        std::vector<std::string_view> words;
        size_t pos = 0;
        while (pos < line.size() && words.size() <= 3) {
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
                ++pos;
            const size_t start = pos;
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r')
                ++pos;
            if (pos > start)
                words.push_back(line.substr(start, pos - start));
        }
        return words;
    }
}

PacketPlayer::PacketPlayer(std::string_view file) : m_name(file)
{
    const auto path = RecordingPath::resolve(file);
    if (!path) {
        g_logger.error("refusing the recording name '{}': it must be a plain file name", file);
        return;
    }
    if (m_reader.open(*path, file))
        readAhead();
}

PacketPlayer::~PacketPlayer() { stop(); }

void PacketPlayer::readAhead()
{
    std::string_view line;
    while (m_incoming.size() < MaxHeldRecords && m_reader.isOpen() && m_reader.nextLine(line)) {
        if (!parseLine(line, ++m_lineNumber, m_incoming, m_outgoing, m_name)) {
            m_reader.close();
            return;
        }
        // The replay does not use them: the first ones are kept for who reads them.
        if (m_outgoing.size() > MaxHeldRecords)
            m_outgoing.pop_back();
    }
}

void PacketPlayer::parse(std::string_view text, std::deque<Record>& incoming, std::deque<Record>& outgoing, std::string_view name)
{
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!parseLine(line, ++lineNumber, incoming, outgoing, name))
            return;
    }
}

bool PacketPlayer::parseLine(std::string_view line, size_t lineNumber, std::deque<Record>& incoming, std::deque<Record>& outgoing,
                             std::string_view name)
{
    const auto words = splitWords(line);
    if (words.empty())
        return true;
    // A line without bytes is an empty message, as older recordings wrote it.
    bool valid = (words.size() == 2 || words.size() == 3) && (words[0] == "<" || words[0] == ">");
    Record record{ 0, std::make_shared<RelayPacket>() };
    if (valid) {
        const auto [ptr, error] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), record.time);
        valid = error == std::errc() && ptr == words[1].data() + words[1].size();
    }
    if (valid && words.size() == 3)
        valid = parseHex(words[2], *record.packet);
    if (!valid) {
        g_logger.error("malformed line {} in the recording '{}': the replay ends there", lineNumber, name);
        return false;
    }
    (words[0] == "<" ? incoming : outgoing).push_back(std::move(record));
    return true;
}

void PacketPlayer::start(ReceiveCallback receive, ErrorCallback error)
{
    m_start = g_clock.millis();
    m_receiveCallback = std::move(receive);
    m_errorCallback = std::move(error);
    const std::weak_ptr<PacketPlayer> weakSelf = sharedFromThis<PacketPlayer>();
    m_event = g_dispatcher.scheduleEvent([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->process();
    }, FirstRunDelay);
}

void PacketPlayer::process()
{
    int64_t next = 1;
    for (;;) {
        if (m_incoming.empty())
            readAhead();
        if (m_incoming.empty())
            break;
        const Record record = m_incoming.front();
        next = delayUntil(m_start, record.time, g_clock.millis());
        if (next > 1)
            break;
        m_incoming.pop_front();
        if (m_receiveCallback)
            m_receiveCallback(record.packet);
    }
    if (!m_incoming.empty()) {
        const std::weak_ptr<PacketPlayer> weakSelf = sharedFromThis<PacketPlayer>();
        m_event = g_dispatcher.scheduleEvent([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->process();
        }, static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
        return;
    }
    end();
}

int64_t PacketPlayer::delayUntil(int64_t start, int64_t time, int64_t now)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max(), Min = std::numeric_limits<int64_t>::min();
    int64_t due;
    if (__builtin_add_overflow(start, time, &due))
        return time > 0 ? Max : Min;
    int64_t delay;
    if (__builtin_sub_overflow(due, now, &delay))
        return now < 0 ? Max : Min;
    return delay;
}

void PacketPlayer::end()
{
    if (m_errorCallback)
        m_errorCallback(asio::error::make_error_code(asio::error::eof));
    stop();
}

void PacketPlayer::onOutputPacket(const OutputMessagePtr& message)
{
    if (message && message->getMessageSize() > 0 && *message->getDataBuffer() == LogoutOpcode)
        end();
}

void PacketPlayer::stop()
{
    if (m_event) {
        m_event->cancel();
        m_event.reset();
    }
}
