#pragma once

// The game client's Lua bindings, one registration function per table or class group.
// Marked cold where defined, as the framework's are (see frameworkbindings.h).
namespace luafunctions
{
    // Every client group below, after the framework's.
    void registerClient();

    // g_things.
    void registerThingsSingleton();
    // g_sprites and g_spriteAppearances.
    void registerSprites();
    // The viewport-edge globals, g_map, g_minimap and g_satelliteMap.
    void registerMapSingletons();
    // g_game and g_gameConfig.
    void registerGameSingletons();
    // g_game's session, actions and social requests, then its later game services.
    void registerGameSessionAndActions();
    void registerGameServices();
    // g_client, g_attachedEffects and g_paperdolls.
    void registerClientSingletons();
    // getOutfitColor, getAngleFromPos, getDirectionFromPos and the GameFeature table.
    void registerGameGlobals();
    // The GameFeature table: each feature's name and number.
    void registerGameFeatureNames();
    // ProtocolGame.
    void registerProtocolGameClass();

    // The game classes that exist, declared with their bases and their create
    // functions, in the order below.
    void registerGameClasses();

    // Container, AttachableObject and Thing.
    void registerThingClasses();
    // Creature, with the name-shader pair.
    void registerCreatureClass();
    void registerThingTypeClass();
    // Item, Effect, Missile and AttachedEffect.
    void registerItemClasses();
    // Paperdoll, StaticText and AnimatedText.
    void registerPaperdollAndTextClasses();
    // Player, Npc, Monster and LocalPlayer.
    void registerPlayerClasses();

    // Tile, the game widgets, UIMap, g_sounds.getDebugSnapshot, UIMinimap and the rest.
    void registerMapAndWidgetClasses();
    // Tile.
    void registerTileClass();
    // UIItem, UIEffect, UIMissile, UISprite and UICreature.
    void registerThingWidgetClasses();
    // UIMap.
    void registerMapWidgetClass();
    // UIMinimap.
    void registerMinimapWidgetClass();
    // UIProgressRect and UIGraph.
    void registerProgressAndGraphClasses();
    // UIMapAnchorLayout.
    void registerMapAnchorLayoutClass();
    // g_sounds.getDebugSnapshot.
    void registerSoundSnapshot();
}
