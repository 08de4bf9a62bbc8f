#include "uimanager.h"

#include <framework/graphics/drawpoolmanager.h>
#include <framework/ui/initorder.h>

UIManager g_ui BRISQUEL_INIT_ORDER(InitOrder::Ui);

void UIManager::init()
{
    m_hasRoot = true;
    m_rootSize = {};
}

void UIManager::terminate()
{
    m_hasRoot = false;
    m_rootSize = {};
}

void UIManager::resize(const Size& size)
{
    if (m_hasRoot)
        m_rootSize = size;
}

void UIManager::inputEvent(const InputEvent&) { ++m_inputEvents; }

void UIManager::render()
{
    DrawPoolManager::setCurrentType(DrawPoolType::FOREGROUND);
    g_atlas.setPendingFrame(DrawPoolType::FOREGROUND, true);
    DrawPoolManager::setCurrentType(DrawPoolType::LAST);
    m_renders.fetch_add(1, std::memory_order_relaxed);
}
