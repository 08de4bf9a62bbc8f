#include <client/luafunctions/clientbindings.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritemanager.h>
#include <framework/luafunctions/typedbindings.h>

// g_sprites: the sprite file or archive; g_spriteAppearances: exports from the sprite sheets.
[[gnu::cold]] void luafunctions::registerSprites()
{
    declareSingleton("g_sprites");
    bindSingletonMethod("g_sprites", "loadSpr", &SpriteManager::loadSpr, &g_sprites);
    bindSingletonMethod("g_sprites", "unload", &SpriteManager::unload, &g_sprites);
    bindSingletonMethod("g_sprites", "isLoaded", &SpriteManager::isLoaded, &g_sprites);
    bindSingletonMethod("g_sprites", "getSprSignature", &SpriteManager::getSprSignature, &g_sprites);
    bindSingletonMethod("g_sprites", "getSpritesCount", &SpriteManager::getSpritesCount, &g_sprites);

    declareSingleton("g_spriteAppearances");
    bindSingletonMethod("g_spriteAppearances", "saveSpriteToFile", &SpriteAppearances::saveSpriteToFile, &g_spriteAppearances);
    bindSingletonMethod("g_spriteAppearances", "saveSheetToFileBySprite", &SpriteAppearances::saveSheetToFileBySprite, &g_spriteAppearances);
}
