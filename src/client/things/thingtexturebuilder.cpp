#include "thingtexturebuilder.h"

#include <algorithm>
#include <array>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <framework/stdext/logger.h>

#include "spriteappearances.h"
#include "spritemanager.h"
#include "thingtype.h"

namespace
{
    constexpr int CreatureTextureLayers = 5;

    // The colour that each creature mask slot keeps of the mask sprite.
    const Color& maskColor(int slot)
    {
        static const std::array<Color, CreatureTextureLayers> colors{ Color::white, Color::red, Color::green, Color::blue, Color::yellow };
        return colors[static_cast<size_t>(slot)];
    }

    enum class Paint
    {
        Done,
        GiveUp
    };

    // Where one frame is painted and what it reads.
    struct FrameJob
    {
        const ThingType& type;
        Image& canvas;
        Point origin;
        int slot;
        int spriteLayer;
        int x, y, z, phase;
        bool mask;
        bool& transparent;
        // Set when what was painted may leave a pixel neither opaque nor clear.
        bool& scanAlpha;
    };

    uint32_t spriteAt(const ThingType& type, int index)
    {
        const std::vector<uint32_t>& sprites = type.getSprites();
        return index >= 0 && static_cast<size_t>(index) < sprites.size() ? sprites[static_cast<size_t>(index)] : 0;
    }

    void paint(const FrameJob& job, ImagePtr image, const Point& at)
    {
        if (job.mask)
            image->overwriteMask(maskColor(job.slot));
        job.canvas.blit(at, image);
        job.scanAlpha = true;
    }

    // The asset catalogue stores one picture per frame, aligned to the frame's bottom right.
    Paint paintSheetFrame(const FrameJob& job, int spriteSize)
    {
        const ThingType& type = job.type;
        const uint32_t id = spriteAt(type, type.getSpriteIndex(-1, -1, job.spriteLayer, job.x, job.y, job.z, job.phase));
        bool busy = false;
        ImagePtr image = g_sprites.getSpriteImage(id, busy);
        if (busy)
            return Paint::GiveUp;
        if (!image) {
            // A missing sheet was warned of once with the catalogue, not with each thing of it.
            if (!g_spriteAppearances.isSheetFileMissing(static_cast<int32_t>(id)) && type.firstBuildFailure())
                g_logger.error("Failed to fetch sprite id {} for thing {} ({}, {}), layer {}, pattern {}x{}x{}, frame {}", id, type.getName(),
                               type.getId(), thingattr::categoryName(type.getCategory()), job.slot, job.x, job.y, job.z, job.phase);
            return Paint::GiveUp;
        }
        if (image->hasTransparentPixel())
            job.transparent = true;
        const Point at = job.origin + Point((type.getWidth() - image->getWidth() / spriteSize) * spriteSize,
                                            (type.getHeight() - image->getHeight() / spriteSize) * spriteSize);
        paint(job, std::move(image), at);
        return Paint::Done;
    }

    // A sprite file stores one picture per cell; cell (0, 0) is the bottom-right one.
    Paint paintFileFrame(const FrameJob& job, int spriteSize)
    {
        const ThingType& type = job.type;
        const int width = type.getWidth(), height = type.getHeight();
        for (int h = 0; h < height; ++h) {
            for (int w = 0; w < width; ++w) {
                const uint32_t id = spriteAt(type, type.getSpriteIndex(w, h, job.spriteLayer, job.x, job.y, job.z, job.phase));
                const Point at = job.origin + Point((width - w - 1) * spriteSize, (height - h - 1) * spriteSize);
                bool busy = false;
                bool transparent = false;
                if (job.mask) {
                    ImagePtr image = g_sprites.getSpriteImage(id, busy);
                    if (image) {
                        transparent = image->hasTransparentPixel();
                        paint(job, std::move(image), at);
                    }
                } else if (const auto painted = g_sprites.paintSprite(id, job.canvas, at, busy)) {
                    // Painted straight onto the canvas, without a picture of its own.
                    transparent = painted->transparent;
                    job.scanAlpha |= painted->partialAlpha;
                }
                if (busy)
                    return Paint::GiveUp;
                if (w == 0 && h == 0 && transparent)
                    job.transparent = true;
            }
        }
        return Paint::Done;
    }

