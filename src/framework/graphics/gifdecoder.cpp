#include "gifdecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
    struct MemoryInput
    {
        const uint8_t* data;
        size_t length;
        size_t position = 0;

        bool exhausted() const { return position >= length; }
    };

    int readInput(GifFileType* gif, GifByteType* buffer, int wanted)
    {
        auto* input = static_cast<MemoryInput*>(gif->UserData);
        const size_t count = std::min(size_t(std::max(wanted, 0)), input->length - input->position);
        std::memcpy(buffer, input->data + input->position, count);
        input->position += count;
        return int(count);
    }

    struct GifCloser
    {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    };

    struct FrameArea
    {
        int left = 0, top = 0, width = 0, height = 0;
    };

    // The part of a frame rectangle that lies on the screen.
    FrameArea clip(const FrameArea& r, int width, int height)
    {
        const int left = std::clamp(r.left, 0, width), top = std::clamp(r.top, 0, height);
        const int right = std::clamp(r.left + r.width, 0, width), bottom = std::clamp(r.top + r.height, 0, height);
        return { left, top, right - left, bottom - top };
    }

    // The picture row of each stored row; interlaced frames store every 8th
    // row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1.
    std::vector<int> rowOrder(int height, bool interlaced)
    {
        std::vector<int> rows;
        rows.reserve(size_t(height));
        if (!interlaced) {
            for (int y = 0; y < height; ++y)
                rows.push_back(y);
            return rows;
        }
        static constexpr int starts[] = { 0, 4, 2, 1 };
        static constexpr int steps[] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = starts[pass]; y < height; y += steps[pass])
                rows.push_back(y);
        }
        return rows;
    }

    class Compositor
    {
    public:
        Compositor(int width, int height) : m_width(width), m_height(height), m_canvas(size_t(width) * size_t(height) * 4, 0) {}

        // The previous frame's disposal, before the next frame is drawn.
        void dispose()
        {
            const FrameArea area = clip(m_last, m_width, m_height);
            if (m_lastDisposal == DISPOSE_BACKGROUND) {
                for (int y = area.top; y < area.top + area.height; ++y)
                    std::memset(pixel(area.left, y), 0, size_t(area.width) * 4);
            } else if (m_lastDisposal == DISPOSE_PREVIOUS && !m_saved.empty()) {
                for (int y = area.top; y < area.top + area.height; ++y) {
                    const size_t offset = (size_t(y) * size_t(m_width) + size_t(area.left)) * 4;
                    std::memcpy(m_canvas.data() + offset, m_saved.data() + offset, size_t(area.width) * 4);
                }
            }
            m_lastDisposal = DISPOSAL_UNSPECIFIED;
        }

        // A frame to be restored to the previous picture keeps a copy of it;
        // with nothing drawn before, that is the empty background.
        void begin(const FrameArea& frame, int disposal)
        {
            m_last = frame;
            m_lastDisposal = disposal;
            if (disposal == DISPOSE_PREVIOUS)
                m_saved = m_canvas;
        }

        void drawRow(int y, const GifPixelType* indices, const ColorMapObject& colors, int transparent)
        {
            const int row = m_last.top + y;
            if (row < 0 || row >= m_height)
                return;
            const int first = std::max(0, -m_last.left);
            const int last = std::min(m_last.width, m_width - m_last.left);
            for (int x = first; x < last; ++x) {
                const int index = indices[x];
                if (index == transparent)
                    continue;
                uint8_t* out = pixel(m_last.left + x, row);
                // An index past a short colour table reads as black.
                if (index < colors.ColorCount) {
                    const GifColorType& c = colors.Colors[index];
                    out[0] = c.Red;
                    out[1] = c.Green;
                    out[2] = c.Blue;
                } else
                    out[0] = out[1] = out[2] = 0;
                out[3] = 255;
            }
        }

        const std::vector<uint8_t>& canvas() const { return m_canvas; }

    private:
        uint8_t* pixel(int x, int y) { return m_canvas.data() + (size_t(y) * size_t(m_width) + size_t(x)) * 4; }

        int m_width, m_height;
        std::vector<uint8_t> m_canvas;
        std::vector<uint8_t> m_saved;
        FrameArea m_last;
        int m_lastDisposal = DISPOSAL_UNSPECIFIED;
    };

    GraphicsControlBlock noControl()
    {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        return control;
    }

    bool readExtension(GifFileType* gif, GraphicsControlBlock& control)
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
            DGifExtensionToGCB(block[0], block + 1, &control);
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
        }
        return true;
    }
}

bool GifDecoder::decode(const uint8_t* data, size_t length, uint32_t maxFrames, uint64_t pixelBudget, Frames& out)
{
    out = Frames();
    if (!data || length == 0 || maxFrames == 0)
        return false;
    MemoryInput input{ data, length };
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readInput, &error));
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0)
        return false;
    const int width = gif->SWidth, height = gif->SHeight;
    if (uint64_t(width) * uint64_t(height) > pixelBudget)
        return false;

    Compositor compositor(width, height);
    GraphicsControlBlock control = noControl();
    std::vector<GifPixelType> row;
    uint64_t spent = 0;
    while (out.count() < maxFrames) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            // Data that ends right after a complete block is whole.
            if (input.exhausted() && out.count() > 0)
                break;
            return false;
        }
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif.get(), control))
                return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return false;

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return false;
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colors || desc.Width <= 0 || desc.Height <= 0)
            return false;
        spent += uint64_t(desc.Width) * uint64_t(desc.Height);
        if (spent > pixelBudget)
            return false;

        compositor.dispose();
        compositor.begin({ desc.Left, desc.Top, desc.Width, desc.Height }, control.DisposalMode);
        row.resize(size_t(desc.Width));
        for (const int y : rowOrder(desc.Height, desc.Interlace)) {
            if (DGifGetLine(gif.get(), row.data(), desc.Width) == GIF_ERROR)
                return false;
            compositor.drawRow(y, row.data(), *colors, control.TransparentColor);
        }
        out.pixels.insert(out.pixels.end(), compositor.canvas().begin(), compositor.canvas().end());
        out.delays.push_back(control.DelayTime * 10);
        // A control block describes the one image that follows it.
        control = noControl();
    }
    if (out.count() == 0)
        return false;
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    return true;
}
