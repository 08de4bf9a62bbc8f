#pragma once

#include <cstdint>

#include <framework/graphics/drawpool.h>

// Sets a pool's draw order while one layer of a widget is recorded and puts
// the first order back afterwards.
class UIDrawOrderScope
{
public:
    UIDrawOrderScope(DrawPool& pool, uint8_t order) : m_pool(pool) { m_pool.setDrawOrder(static_cast<DrawOrder>(order)); }
    ~UIDrawOrderScope() { m_pool.setDrawOrder(DrawOrder::FIRST); }
    UIDrawOrderScope(const UIDrawOrderScope&) = delete;
    UIDrawOrderScope& operator=(const UIDrawOrderScope&) = delete;

private:
    DrawPool& m_pool;
};