    // The box of the visible pixels in the frame's area; a frame without
    // any keeps the inverted box it starts with.
    FrameRect measure(const Image& canvas, const Point& origin, const Size& frameSize)
    {
        FrameRect rect;
        rect.frameLeft = origin.x;
        rect.frameTop = origin.y;
        rect.frameRight = origin.x + frameSize.width() - 1;
        rect.frameBottom = origin.y + frameSize.height() - 1;
        rect.opaqueLeft = rect.frameRight;
        rect.opaqueTop = rect.frameBottom;
        rect.opaqueRight = origin.x;
        rect.opaqueBottom = origin.y;
        const uint8_t* pixels = canvas.getPixels().data();
        const size_t stride = static_cast<size_t>(canvas.getWidth()) * 4;
        const int width = frameSize.width();
        // Each row is read from both ends up to its first visible pixel.
        for (int y = rect.frameTop; y <= rect.frameBottom; ++y) {
            const uint8_t* alpha = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(rect.frameLeft) * 4 + 3;
            int first = 0;
            while (first < width && alpha[static_cast<size_t>(first) * 4] == 0)
                ++first;
            if (first == width)
                continue;
            int last = width - 1;
            while (alpha[static_cast<size_t>(last) * 4] == 0)
                --last;
            rect.opaqueLeft = std::min(rect.opaqueLeft, rect.frameLeft + first);
            rect.opaqueRight = std::max(rect.opaqueRight, rect.frameLeft + last);
            rect.opaqueTop = std::min(rect.opaqueTop, y);
            rect.opaqueBottom = std::max(rect.opaqueBottom, y);
        }
        rect.offsetX = rect.opaqueLeft - rect.frameLeft;
        rect.offsetY = rect.opaqueTop - rect.frameTop;
        return rect;
    }

    bool hasTranslucentPixel(const Image& image)
    {
        // Three channels have no alpha; a layout without alpha in its fourth byte is taken as translucent.
        if (image.getChannels() == 3)
            return false;
        if (image.getChannels() != 4)
            return true;
        const std::vector<uint8_t>& pixels = image.getPixels();
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
            if (pixels[alpha] != 0 && pixels[alpha] != 255)
                return true;
        }
        return false;
    }

    // The canvas of a custom picture, which must cover every frame area.
    ImagePtr loadCustomImage(const ThingType& type, const Size& needed)
    {
        ImagePtr image = Image::load(type.getCustomImage());
        if (!image)
            return nullptr;
        if (image->getChannels() != 4 || image->getWidth() < needed.width() || image->getHeight() < needed.height()) {
            if (type.firstBuildFailure())
                g_logger.error("The image '{}' of thing {} ({}) is {}x{} pixels; its frames need {}x{}", type.getCustomImage(), type.getId(),
                               thingattr::categoryName(type.getCategory()), image->getWidth(), image->getHeight(), needed.width(), needed.height());
            return nullptr;
        }
        return image;
    }
}

int ThingTextureBuilder::textureLayers(const ThingType& type)
{
    return type.getCategory() == ThingCategoryCreature && type.getLayers() >= 2 ? CreatureTextureLayers : 1;
}

std::optional<ThingTextureBuilder::Canvas> ThingTextureBuilder::build(const ThingType& type, int phase)
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int width = type.getWidth(), height = type.getHeight();
    const int layers = textureLayers(type);
    const int count = layers * type.getNumPatternX() * type.getNumPatternY() * type.getNumPatternZ();
    const Size dimension = ThingType::getBestTextureDimension(width, height, count);
    const int perRow = width > 0 ? dimension.width() / width : 0;
    const int rows = height > 0 ? dimension.height() / height : 0;
    if (count <= 0 || perRow * rows < count) {
        if (type.firstBuildFailure())
            g_logger.error("Thing {} ({}) has {} frames of {}x{} cells, more than a texture of {}x{} cells holds", type.getId(),
                           thingattr::categoryName(type.getCategory()), count, width, height, dimension.width(), dimension.height());
        return std::nullopt;
    }

    const bool custom = phase == 0 && !type.getCustomImage().empty();
    const Size pixels(dimension.width() * spriteSize, dimension.height() * spriteSize);
    Canvas canvas;
    canvas.image = custom ? loadCustomImage(type, pixels) : std::make_shared<Image>(pixels, 4);
    if (!canvas.image)
        return std::nullopt;
    canvas.frames.resize(static_cast<size_t>(count));

    const bool sheets = g_gameFeatures.isUsingProtobuf();
    const int slots = layers == CreatureTextureLayers ? CreatureTextureLayers : type.getLayers();
    const Size frameSize(width * spriteSize, height * spriteSize);
    // A canvas painted only with opaque and clear pixels over its clear start needs no scan.
    bool scanAlpha = custom;
    for (int z = 0; z < type.getNumPatternZ(); ++z) {
        for (int y = 0; y < type.getNumPatternY(); ++y) {
            for (int x = 0; x < type.getNumPatternX(); ++x) {
                for (int l = 0; l < slots; ++l) {
                    const bool mask = layers == CreatureTextureLayers && l > 0;
                    const int frameIndex = type.getTextureIndex(l % layers, x, y, z);
                    const Point origin(frameIndex % perRow * frameSize.width(), frameIndex / perRow * frameSize.height());
                    if (!custom) {
                        const FrameJob job{ type, *canvas.image, origin, l, mask ? 1 : l, x, y, z, phase, mask, canvas.transparent, scanAlpha };
                        if ((sheets ? paintSheetFrame(job, spriteSize) : paintFileFrame(job, spriteSize)) == Paint::GiveUp)
                            return std::nullopt;
                    }
                    canvas.frames[static_cast<size_t>(frameIndex)] = measure(*canvas.image, origin, frameSize);
                }
            }
        }
    }
    canvas.translucent = scanAlpha && hasTranslucentPixel(*canvas.image);
    return canvas;
}
