#pragma once

// The game client's Lua bindings, one registration function per table or class group.
namespace luafunctions
{
    // Every client group below, after the framework's.
    void registerClient();

    // g_sprites and g_spriteAppearances.
    void registerSprites();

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

    // g_sounds.getDebugSnapshot.
    void registerSoundSnapshot();
}
