#include "apngloader.h"

#include "pngerror.h"

#include <framework/stdext/exception.h>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// Debian's libpng reads plain PNG only, so the APNG chunks (acTL, fcTL,
// fdAT) are walked here; every frame is handed to libpng as an ordinary PNG
// stream made of the file's header chunks and that frame's image data.

namespace
{
    constexpr uint8_t pngSignature[8] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    constexpr uint32_t maxChunkLength = 0x7FFFFFFF;
    // libpng's buffer limit for one ancillary chunk (ICC profiles, texts).
    constexpr png_alloc_size_t maxAncillaryChunk = 8 * 1024 * 1024;

    constexpr uint32_t chunkTag(const char (&name)[5])
    {
        return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16)
            | (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
    }

    constexpr uint32_t tagIHDR = chunkTag("IHDR");
    constexpr uint32_t tagPLTE = chunkTag("PLTE");
    constexpr uint32_t tagtRNS = chunkTag("tRNS");
    constexpr uint32_t tagIDAT = chunkTag("IDAT");
    constexpr uint32_t tagIEND = chunkTag("IEND");
    constexpr uint32_t tagacTL = chunkTag("acTL");
    constexpr uint32_t tagfcTL = chunkTag("fcTL");
    constexpr uint32_t tagfdAT = chunkTag("fdAT");

    enum DisposeOp : uint8_t { DisposeNone = 0, DisposeBackground = 1, DisposePrevious = 2 };
    enum BlendOp : uint8_t { BlendSource = 0, BlendOver = 1 };

    uint32_t readBe32(const uint8_t* p)
    {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }

    uint16_t readBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

    void putBe32(std::string& out, uint32_t v)
    {
        out.push_back(char(v >> 24));
        out.push_back(char(v >> 16));
        out.push_back(char(v >> 8));
        out.push_back(char(v));
    }

    struct Chunk
    {
        uint32_t type;
        const uint8_t* data;
        uint32_t length;
    };

