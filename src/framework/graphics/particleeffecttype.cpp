#include "particleeffecttype.h"

#include <framework/qvml/qvmlnode.h>

void ParticleEffectType::load(const QVMLNodePtr& node)
{
    m_node = node->clone();
    for (const QVMLNodePtr& child : node->children()) {
        if (child->tag() == "name")
            m_name = child->value<std::string>();
        else if (child->tag() == "description")
            m_description = child->value<std::string>();
    }
}
