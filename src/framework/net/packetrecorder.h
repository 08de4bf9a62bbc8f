#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <framework/luaengine/luaobject.h>
#include <framework/net/inputmessage.h>
#include <framework/net/outputmessage.h>

// Writes a session to a text file, one line per message: the direction ("<"
// received, ">" sent), the milliseconds since the recorder was made, and the
// bytes in lowercase hexadecimal ("-" for a message without bytes). The login
// message, the first framed message sent, is never written: it carries the
// account's credentials.
class PacketRecorder : public LuaObject
{
public:
    explicit PacketRecorder(std::string_view file);
    ~PacketRecorder() override;

    void addInputPacket(const InputMessagePtr& message);
    // Raw messages (the world-name preamble) are written; the first framed one is not.
    void addOutputPacket(const OutputMessagePtr& message, bool raw = false);

    bool isOpen() const { return m_stream.is_open() && m_stream.good(); }

private:
    void writeLine(char direction, const uint8_t* bytes, size_t size);

    int64_t m_start;
    std::ofstream m_stream;
    bool m_firstOutput{ true };
};

using PacketRecorderPtr = std::shared_ptr<PacketRecorder>;
