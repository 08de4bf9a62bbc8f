#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Image;
using ImagePtr = std::shared_ptr<Image>;

// CPU-side picture: pixel rows from the top, channels interleaved, optionally
// with animation frames. Colours are passed in their packed form (red in the
// low byte, alpha in the high byte).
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

    Image(int width, int height, int channels = 4, const uint8_t* data = nullptr);

    static ImagePtr load(const std::string& fileName);
    static ImagePtr loadFromMemory(const uint8_t* data, size_t length);
    static ImagePtr loadJpeg(const uint8_t* data, size_t length);
    static ImagePtr loadGif(const uint8_t* data, size_t length);
    static ImagePtr fromQRCode(const std::string& text, int border);

    // The resource layer connects these; the defaults use the native file system.
    static void setFileReader(FileReader reader);
    static void setFileWriter(FileWriter writer);

    void savePNG(const std::string& fileName) const;
    std::string encodePNG() const;

    void addFrame(const ImagePtr& image, uint16_t delay) { m_frames.push_back({ image, delay }); }

    void overwriteMask(uint32_t maskColor);
    void overwrite(uint32_t color);
    void blit(int x, int y, const ImagePtr& other);
    void paste(const ImagePtr& other);
    bool nextMipmap();
    void flipVertically();
    void setOpaque();
    void swapRedBlue();

    std::vector<uint8_t>& getPixels() { return m_pixels; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    uint8_t* getPixelData() { return m_pixels.data(); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getChannels() const { return m_channels; }
    size_t getPixelCount() const { return size_t(m_width) * size_t(m_height); }
    const std::vector<Frame>& getFrames() const { return m_frames; }
    uint16_t getLoopCount() const { return m_loopCount; }
    void setLoopCount(uint16_t count) { m_loopCount = count; }
    bool hasTransparentPixel() const { return m_transparentPixel; }

private:
    bool isRgba() const;
    uint32_t pixelAt(size_t index) const;
    void copyFrom(const Image& source, int x, int y, bool skipTransparent);

    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    int m_channels = 4;
    bool m_transparentPixel = false;
    std::vector<Frame> m_frames;
    uint16_t m_loopCount = 0;
};
