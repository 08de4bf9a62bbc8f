#include "textpicturecache.h"

#include <cstring>

TextPictureCache& TextPictureCache::local()
{
    thread_local TextPictureCache cache;
    return cache;
}

std::string TextPictureCache::keyOf(const BitmapFontPtr& font, int align, const std::string& text)
{
    // The font's address and the alignment before the text; the address alone
    // could be a later font's, which the entry's own font pointer tells apart.
    const BitmapFont* address = font.get();
    std::string key(sizeof address + sizeof align, '\0');
    std::memcpy(key.data(), &address, sizeof address);
    std::memcpy(key.data() + sizeof address, &align, sizeof align);
    key += text;
    return key;
}

TextPictureCache::Picture TextPictureCache::find(const BitmapFontPtr& font, int align, const std::string& text) const
{
    const auto it = m_entries.find(keyOf(font, align, text));
    if (it == m_entries.end() || it->second.font.lock() != font)
        return {};
    return { it->second.texture.lock(), it->second.origin };
}

void TextPictureCache::add(const BitmapFontPtr& font, int align, const std::string& text, const Picture& picture)
{
    if (!font || !picture.texture)
        return;
    if (m_entries.size() >= Capacity) {
        absl::erase_if(m_entries, [](const auto& entry) { return entry.second.texture.expired() || entry.second.font.expired(); });
        // Every entry still shared: sharing starts again, no picture is lost.
        if (m_entries.size() >= Capacity)
            m_entries.clear();
    }
    m_entries.insert_or_assign(keyOf(font, align, text), Entry{ font, picture.texture, picture.origin });
}
