#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <framework/graphics/image.h>

#include "spritesheet.h"

// The sprite sheets of the asset catalogue (g_spriteAppearances): the loader
// registers them, and a sheet's pixels are decoded when one of its sprites
// is first asked for. The sheet list changes only while no texture task reads.
class SpriteAppearances
{
public:
    static constexpr size_t ReservedSheets = 4000;

    void init() { m_sheets.reserve(ReservedSheets); }
    void terminate() { unload(); }
    // Sheets still held elsewhere stay alive.
    void unload();

    void setPath(std::string path) { m_path = std::move(path); }
    std::string getPath() const { return m_path; }
    void setSpritesCount(int32_t count) { m_spritesCount = count; }
    int32_t getSpritesCount() const { return m_spritesCount; }
    void addSpriteSheet(const SpriteSheetPtr& sheet) { m_sheets.push_back(sheet); }
    const std::vector<SpriteSheetPtr>& getSheets() const { return m_sheets; }

    // The first registered sheet holding the id. With `load`, it is loaded
    // first; a sheet another thread is loading answers none and sets `loading`.
    SpriteSheetPtr getSheetBySpriteId(int32_t id, bool& loading, bool load = true);
    // True once the sheet's pixels are there; false while another thread
    // loads it (`loading` set), and when its file is missing or corrupt (logged).
    bool loadSpriteSheet(const SpriteSheetPtr& sheet, bool& loading);

    // Any thread.
    ImagePtr getSpriteImage(int32_t id, bool& loading);
    ImagePtr getSpriteImage(int32_t id);

    void saveSpriteToFile(int32_t id, const std::string& file);
    void saveSheetToFileBySprite(int32_t id, const std::string& file);

private:
    int32_t m_spritesCount{ 0 };
    std::vector<SpriteSheetPtr> m_sheets;
    std::string m_path;
};

extern SpriteAppearances g_spriteAppearances;
