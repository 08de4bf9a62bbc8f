#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

#include <framework/graphics/image.h>

#include "spritesheet.h"

// The sprite sheets of the asset catalogue (g_spriteAppearances): the loader
// registers them, and a sheet's pixels are decoded when one of its sprites
// is first asked for. Texture tasks on the workers read the sheet list and
// the path while the logic thread may unload or load them again: both are
// read and changed under one lock, and a reader keeps the sheet it found.
class SpriteAppearances
{
public:
    static constexpr size_t ReservedSheets = 4000;

    void init();
    void terminate() { unload(); }
    // Sheets still held elsewhere stay alive.
    void unload();
    // A loaded catalogue's sheets, sprite count and directory, in one step.
    void replaceSheets(std::vector<SpriteSheetPtr> sheets, int32_t spritesCount, std::string path);

    void setPath(std::string path);
    std::string getPath() const;
    void setSpritesCount(int32_t count) { m_spritesCount.store(count, std::memory_order_relaxed); }
    int32_t getSpritesCount() const { return m_spritesCount.load(std::memory_order_relaxed); }
    void addSpriteSheet(const SpriteSheetPtr& sheet);
    // A copy: the list may change once the lock is let go.
    std::vector<SpriteSheetPtr> getSheets() const;

    // The first registered sheet holding the id. With `load`, it is loaded
    // first; a sheet another thread is loading answers none and sets `loading`.
    SpriteSheetPtr getSheetBySpriteId(int32_t id, bool& loading, bool load = true);
    // True once the sheet's pixels are there; false while another thread
    // loads it (`loading` set), when its file is missing (quietly: the
    // catalogue load warns of it) and when it is corrupt (logged once).
    bool loadSpriteSheet(const SpriteSheetPtr& sheet, bool& loading);
    // Whether the sheet holding the id had no file when it was last loaded.
    bool isSheetFileMissing(int32_t id);

    // Any thread.
    ImagePtr getSpriteImage(int32_t id, bool& loading);
    ImagePtr getSpriteImage(int32_t id);

    void saveSpriteToFile(int32_t id, const std::string& file);
    void saveSheetToFileBySprite(int32_t id, const std::string& file);

private:
    std::atomic<int32_t> m_spritesCount{ 0 };
    mutable std::shared_mutex m_mutex;
    std::vector<SpriteSheetPtr> m_sheets;
    std::string m_path;
};

extern SpriteAppearances g_spriteAppearances;
