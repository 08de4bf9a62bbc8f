#pragma once

#include <string>
#include <vector>

#include <framework/core/color.h>

#include "bitmapfont.h"

// The fonts by name and the two defaults. No lock: fonts are imported and
// looked up on the thread that runs the scripts.
class FontManager
{
public:
    void init();
    void terminate();

    void clearFonts();
    bool importFont(const std::string& file) { return importFontWithSize(file, 12); }
    bool importFontWithSize(const std::string& file, int size);
    // The registered name, or "" when the font could not be made.
    std::string importTTFFont(const std::string& file, int size, int strokeWidth = 0, const Color& strokeColor = Color::black);

    bool fontExists(const std::string& name) const;
    // The default font when no font has the name.
    BitmapFontPtr getFont(const std::string& name) const;
    const BitmapFontPtr& getDefaultFont() const { return m_defaultFont; }
    const BitmapFontPtr& getDefaultWidgetFont() const { return m_defaultWidgetFont; }
    // The font new widgets start with (the game setup chooses it).
    void setDefaultWidgetFont(const BitmapFontPtr& font) { m_defaultWidgetFont = font; }
    const std::vector<BitmapFontPtr>& getFonts() const { return m_fonts; }

private:
    void replace(const BitmapFontPtr& font);

    std::vector<BitmapFontPtr> m_fonts;
    BitmapFontPtr m_defaultFont;
    BitmapFontPtr m_defaultWidgetFont;
};

extern FontManager g_fonts;
