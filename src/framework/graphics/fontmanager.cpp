#include "fontmanager.h"

#include <algorithm>

#include <framework/core/resourcemanager.h>
#include <framework/graphics/initorder.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "ttfloader.h"

FontManager g_fonts BRISQUEL_INIT_ORDER(InitOrder::Fonts);

void FontManager::init()
{
    TTFLoader::init();
}

void FontManager::terminate()
{
    clearFonts();
    TTFLoader::terminate();
}

void FontManager::clearFonts()
{
    m_fonts.clear();
    m_defaultFont = nullptr;
    m_defaultWidgetFont = nullptr;
}

void FontManager::replace(const BitmapFontPtr& font)
{
    const auto same = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const BitmapFontPtr& f) { return f->getName() == font->getName(); });
    if (same != m_fonts.end())
        m_fonts.erase(same);
    m_fonts.push_back(font);
}

bool FontManager::importFontWithSize(const std::string& file, int size)
{
    const bool trueType = (file.find(".ttf") != std::string::npos || file.find(".otf") != std::string::npos) &&
                          file.find(".qvfont") == std::string::npos;
    if (trueType)
        return !importTTFFont(file, size).empty();

    try {
        const std::string path = ResourceManager::guessFilePath(file, "qvfont");
        const QVMLDocumentPtr doc = QVMLDocument::parse(path);
        const QVMLNodePtr fontNode = doc->at("Font");
        auto font = std::make_shared<BitmapFont>(fontNode->valueAt<std::string>("name"));
        font->load(fontNode);
        replace(font);

        const auto flag = [&](const char* key) {
            const QVMLNodePtr node = fontNode->get(key);
            return node && node->value<bool>();
        };
        if (!m_defaultFont || flag("default"))
            m_defaultFont = font;
        else if (!m_defaultWidgetFont || flag("widget-default"))
            m_defaultWidgetFont = font;
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Unable to load font from file '{}': {}", file, e.what());
        return false;
    }
}

std::string FontManager::importTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    const BitmapFontPtr font = TTFLoader::load(file, size, strokeWidth, strokeColor);
    if (!font) {
        g_logger.error("Failed to load TTF font: {}", file);
        return {};
    }
    replace(font);
    if (!m_defaultFont)
        m_defaultFont = font;
    return font->getName();
}

bool FontManager::fontExists(const std::string& name) const
{
    return std::any_of(m_fonts.begin(), m_fonts.end(), [&](const BitmapFontPtr& f) { return f->getName() == name; });
}

BitmapFontPtr FontManager::getFont(const std::string& name) const
{
    for (const BitmapFontPtr& font : m_fonts) {
        if (font->getName() == name)
            return font;
    }
    g_logger.error("Font '{}' not found", name);
    return m_defaultFont;
}
