#pragma once

#include <memory>
#include <string>

#include <framework/luaengine/luaobject.h>
#include <framework/qvml/declarations.h>

class ParticleEffectType;
using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;

// The template of an effect: its name, description and a copy of its "Effect"
// node, from which every effect builds its own systems.
class ParticleEffectType : public LuaObject
{
public:
    ~ParticleEffectType() override = default;

    void load(const QVMLNodePtr& node);

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    const QVMLNodePtr& getNode() const { return m_node; }

private:
    std::string m_name;
    std::string m_description;
    QVMLNodePtr m_node;
};
