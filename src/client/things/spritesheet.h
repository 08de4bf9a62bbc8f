#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <framework/core/size.h>

// One LZMA sprite sheet of the asset catalogue: a 384 × 384 picture holding
// a run of consecutive sprite ids of one sprite size. Its pixels are loaded
// on demand by whichever thread first asks for one of its sprites.
class SpriteSheet
{
public:
    enum State : uint32_t { NotLoaded = 0, Loading = 1, Loaded = 2 };

    static constexpr int Side = 384;
    static constexpr size_t RowBytes = size_t(Side) * 4;
    static constexpr size_t PixelBytes = RowBytes * Side;
    static constexpr int LayoutCount = 36;

    SpriteSheet(int32_t firstId, int32_t lastId, int32_t spriteLayout, std::string file)
        : firstId(firstId), lastId(lastId), spriteLayout(spriteLayout), file(std::move(file)) {}

    // Width × height of one sprite; a layout outside the table answers 32 × 32.
    static Size getSpriteSize(int32_t layout);
    Size getSpriteSize() const { return getSpriteSize(spriteLayout); }
    int getSpritesPerSheet() const;

    // The pixels (RGBA, rows from the top) once the sheet is loaded, else null.
    // The loaded state is stored with release ordering after the pixels are
    // filled, so a reader that sees it sees the whole picture.
    const uint8_t* getPixels() const
    {
        return state.load(std::memory_order_acquire) == Loaded ? pixels.get() : nullptr;
    }

    const int32_t firstId;
    int32_t lastId;
    const int32_t spriteLayout;
    std::atomic<uint32_t> state{ NotLoaded };
    // A sheet that fails is asked again with every draw: its error is logged once.
    std::atomic<bool> errorTold{ false };
    // Its file was not there when last looked for (the catalogue load warns of it once).
    std::atomic<bool> fileMissing{ false };
    bool firstError() { return !errorTold.exchange(true, std::memory_order_relaxed); }
    // Written once, by the thread that moved the state to loading.
    std::unique_ptr<uint8_t[]> pixels;
    const std::string file;
};

using SpriteSheetPtr = std::shared_ptr<SpriteSheet>;
