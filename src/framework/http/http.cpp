#include "http.h"

#include <framework/http/initorder.h>

Http g_http BRISQUEL_INIT_ORDER(InitOrder::Http);

void Http::init()
{
    if (m_running)
        return;
    m_client = std::make_shared<Client>();
    m_running = true;
}

void Http::terminate()
{
    if (!m_running)
        return;
    m_client.reset();
    m_running = false;
}
