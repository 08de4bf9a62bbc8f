#include "drawsegment.h"

void DrawSegment::clear()
{
    // Every store clears the segment first and fills it only when valid:
    // an invalid one holds nothing to let go.
    if (!m_valid)
        return;
    recycle();
    m_textures.clear();
    m_drawn = {};
    m_valid = false;
    m_exitAsEntry = false;
    m_filledOrders = 0;
    m_pool = nullptr;
}

size_t DrawSegment::getObjectCount() const
{
    size_t count = 0;
    for (const auto& list : m_objects)
        count += list.size();
    return count;
}

void DrawSegment::recycle()
{
    for (auto& list : m_objects) {
        for (DrawObject& object : list) {
            if (object.coords && object.coords.use_count() == 1) {
                object.coords->clear();
                m_spareBuffers.push_back(std::move(object.coords));
            }
        }
        list.clear();
    }
}

CoordsBufferPtr DrawSegment::takeBuffer()
{
    if (m_spareBuffers.empty())
        return std::make_shared<CoordsBuffer>();
    CoordsBufferPtr buffer = std::move(m_spareBuffers.back());
    m_spareBuffers.pop_back();
    return buffer;
}
