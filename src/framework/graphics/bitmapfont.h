#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>
#include <framework/qvml/declarations.h>

#include "atlasplacement.h"
#include "coordsbuffer.h"
#include "texture.h"
#include "textwrapoptions.h"

class BitmapFont;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
struct AtlasRegion;

// A font of the 256 single-byte codes drawn from one glyph sheet. Loaded once,
// then only read: layout may run on several threads at a time.
class BitmapFont
{
public:
    // The alignment bits that move text; the rest places it top left.
    enum Align : int
    {
        AlignRight = 2,
        AlignBottom = 8,
        AlignHorizontalCenter = 16,
        AlignVerticalCenter = 32,
        AlignTopLeft = 5
    };

    static constexpr int GlyphCount = 256;
    // Descriptors with cells beyond this are refused: the sheet scan is per cell.
    static constexpr int MaxGlyphSize = 1024;

    using GlyphQuad = std::pair<Rect, Rect>;
    using ColorRun = std::pair<int, Color>;

    explicit BitmapFont(std::string name);

    // Reads a "Font" descriptor node; throws QVMLException or stdext::exception.
    void load(const QVMLNodePtr& fontNode);

    // Records one textured rectangle per visible glyph into the calling thread's draw pool.
    void drawText(std::string_view text, const Rect& screenRect, const Color& color = Color::white, int align = AlignTopLeft) const;
    // From the point to the bottom right of the screen, top left aligned.
    void drawText(std::string_view text, const Point& startPos, const Color& color = Color::white) const;

    // One pen position per byte; the box is the whole text's size.
    void layoutGlyphs(std::string_view text, int align, std::vector<Point>& positions, Size* textBoxSize = nullptr) const;
    Size measureText(std::string_view text) const;

    std::vector<GlyphQuad> buildGlyphQuads(std::string_view text, const Size& textBoxSize, int align, const Rect& screenRect,
                                           const std::vector<Point>& positions) const;
    // `atlasOffset` is added to the texture rectangles: the `offset` of the
    // placement (`getAtlasRegion`) the quads are made for.
    void fillCoordsBuffer(CoordsBuffer& coords, std::string_view text, const Size& textBoxSize, int align, const Rect& screenRect,
                          const std::vector<Point>& positions, const Point& atlasOffset = Point(0, 0)) const;
    // In the sheet's own texels: the pool moves them where the sheet is drawn from.
    std::vector<std::pair<Color, std::shared_ptr<CoordsBuffer>>> fillColoredCoordsBuffers(
        std::string_view text, const std::vector<ColorRun>& colors, const Size& textBoxSize, int align, const Rect& screenRect,
        const std::vector<Point>& positions) const;
    // The laid-out text painted into a picture from the sheet's own pixels,
    // each glyph over the ones before it as the pool blends its quads: drawn
    // tinted with its corner at `origin` from the box's, it shows what the
    // glyph quads show. The picture covers the box and any ink past it.
    // Null without the sheet's pixels, for an empty box, or past MaxPictureSize.
    static constexpr int MaxPictureSize = 4096;
    ImagePtr renderText(std::string_view text, const Size& textBoxSize, const std::vector<Point>& positions, Point& origin) const;

    std::string wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options = {},
                         std::vector<TextWrapEdit>* edits = nullptr) const;

    const std::string& getName() const { return m_name; }
    // The TrueType file the font was made from, empty for a bitmap font: the
    // same face at another size is that file imported at that size.
    const std::string& getTrueTypeFile() const { return m_trueTypeFile; }
    void setTrueTypeFile(const std::string& file) { m_trueTypeFile = file; }
    int getGlyphHeight() const { return m_glyphHeight; }
    int getFirstGlyph() const { return m_firstGlyph; }
    int getYOffset() const { return m_yOffset; }
    const Size& getGlyphSpacing() const { return m_glyphSpacing; }
    const TexturePtr& getTexture() const { return m_texture; }
    const std::array<Rect, GlyphCount>& getGlyphsTextureCoords() const { return m_glyphsTextureCoords; }
    const std::array<Size, GlyphCount>& getGlyphsSize() const { return m_glyphsSize; }
    const std::array<Point, GlyphCount>& getGlyphsOffset() const { return m_glyphsOffset; }
    const std::array<int, GlyphCount>& getGlyphsAdvance() const { return m_glyphsAdvance; }

    // The sheet's place in the atlas of the calling thread's current pool, as
    // seen now; none without a pool, an atlas, or a copied region.
    AtlasPlacement getAtlasRegion() const;

    // Filled by the TrueType loader, which builds fonts glyph by glyph.
    void setGlyphHeight(int height) { m_glyphHeight = height; }
    void setFirstGlyph(int first) { m_firstGlyph = first; }
    void setYOffset(int offset) { m_yOffset = offset; }
    void setGlyphSpacing(const Size& spacing) { m_glyphSpacing = spacing; }
    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }
    // Where the sheet's pixels (RGBA) come from on this side, for
    // renderText: they are made at the font's first picture, as most fonts
    // never paint one (a descriptor font reads its sheet file again, a
    // TrueType font rasterises its face again). `origin` names them in the log.
    void setSheetSource(std::string origin, std::function<ImagePtr()> source)
    {
        m_sheetOrigin = std::move(origin);
        m_sheetSource = std::move(source);
    }
    // The sheet may be being made on another thread: its source answers
    // without looking at the pixels.
    bool hasSheetImage() const { return m_sheetSource != nullptr; }
    bool holdsSheetPixels() const;
    void setGlyph(int code, const Rect& textureRect, const Size& size, const Point& offset, int advance);

private:
    template<typename Emit>
    void forEachGlyphQuad(std::string_view text, const Size& textBoxSize, int align, const Rect& screenRect,
                          const std::vector<Point>& positions, Emit&& emit) const;
    void measureGlyphsFromSheet(const Image& image, const Size& glyphSize);
    // Makes the sheet's pixels once (any thread); null when they cannot be
    // made or no longer match the texture.
    const Image* sheetPixels() const;
    int charWidth(std::string_view bytes) const;

    std::string m_name;
    std::string m_trueTypeFile;
    int m_glyphHeight{ 0 };
    int m_firstGlyph{ 0 };
    int m_yOffset{ 0 };
    Size m_glyphSpacing{ -1, -1 };
    TexturePtr m_texture;
    std::string m_sheetOrigin;
    std::function<ImagePtr()> m_sheetSource;
    mutable std::mutex m_sheetMutex;
    mutable bool m_sheetRead{ false };
    mutable ImagePtr m_sheet;
    std::array<Rect, GlyphCount> m_glyphsTextureCoords;
    std::array<Size, GlyphCount> m_glyphsSize;
    std::array<Point, GlyphCount> m_glyphsOffset;
    std::array<int, GlyphCount> m_glyphsAdvance{};
};
