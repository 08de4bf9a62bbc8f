#include "image.h"

#include "apngloader.h"
#include "gifdecoder.h"
#include "gifscanner.h"

#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include <physfs.h>
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
    constexpr size_t maxDecoderInput = size_t(INT_MAX);

    std::string readNativeFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw stdext::exception("unable to open file '{}': {}", path, std::strerror(errno));
        std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            throw stdext::exception("unable to open file '{}': {}", path, "read error");
        return contents;
    }

    // Written to a temporary name and renamed, so a failed save keeps the old file.

    // Tools and tests read images before (or without) the virtual file system.
    bool resourcesRunning() { return PHYSFS_isInit() != 0; }

    std::string readDefault(const std::string& path)
    {
        return resourcesRunning() ? g_resources.readFileContents(path) : readNativeFile(path);
    }

    void writeDefault(const std::string& path, std::string_view bytes)
    {
        // Files are written only into the write directory: without the
        // virtual file system there is none, and a native path could land
        // anywhere (the work directory, its parent).
        if (!resourcesRunning())
            throw stdext::exception("failed to write file '{}': the file system is not running", path);
        if (bytes.size() > std::numeric_limits<uint32_t>::max())
            throw stdext::exception("failed to write file '{}': too big", path);
        FileStreamPtr file;
        try {
            file = g_resources.createFile(path);
        } catch (const stdext::exception&) {
        }
        if (!file)
            throw stdext::exception("failed to open file '{}' for write", path);
        // A stream destroyed by an exception keeps the old file.
        file->cache();
        file->write(bytes.data(), uint32_t(bytes.size()));
        file->flush();
        file->close();
    }

    Image::FileReader& fileReader()
    {
        static Image::FileReader reader = readDefault;
        return reader;
    }

    Image::FileWriter& fileWriter()
    {
        static Image::FileWriter writer = writeDefault;
        return writer;
    }

    uint16_t gifDelay(int delay)
    {
        if (delay < 11)
            return 100;
        return uint16_t(std::min(delay, 65535));
    }
}

Image::Image(const Size& size, int channels, const uint8_t* data)
    : m_size(std::max(size.width(), 0), std::max(size.height(), 0)), m_channels(std::max(channels, 0))
{
    const size_t bytes = getPixelCount() * size_t(m_channels);
    // Copied in one pass; a blank image is zero-filled.
    if (data)
        m_pixels.assign(data, data + bytes);
    else
        m_pixels.assign(bytes, 0);
}

void Image::setFileReader(FileReader reader) { fileReader() = reader ? std::move(reader) : FileReader(readDefault); }
void Image::setFileWriter(FileWriter writer) { fileWriter() = writer ? std::move(writer) : FileWriter(writeDefault); }

ImagePtr Image::load(const std::string& fileName)
{
    const std::string path = ResourceManager::guessFilePath(fileName, "png");
    try {
        const std::string contents = fileReader()(path);
        ImagePtr image = loadFromMemory(reinterpret_cast<const uint8_t*>(contents.data()), contents.size());
        if (!image)
            g_logger.error("Unable to load image '{}': {}", path, "unknown or damaged image data");
        return image;
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to load image '{}': {}", path, e.what());
        return nullptr;
    }
}

ImagePtr Image::loadFromMemory(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return nullptr;

    ImagePtr image;
    ApngData apng;
    if (loadApng(data, length, apng) == 0) {
        const size_t frameBytes = size_t(apng.width) * apng.height * apng.channels;
        const uint32_t first = apng.firstFrame;
        const uint32_t shown = first < apng.frameCount ? first : 0;
        const Size size(int(apng.width), int(apng.height));
        image = std::make_shared<Image>(size, apng.channels, apng.pixels + frameBytes * shown);
        const uint32_t frames = std::min(apng.frameCount > first ? apng.frameCount - first : 0u, apng.declaredFrames);
        if (frames > 1 && apng.delays) {
            for (uint32_t i = 0; i < frames; ++i)
                image->addFrame(std::make_shared<Image>(size, apng.channels, apng.pixels + frameBytes * (first + i)),
                                apng.delays[i]);
        }
        freeApngData(apng);
    } else if (!(image = loadJpeg(data, length)))
        image = loadGif(data, length);

    if (!image)
        return nullptr;

    size_t zeros = 0;
    for (const uint8_t byte : image->m_pixels) {
        if (byte == 0 && ++zeros == 4) {
            image->m_transparentPixel = true;
            break;
        }
    }
    return image;
}

