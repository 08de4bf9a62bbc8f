#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "coordsbuffer.h"
#include "glname.h"
#include "matrix3.h"
#include "texture.h"

class FrameBuffer;
using FrameBufferPtr = std::shared_ptr<FrameBuffer>;

// An off-screen render target: a GL framebuffer object with one colour
// texture, the quad that draws the texture back, and screenshots of it.
// Main thread, except the destructor and the screenshot request, which post.
class FrameBuffer : public std::enable_shared_from_this<FrameBuffer>
{
public:
    enum FlipDirection : uint8_t
    {
        FlipNone = 0,
        FlipHorizontal = 1,
        FlipVertical = 2
    };

    FrameBuffer();

    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    bool resize(const Size& size);
    // Asks for a texture of the size, made by `makeRequested` (at the first
    // draw into it, or a screenshot): the driver clears a texture's whole
    // store when it is made, so one made before it is needed (the game map's
    // before a game) would be resident all along. A `resize` replaces it.
    void requestSize(const Size& size) { m_requestedSize = size; }
    const Size& getRequestedSize() const { return m_requestedSize; }
    // Makes the texture asked for; true when it was made now.
    bool makeRequested();
    void bind();
    // Binds to draw only `area` again: the clear and every draw until the
    // release are cut to it, and the rest keeps its pixels.
    void bindToRedraw(const Rect& area);
    void release();
    void prepare(const Rect& dest, const Rect& src, const Color& color = Color(0.0f, 0.0f, 0.0f, 0.0f), uint8_t flipDirection = FlipNone);
    void draw();
    void draw(const Rect& dest);
    void draw(const Rect& dest, uint8_t flipDirection);
    // Draws the prepared quad everywhere on the target but inside `hole`:
    // the same pixels as `draw` outside it, none inside.
    void drawAround(const Rect& hole);
    // Where the picture was placed last (`prepare`), and the pixels there
    // that the part of the picture reaches; empty before it is placed.
    const Rect& getPlacedRect() const { return m_placedRect; }
    // The part of the picture placed there, and whether it was mirrored.
    const Rect& getPlacedSource() const { return m_placedSource; }
    bool isPlacedFlipped() const { return m_placedFlipped; }
    Rect placedAreaOf(const Rect& part) const;
    // The four rectangles that cover a target of `target`'s size but `hole`
    // (within it): above, below, left and right of it; some may be empty.
    static std::array<Rect, 4> bandsAround(const Size& target, const Rect& hole);
    TexturePtr extractTexture();
    void doScreenshot(std::string fileName, uint16_t x = 0, uint16_t y = 0);

    // Filtered when drawn scaled; a copy texel for pixel samples the nearest texel.
    void setSmooth(bool enabled);
    bool isSmooth() const { return m_smooth; }
    void setAutoClear(bool enabled) { m_autoClear = enabled; }
    void disableBlend() { m_disableBlend = true; }
    void setBlend(bool enabled) { m_disableBlend = !enabled; }
    // Drawn without blending, its quad replaces every pixel it covers.
    bool replacesWhatItCovers() const { return m_disableBlend; }
    void setAutoResetState(bool enabled) { m_resetPainterState = enabled; }
    void setAlphaWriting(bool enabled) { m_alphaWriting = enabled; }
    void setCompositionMode(uint32_t mode) { m_compositionMode = mode; }
    uint32_t getCompositionMode() const { return m_compositionMode; }
    void setColor(const Color& color) { m_color = color; }
    // What a bind fills it with when it clears.
    const Color& getClearColor() const { return m_color; }
    // Bound, the frame buffer starts each picture fully transparent.
    bool startsTransparent() const { return m_autoClear && m_color.rgba() == Color::alpha.rgba(); }

    const TexturePtr& getTexture() const { return m_texture; }
    Size getSize() const { return m_texture ? m_texture->getSize() : Size(-1, -1); }
    bool isValid() const { return m_texture != nullptr; }
    bool canDraw() const { return m_texture && m_coordsBuffer.getVertexCount() > 0; }
    const CoordsBuffer& getCoords() const { return m_coordsBuffer; }
    uint32_t getName() const { return m_name.get(); }

    // The GL framebuffer now bound (0 for the window); main thread.
    static uint32_t getBoundName();

private:
    // Off the main thread: posts the work there (keeping the frame buffer alive) and answers true.
    bool postedFromElsewhere(std::function<void(FrameBuffer&)> work);
    void internalBind();
    void internalRelease();

    Color m_color{ 0.0f, 0.0f, 0.0f, 0.0f };
    Size m_savedResolution{ -1, -1 };
    Matrix3 m_projection;
    Matrix3 m_savedProjection;
    TexturePtr m_texture;
    Size m_requestedSize{ -1, -1 };
    GlName m_name;
    uint32_t m_previousName{ 0 };
    uint32_t m_compositionMode{ 0 };
    bool m_smooth{ true };
    bool m_alphaWriting{ true };
    bool m_disableBlend{ false };
    bool m_resetPainterState{ false };
    bool m_autoClear{ true };
    bool m_redrawing{ false };
    Rect m_redrawArea;
    std::optional<Rect> m_savedClipLimit;
    // The prepared quad copies the texture texel for pixel, unflipped.
    bool m_exactCopy{ false };
    Rect m_placedRect;
    Rect m_placedSource;
    bool m_placedFlipped{ false };
    CoordsBuffer m_coordsBuffer;
    CoordsBuffer m_screenCoordsBuffer;
};
