#include "ttfloader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <fmt/format.h>

#include <framework/core/resourcemanager.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/string.h>

#include "image.h"

namespace
{
    constexpr int FirstCode = 32;
    constexpr int Cells = 16;

    // The library handle is process-wide; a face is only used by the import that opened it.
    std::mutex s_libraryLock;
    FT_Library s_library = nullptr;

    struct FaceGuard
    {
        FT_Face face = nullptr;
        ~FaceGuard()
        {
            if (face)
                FT_Done_Face(face);
        }
    };

    struct StrokerGuard
    {
        FT_Stroker stroker = nullptr;
        ~StrokerGuard()
        {
            if (stroker)
                FT_Stroker_Done(stroker);
        }
    };

    struct GlyphGuard
    {
        FT_Glyph glyph = nullptr;
        ~GlyphGuard()
        {
            if (glyph)
                FT_Done_Glyph(glyph);
        }
    };

    struct GlyphBox
    {
        int width = 0;
        int rows = 0;
        int left = 0;
        int top = 0;
        int advance = 0;
    };

    // Source-over blending of one colour with the given coverage onto an RGBA pixel.
    void blend(uint8_t* pixel, const uint8_t red, const uint8_t green, const uint8_t blue, int alpha)
    {
        if (alpha <= 0)
            return;
        const float a = static_cast<float>(alpha) / 255.0f;
        const float d = static_cast<float>(pixel[3]) / 255.0f;
        const float r = a + d * (1.0f - a);
        if (r <= 0.0f) {
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
            return;
        }
        const auto mix = [&](uint8_t source, uint8_t destination) {
            const float value = (static_cast<float>(source) / 255.0f * a + static_cast<float>(destination) / 255.0f * d * (1.0f - a)) / r;
            return static_cast<uint8_t>(std::clamp(value * 255.0f, 0.0f, 255.0f));
        };
        pixel[0] = mix(red, pixel[0]);
        pixel[1] = mix(green, pixel[1]);
        pixel[2] = mix(blue, pixel[2]);
        pixel[3] = static_cast<uint8_t>(std::clamp(r * 255.0f, 0.0f, 255.0f));
    }

    // A bitmap's row y, whatever the direction its pitch gives.
    const uint8_t* bitmapRow(const FT_Bitmap& bitmap, int y)
    {
        const int pitch = bitmap.pitch;
        if (pitch >= 0)
            return bitmap.buffer + static_cast<ptrdiff_t>(y) * pitch;
        return bitmap.buffer + static_cast<ptrdiff_t>(static_cast<int>(bitmap.rows) - 1 - y) * (-pitch);
    }

    // The outside border of the loaded glyph, as a bitmap glyph; null when it cannot be made.
    FT_Glyph strokedGlyph(FT_Face face, FT_Stroker stroker)
    {
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0)
            return nullptr;
        if (FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) != 0 || FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
            FT_Done_Glyph(glyph);
            return nullptr;
        }
        return glyph;
    }

    std::string baseName(const std::string& file)
    {
        const auto slash = file.find_last_of("/\\");
        std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        if (const auto dot = name.rfind('.'); dot != std::string::npos)
            name.erase(dot);
        return name;
    }
}

void TTFLoader::init()
{
    const std::lock_guard guard(s_libraryLock);
    if (s_library)
        return;
    if (FT_Init_FreeType(&s_library) != 0) {
        s_library = nullptr;
        g_logger.error("Failed to initialize FreeType library");
    }
}

void TTFLoader::terminate()
{
    const std::lock_guard guard(s_libraryLock);
    if (!s_library)
        return;
    FT_Done_FreeType(s_library);
    s_library = nullptr;
}

bool TTFLoader::isInitialized()
{
    const std::lock_guard guard(s_libraryLock);
    return s_library != nullptr;
}

std::string TTFLoader::fontName(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    std::string name = fmt::format("{}_{}", baseName(file), size);
    if (strokeWidth > 0) {
        const uint32_t rgba = strokeColor.rgba();
        name += fmt::format("_s{}_{:02x}{:02x}{:02x}{:02x}", strokeWidth, rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF,
                            (rgba >> 24) & 0xFF);
    }
    return name;
}

BitmapFontPtr TTFLoader::load(const std::string& requested, int size, int strokeWidth, const Color& strokeColor)
{
    ImagePtr sheet;
    BitmapFontPtr font = rasterise(requested, size, strokeWidth, strokeColor, sheet);
    if (!font || !sheet)
        return nullptr;
    // Nothing keeps the sheet: the texture at its upload, and the font at
    // its first text painted into a picture, rasterise the face again.
    const auto source = [requested, size, strokeWidth, strokeColor] {
        ImagePtr again;
        rasterise(requested, size, strokeWidth, strokeColor, again);
        return again;
    };
    auto texture = std::make_shared<Texture>(sheet->getSize(), source);
    texture->setSmooth(true);
    font->setTexture(std::move(texture));
    font->setSheetSource(requested, source);
    return font;
}