ImagePtr Image::loadJpeg(const uint8_t* data, size_t length)
{
    if (!data || length < 3 || length > maxDecoderInput || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return nullptr;
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(data, int(length), &width, &height, &components) || width <= 0 || height <= 0
        || uint64_t(width) * uint64_t(height) > maxPixels)
        return nullptr;

    stbi_uc* pixels = stbi_load_from_memory(data, int(length), &width, &height, &components, 4);
    if (!pixels)
        return nullptr;
    ImagePtr image;
    if (width > 0 && height > 0 && uint64_t(width) * uint64_t(height) <= maxPixels)
        image = std::make_shared<Image>(Size(width, height), 4, pixels);
    stbi_image_free(pixels);
    return image;
}

ImagePtr Image::loadGif(const uint8_t* data, size_t length)
{
    if (!data || length < 6 || length > maxDecoderInput
        || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) || length < 10)
        return nullptr;
    const uint32_t width = uint32_t(data[6]) | (uint32_t(data[7]) << 8);
    const uint32_t height = uint32_t(data[8]) | (uint32_t(data[9]) << 8);
    if (width == 0 || height == 0 || uint64_t(width) * height > maxPixels)
        return nullptr;
    const GifScanResult scan = GifScanner::scan(data, length);
    if (!scan.valid || scan.imageCount == 0)
        return nullptr;

    // Beyond the frame or pixel limits only the first frame is decoded.
    const bool stillOnly = scan.imageCount > maxGifFrames || uint64_t(width) * height * scan.imageCount > maxPixels;
    if (stillOnly)
        g_logger.warning("GIF animation too large ({}x{}, {} frames); only the first frame is shown.", width, height,
                         scan.imageCount);
    GifDecoder::Frames frames;
    if (!GifDecoder::decode(data, length, stillOnly ? 1 : scan.imageCount, maxPixels, frames))
        return nullptr;
    const Size size(int(frames.width), int(frames.height));
    const size_t frameBytes = size_t(frames.width) * frames.height * 4;
    auto image = std::make_shared<Image>(size, 4, frames.pixels.data());
    if (stillOnly)
        return image;
    if (frames.count() > 1) {
        for (size_t i = 0; i < frames.count(); ++i)
            image->addFrame(std::make_shared<Image>(size, 4, frames.pixels.data() + frameBytes * i), gifDelay(frames.delays[i]));
    }
    image->m_loopCount = scan.loopCount;
    return image;
}

std::string Image::encodePNG() const
{
    if (m_channels != 4)
        throw stdext::exception("failed to save PNG: {}", "image must have 4 channels");
    std::ostringstream out(std::ios::binary);
    savePngChecked(out, uint32_t(m_size.width()), uint32_t(m_size.height()), m_pixels.empty() ? nullptr : m_pixels.data());
    return std::move(out).str();
}

void Image::savePNG(const std::string& fileName) const
{
    const std::string bytes = encodePNG();
    fileWriter()(fileName, bytes);
}

bool Image::isRgba() const
{
    return m_channels == 4 && m_pixels.size() == getPixelCount() * 4;
}

