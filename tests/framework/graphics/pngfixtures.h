#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// Small PNG and APNG files made in the tests: libpng encodes the pictures,
// the APNG chunks are assembled by hand around their image data.
namespace pngfixtures
{
    struct PngSpec
    {
        uint32_t width = 1;
        uint32_t height = 1;
        int colorType = PNG_COLOR_TYPE_RGBA;
        int bitDepth = 8;
        bool interlaced = false;
        std::vector<uint8_t> rows; // packed rows as libpng takes them
        std::vector<png_color> palette;
        std::vector<uint8_t> paletteAlpha; // tRNS of a palette image
        bool grayKey = false;
        uint16_t grayKeyValue = 0;
    };

    inline std::string encode(const PngSpec& spec)
    {
        std::string out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("fixture encoding failed");
        }
        png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        }, nullptr);
        png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                     spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!spec.palette.empty())
            png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
        if (!spec.paletteAlpha.empty())
            png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
        png_color_16 key {};
        if (spec.grayKey) {
            key.gray = spec.grayKeyValue;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        png_write_info(png, info);
        const size_t stride = spec.rows.size() / spec.height;
        std::vector<png_bytep> rowPointers(spec.height);
        for (uint32_t r = 0; r < spec.height; ++r)
            rowPointers[r] = const_cast<png_bytep>(spec.rows.data() + r * stride);
        png_write_image(png, rowPointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }

    inline std::string rgba(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels)
    {
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.rows = pixels;
        return encode(spec);
    }

    inline void putBe32(std::string& out, uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char(v >> shift));
    }

    inline void putBe16(std::string& out, uint16_t v)
    {
        out.push_back(char(v >> 8));
        out.push_back(char(v));
    }

    inline std::string chunk(const char* type, const std::string& data)
    {
        std::string out;
        putBe32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        putBe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
        return out;
    }

    // The concatenated IDAT data of an encoded PNG.
    inline std::string imageData(const std::string& png)
    {
        std::string data;
        size_t pos = 8;
        while (pos + 12 <= png.size()) {
            const auto* p = reinterpret_cast<const uint8_t*>(png.data() + pos);
            const uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
            if (std::memcmp(p + 4, "IDAT", 4) == 0)
                data.append(png, pos + 8, length);
            pos += 12 + size_t(length);
        }
        return data;
    }

    inline std::string ihdrChunk(uint32_t width, uint32_t height)
    {
        std::string data;
        putBe32(data, width);
        putBe32(data, height);
        data += std::string("\x08\x06\x00\x00\x00", 5);
        return chunk("IHDR", data);
    }

    struct ApngFrame
    {
        uint32_t width = 1;
        uint32_t height = 1;
        uint32_t x = 0;
        uint32_t y = 0;
        uint16_t delayNum = 0;
        uint16_t delayDen = 100;
        uint8_t dispose = 0;
        uint8_t blend = 0;
        std::vector<uint8_t> pixels; // RGBA
    };

    struct ApngSpec
    {
        uint32_t width = 1;
        uint32_t height = 1;
        std::vector<uint8_t> defaultImage; // RGBA of the hidden default image, empty when it is frame 0
        std::vector<ApngFrame> frames;
        uint32_t declaredFrames = 0; // 0: the number of frames
        uint32_t plays = 0;
    };

    inline std::string fcTL(uint32_t& sequence, const ApngFrame& f)
    {
        std::string data;
        putBe32(data, sequence++);
        putBe32(data, f.width);
        putBe32(data, f.height);
        putBe32(data, f.x);
        putBe32(data, f.y);
        putBe16(data, f.delayNum);
        putBe16(data, f.delayDen);
        data.push_back(char(f.dispose));
        data.push_back(char(f.blend));
        return chunk("fcTL", data);
    }

    inline std::string encodeApng(const ApngSpec& spec)
    {
        std::string out("\x89PNG\r\n\x1a\n", 8);
        out += ihdrChunk(spec.width, spec.height);
        std::string actl;
        putBe32(actl, spec.declaredFrames ? spec.declaredFrames : uint32_t(spec.frames.size()));
        putBe32(actl, spec.plays);
        out += chunk("acTL", actl);
        uint32_t sequence = 0;
        size_t next = 0;
        if (!spec.defaultImage.empty()) {
            out += chunk("IDAT", imageData(rgba(spec.width, spec.height, spec.defaultImage)));
        } else {
            const ApngFrame& f = spec.frames.at(0);
            out += fcTL(sequence, f);
            out += chunk("IDAT", imageData(rgba(f.width, f.height, f.pixels)));
            next = 1;
        }
        for (; next < spec.frames.size(); ++next) {
            const ApngFrame& f = spec.frames[next];
            out += fcTL(sequence, f);
            std::string fdat;
            putBe32(fdat, sequence++);
            fdat += imageData(rgba(f.width, f.height, f.pixels));
            out += chunk("fdAT", fdat);
        }
        out += chunk("IEND", "");
        return out;
    }
}
