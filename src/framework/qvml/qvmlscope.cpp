#include "qvmlscope.h"

const std::string* QVMLScope::find(const std::string& name) const
{
    for (const QVMLScope* scope = this; scope; scope = scope->m_parent) {
        if (auto it = scope->m_own.find(name); it != scope->m_own.end())
            return &it->second;
        if (scope->m_outer) {
            if (auto it = scope->m_outer->find(name); it != scope->m_outer->end())
                return &it->second;
        }
    }
    return nullptr;
}
