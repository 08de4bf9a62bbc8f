#pragma once

#include <cstdint>
#include <string>

// Hand-written GIF files of 1 x 1 frames on a screen of any size.
namespace giffixtures
{
    inline std::string le16(uint16_t v) { return { char(v & 0xFF), char(v >> 8) }; }

    struct GifSpec
    {
        uint16_t width = 1;
        uint16_t height = 1;
        int frames = 1;
        int delayCentiseconds = -1; // -1: no graphic control extension
        int loop = -1;              // -1: no NETSCAPE2.0 extension
        bool trailer = true;
    };

    inline std::string netscapeLoop(uint16_t loop)
    {
        return std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16) + le16(loop) + std::string(1, '\0');
    }

    inline std::string frame(int delayCentiseconds)
    {
        std::string out;
        if (delayCentiseconds >= 0)
            out += std::string("\x21\xF9\x04\x00", 4) + le16(uint16_t(delayCentiseconds)) + std::string("\x00\x00", 2);
        out += std::string("\x2C\x00\x00\x00\x00", 5) + le16(1) + le16(1) + std::string(1, '\0');
        out += std::string("\x02\x02\x44\x01\x00", 5); // one pixel of colour 0
        return out;
    }

    inline std::string make(const GifSpec& spec)
    {
        std::string out = "GIF89a" + le16(spec.width) + le16(spec.height) + std::string("\x80\x00\x00", 3);
        out += std::string("\x10\x20\x30\xFF\xFF\xFF", 6); // colour 0, colour 1
        if (spec.loop >= 0)
            out += netscapeLoop(uint16_t(spec.loop));
        for (int i = 0; i < spec.frames; ++i)
            out += frame(spec.delayCentiseconds);
        if (spec.trailer)
            out += ";";
        return out;
    }
}
