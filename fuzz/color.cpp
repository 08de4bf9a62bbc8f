// The colour reader on arbitrary text: only the framework's own exception may
// leave it, a colour that was read must write back as eight hex digits, and
// reading from text directly must answer what the stream reader answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <framework/core/color.h>
#include <framework/stdext/exception.h>

namespace
{
    // What a colour read from text was before the direct reader: the stream's.
    bool readThroughStream(const std::string& text, Color& color)
    {
        try {
            std::istringstream in(text);
            in >> color;
            color.updateRgba();
            return true;
        } catch (const stdext::exception&) {
            return false;
        }
    }

    bool readDirectly(const std::string& text, Color& color)
    {
        try {
            color = Color(std::string_view(text));
            return true;
        } catch (const stdext::exception&) {
            return false;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Color streamed, direct;
    const bool streamRead = readThroughStream(text, streamed);
    if (readDirectly(text, direct) != streamRead || (streamRead && (!(direct == streamed) || direct.rgba() != streamed.rgba())))
        std::abort();
    try {
        std::istringstream in(text);
        Color color(0x01020304u);
        // An unrecognised word leaves the stream where it was: stop there.
        for (auto position = in.tellg(); in >> color; position = in.tellg()) {
            if (in.tellg() == position)
                break;
            if (color.rgba() != Color(color.r(), color.g(), color.b(), color.a()).rgba())
                std::abort();
            std::ostringstream out;
            out << color;
            if (out.str().size() != 9)
                std::abort();
        }
    } catch (const stdext::exception&) {
    }
    return 0;
}
