#include <client/luafunctions/clientbindings.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritemanager.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luafunctions/bindinglisting.h>

// g_sprites: the sprite file or archive; g_spriteAppearances: exports from the sprite sheets.
void luafunctions::registerSprites()
{
    using luabinder::make_singleton_binding;

    declareSingleton("g_sprites");
    const auto sprites = [](std::string_view name, const LuaCppFunction& function) {
        bindSingleton("g_sprites", name, function);
    };
    sprites("loadSpr", make_singleton_binding(&SpriteManager::loadSpr, &g_sprites));
    sprites("unload", make_singleton_binding(&SpriteManager::unload, &g_sprites));
    sprites("isLoaded", make_singleton_binding(&SpriteManager::isLoaded, &g_sprites));
    sprites("getSprSignature", make_singleton_binding(&SpriteManager::getSprSignature, &g_sprites));
    sprites("getSpritesCount", make_singleton_binding(&SpriteManager::getSpritesCount, &g_sprites));

    declareSingleton("g_spriteAppearances");
    const auto sheets = [](std::string_view name, const LuaCppFunction& function) {
        bindSingleton("g_spriteAppearances", name, function);
    };
    sheets("saveSpriteToFile", make_singleton_binding(&SpriteAppearances::saveSpriteToFile, &g_spriteAppearances));
    sheets("saveSheetToFileBySprite",
           make_singleton_binding(&SpriteAppearances::saveSheetToFileBySprite, &g_spriteAppearances));
}
