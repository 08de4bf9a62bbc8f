#include "redrawarea.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawhash.h"

namespace
{
    void combineTexture(uint64_t& key, const Texture* texture)
    {
        if (!texture)
            return;
        drawhash::combine(key, drawhash::ofInt(texture->getUniqueId()));
        drawhash::combine(key, drawhash::ofInt(texture->getId()));
        drawhash::combine(key, drawhash::ofInt(texture->getContentVersion()));
    }

    template <typename T>
    void combineArray(uint64_t& key, const VertexArrayOf<T>& values)
    {
        drawhash::combine(key, drawhash::ofWords(values.data(), values.size()));
    }

    // The pixels a draw under `state` may reach inside `bounds`, a pixel of
    // margin for the edges' rounding.
    Rect clippedBounds(const DrawState& state, const Rect& bounds)
    {
        const Rect reach = bounds.expanded(1);
        return state.clipRect.isValid() ? reach.intersection(state.clipRect.expanded(1)) : reach;
    }
}

uint64_t RedrawArea::stateKeyOf(const DrawObject& object)
{
    const DrawState& s = object.state;
    uint64_t key = drawhash::ofInt(static_cast<uint64_t>(object.frameBufferStep) << 16 | uint64_t{ object.frameBufferDepth } << 8 | object.frameBufferFlip);
    drawhash::combine(key, s.hash);
    drawhash::combine(key, drawhash::ofInt(s.color.rgba()));
    drawhash::combine(key, drawhash::ofFloat(s.opacity));
    drawhash::combine(key, drawhash::ofInt(uint64_t{ s.compositionMode } << 32 | s.blendEquation));
    drawhash::combine(key, drawhash::ofRect(s.clipRect));
    drawhash::combine(key, s.transformMatrix.hash());
    drawhash::combine(key, drawhash::ofInt(uint64_t{ s.textureId } << 16 | s.textureMatrixId));
    combineTexture(key, s.texture.get());
    combineTexture(key, object.heldTexture.get());
    if (object.frameBufferStep != DrawObject::FrameBufferStep::None)
        drawhash::combine(key, drawhash::ofRect(object.frameBufferRect));
    return key;
}

uint64_t RedrawArea::keyOf(const DrawObject& object, uint64_t stateKey)
{
    uint64_t key = stateKey;
    if (const CoordsBuffer* coords = object.coords.get()) {
        combineArray(key, coords->getVertices());
        combineArray(key, coords->getTextureCoords());
        combineArray(key, coords->getColors());
        combineArray(key, coords->getTexturing());
    }
    return key;
}

RedrawArea::Entry RedrawArea::drawEntry(const DrawObject& object, uint64_t key)
{
    Entry entry;
    entry.key = key;
    // Moved, turned or scaled, a draw may land anywhere.
    if (!object.state.transformMatrix.isIdentity()) {
        entry.unbounded = true;
    } else if (object.frameBufferStep == DrawObject::FrameBufferStep::Release) {
        entry.bounds = clippedBounds(object.state, object.frameBufferRect);
    } else if (object.coords && object.coords->getVertices().size() >= 2) {
        entry.bounds = clippedBounds(object.state, object.coords->getVertexBounds());
    }
    return entry;
}

bool RedrawArea::mayReach(const DrawObject& object, const Rect& area)
{
    const Entry entry = drawEntry(object, 0);
    return entry.unbounded || entry.bounds.intersects(area);
}

