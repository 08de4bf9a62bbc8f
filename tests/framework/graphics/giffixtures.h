#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

    // Indices as LZW data of 9-bit literal codes, with a clear code often
    // enough that the code width never grows.
    inline std::string lzwLiterals(const std::vector<uint8_t>& indices)
    {
        constexpr unsigned clear = 256, end = 257;
        std::vector<unsigned> codes{ clear };
        for (size_t i = 0; i < indices.size(); ++i) {
            if (i > 0 && i % 200 == 0)
                codes.push_back(clear);
            codes.push_back(indices[i]);
        }
        codes.push_back(end);
        std::string bytes;
        uint32_t bits = 0;
        int count = 0;
        for (const unsigned code : codes) {
            bits |= code << count;
            count += 9;
            while (count >= 8) {
                bytes += char(bits & 0xFF);
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            bytes += char(bits & 0xFF);
        std::string out(1, char(8));
        for (size_t at = 0; at < bytes.size(); at += 255) {
            const std::string block = bytes.substr(at, 255);
            out += char(block.size()) + block;
        }
        return out + std::string(1, '\0');
    }

    // A frame of any rectangle over a four-colour table: 0 black, 1 red,
    // 2 green, 3 blue (opaque unless the index is the transparent one).
    struct FrameSpec
    {
        uint16_t left = 0, top = 0, width = 1, height = 1;
        std::vector<uint8_t> indices; // row by row, top to bottom
        int disposal = 0;
        int transparent = -1;
        bool interlaced = false;
    };

    inline std::string composed(uint16_t width, uint16_t height, const std::vector<FrameSpec>& frames)
    {
        std::string out = "GIF89a" + le16(width) + le16(height) + std::string("\x81\x00\x00", 3);
        out += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
        for (const FrameSpec& f : frames) {
            const uint8_t packed = uint8_t((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
            out += std::string("\x21\xF9\x04", 3) + char(packed) + le16(1) + char(f.transparent >= 0 ? f.transparent : 0)
                   + std::string(1, '\0');
            out += "\x2C" + le16(f.left) + le16(f.top) + le16(f.width) + le16(f.height) + char(f.interlaced ? 0x40 : 0);
            std::vector<uint8_t> stored;
            if (f.interlaced) {
                const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };
                for (int pass = 0; pass < 4; ++pass) {
                    for (int y = starts[pass]; y < f.height; y += steps[pass])
                        stored.insert(stored.end(), f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
                }
            } else
                stored = f.indices;
            out += lzwLiterals(stored);
        }
        return out + ";";
    }
}

