#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>

#include <framework/core/point.h>

#include "bitmapfont.h"
#include "texture.h"

// The pictures of texts painted from their fonts' sheets, shared by every
// cached text of the same text, font and alignment while one of them holds
// its picture: a hundred creatures of one name draw, upload and pack one.
// The cache holds no picture itself, and at most Capacity entries. One a
// thread, as the cached texts that use it.
class TextPictureCache
{
public:
    static constexpr size_t Capacity = 256;

    struct Picture
    {
        TexturePtr texture;
        // The picture's corner from the text box's.
        Point origin;
    };

    // The calling thread's cache.
    static TextPictureCache& local();

    // A picture some text still holds, or none.
    Picture find(const BitmapFontPtr& font, int align, const std::string& text) const;
    void add(const BitmapFontPtr& font, int align, const std::string& text, const Picture& picture);
    size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::weak_ptr<BitmapFont> font;
        std::weak_ptr<Texture> texture;
        Point origin;
    };
    static std::string keyOf(const BitmapFontPtr& font, int align, const std::string& text);

    absl::flat_hash_map<std::string, Entry> m_entries;
};
