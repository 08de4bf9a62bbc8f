#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/size.h>

class Image;
using ImagePtr = std::shared_ptr<Image>;

// CPU-side picture: pixel rows from the top, channels interleaved, optionally
// with animation frames. Colours match pixels through their packed value.
class Image
{
public:
    struct Frame
    {
        ImagePtr image;
        uint16_t delay;
    };

    // Reads the whole file at a completed path; throws stdext::exception.
    using FileReader = std::function<std::string(const std::string& path)>;
    // Writes the whole file; throws stdext::exception.
    using FileWriter = std::function<void(const std::string& path, std::string_view bytes)>;

    static constexpr uint64_t maxPixels = 0x1000000;
    static constexpr uint32_t maxGifFrames = 1024;

    // Copies size.width() × size.height() × channels bytes from data when given.
    explicit Image(const Size& size, int channels = 4, const uint8_t* data = nullptr);

    static ImagePtr load(const std::string& fileName);
    static ImagePtr loadFromMemory(const uint8_t* data, size_t length);
    static ImagePtr loadJpeg(const uint8_t* data, size_t length);
    static ImagePtr loadGif(const uint8_t* data, size_t length);
    static ImagePtr fromQRCode(const std::string& text, int border);

    // The defaults go through g_resources while the virtual file system is
    // running, and through the native file system before it starts.
    static void setFileReader(FileReader reader);
    static void setFileWriter(FileWriter writer);

    void savePNG(const std::string& fileName) const;
    std::string encodePNG() const;

    void addFrame(const ImagePtr& image, uint16_t delay) { m_frames.push_back({ image, delay }); }

    void overwriteMask(const Color& maskColor);
    void overwrite(const Color& color);
    // Pixels of other that fall outside this image are left out.
    void blit(const Point& dest, const ImagePtr& other);
    void paste(const ImagePtr& other);
    bool nextMipmap();
    void flipVertically();
    void setOpaque();
    void swapRedBlue();

    std::vector<uint8_t>& getPixels() { return m_pixels; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    uint8_t* getPixelData() { return m_pixels.data(); }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    int getChannels() const { return m_channels; }
    size_t getPixelCount() const { return size_t(m_size.width()) * size_t(m_size.height()); }
    const std::vector<Frame>& getFrames() const { return m_frames; }
    uint16_t getLoopCount() const { return m_loopCount; }
    void setLoopCount(uint16_t count) { m_loopCount = count; }
    bool hasTransparentPixel() const { return m_transparentPixel; }
    // For pictures filled directly through their pixels.
    void setTransparentPixel(bool transparent) { m_transparentPixel = transparent; }

private:
    bool isRgba() const;
    uint32_t pixelAt(size_t index) const;
    void copyFrom(const Image& source, const Point& dest, bool skipTransparent);

    std::vector<uint8_t> m_pixels;
    Size m_size{ 0, 0 };
    int m_channels = 4;
    bool m_transparentPixel = false;
    std::vector<Frame> m_frames;
    uint16_t m_loopCount = 0;
};
