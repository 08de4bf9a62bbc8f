#include <memory>
#include <string>

#include <client/game/creature.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <framework/stdext/logger.h>

// An icon entry in the order the server sends it: {first, second, count}.
static int luavalue_push(const Creature::Icon& icon)
{
    g_lua.createTable(3, 0);
    luavalue_push(icon.first);
    g_lua.rawSeti(1);
    luavalue_push(icon.second);
    g_lua.rawSeti(2);
    luavalue_push(icon.count);
    g_lua.rawSeti(3);
    return 1;
}

// Creatures: their members and the name-shader pair, which check their object as members do.
[[gnu::cold]] void luafunctions::registerCreatureClass()
{
    declareClassOf<Creature, Thing>();
    bindStaticLambda<Creature>("create", [] { return std::make_shared<Creature>(); });
    bindMemberMethod<Creature>("getId", &Creature::getId);
    bindMemberMethod<Creature>("getMasterId", &Creature::getMasterId);
    bindMemberMethod<Creature>("getName", &Creature::getName);
    bindMemberMethod<Creature>("getHealthPercent", &Creature::getHealthPercent);
    bindMemberMethod<Creature>("getManaPercent", &Creature::getManaPercent);
    bindMemberMethod<Creature>("getSpeed", &Creature::getSpeed);
    bindMemberMethod<Creature>("getBaseSpeed", &Creature::getBaseSpeed);
    bindMemberMethod<Creature>("getSkull", &Creature::getSkull);
    bindMemberMethod<Creature>("getShield", &Creature::getShield);
    bindMemberMethod<Creature>("getEmblem", &Creature::getEmblem);
    bindMemberMethod<Creature>("getType", &Creature::getType);
    bindMemberMethod<Creature>("getIcon", &Creature::getIcon);
    bindMemberMethod<Creature>("getIcons", &Creature::getIcons);
    bindMemberMethod<Creature>("setOutfit", &Creature::setOutfit);
    bindMemberMethod<Creature>("getOutfit", &Creature::getOutfit);
    bindMemberMethod<Creature>("getDirection", &Creature::getDirection);
    bindMemberMethod<Creature>("getStepDuration", &Creature::getStepDuration);
    bindMemberMethod<Creature>("getStepProgress", &Creature::getStepProgress);
    bindMemberMethod<Creature>("getWalkTicksElapsed", &Creature::getWalkTicksElapsed);
    bindMemberMethod<Creature>("getStepTicksLeft", &Creature::getStepTicksLeft);
    bindMemberMethod<Creature>("setDirection", &Creature::setDirection);
    bindMemberMethod<Creature>("setSkullTexture", &Creature::setSkullTexture);
    bindMemberMethod<Creature>("setShieldTexture", &Creature::setShieldTexture);
    bindMemberMethod<Creature>("setEmblemTexture", &Creature::setEmblemTexture);
    bindMemberMethod<Creature>("setTypeTexture", &Creature::setTypeTexture);
    bindMemberMethod<Creature>("setIconTexture", &Creature::setIconTexture);
    bindMemberMethod<Creature>("setIconsTexture", &Creature::setIconsTexture);
    bindMemberMethod<Creature>("setStaticWalking", &Creature::setStaticWalking);
    bindMemberMethod<Creature>("setManaPercent", &Creature::setManaPercent);
    bindMemberMethod<Creature>("showStaticSquare", &Creature::showStaticSquare);
    bindMemberMethod<Creature>("hideStaticSquare", &Creature::hideStaticSquare);
    bindMemberMethod<Creature>("isWalking", &Creature::isWalking);
    bindMemberMethod<Creature>("isInvisible", &Creature::isInvisible);
    bindMemberMethod<Creature>("isDead", &Creature::isDead);
    bindMemberMethod<Creature>("isRemoved", &Creature::isRemoved);
    bindMemberMethod<Creature>("canBeSeen", &Creature::canBeSeen);
    bindMemberMethod<Creature>("jump", &Creature::jump);
    bindMemberMethod<Creature>("setMountShader", &Creature::setMountShader);
    // Written here rather than bound to the members, so they test their object as member bindings do.
    bindMemberLambda<Creature>("setNameShader", [](const CreaturePtr& creature, const std::string& shader) {
        if (!creature) {
            g_logger.warning(luabinder::nilObjectWarning);
            return;
        }
        creature->setNameShader(shader);
    });
    bindMemberLambda<Creature>("getNameShader", [](const CreaturePtr& creature) -> std::string {
        if (!creature) {
            g_logger.warning(luabinder::nilObjectWarning);
            return {};
        }
        return creature->getNameShader();
    });
    bindMemberMethod<Creature>("setDrawOutfitColor", &Creature::setDrawOutfitColor);
    bindMemberMethod<Creature>("setDisableWalkAnimation", &Creature::setDisableWalkAnimation);
    bindMemberMethod<Creature>("isDisabledWalkAnimation", &Creature::isDisabledWalkAnimation);
    bindMemberMethod<Creature>("isTimedSquareVisible", &Creature::isTimedSquareVisible);
    bindMemberMethod<Creature>("getTimedSquareColor", &Creature::getTimedSquareColor);
    bindMemberMethod<Creature>("isStaticSquareVisible", &Creature::isStaticSquareVisible);
    bindMemberMethod<Creature>("getStaticSquareColor", &Creature::getStaticSquareColor);
    bindMemberMethod<Creature>("setBounce", &Creature::setBounce);
    bindMemberMethod<Creature>("setTyping", &Creature::setTyping);
    bindMemberMethod<Creature>("getTyping", &Creature::getTyping);
    bindMemberMethod<Creature>("sendTyping", &Creature::sendTyping);
    bindMemberMethod<Creature>("setTypingIconTexture", &Creature::setTypingIconTexture);
    bindMemberMethod<Creature>("getWidgetInformation", &Creature::getWidgetInformation);
    bindMemberMethod<Creature>("setWidgetInformation", &Creature::setWidgetInformation);
    bindMemberMethod<Creature>("isFullHealth", &Creature::isFullHealth);
    bindMemberMethod<Creature>("isCovered", &Creature::isCovered);
    bindMemberMethod<Creature>("getPaperdolls", &Creature::getPaperdolls);
    bindMemberMethod<Creature>("attachPaperdoll", &Creature::attachPaperdoll);
    bindMemberMethod<Creature>("detachPaperdollById", &Creature::detachPaperdollById);
    bindMemberMethod<Creature>("getPaperdollById", &Creature::getPaperdollById);
    bindMemberMethod<Creature>("clearPaperdolls", &Creature::clearPaperdolls);
    bindMemberMethod<Creature>("setText", &Creature::setText);
    bindMemberMethod<Creature>("getText", &Creature::getText);
    bindMemberMethod<Creature>("clearText", &Creature::clearText);
    bindMemberMethod<Creature>("canShoot", &Creature::canShoot);
    bindMemberMethod<Creature>("setVocation", &Creature::setVocation);
    bindMemberMethod<Creature>("getVocation", &Creature::getVocation);
}
