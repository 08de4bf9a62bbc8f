#pragma once

#include <string>

#include <client/game/declarations.h>
#include <framework/ui/uiwidget.h>

// What every game widget that shows one thing of the model shares: the
// shader a script sets reaches the thing it shows, and it draws the thing on
// its own at every frame.
class UIThingWidget : public UIWidget
{
public:
    // Draws what it shows on its own: recorded every frame.
    bool replaysDrawing() const override { return false; }
    void setShader(const std::string& name) override;
    bool hasShader() const override;

protected:
    // The thing shown now, or null.
    virtual Thing* shownThing() const = 0;

    // Given to each thing the widget makes later, too.
    std::string m_shaderName;
};