BitmapFontPtr TTFLoader::rasterise(const std::string& requested, int size, int strokeWidth, const Color& strokeColor, ImagePtr& sheetOut)
{
    try {
        // FreeType calls on one library handle must not overlap.
        const std::lock_guard guard(s_libraryLock);
        if (!s_library) {
            g_logger.error("FreeType library not initialized. Call TTFLoader::init() first");
            return nullptr;
        }
        if (size < 1 || size > MaxPixelSize) {
            g_logger.error("Failed to set font size: {} (size {} is outside 1 to {})", requested, size, MaxPixelSize);
            return nullptr;
        }
        strokeWidth = std::clamp(strokeWidth, 0, MaxStrokeWidth);

        std::string file = requested;
        std::string lower = file;
        stdext::tolower(lower);
        if (!lower.ends_with(".ttf") && !lower.ends_with(".otf"))
            file += ".ttf";
        std::string found;
        for (const std::string& candidate : { file, "/data/fonts/ttf/" + file, "data/fonts/ttf/" + file }) {
            if (g_resources.fileExists(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.empty()) {
            g_logger.error("TTF font file not found: {} (searched in /data/fonts/ and other locations)", requested);
            return nullptr;
        }
        const std::string contents = g_resources.readFileContents(found);
        if (contents.empty()) {
            g_logger.error("Failed to read TTF file: " + requested);
            return nullptr;
        }

        FaceGuard face;
        if (FT_New_Memory_Face(s_library, reinterpret_cast<const FT_Byte*>(contents.data()), static_cast<FT_Long>(contents.size()), 0,
                               &face.face) != 0) {
            face.face = nullptr;
            g_logger.error("Failed to load TTF font: " + requested);
            return nullptr;
        }
        if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(size)) != 0) {
            g_logger.error("Failed to set font size: " + requested);
            return nullptr;
        }

        auto font = std::make_shared<BitmapFont>(fontName(requested, size, strokeWidth, strokeColor));
        font->setTrueTypeFile(requested);

        StrokerGuard stroker;
        if (strokeWidth > 0) {
            if (FT_Stroker_New(s_library, &stroker.stroker) != 0) {
                stroker.stroker = nullptr;
                g_logger.error("Failed to create FreeType stroker");
                strokeWidth = 0;
            } else {
                FT_Stroker_Set(stroker.stroker, strokeWidth * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            }
        }
        const bool stroking = strokeWidth > 0;

        std::array<GlyphBox, BitmapFont::GlyphCount> boxes{};
        int maxWidth = 0;
        int maxRows = 0;
        for (int c = FirstCode; c < BitmapFont::GlyphCount; ++c) {
            if (FT_Load_Char(face.face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0)
                continue;
            GlyphBox& box = boxes[c];
            box.advance = static_cast<int>((face.face->glyph->advance.x + 32) >> 6) + (stroking ? strokeWidth : 0);
            if (!stroking) {
                if (FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                    continue;
                const FT_GlyphSlot slot = face.face->glyph;
                box.width = static_cast<int>(slot->bitmap.width);
                box.rows = static_cast<int>(slot->bitmap.rows);
                box.left = slot->bitmap_left;
                box.top = slot->bitmap_top;
            } else {
                GlyphGuard border{ strokedGlyph(face.face, stroker.stroker) };
                if (!border.glyph)
                    continue;
                const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(border.glyph);
                box.width = static_cast<int>(bitmapGlyph->bitmap.width);
                box.rows = static_cast<int>(bitmapGlyph->bitmap.rows);
                box.left = bitmapGlyph->left;
                box.top = bitmapGlyph->top;
            }
            maxWidth = std::max(maxWidth, box.width);
            maxRows = std::max(maxRows, box.rows);
        }

        const int cellWidth = maxWidth + 2;
        const int cellHeight = maxRows + 2;
        const auto sheet = std::make_shared<Image>(Size(Cells * cellWidth, Cells * cellHeight), 4);
        uint8_t* pixels = sheet->getPixelData();
        const int sheetWidth = sheet->getWidth();
        const int sheetHeight = sheet->getHeight();
        const auto pixelAt = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * static_cast<size_t>(sheetWidth) + static_cast<size_t>(x)) * 4; };

        std::array<Rect, BitmapFont::GlyphCount> textureRects;
        for (int c = FirstCode; c < BitmapFont::GlyphCount; ++c) {
            const GlyphBox& box = boxes[c];
            if (box.width <= 0 || box.rows <= 0)
                continue;
            if (FT_Load_Char(face.face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0)
                continue;
            const int cellX = (c % Cells) * cellWidth;
            const int cellY = (c / Cells) * cellHeight;
            const Rect glyphRect(cellX, cellY, box.width, box.rows);
            textureRects[c] = glyphRect;

            // Coverage of one bitmap drawn at (x, y) in the colour, clipped to the glyph's rectangle.
            const auto paint = [&](const FT_Bitmap& bitmap, int x, int y, uint8_t red, uint8_t green, uint8_t blue, int alphaScale) {
                const int columns = std::min(static_cast<int>(bitmap.width), std::abs(bitmap.pitch));
                const int rows = static_cast<int>(bitmap.rows);
                const int skipX = x < 0 ? -x : 0;
                const int skipY = y < 0 ? -y : 0;
                for (int row = skipY; row < rows; ++row) {
                    const int py = glyphRect.top() + y + row;
                    if (py > glyphRect.bottom() || py >= sheetHeight)
                        break;
                    const uint8_t* source = bitmapRow(bitmap, row);
                    for (int column = skipX; column < columns; ++column) {
                        const int px = glyphRect.left() + x + column;
                        if (px > glyphRect.right() || px >= sheetWidth)
                            break;
                        const int coverage = source[column];
                        blend(pixelAt(px, py), red, green, blue, (alphaScale * coverage + 127) / 255);
                    }
                }
            };

            if (!stroking) {
                if (FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                    continue;
                const FT_Bitmap& bitmap = face.face->glyph->bitmap;
                const int columns = std::min({ std::abs(bitmap.pitch), static_cast<int>(bitmap.width), box.width });
                const int rows = std::min(box.rows, static_cast<int>(bitmap.rows));
                for (int row = 0; row < rows; ++row) {
                    const uint8_t* source = bitmapRow(bitmap, row);
                    for (int column = 0; column < columns; ++column) {
                        uint8_t* pixel = pixelAt(cellX + column, cellY + row);
                        pixel[0] = pixel[1] = pixel[2] = 255;
                        pixel[3] = source[column];
                    }
                }
                continue;
            }

            GlyphGuard border{ strokedGlyph(face.face, stroker.stroker) };
            if (!border.glyph)
                continue;
            const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(border.glyph);
            const uint32_t rgba = strokeColor.rgba();
            paint(bitmapGlyph->bitmap, 0, 0, static_cast<uint8_t>(rgba & 0xFF), static_cast<uint8_t>((rgba >> 8) & 0xFF),
                  static_cast<uint8_t>((rgba >> 16) & 0xFF), static_cast<int>((rgba >> 24) & 0xFF));
            const int borderLeft = bitmapGlyph->left;
            const int borderTop = bitmapGlyph->top;
            if (FT_Load_Char(face.face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0 ||
                FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_GlyphSlot slot = face.face->glyph;
            paint(slot->bitmap, slot->bitmap_left - borderLeft, borderTop - slot->bitmap_top, 255, 255, 255, 255);
        }

        const int ascender = static_cast<int>(face.face->size->metrics.ascender >> 6);
        const int lineHeight = static_cast<int>(face.face->size->metrics.height >> 6);
        int minTop = 0;
        int maxBottom = 0;
        for (int c = FirstCode; c < BitmapFont::GlyphCount; ++c) {
            if (boxes[c].rows <= 0)
                continue;
            const int top = ascender - boxes[c].top;
            minTop = std::min(minTop, top);
            maxBottom = std::max(maxBottom, top + boxes[c].rows);
        }
        const int yShift = minTop < 0 ? -minTop : 0;

        sheetOut = sheet;
        font->setGlyphHeight(std::max(lineHeight, maxBottom - minTop));
        font->setFirstGlyph(FirstCode);
        font->setYOffset(yShift);
        font->setGlyphSpacing(Size(0, 0));
        for (int c = 0; c < BitmapFont::GlyphCount; ++c) {
            const GlyphBox& box = boxes[c];
            const Point offset = box.rows > 0 ? Point(box.left, ascender + yShift - box.top) : Point(0, 0);
            int advance = 0;
            if (box.advance > 0)
                advance = box.advance;
            else if (box.width > 0)
                advance = std::max(box.left, 0) + box.width;
            font->setGlyph(c, textureRects[c], Size(box.width, box.rows), offset, advance);
        }
        const int spaceAdvance = font->getGlyphsAdvance()[' '];
        font->setGlyph(' ', Rect(), Size(0, 0), Point(0, 0), spaceAdvance < 1 ? size / 3 : spaceAdvance);
        font->setGlyph(127, font->getGlyphsTextureCoords()[127], Size(1, font->getGlyphsSize()[127].height()),
                       font->getGlyphsOffset()[127], 1);
        font->setGlyph('\n', font->getGlyphsTextureCoords()['\n'], Size(1, font->getGlyphHeight()), font->getGlyphsOffset()['\n'], 0);
        return font;
    } catch (const std::exception& e) {
        g_logger.error(fmt::format("Exception loading TTF font {}: {}", requested, e.what()));
        return nullptr;
    }
}
