#include <client/game/creature.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <client/map/tile.h>

// Tile, below AttachableObject. The coverage questions are listed twice, as
// scripts have always found them in two places of the table.
[[gnu::cold]] void luafunctions::registerTileClass()
{
    declareClassOf<Tile, AttachableObject>();
    bindMemberMethod<Tile>("clean", &Tile::clean);
    bindMemberMethod<Tile>("addThing", &Tile::addThing);
    bindMemberMethod<Tile>("getThing", &Tile::getThing);
    bindMemberMethod<Tile>("getThings", &Tile::getThings);
    bindMemberMethod<Tile>("getItems", &Tile::getItems);
    bindMemberMethod<Tile>("getThingStackPos", &Tile::getThingStackPos);
    bindMemberMethod<Tile>("getThingCount", &Tile::getThingCount);
    bindMemberMethod<Tile>("getTopThing", &Tile::getTopThing);
    bindMemberMethod<Tile>("removeThing", &Tile::removeThing);
    bindMemberMethod<Tile>("getTopLookThing", &Tile::getTopLookThing);
    bindMemberMethod<Tile>("getTopUseThing", &Tile::getTopUseThing);
    bindMemberMethod<Tile>("getTopCreature", &Tile::getTopCreature);
    bindMemberMethod<Tile>("getTopMoveThing", &Tile::getTopMoveThing);
    bindMemberMethod<Tile>("getTopMultiUseThing", &Tile::getTopMultiUseThing);
    bindMemberMethod<Tile>("getPosition", &Tile::getPosition);
    bindMemberMethod<Tile>("getCreatures", &Tile::getCreatures);
    bindMemberMethod<Tile>("getGround", &Tile::getGround);
    bindMemberMethod<Tile>("isWalkable", &Tile::isWalkable);
    bindMemberMethod<Tile>("hasElevation", &Tile::hasElevation);
    bindMemberMethod<Tile>("hasFloorChange", &Tile::hasFloorChange);
    bindMemberMethod<Tile>("isCovered", &Tile::isCovered);
    bindMemberMethod<Tile>("isCompletelyCovered", &Tile::isCompletelyCovered);
    bindMemberMethod<Tile>("isFullGround", &Tile::isFullGround);
    bindMemberMethod<Tile>("isFullyOpaque", &Tile::isFullyOpaque);
    bindMemberMethod<Tile>("isLookPossible", &Tile::isLookPossible);
    bindMemberMethod<Tile>("isEmpty", &Tile::isEmpty);
    bindMemberMethod<Tile>("isClickable", &Tile::isClickable);
    bindMemberMethod<Tile>("isPathable", &Tile::isPathable);
    bindMemberMethod<Tile>("hasCreatures", &Tile::hasCreatures);
    bindMemberMethod<Tile>("select", &Tile::select);
    bindMemberMethod<Tile>("unselect", &Tile::unselect);
    bindMemberMethod<Tile>("isSelected", &Tile::isSelected);
    bindMemberMethod<Tile>("isCovered", &Tile::isCovered);
    bindMemberMethod<Tile>("isCompletelyCovered", &Tile::isCompletelyCovered);
    bindMemberMethod<Tile>("setText", &Tile::setText);
    bindMemberMethod<Tile>("getText", &Tile::getText);
    bindMemberMethod<Tile>("setTimer", &Tile::setTimer);
    bindMemberMethod<Tile>("getTimer", &Tile::getTimer);
    bindMemberMethod<Tile>("setFill", &Tile::setFill);
    bindMemberMethod<Tile>("canShoot", static_cast<bool (Tile::*)(int) const>(&Tile::canShoot));
}