bool RedrawArea::describe(const std::vector<DrawObject>& list, bool nestedDrawnAhead, std::vector<Entry>& out)
{
    // A picture bound in the list is one entry: all drawn into it, placed where its release says.
    bool inPicture = false;
    Entry picture;
    for (const DrawObject& object : list) {
        // A shader may change its pixels with nothing in the list changing.
        if (object.state.shaderProgram || object.state.action)
            return false;
        uint64_t key = 0;
        if (object.action) {
            if (object.actionKind == DrawObject::ActionKind::Unknown)
                return false;
            key = drawhash::ofInt(0xAC7100 | static_cast<uint64_t>(object.actionKind));
            if (object.actionKind == DrawObject::ActionKind::Bounded) {
                drawhash::combine(key, object.actionKey);
                drawhash::combine(key, drawhash::ofRect(object.frameBufferRect));
            }
        } else if (object.frameBufferStep != DrawObject::FrameBufferStep::None || object.coords) {
            key = keyOf(object, stateKeyOf(object));
        } else {
            continue;
        }
        const bool topStep = object.frameBufferStep != DrawObject::FrameBufferStep::None && object.frameBufferDepth == 0;
        if (topStep && !nestedDrawnAhead)
            return false;
        if (topStep && object.frameBufferStep == DrawObject::FrameBufferStep::Bind) {
            if (inPicture)
                return false;
            inPicture = true;
            picture = Entry();
            picture.key = key;
        } else if (topStep) {
            if (!inPicture)
                return false;
            inPicture = false;
            drawhash::combine(picture.key, key);
            out.push_back(drawEntry(object, picture.key));
        } else if (inPicture) {
            drawhash::combine(picture.key, key);
        } else if (object.frameBufferStep != DrawObject::FrameBufferStep::None) {
            return false;
        } else if (object.action && object.actionKind == DrawObject::ActionKind::Bounded) {
            Entry& entry = out.emplace_back();
            entry.key = key;
            entry.bounds = object.frameBufferRect;
        } else if (object.action) {
            Entry& entry = out.emplace_back();
            entry.key = key;
            entry.action = true;
        } else {
            Entry& entry = out.emplace_back(drawEntry(object, key));
            if (!entry.unbounded) {
                entry.stateKey = stateKeyOf(object);
                entry.coords = object.coords;
                entry.clip = object.state.clipRect;
            }
        }
    }
    return !inPicture;
}

namespace
{
    // The whole pixels the vertices [first, first + count) reach.
    Rect vertexBounds(const float* vertices, size_t first, size_t count)
    {
        const float* v = vertices + first * 2;
        float left = v[0], top = v[1], right = left, bottom = top;
        for (size_t i = 1; i < count; ++i) {
            left = std::min(left, v[i * 2]);
            right = std::max(right, v[i * 2]);
            top = std::min(top, v[i * 2 + 1]);
            bottom = std::max(bottom, v[i * 2 + 1]);
        }
        return Rect::fromEdges(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(right)),
                               static_cast<int>(std::ceil(bottom)));
    }

    // Whether every array holds `perVertex` values a vertex, or none.
    bool aligned(const CoordsBuffer& coords, size_t vertices)
    {
        const auto fits = [vertices](const auto& array, size_t perVertex) { return array.size() == 0 || array.size() == vertices * perVertex; };
        return coords.getVertices().size() == vertices * 2 && fits(coords.getTextureCoords(), 2) && fits(coords.getColors(), 1) &&
               fits(coords.getTexturing(), 1);
    }

    bool sameLayout(const CoordsBuffer& a, const CoordsBuffer& b)
    {
        return a.isTextured() == b.isTextured() && a.hasColors() == b.hasColors() && a.hasTexturing() == b.hasTexturing();
    }

    template <typename T>
    bool sameValues(const VertexArrayOf<T>& a, size_t firstA, const VertexArrayOf<T>& b, size_t firstB, size_t count)
    {
        return count == 0 || std::memcmp(a.data() + firstA, b.data() + firstB, count * sizeof(T)) == 0;
    }

    // Whether triangle `ta` of `a` and triangle `tb` of `b` are drawn alike.
    bool sameTriangle(const CoordsBuffer& a, size_t ta, const CoordsBuffer& b, size_t tb)
    {
        const auto same = [&](const auto& x, const auto& y, size_t perVertex) {
            return x.size() == 0 || sameValues(x, ta * 3 * perVertex, y, tb * 3 * perVertex, 3 * perVertex);
        };
        return same(a.getVertices(), b.getVertices(), 2) && same(a.getTextureCoords(), b.getTextureCoords(), 2) &&
               same(a.getColors(), b.getColors(), 1) && same(a.getTexturing(), b.getTexturing(), 1);
    }
}

