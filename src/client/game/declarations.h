#pragma once

#include <memory>

class BitmapFont;
class Container;
class Creature;
class LocalPlayer;
class ProtocolGame;

using BitmapFontPtr = std::shared_ptr<BitmapFont>;
using ContainerPtr = std::shared_ptr<Container>;
using CreaturePtr = std::shared_ptr<Creature>;
using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;