    struct FrameControl
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        uint16_t delayNum = 0;
        uint16_t delayDen = 100;
        uint8_t dispose = DisposeNone;
        uint8_t blend = BlendSource;
    };

    struct FrameSource
    {
        FrameControl control;
        bool hasControl = false;
        std::vector<Chunk> data; // zlib stream pieces (IDAT data, or fdAT data after its sequence number)
    };

    struct PngLayout
    {
        uint32_t width = 0;
        uint32_t height = 0;
        const uint8_t* ihdr = nullptr; // 13 bytes
        std::vector<Chunk> headerChunks; // PLTE and tRNS, needed to decode every frame
        bool animated = false;
        uint32_t declaredFrames = 1;
        uint32_t plays = 0;
        std::vector<FrameSource> frames; // frames[0] is the default image
    };

    FrameControl parseFrameControl(const uint8_t* p)
    {
        // p points after the sequence number.
        FrameControl c;
        c.width = readBe32(p);
        c.height = readBe32(p + 4);
        c.x = readBe32(p + 8);
        c.y = readBe32(p + 12);
        c.delayNum = readBe16(p + 16);
        c.delayDen = readBe16(p + 18);
        c.dispose = p[20];
        c.blend = p[21];
        return c;
    }

    PngLayout walkChunks(const uint8_t* bytes, size_t size)
    {
        if (size < sizeof(pngSignature) || std::memcmp(bytes, pngSignature, sizeof(pngSignature)) != 0)
            throw PngError("not a png file");

        PngLayout layout;
        layout.frames.emplace_back();
        size_t pos = sizeof(pngSignature);
        bool first = true, seenIdat = false, idatClosed = false, seenEnd = false;
        uint32_t sequence = 0;

        while (pos < size && !seenEnd) {
            if (size - pos < 12)
                throw PngError("truncated chunk");
            const uint32_t length = readBe32(bytes + pos);
            if (length > maxChunkLength || size - pos - 12 < length)
                throw PngError("truncated chunk");
            const uint8_t* typeBytes = bytes + pos + 4;
            const uint32_t type = readBe32(typeBytes);
            const uint8_t* data = typeBytes + 4;
            const uint32_t stored = readBe32(data + length);
            if (uint32_t(crc32(crc32(0, nullptr, 0), typeBytes, length + 4)) != stored)
                throw PngError("chunk checksum mismatch");
            pos += size_t(length) + 12;

            if (first) {
                if (type != tagIHDR || length != 13)
                    throw PngError("missing IHDR");
                layout.width = readBe32(data);
                layout.height = readBe32(data + 4);
                layout.ihdr = data;
                if (layout.width == 0 || layout.height == 0)
                    throw PngError("invalid image dimensions");
                if (uint64_t(layout.width) * layout.height > apng::maxFramePixels)
                    throw PngError("image too large");
                first = false;
                continue;
            }

            if (seenIdat && type != tagIDAT)
                idatClosed = true;

            switch (type) {
                case tagIHDR:
                    throw PngError("duplicate IHDR");
                case tagIEND:
                    seenEnd = true;
                    break;
                case tagIDAT:
                    if (idatClosed)
                        throw PngError("scattered IDAT chunks");
                    seenIdat = true;
                    layout.frames.front().data.push_back({ type, data, length });
                    break;
                case tagPLTE:
                case tagtRNS:
                    if (!seenIdat)
                        layout.headerChunks.push_back({ type, data, length });
                    break;
                case tagacTL:
                    if (seenIdat || layout.animated || length != 8)
                        break; // only a first, well-formed acTL ahead of the image counts
                    if (readBe32(data) > 0) {
                        layout.animated = true;
                        layout.declaredFrames = readBe32(data);
                        layout.plays = readBe32(data + 4);
                    }
                    break;
                case tagfcTL: {
                    if (!layout.animated)
                        break;
                    if (length != 26 || readBe32(data) != sequence++)
                        throw PngError("invalid fcTL chunk");
                    FrameSource* frame;
                    if (!seenIdat) {
                        frame = &layout.frames.front();
                        if (frame->hasControl)
                            throw PngError("duplicate fcTL chunk");
                    } else {
                        if (layout.frames.back().data.empty())
                            throw PngError("missing frame data");
                        frame = &layout.frames.emplace_back();
                    }
                    frame->control = parseFrameControl(data + 4);
                    frame->hasControl = true;
                    break;
                }
                case tagfdAT:
                    if (!layout.animated)
                        break;
                    if (length < 4 || readBe32(data) != sequence++ || !seenIdat || layout.frames.size() < 2)
                        throw PngError("invalid fdAT chunk");
                    layout.frames.back().data.push_back({ type, data + 4, length - 4 });
                    break;
                default:
                    break;
            }
        }

        if (first || !seenIdat)
            throw PngError("missing image data");
        if (!seenEnd)
            throw PngError("missing IEND");
        if (layout.frames.back().data.empty())
            throw PngError("missing frame data");
        return layout;
    }

    void appendChunk(std::string& out, uint32_t type, const uint8_t* data, uint32_t length)
    {
        putBe32(out, length);
        const size_t typeAt = out.size();
        putBe32(out, type);
        out.append(reinterpret_cast<const char*>(data), length);
        const auto* typeBytes = reinterpret_cast<const uint8_t*>(out.data() + typeAt);
        putBe32(out, uint32_t(crc32(crc32(0, nullptr, 0), typeBytes, length + 4)));
    }

    // An ordinary PNG holding one animation frame of the given size.
    std::string buildFrameStream(const PngLayout& layout, const FrameSource& frame)
    {
        std::string out(reinterpret_cast<const char*>(pngSignature), sizeof(pngSignature));
        uint8_t ihdr[13];
        std::memcpy(ihdr, layout.ihdr, sizeof(ihdr));
        for (int i = 0; i < 4; ++i) {
            ihdr[i] = uint8_t(frame.control.width >> (24 - 8 * i));
            ihdr[4 + i] = uint8_t(frame.control.height >> (24 - 8 * i));
        }
        appendChunk(out, tagIHDR, ihdr, sizeof(ihdr));
        for (const Chunk& chunk : layout.headerChunks)
            appendChunk(out, chunk.type, chunk.data, chunk.length);
        for (const Chunk& piece : frame.data)
            appendChunk(out, tagIDAT, piece.data, piece.length);
        appendChunk(out, tagIEND, nullptr, 0);
        return out;
    }

    // libpng reports errors by longjmp; the jump lands in the small functions
    // below, which hold no objects with destructors, and becomes a PngError.
    struct LibpngContext
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t position = 0;
        std::ostream* out = nullptr;
        bool hasInput = false;
        char message[256] = {};
    };

    void onPngError(png_structp png, png_const_charp message)
    {
        auto* context = static_cast<LibpngContext*>(png_get_error_ptr(png));
        const char* text = (message && *message) ? message : "libpng error";
        std::strncpy(context->message, text, sizeof(context->message) - 1);
        png_longjmp(png, 1);
    }

    void onPngWarning(png_structp, png_const_charp) {}

    void onPngRead(png_structp png, png_bytep target, png_size_t count)
    {
        auto* context = static_cast<LibpngContext*>(png_get_io_ptr(png));
        if (!context || !context->hasInput)
            png_error(png, "png reader failure");
        if (static_cast<int64_t>(count) < 0)
            png_error(png, "png reader overflow");
        if (context->size - context->position < count)
            png_error(png, "png reader failure");
        std::memcpy(target, context->data + context->position, count);
        context->position += count;
    }

    void onPngWrite(png_structp png, png_bytep source, png_size_t count)
    {
        auto* context = static_cast<LibpngContext*>(png_get_io_ptr(png));
        if (!context || !context->out)
            png_error(png, "png writer failure");
        context->out->write(reinterpret_cast<const char*>(source), std::streamsize(count));
        if (context->out->fail() || context->out->bad())
            png_error(png, "png writer failure");
    }

    void onPngFlush(png_structp png)
    {
        auto* context = static_cast<LibpngContext*>(png_get_io_ptr(png));
        if (context && context->out)
            context->out->flush();
    }

    bool readHeader(LibpngContext& c)
    {
        if (setjmp(png_jmpbuf(c.png)))
            return false;
        png_set_user_limits(c.png, apng::maxFramePixels, apng::maxFramePixels);
        png_set_chunk_malloc_max(c.png, maxAncillaryChunk);
        png_set_read_fn(c.png, &c, onPngRead);
        png_read_info(c.png, c.info);

        const int bitDepth = png_get_bit_depth(c.png, c.info);
        const int colorType = png_get_color_type(c.png, c.info);
        if (bitDepth == 16)
            png_set_strip_16(c.png);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(c.png);
        else if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(c.png);
        if (png_get_valid(c.png, c.info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(c.png);
        else if (!(colorType & PNG_COLOR_MASK_ALPHA))
            png_set_filler(c.png, 0xFF, PNG_FILLER_AFTER);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(c.png);
        png_set_interlace_handling(c.png);
        png_read_update_info(c.png, c.info);
        return true;
    }

    bool readRows(LibpngContext& c, png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(c.png)))
            return false;
        png_read_image(c.png, rows);
        png_read_end(c.png, nullptr);
        return true;
    }

    class PngReader
    {
    public:
        PngReader(const uint8_t* data, size_t size)
        {
            m_context.data = data;
            m_context.size = size;
            m_context.hasInput = true;
            m_context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_context, onPngError, onPngWarning);
            if (!m_context.png)
                throw PngError("failed to create png reader");
            m_context.info = png_create_info_struct(m_context.png);
            if (!m_context.info) {
                png_destroy_read_struct(&m_context.png, nullptr, nullptr);
                throw PngError("failed to create png info");
            }
        }
        ~PngReader() { png_destroy_read_struct(&m_context.png, m_context.info ? &m_context.info : nullptr, nullptr); }
        PngReader(const PngReader&) = delete;
        PngReader& operator=(const PngReader&) = delete;

        // width * height * 4 bytes of RGBA.
        std::vector<uint8_t> decode(uint32_t width, uint32_t height)
        {
            if (!readHeader(m_context))
                throw PngError(m_context.message);
            if (png_get_channels(m_context.png, m_context.info) != 4)
                throw PngError("unexpected channel count");
            if (png_get_image_width(m_context.png, m_context.info) != width
                || png_get_image_height(m_context.png, m_context.info) != height
                || png_get_rowbytes(m_context.png, m_context.info) != size_t(width) * 4)
                throw PngError("invalid image dimensions");

            std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
            std::vector<png_bytep> rows(height);
            for (uint32_t r = 0; r < height; ++r)
                rows[r] = pixels.data() + size_t(r) * width * 4;
            if (!readRows(m_context, rows.data()))
                throw PngError(m_context.message);
            return pixels;
        }

    private:
        LibpngContext m_context;
    };

    void blendFrame(std::vector<uint8_t>& canvas, uint32_t canvasWidth, const std::vector<uint8_t>& frame,
                    const FrameControl& control)
    {
        const size_t canvasStride = size_t(canvasWidth) * 4;
        const size_t frameStride = size_t(control.width) * 4;
        for (uint32_t row = 0; row < control.height; ++row) {
            uint8_t* dst = canvas.data() + (size_t(control.y) + row) * canvasStride + size_t(control.x) * 4;
            const uint8_t* src = frame.data() + row * frameStride;
            if (control.blend != BlendOver) {
                std::memcpy(dst, src, frameStride);
                continue;
            }
            for (uint32_t col = 0; col < control.width; ++col, dst += 4, src += 4) {
                const uint32_t a = src[3];
                if (a == 0)
                    continue;
                if (a == 255) {
                    std::memcpy(dst, src, 4);
                    continue;
                }
                for (int ch = 0; ch < 3; ++ch)
                    dst[ch] = uint8_t((src[ch] * a + dst[ch] * (255 - a)) / 255);
                dst[3] = uint8_t(std::min<uint32_t>(255, dst[3] * (255 - a) / 255 + a));
            }
        }
    }

    void clearRect(std::vector<uint8_t>& canvas, uint32_t canvasWidth, const FrameControl& control)
    {
        const size_t canvasStride = size_t(canvasWidth) * 4;
        for (uint32_t row = 0; row < control.height; ++row)
            std::memset(canvas.data() + (size_t(control.y) + row) * canvasStride + size_t(control.x) * 4, 0,
                        size_t(control.width) * 4);
    }

    void decodeAll(const uint8_t* bytes, size_t size, ApngData& data)
    {
        const PngLayout layout = walkChunks(bytes, size);
        const uint32_t W = layout.width, H = layout.height;
        const uint32_t hidden = layout.animated && !layout.frames.front().hasControl ? 1 : 0;
        const uint32_t declared = layout.animated ? layout.declaredFrames : 1;
        const uint64_t stored = uint64_t(declared) + hidden;
        // The walker counted the frames present, so nothing below is sized by
        // the declared count alone.
        if (stored > layout.frames.size())
            throw PngError("missing animation frames");
        const uint64_t frameBytes = uint64_t(W) * H * 4;
        if (uint64_t(W) * H * stored > apng::maxTotalPixels)
            throw PngError("image too large");
        const uint32_t N = uint32_t(stored);

        std::vector<uint8_t> canvas(frameBytes, 0);
        std::vector<uint8_t> output(frameBytes * N, 0);
        std::vector<uint16_t> delays(layout.animated ? declared : 0, 0);
        size_t nextDelay = 0;

        for (uint32_t k = 0; k < N; ++k) {
            const FrameSource& source = layout.frames[k];
            FrameControl control;
            control.width = W;
            control.height = H;
            if (layout.animated && source.hasControl)
                control = source.control;

            if (control.width == 0 || control.height == 0 || uint64_t(control.x) + control.width > W
                || uint64_t(control.y) + control.height > H)
                throw PngError("invalid frame dimensions");
            if (k == 0 && (control.width != W || control.height != H || control.x != 0 || control.y != 0))
                throw PngError("invalid frame dimensions");

            const bool animationFrame = layout.animated && !(k == 0 && hidden);
            if (animationFrame && k == hidden) {
                control.blend = BlendSource;
                if (control.dispose == DisposePrevious)
                    control.dispose = DisposeBackground;
            }

            std::vector<uint8_t> pixels;
            if (k == 0) {
                PngReader reader(bytes, size);
                pixels = reader.decode(W, H);
            } else {
                const std::string stream = buildFrameStream(layout, source);
                PngReader reader(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
                pixels = reader.decode(control.width, control.height);
            }

            std::vector<uint8_t> composed = canvas;
            blendFrame(composed, W, pixels, control);
            std::memcpy(output.data() + frameBytes * k, composed.data(), frameBytes);

            if (animationFrame && nextDelay < delays.size())
                delays[nextDelay++] = apng::frameDelay(control.delayNum, control.delayDen);

            if (!layout.animated || control.dispose == DisposeNone || control.dispose > DisposePrevious)
                canvas = std::move(composed);
            else if (control.dispose == DisposeBackground) {
                canvas = std::move(composed);
                clearRect(canvas, W, control);
            }
        }

        auto* pixelCopy = static_cast<uint8_t*>(std::malloc(output.size()));
        if (!pixelCopy)
            throw std::bad_alloc();
        std::memcpy(pixelCopy, output.data(), output.size());
        uint16_t* delayCopy = nullptr;
        if (!delays.empty()) {
            delayCopy = static_cast<uint16_t*>(std::malloc(delays.size() * sizeof(uint16_t)));
            if (!delayCopy) {
                std::free(pixelCopy);
                throw std::bad_alloc();
            }
            std::memcpy(delayCopy, delays.data(), delays.size() * sizeof(uint16_t));
        }

        data.pixels = pixelCopy;
        data.width = W;
        data.height = H;
        data.firstFrame = hidden;
        data.frameCount = N;
        data.channels = 4;
        data.colorType = 6;
        data.declaredFrames = declared;
        data.plays = layout.animated ? layout.plays : 0;
        data.delays = delayCopy;
    }

    bool writeImage(LibpngContext& c, uint32_t width, uint32_t height, png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(c.png)))
            return false;
        png_set_write_fn(c.png, &c, onPngWrite, onPngFlush);
        png_set_IHDR(c.png, c.info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(c.png, c.info);
        png_write_image(c.png, rows);
        png_write_end(c.png, nullptr);
        return true;
    }
}

