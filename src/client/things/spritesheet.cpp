#include "spritesheet.h"

#include <array>

namespace
{
    // Layouts 0 to 3 are the small squares; from 4 on, six heights per width.
    constexpr std::array<int, 6> Heights{ 32, 64, 96, 128, 192, 384 };
    constexpr std::array<int, 6> WideWidths{ 32, 64, 96, 128, 192, 384 };
}

Size SpriteSheet::getSpriteSize(int32_t layout)
{
    switch (layout) {
        case 0: return { 32, 32 };
        case 1: return { 32, 64 };
        case 2: return { 64, 32 };
        case 3: return { 64, 64 };
        default: break;
    }
    if (layout < 4 || layout >= LayoutCount)
        return { 32, 32 };
    if (layout < 12) {
        // 4 to 7 are 32 wide and 8 to 11 are 64 wide, each with the four taller heights.
        const int width = layout < 8 ? 32 : 64;
        return { width, Heights[2 + (layout - 4) % 4] };
    }
    const int group = (layout - 12) / 6;
    return { WideWidths[2 + group], Heights[(layout - 12) % 6] };
}

int SpriteSheet::getSpritesPerSheet() const
{
    const Size size = getSpriteSize();
    return (Side / size.width()) * (Side / size.height());
}
