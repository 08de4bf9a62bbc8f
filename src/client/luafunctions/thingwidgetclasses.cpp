#include <memory>

#include <client/game/creature.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>
#include <client/widgets/uicreature.h>
#include <client/widgets/uieffect.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimissile.h>
#include <client/widgets/uisprite.h>

// UIItem, UIEffect, UIMissile, UISprite and UICreature.
[[gnu::cold]] void luafunctions::registerThingWidgetClasses()
{
    declareClassOf<UIItem, UIWidget>();
    bindStaticLambda<UIItem>("create", [] { return std::make_shared<UIItem>(); });
    bindMemberMethod<UIItem>("setItemId", &UIItem::setItemId);
    bindMemberMethod<UIItem>("setItemCount", &UIItem::setItemCount);
    bindMemberMethod<UIItem>("setItemSubType", &UIItem::setItemSubType);
    bindMemberMethod<UIItem>("setItemVisible", &UIItem::setItemVisible);
    bindMemberMethod<UIItem>("setItem", &UIItem::setItem);
    bindMemberMethod<UIItem>("setVirtual", &UIItem::setVirtual);
    bindMemberMethod<UIItem>("setShowCount", &UIItem::setShowCount);
    bindMemberMethod<UIItem>("setShowDuration", &UIItem::setShowDuration);
    bindMemberMethod<UIItem>("setShowCharges", &UIItem::setShowCharges);
    bindMemberMethod<UIItem>("setDisplayCount", &UIItem::setDisplayCount);
    bindMemberMethod<UIItem>("clearItem", &UIItem::clearItem);
    bindMemberMethod<UIItem>("getItemId", &UIItem::getItemId);
    bindMemberMethod<UIItem>("getItemCount", &UIItem::getItemCount);
    bindMemberMethod<UIItem>("getItemSubType", &UIItem::getItemSubType);
    bindMemberMethod<UIItem>("getItemCountOrSubType", &UIItem::getItemCountOrSubType);
    bindMemberMethod<UIItem>("getItem", &UIItem::getItem);
    bindMemberMethod<UIItem>("isVirtual", &UIItem::isVirtual);
    bindMemberMethod<UIItem>("isItemVisible", &UIItem::isItemVisible);
    bindMemberMethod<UIItem>("setFlipDirection", &UIItem::setFlipDirection);
    bindMemberMethod<UIItem>("getFlipDirection", &UIItem::getFlipDirection);

    declareClassOf<UIEffect, UIWidget>();
    bindStaticLambda<UIEffect>("create", [] { return std::make_shared<UIEffect>(); });
    bindMemberMethod<UIEffect>("setEffectId", &UIEffect::setEffectId);
    bindMemberMethod<UIEffect>("setEffectVisible", &UIEffect::setEffectVisible);
    bindMemberMethod<UIEffect>("setEffect", &UIEffect::setEffect);
    bindMemberMethod<UIEffect>("setVirtual", &UIEffect::setVirtual);
    bindMemberMethod<UIEffect>("clearEffect", &UIEffect::clearEffect);
    bindMemberMethod<UIEffect>("getEffectId", &UIEffect::getEffectId);
    bindMemberMethod<UIEffect>("getEffect", &UIEffect::getEffect);
    bindMemberMethod<UIEffect>("isVirtual", &UIEffect::isVirtual);
    bindMemberMethod<UIEffect>("isEffectVisible", &UIEffect::isEffectVisible);

    declareClassOf<UIMissile, UIWidget>();
    bindStaticLambda<UIMissile>("create", [] { return std::make_shared<UIMissile>(); });
    bindMemberMethod<UIMissile>("setMissileId", &UIMissile::setMissileId);
    bindMemberMethod<UIMissile>("setMissileVisible", &UIMissile::setMissileVisible);
    bindMemberMethod<UIMissile>("setMissile", &UIMissile::setMissile);
    bindMemberMethod<UIMissile>("setVirtual", &UIMissile::setVirtual);
    bindMemberMethod<UIMissile>("clearMissile", &UIMissile::clearMissile);
    bindMemberMethod<UIMissile>("getMissileId", &UIMissile::getMissileId);
    bindMemberMethod<UIMissile>("getMissile", &UIMissile::getMissile);
    bindMemberMethod<UIMissile>("isVirtual", &UIMissile::isVirtual);
    bindMemberMethod<UIMissile>("isMissileVisible", &UIMissile::isMissileVisible);
    bindMemberMethod<UIMissile>("setDirection", &UIMissile::setDirection);
    bindMemberMethod<UIMissile>("getDirection", &UIMissile::getDirection);

    declareClassOf<UISprite, UIWidget>();
    bindStaticLambda<UISprite>("create", [] { return std::make_shared<UISprite>(); });
    bindMemberMethod<UISprite>("setSpriteId", &UISprite::setSpriteId);
    bindMemberMethod<UISprite>("clearSprite", &UISprite::clearSprite);
    bindMemberMethod<UISprite>("getSpriteId", &UISprite::getSpriteId);
    bindMemberMethod<UISprite>("setSpriteColor", &UISprite::setSpriteColor);
    bindMemberMethod<UISprite>("hasSprite", &UISprite::hasSprite);

    declareClassOf<UICreature, UIWidget>();
    bindStaticLambda<UICreature>("create", [] { return std::make_shared<UICreature>(); });
    bindMemberMethod<UICreature>("setCreature", &UICreature::setCreature);
    bindMemberMethod<UICreature>("setOutfit", &UICreature::setOutfit);
    bindMemberMethod<UICreature>("setCreatureSize", &UICreature::setCreatureSize);
    bindMemberMethod<UICreature>("getCreature", &UICreature::getCreature);
    bindMemberMethod<UICreature>("getCreatureSize", &UICreature::getCreatureSize);
    bindMemberMethod<UICreature>("getDirection", &UICreature::getDirection);
    bindMemberMethod<UICreature>("setDirection", &UICreature::setDirection);
    bindMemberMethod<UICreature>("setCenter", &UICreature::setCenter);
    bindMemberMethod<UICreature>("isCentered", &UICreature::isCentered);
}