uint16_t apng::frameDelay(uint16_t numerator, uint16_t denominator)
{
    if (numerator == 0)
        return 0;
    const uint32_t ms = uint32_t(numerator) * 1000 / (denominator ? denominator : 100);
    return uint16_t(std::min<uint32_t>(ms, 65535));
}

int loadApng(const uint8_t* bytes, size_t size, ApngData& data)
{
    data = {};
    if (!bytes || size == 0)
        return -1;
    try {
        decodeAll(bytes, size, data);
        return 0;
    } catch (const std::exception&) {
        data = {};
        return -1;
    }
}

int loadApng(std::istream& in, ApngData& data)
{
    data = {};
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size <= 0)
        return -1;
    in.seekg(0, std::ios::beg);
    if (!in)
        return -1;
    std::string bytes;
    try {
        bytes.resize(size_t(size));
    } catch (const std::exception&) {
        return -1;
    }
    in.read(bytes.data(), size);
    if (in.gcount() != size)
        return -1;
    return loadApng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), data);
}

void freeApngData(ApngData& data)
{
    std::free(data.pixels);
    std::free(data.delays);
    data = {};
}

void savePng(std::ostream& out, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    if (width == 0 || height == 0 || !pixels)
        throw PngError("invalid image");
    std::vector<png_bytep> rows(height);
    for (uint32_t r = 0; r < height; ++r)
        rows[r] = const_cast<png_bytep>(pixels + size_t(r) * width * 4);
    LibpngContext context;
    context.out = &out;
    context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onPngError, onPngWarning);
    if (!context.png)
        throw PngError("failed to create png writer");
    context.info = png_create_info_struct(context.png);
    if (!context.info) {
        png_destroy_write_struct(&context.png, nullptr);
        throw PngError("failed to create png info");
    }
    const bool written = writeImage(context, width, height, rows.data());
    png_destroy_write_struct(&context.png, &context.info);
    if (!written)
        throw PngError(context.message);
}

void savePngChecked(std::ostream& out, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    try {
        savePng(out, width, height, pixels);
    } catch (const std::exception& e) {
        throw stdext::exception("failed to save PNG: {}", e.what());
    }
}
