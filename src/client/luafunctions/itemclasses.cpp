#include <cstdint>
#include <memory>

#include <client/game/attachedeffect.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>

namespace
{
    // An id outside the 16-bit range is no item type: it makes an item of id 0
    // rather than wrapping round to another item.
    ItemPtr createItem(int id)
    {
        return Item::create(id >= 0 && id <= UINT16_MAX ? static_cast<uint16_t>(id) : 0);
    }
}

// Items, effects, missiles and attached effects.
[[gnu::cold]] void luafunctions::registerItemClasses()
{
    declareClassOf<Item, Thing>();
    bindStaticFunction<Item>("create", &createItem);
    bindMemberMethod<Item>("clone", &Item::clone);
    bindMemberMethod<Item>("setCount", &Item::setCount);
    bindMemberMethod<Item>("setTooltip", &Item::setTooltip);
    bindMemberMethod<Item>("setTier", &Item::setTier);
    bindMemberMethod<Item>("getCount", &Item::getCount);
    bindMemberMethod<Item>("getSubType", &Item::getSubType);
    bindMemberMethod<Item>("getCountOrSubType", &Item::getCountOrSubType);
    bindMemberMethod<Item>("getId", &Item::getId);
    bindMemberMethod<Item>("getTooltip", &Item::getTooltip);
    bindMemberMethod<Item>("getDurationTime", &Item::getDurationTime);
    bindMemberMethod<Item>("getTier", &Item::getTier);
    bindMemberMethod<Item>("getCharges", &Item::getCharges);
    bindMemberMethod<Item>("isStackable", &Item::isStackable);
    bindMemberMethod<Item>("isMarketable", &Item::isMarketable);
    bindMemberMethod<Item>("isFluidContainer", &Item::isFluidContainer);
    bindMemberMethod<Item>("getMarketData", &Item::getMarketData);
    bindMemberMethod<Item>("getNpcSaleData", &Item::getNpcSaleData);
    bindMemberMethod<Item>("getMeanPrice", &Item::getMeanPrice);
    bindMemberMethod<Item>("getClothSlot", &Item::getClothSlot);
    bindMemberMethod<Item>("hasWearOut", &Item::hasWearOut);
    bindMemberMethod<Item>("hasClockExpire", &Item::hasClockExpire);
    bindMemberMethod<Item>("hasExpire", &Item::hasExpire);
    bindMemberMethod<Item>("hasExpireStop", &Item::hasExpireStop);
    bindMemberMethod<Item>("getCyclopediaType", &Item::getCyclopediaType);
    bindMemberMethod<Item>("getProficiencyId", &Item::getProficiencyId);
    bindMemberMethod<Item>("getWeaponType", &Item::getWeaponType);
    bindMemberMethod<Item>("getMinimumLevel", &Item::getMinimumLevel);
    bindMemberMethod<Item>("getImbueSlots", &Item::getImbueSlots);
    bindMemberMethod<Item>("getRestrictVocation", &Item::getRestrictVocation);
    bindMemberMethod<Item>("isDualWield", &Item::isDualWield);
    declareClassOf<Effect, Thing>();
    bindStaticLambda<Effect>("create", [] { return std::make_shared<Effect>(); });
    bindMemberMethod<Effect>("setId", &Effect::setId);
    bindMemberMethod<Effect>("setPermanent", &Effect::setPermanent);
    bindMemberMethod<Effect>("isPermanent", &Effect::isPermanent);
    declareClassOf<Missile, Thing>();
    bindStaticLambda<Missile>("create", [] { return std::make_shared<Missile>(); });
    bindMemberMethod<Missile>("setId", &Missile::setId);
    bindMemberMethod<Missile>("setPath", &Missile::setPath);
    declareClassOf<AttachedEffect, LuaObject>();
    bindStaticFunction<AttachedEffect>("create", &AttachedEffect::create);
    bindMemberMethod<AttachedEffect>("clone", &AttachedEffect::clone);
    bindMemberMethod<AttachedEffect>("getId", &AttachedEffect::getId);
    bindMemberMethod<AttachedEffect>("getSpeed", &AttachedEffect::getSpeed);
    bindMemberMethod<AttachedEffect>("setOnTop", &AttachedEffect::setOnTop);
    bindMemberMethod<AttachedEffect>("setSpeed", &AttachedEffect::setSpeed);
    bindMemberMethod<AttachedEffect>("setDisableWalkAnimation", &AttachedEffect::setDisableWalkAnimation);
    bindMemberMethod<AttachedEffect>("setOpacity", &AttachedEffect::setOpacity);
    bindMemberMethod<AttachedEffect>("setDuration", &AttachedEffect::setDuration);
    bindMemberMethod<AttachedEffect>("getDuration", &AttachedEffect::getDuration);
    bindMemberMethod<AttachedEffect>("setHideOwner", &AttachedEffect::setHideOwner);
    bindMemberMethod<AttachedEffect>("setLoop", &AttachedEffect::setLoop);
    bindMemberMethod<AttachedEffect>("setPermanent", &AttachedEffect::setPermanent);
    bindMemberMethod<AttachedEffect>("isPermanent", &AttachedEffect::isPermanent);
    bindMemberMethod<AttachedEffect>("setTransform", &AttachedEffect::setTransform);
    bindMemberMethod<AttachedEffect>("setOffset", &AttachedEffect::setOffset);
    bindMemberMethod<AttachedEffect>("setDirOffset", &AttachedEffect::setDirOffset);
    bindMemberMethod<AttachedEffect>("setOnTopByDir", &AttachedEffect::setOnTopByDir);
    bindMemberMethod<AttachedEffect>("setShader", &AttachedEffect::setShader);
    bindMemberMethod<AttachedEffect>("setSize", &AttachedEffect::setSize);
    bindMemberMethod<AttachedEffect>("canDrawOnUI", &AttachedEffect::canDrawOnUI);
    bindMemberMethod<AttachedEffect>("setCanDrawOnUI", &AttachedEffect::setCanDrawOnUI);
    bindMemberMethod<AttachedEffect>("attachEffect", &AttachedEffect::attachEffect);
    bindMemberMethod<AttachedEffect>("setDrawOrder", &AttachedEffect::setDrawOrder);
    bindMemberMethod<AttachedEffect>("setLight", &AttachedEffect::setLight);
    bindMemberMethod<AttachedEffect>("setBounce", &AttachedEffect::setBounce);
    bindMemberMethod<AttachedEffect>("setPulse", &AttachedEffect::setPulse);
    bindMemberMethod<AttachedEffect>("setFade", &AttachedEffect::setFade);
    bindMemberMethod<AttachedEffect>("setFollowOwner", &AttachedEffect::setFollowOwner);
    bindMemberMethod<AttachedEffect>("isFollowingOwner", &AttachedEffect::isFollowingOwner);
    bindMemberMethod<AttachedEffect>("setDirection", &AttachedEffect::setDirection);
    bindMemberMethod<AttachedEffect>("getDirection", &AttachedEffect::getDirection);
    bindMemberMethod<AttachedEffect>("move", &AttachedEffect::move);
}
