#include "client.h"

Client g_client;

Client::Client()
{
    m_effectAlpha.fill(1.0f);
}

float Client::getEffectAlpha(int source) const
{
    if (source < 0 || source >= EffectSourceCount)
        return 1.0f;
    return m_effectAlpha[static_cast<std::size_t>(source)];
}
