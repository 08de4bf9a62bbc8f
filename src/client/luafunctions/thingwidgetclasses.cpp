#include <memory>
#include <string_view>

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

namespace
{
    // A member the effect and missile widgets share, bound so that Lua reads
    // the object as the widget's own class: a message about a wrong object
    // names that class.
    template<typename Widget, typename C, typename R, typename... A>
    void bindAs(std::string_view name, R (C::*member)(A...))
    {
        luafunctions::bindMemberMethod<Widget>(name, static_cast<R (Widget::*)(A...)>(member));
    }

    template<typename Widget, typename C, typename R, typename... A>
    void bindAs(std::string_view name, R (C::*member)(A...) const)
    {
        luafunctions::bindMemberMethod<Widget>(name, static_cast<R (Widget::*)(A...) const>(member));
    }
}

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
    bindAs<UIEffect>("setEffectId", &UIEffect::setThingId);
    bindAs<UIEffect>("setEffectVisible", &UIEffect::setThingVisible);
    bindAs<UIEffect>("setEffect", &UIEffect::setThing);
    bindAs<UIEffect>("setVirtual", &UIEffect::setVirtual);
    bindAs<UIEffect>("clearEffect", &UIEffect::clearThing);
    bindAs<UIEffect>("getEffectId", &UIEffect::getThingId);
    bindAs<UIEffect>("getEffect", &UIEffect::getThing);
    bindAs<UIEffect>("isVirtual", &UIEffect::isVirtual);
    bindAs<UIEffect>("isEffectVisible", &UIEffect::isThingVisible);

    declareClassOf<UIMissile, UIWidget>();
    bindStaticLambda<UIMissile>("create", [] { return std::make_shared<UIMissile>(); });
    bindAs<UIMissile>("setMissileId", &UIMissile::setThingId);
    bindAs<UIMissile>("setMissileVisible", &UIMissile::setThingVisible);
    bindAs<UIMissile>("setMissile", &UIMissile::setThing);
    bindAs<UIMissile>("setVirtual", &UIMissile::setVirtual);
    bindAs<UIMissile>("clearMissile", &UIMissile::clearThing);
    bindAs<UIMissile>("getMissileId", &UIMissile::getThingId);
    bindAs<UIMissile>("getMissile", &UIMissile::getThing);
    bindAs<UIMissile>("isVirtual", &UIMissile::isVirtual);
    bindAs<UIMissile>("isMissileVisible", &UIMissile::isThingVisible);
    bindAs<UIMissile>("setDirection", &UIMissile::setDirection);
    bindAs<UIMissile>("getDirection", &UIMissile::getDirection);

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