bool RedrawArea::addDifferingTriangles(const CoordsBuffer& before, const CoordsBuffer& now, Rect& area)
{
    const size_t beforeVertices = before.getVertices().size() / 2, nowVertices = now.getVertices().size() / 2;
    if (!sameLayout(before, now) || beforeVertices % 3 != 0 || nowVertices % 3 != 0 || !aligned(before, beforeVertices) || !aligned(now, nowVertices))
        return false;
    const size_t beforeCount = beforeVertices / 3, nowCount = nowVertices / 3;
    Rect changed;
    const auto add = [&changed](const CoordsBuffer& coords, size_t triangle) { changed = changed.united(vertexBounds(coords.getVertexArray(), triangle * 3, 3)); };
    if (beforeCount == nowCount) {
        for (size_t t = 0; t < nowCount; ++t) {
            if (!sameTriangle(before, t, now, t)) {
                add(before, t);
                add(now, t);
            }
        }
    } else {
        const size_t shorter = std::min(beforeCount, nowCount);
        size_t prefix = 0;
        while (prefix < shorter && sameTriangle(before, prefix, now, prefix))
            ++prefix;
        size_t suffix = 0;
        while (suffix < shorter - prefix && sameTriangle(before, beforeCount - 1 - suffix, now, nowCount - 1 - suffix))
            ++suffix;
        for (size_t t = prefix; t < beforeCount - suffix; ++t)
            add(before, t);
        for (size_t t = prefix; t < nowCount - suffix; ++t)
            add(now, t);
    }
    area = area.united(changed);
    return true;
}

bool RedrawArea::addDifference(const Entry& before, const Entry& now, Rect& area)
{
    if (before.coords && now.coords && before.stateKey == now.stateKey) {
        Rect changed;
        if (addDifferingTriangles(*before.coords, *now.coords, changed)) {
            if (changed.isValid()) {
                const Rect reach = changed.expanded(1);
                area = area.united(now.clip.isValid() ? reach.intersection(now.clip.expanded(1)) : reach);
            }
            return true;
        }
    }
    return addChanged(before, area) && addChanged(now, area);
}

bool RedrawArea::addChanged(const Entry& entry, Rect& area)
{
    // What an action changes reaches every draw after it.
    if (entry.action || entry.unbounded)
        return false;
    area = area.united(entry.bounds);
    return true;
}

std::optional<Rect> RedrawArea::update(const std::vector<DrawObject>& list, const Size& size, uint64_t context, bool nestedDrawnAhead, double maxShare)
{
    m_next.clear();
    const bool described = describe(list, nestedDrawnAhead, m_next);
    const bool comparable = described && m_valid && size == m_size && context == m_context;
    m_last.swap(m_next);
    m_valid = described;
    m_size = size;
    m_context = context;
    if (!comparable) {
        return std::nullopt;
    }

    const std::vector<Entry>& before = m_next;
    const std::vector<Entry>& now = m_last;
    Rect area;
    if (before.size() == now.size()) {
        for (size_t i = 0; i < now.size(); ++i) {
            if (before[i].key != now[i].key && !addDifference(before[i], now[i], area))
                return std::nullopt;
        }
    } else {
        // An entry added or removed: what lies between the common start and end changed.
        const size_t shorter = std::min(before.size(), now.size());
        size_t prefix = 0;
        while (prefix < shorter && before[prefix].key == now[prefix].key)
            ++prefix;
        size_t suffix = 0;
        while (suffix < shorter - prefix && before[before.size() - 1 - suffix].key == now[now.size() - 1 - suffix].key)
            ++suffix;
        for (size_t i = prefix; i < before.size() - suffix; ++i)
            if (!addChanged(before[i], area))
                return std::nullopt;
        for (size_t i = prefix; i < now.size() - suffix; ++i)
            if (!addChanged(now[i], area))
                return std::nullopt;
    }
    const Rect whole(0, 0, size.width(), size.height());
    area = area.intersection(whole);
    if (area.isValid() && static_cast<double>(area.width()) * area.height() > maxShare * whole.width() * whole.height())
        return std::nullopt;
    return area;
}
