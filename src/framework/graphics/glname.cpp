#include "glname.h"

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/thread.h>

#include "graphics.h"

bool GlName::onMainThread()
{
    return stdext::getThreadId() == g_mainThreadId;
}

void GlName::runOnMainThread(std::function<void()> work)
{
    if (onMainThread())
        work();
    else
        g_graphicsDispatcher.addEvent(std::move(work));
}

GlName::GlName(Create create, Delete remove) : m_state(std::make_shared<State>()), m_delete(std::move(remove))
{
    runOnMainThread([state = m_state, create = std::move(create), remove = m_delete] {
        // Dropped before its creation ran: nothing to make.
        if (state->dropped)
            return;
        state->name = create();
    });
}

GlName::~GlName()
{
    if (!g_graphics.isAlive())
        return;
    g_graphicsDispatcher.addEvent([state = m_state, remove = m_delete] {
        state->dropped = true;
        if (state->name != 0)
            remove(state->name);
        state->name = 0;
    });
}
