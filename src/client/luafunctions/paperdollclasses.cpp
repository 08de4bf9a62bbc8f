#include <memory>

#include <client/game/animatedtext.h>
#include <client/game/paperdoll.h>
#include <client/game/statictext.h>
#include <client/luafunctions/clientbindings.h>
#include <client/luafunctions/gamebindingvalues.h>

// Paperdolls and the map texts.
[[gnu::cold]] void luafunctions::registerPaperdollAndTextClasses()
{
    declareClassOf<Paperdoll, LuaObject>();
    bindMemberMethod<Paperdoll>("clone", &Paperdoll::clone);
    bindMemberMethod<Paperdoll>("getId", &Paperdoll::getId);
    bindMemberMethod<Paperdoll>("getSpeed", &Paperdoll::getSpeed);
    bindMemberMethod<Paperdoll>("setOnTop", &Paperdoll::setOnTop);
    bindMemberMethod<Paperdoll>("setSpeed", &Paperdoll::setSpeed);
    bindMemberMethod<Paperdoll>("setOpacity", &Paperdoll::setOpacity);
    bindMemberMethod<Paperdoll>("setOffset", &Paperdoll::setOffset);
    bindMemberMethod<Paperdoll>("setDirOffset", &Paperdoll::setDirOffset);
    bindMemberMethod<Paperdoll>("setOnTopByDir", &Paperdoll::setOnTopByDir);
    bindMemberMethod<Paperdoll>("setShader", &Paperdoll::setShader);
    bindMemberMethod<Paperdoll>("setSizeFactor", &Paperdoll::setSizeFactor);
    bindMemberMethod<Paperdoll>("setPriority", &Paperdoll::setPriority);
    bindMemberMethod<Paperdoll>("canDrawOnUI", &Paperdoll::canDrawOnUI);
    bindMemberMethod<Paperdoll>("setCanDrawOnUI", &Paperdoll::setCanDrawOnUI);
    bindMemberMethod<Paperdoll>("setOnlyAddon", &Paperdoll::setOnlyAddon);
    bindMemberMethod<Paperdoll>("setAddons", &Paperdoll::setAddons);
    bindMemberMethod<Paperdoll>("hasAddon", &Paperdoll::hasAddon);
    bindMemberMethod<Paperdoll>("setAddon", &Paperdoll::setAddon);
    bindMemberMethod<Paperdoll>("removeAddon", &Paperdoll::removeAddon);
    bindMemberMethod<Paperdoll>("reset", &Paperdoll::reset);
    bindMemberMethod<Paperdoll>("setColor", &Paperdoll::setColor);
    bindMemberMethod<Paperdoll>("setHeadColor", &Paperdoll::setHeadColor);
    bindMemberMethod<Paperdoll>("setBodyColor", &Paperdoll::setBodyColor);
    bindMemberMethod<Paperdoll>("setLegsColor", &Paperdoll::setLegsColor);
    bindMemberMethod<Paperdoll>("setFeetColor", &Paperdoll::setFeetColor);
    bindMemberMethod<Paperdoll>("getHeadColor", &Paperdoll::getHeadColor);
    bindMemberMethod<Paperdoll>("getBodyColor", &Paperdoll::getBodyColor);
    bindMemberMethod<Paperdoll>("getLegsColor", &Paperdoll::getLegsColor);
    bindMemberMethod<Paperdoll>("getFeetColor", &Paperdoll::getFeetColor);
    bindMemberMethod<Paperdoll>("setColorByOutfit", &Paperdoll::setColorByOutfit);
    bindMemberMethod<Paperdoll>("setMountOffset", &Paperdoll::setMountOffset);
    bindMemberMethod<Paperdoll>("setMountOnTopByDir", &Paperdoll::setMountOnTopByDir);
    bindMemberMethod<Paperdoll>("setMountDirOffset", &Paperdoll::setMountDirOffset);
    bindMemberMethod<Paperdoll>("setUseMountPattern", &Paperdoll::setUseMountPattern);
    bindMemberMethod<Paperdoll>("setShowOnMount", &Paperdoll::setShowOnMount);
    declareClassOf<StaticText, LuaObject>();
    bindStaticLambda<StaticText>("create", [] { return std::make_shared<StaticText>(); });
    bindMemberMethod<StaticText>("addMessage", &StaticText::addMessage);
    bindMemberMethod<StaticText>("setText", &StaticText::setText);
    bindMemberMethod<StaticText>("setFont", static_cast<void (StaticText::*)(const std::string&)>(&StaticText::setFont));
    bindMemberMethod<StaticText>("setColor", &StaticText::setColor);
    bindMemberMethod<StaticText>("getColor", &StaticText::getColor);
    declareClassOf<AnimatedText, LuaObject>();
    bindMemberMethod<AnimatedText>("getText", &AnimatedText::getText);
    bindMemberMethod<AnimatedText>("getOffset", &AnimatedText::getOffset);
    bindMemberMethod<AnimatedText>("getColor", &AnimatedText::getColor);
}
