#pragma once

#include <memory>

class AnimatedText;
class BitmapFont;
class Container;
class Creature;
class LocalPlayer;
class ProtocolGame;
class StaticText;
class Thing;
class Tile;

using AnimatedTextPtr = std::shared_ptr<AnimatedText>;
using BitmapFontPtr = std::shared_ptr<BitmapFont>;
using ContainerPtr = std::shared_ptr<Container>;
using CreaturePtr = std::shared_ptr<Creature>;
using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
using StaticTextPtr = std::shared_ptr<StaticText>;
using ThingPtr = std::shared_ptr<Thing>;
using TilePtr = std::shared_ptr<Tile>;

// Things, items, containers and their attachments.
class AttachableObject;
class AttachedEffect;
class Item;
class LightView;

using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;
using ItemPtr = std::shared_ptr<Item>;

// The transient things: magic effects and missiles.
class Effect;
class Missile;

using EffectPtr = std::shared_ptr<Effect>;
using MissilePtr = std::shared_ptr<Missile>;

// Creatures and what they wear.
class Paperdoll;
class Player;
class Monster;
class Npc;

using PaperdollPtr = std::shared_ptr<Paperdoll>;
using PlayerPtr = std::shared_ptr<Player>;
using MonsterPtr = std::shared_ptr<Monster>;
using NpcPtr = std::shared_ptr<Npc>;
