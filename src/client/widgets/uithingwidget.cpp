#include "uithingwidget.h"

#include <client/game/thing.h>

void UIThingWidget::setShader(const std::string& name)
{
    m_shaderName = name;
    if (Thing* thing = shownThing())
        thing->setShader(name);
}

bool UIThingWidget::hasShader() const
{
    const Thing* thing = shownThing();
    return thing && thing->hasShader();
}
