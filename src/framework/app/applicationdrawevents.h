#pragma once

#include <string>

#include <framework/graphics/drawpooltype.h>

// How the application asks the game client to prepare the draw pools.
class ApplicationDrawEvents
{
public:
    virtual ~ApplicationDrawEvents() = default;

    virtual void preLoad() = 0;
    virtual void draw(DrawPoolType type) = 0;
    virtual bool canDraw(DrawPoolType type) const = 0;
    virtual bool isLoadingAsyncTexture() = 0;
    virtual bool isLoadingAsyncTextureForced() = 0;
    virtual void onLoadingAsyncTextureChanged(bool loadingAsync) = 0;
    virtual void doMapScreenshot(std::string fileName) = 0;
};
