#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include <client/base/light.h>
#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/graphics/coordsbuffer.h>
#include <framework/graphics/texelarea.h>
#include <framework/graphics/texture.h>
#include <framework/luaengine/luaobject.h>

class DrawPool;

// One light of a frame: radius in tiles, palette colour, and where it shines
// in the map view's frame buffer.
struct LightPoint
{
    uint8_t intensity{ 0 };
    uint8_t color{ 215 };
    Point position;
    float brightness{ 1.0f };
};

// The light of one map view as one texel per tile: the ambient light,
// brightened by every source that reaches the tile, and drawn over the map
// with a multiplying blend, or folded into the map's own draw into the window
// (DrawPoolManager::foldLight). Filled by the task that prepares the LIGHT pool;
// the pixels cross to the main thread under that pool's lock.
class LightView : public LuaObject
{
public:
    explicit LightView(const Size& size = Size(-1, -1));
    ~LightView() override;

    void resize(const Size& size, uint16_t tileSize);
    const Size& getSize() const { return m_size; }
    uint16_t getTileSize() const { return m_tileSize; }
    bool isEnabled() const;
    void setEnabled(bool enabled);

    void applyAmbientLight(const Light& light);
    void setDimmed(bool dimmed) { m_dimmed = dimmed; }
    bool isDimmed() const { return m_dimmed; }
    void setGlobalLight(const Color& color) { m_globalColor = color; }
    const Color& getGlobalLight() const { return m_globalColor; }

    void addLightSource(const Point& point, const Light& light, float brightness = 1.0f);
    void setShade(const Point& point);
    // Before each light pass.
    void resetShade();
    const std::vector<LightPoint>& getSources() const { return m_sources; }

    void draw(const Rect& dest, const Rect& src);
    // The back buffer's texels, row by row (what the last change computed):
    // blue, green, red and alpha, as the light's texture is laid out.
    const std::vector<uint8_t>& getPixels() const { return m_backPixels; }
    // The texels handed to the main thread last that differ from those
    // handed over before them (all of them, or a light map of another size:
    // none). Under the LIGHT pool's lock, or on the thread that draws it.
    const std::optional<Rect>& getHandedChange() const { return m_frontChange; }
    // The texels under a source rectangle of the map's frame buffer: those
    // of its tiles, and the parts of tiles a walk's offset moves it into, so
    // the light stays on the tiles it lights while the view moves over them.
    static TexelArea texelsUnder(const Rect& source, uint16_t tileSize);
    // Fills the back buffer from the sources and shades.
    void computeLightMap();

private:
    DrawPool* pool() const;
    void drawOnMainThread(const Rect& dest, const Rect& src, uint16_t tileSize);

    Size m_size;
    uint16_t m_tileSize{ 32 };
    bool m_dimmed{ false };
    Color m_globalColor{ Color::white };
    std::vector<uint64_t> m_shades;
    std::vector<LightPoint> m_sources;
    std::vector<uint8_t> m_backPixels;
    // The hash of what the back buffer was last computed from.
    std::optional<uint64_t> m_computedTexels;
    // Guarded by the LIGHT pool's lock.
    std::vector<uint8_t> m_frontPixels;
    Size m_frontSize;
    // The front texels that differ from those uploaded last (none: not known).
    std::optional<Rect> m_frontChange;
    std::atomic<bool> m_pixelsReady{ false };
    // Main thread only: the texture is made when the first pixels arrive.
    TexturePtr m_texture;
    // The texels of the texture's content version that differ from the one before.
    std::optional<Rect> m_textureChange;
    Rect m_lastDest;
    Rect m_lastSrc;
    TexelArea m_texels;
    CoordsBuffer m_coords;
};