uint32_t Image::pixelAt(size_t index) const
{
    const uint8_t* p = m_pixels.data() + index * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

namespace
{
    void storePacked(uint8_t* pixel, uint32_t rgba)
    {
        for (int ch = 0; ch < 4; ++ch)
            pixel[ch] = uint8_t(rgba >> (8 * ch));
    }
}

void Image::overwriteMask(const Color& maskColor)
{
    if (!isRgba())
        return;
    const uint32_t mask = maskColor.rgba();
    for (size_t i = 0; i < getPixelCount(); ++i)
        storePacked(m_pixels.data() + i * 4, pixelAt(i) == mask ? Color::white.rgba() : Color::alpha.rgba());
}

void Image::overwrite(const Color& color)
{
    if (!isRgba())
        return;
    const uint32_t rgba = color.rgba();
    for (size_t i = 0; i < getPixelCount(); ++i) {
        if (pixelAt(i) != 0)
            storePacked(m_pixels.data() + i * 4, rgba);
    }
}

// Copies the part of source that falls inside this image.
void Image::copyFrom(const Image& source, const Point& dest, bool skipTransparent)
{
    if (!isRgba() || !source.isRgba() || &source == this)
        return;
    const int x = dest.x, y = dest.y;
    const int width = m_size.width(), sourceWidth = source.m_size.width();
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t(x));
    const int64_t lastColumn = std::min<int64_t>(sourceWidth, int64_t(width) - x);
    const int64_t firstRow = std::max<int64_t>(0, -int64_t(y));
    const int64_t lastRow = std::min<int64_t>(source.m_size.height(), int64_t(m_size.height()) - y);
    if (lastColumn <= firstColumn || lastRow <= firstRow)
        return;
    const size_t span = size_t(lastColumn - firstColumn) * 4;
    for (int64_t row = firstRow; row < lastRow; ++row) {
        const uint8_t* src = source.m_pixels.data() + size_t(row * sourceWidth + firstColumn) * 4;
        uint8_t* dst = m_pixels.data() + size_t((y + row) * width + (x + firstColumn)) * 4;
        if (!skipTransparent) {
            std::memcpy(dst, src, span);
            continue;
        }
        // Chosen rather than branched on, so that ragged sprite edges cost no mispredictions.
        for (size_t at = 0; at < span; at += 4) {
            uint32_t from, to;
            std::memcpy(&from, src + at, 4);
            std::memcpy(&to, dst + at, 4);
            to = src[at + 3] != 0 ? from : to;
            std::memcpy(dst + at, &to, 4);
        }
    }
}

void Image::blit(const Point& dest, const ImagePtr& other)
{
    if (other)
        copyFrom(*other, dest, true);
}

void Image::paste(const ImagePtr& other)
{
    if (other)
        copyFrom(*other, Point(0, 0), false);
}

bool Image::nextMipmap()
{
    const int oldWidth = m_size.width(), oldHeight = m_size.height();
    if (!isRgba() || m_pixels.empty() || (oldWidth == 1 && oldHeight == 1))
        return false;
    const int width = std::max(1, oldWidth / 2);
    const int height = std::max(1, oldHeight / 2);
    // A side of 1 averages over the pixels that exist (two instead of four).
    const int stepX = oldWidth > 1 ? 2 : 1;
    const int stepY = oldHeight > 1 ? 2 : 1;
    const int blockPixels = stepX * stepY;

    std::vector<uint8_t> next(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t sum[4] = {}, counted = 0;
            for (int dy = 0; dy < stepY; ++dy) {
                for (int dx = 0; dx < stepX; ++dx) {
                    const int sx = x * stepX + dx, sy = y * stepY + dy;
                    if (sx >= oldWidth || sy >= oldHeight)
                        continue;
                    const uint8_t* p = m_pixels.data() + (size_t(sy) * size_t(oldWidth) + size_t(sx)) * 4;
                    if (p[3] < 16)
                        continue;
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += p[ch];
                    ++counted;
                }
            }
            uint8_t* out = next.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = counted ? uint8_t(sum[ch] / counted) : 0;
            out[3] = uint8_t(sum[3] / uint32_t(blockPixels));
        }
    }
    m_pixels = std::move(next);
    m_size = Size(width, height);
    return true;
}

void Image::flipVertically()
{
    const int height = m_size.height();
    const size_t stride = size_t(m_size.width()) * size_t(m_channels);
    if (m_pixels.size() != stride * size_t(height))
        return;
    for (int row = 0; row < height / 2; ++row)
        std::swap_ranges(m_pixels.begin() + ptrdiff_t(stride * row), m_pixels.begin() + ptrdiff_t(stride * (row + 1)),
                         m_pixels.begin() + ptrdiff_t(stride * (height - 1 - row)));
}

void Image::setOpaque()
{
    if (!isRgba())
        return;
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        m_pixels[i] = 255;
}

void Image::swapRedBlue()
{
    if (m_channels < 3)
        return;
    const size_t step = size_t(m_channels);
    for (size_t i = 0; i + 2 < m_pixels.size(); i += step)
        std::swap(m_pixels[i], m_pixels[i + 2]);
}
