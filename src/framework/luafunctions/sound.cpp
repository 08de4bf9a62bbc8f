#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luainterface.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/sound/combinedsoundsource.h>
#include <framework/sound/soundmanager.h>

BRISQUEL_LUA_CLASS_TEXT(SoundSource);
BRISQUEL_LUA_CLASS_TEXT(SoundEffect);
BRISQUEL_LUA_CLASS_TEXT(SoundChannel);
BRISQUEL_LUA_ENUM_TEXT(SoundSource::FadeState);

// g_sounds and the classes SoundSource, SoundEffect and SoundChannel.
void luafunctions::registerSound()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;
    using luabinder::make_singleton_binding;

    g_lua.registerSingletonClass("g_sounds");
    const auto bindSounds = [](std::string_view name, const LuaCppFunction& function) { g_lua.bindClassMemberFunction("g_sounds", name, function); };
    bindSounds("preload", make_singleton_binding(&SoundManager::preload, &g_sounds));
    bindSounds("play", make_singleton_binding(&SoundManager::play, &g_sounds));
    bindSounds("getChannel", make_singleton_binding(&SoundManager::getChannel, &g_sounds));
    bindSounds("stopAll", make_singleton_binding(&SoundManager::stopAll, &g_sounds));
    bindSounds("setAudioEnabled", make_singleton_binding(&SoundManager::setAudioEnabled, &g_sounds));
    bindSounds("enableAudio", make_singleton_binding(&SoundManager::enableAudio, &g_sounds));
    bindSounds("disableAudio", make_singleton_binding(&SoundManager::disableAudio, &g_sounds));
    bindSounds("isAudioEnabled", make_singleton_binding(&SoundManager::isAudioEnabled, &g_sounds));
    bindSounds("getAudioDevices", make_singleton_binding(&SoundManager::getAudioDevices, &g_sounds));
    bindSounds("getAudioDevice", make_singleton_binding(&SoundManager::getAudioDevice, &g_sounds));
    bindSounds("setAudioDevice", make_singleton_binding(&SoundManager::setAudioDevice, &g_sounds));
    bindSounds("setPosition", make_singleton_binding(&SoundManager::setPosition, &g_sounds));
    bindSounds("createSoundEffect", make_singleton_binding(&SoundManager::createSoundEffect, &g_sounds));
    bindSounds("isEaxEnabled", make_singleton_binding(&SoundManager::isEaxEnabled, &g_sounds));
    bindSounds("loadClientFiles", make_singleton_binding(&SoundManager::loadClientFiles, &g_sounds));
    bindSounds("getAudioFileNameById", make_singleton_binding(&SoundManager::getAudioFileNameById, &g_sounds));
    bindSounds("getRandomSoundIds", make_singleton_binding(&SoundManager::getRandomSoundIds, &g_sounds));
    bindSounds("getSoundEffectType", make_singleton_binding(&SoundManager::getSoundEffectType, &g_sounds));
    bindSounds("refreshProtocolSoundSettings", make_singleton_binding(&SoundManager::refreshProtocolSoundSettings, &g_sounds));
    bindSounds("toggleDebugMode", make_singleton_binding(&SoundManager::toggleDebugMode, &g_sounds));
    bindSounds("isDebugMode", make_singleton_binding(&SoundManager::isDebugMode, &g_sounds));

    g_lua.registerClass<SoundSource>();
    g_lua.registerClassStatic<SoundSource>("create", make_callable_binding([] { return std::make_shared<SoundSource>(); }));
    g_lua.registerClassMethod<SoundSource>("setName", make_member_binding(&SoundSource::setName));
    g_lua.registerClassMethod<SoundSource>("play", make_member_binding(&SoundSource::play));
    g_lua.registerClassMethod<SoundSource>("stop", make_member_binding(&SoundSource::stop));
    g_lua.registerClassMethod<SoundSource>("isPlaying", make_member_binding(&SoundSource::isPlaying));
    g_lua.registerClassMethod<SoundSource>("setGain", make_member_binding(&SoundSource::setGain));
    g_lua.registerClassMethod<SoundSource>("setPosition", make_member_binding(&SoundSource::setPosition));
    g_lua.registerClassMethod<SoundSource>("setVelocity", make_member_binding(&SoundSource::setVelocity));
    g_lua.registerClassMethod<SoundSource>("setFading", make_member_binding(&SoundSource::setFading));
    g_lua.registerClassMethod<SoundSource>("setLooping", make_member_binding(&SoundSource::setLooping));
    g_lua.registerClassMethod<SoundSource>("setRelative", make_member_binding(&SoundSource::setRelative));
    g_lua.registerClassMethod<SoundSource>("setReferenceDistance", make_member_binding(&SoundSource::setReferenceDistance));
    g_lua.registerClassMethod<SoundSource>("setEffect", make_member_binding(&SoundSource::setEffect));
    g_lua.registerClassMethod<SoundSource>("removeEffect", make_member_binding(&SoundSource::removeEffect));
    g_lua.registerClass<StreamSoundSource, SoundSource>();
    g_lua.registerClass<CombinedSoundSource, SoundSource>();

    g_lua.registerClass<SoundEffect>();
    g_lua.registerClassMethod<SoundEffect>("setPreset", make_member_binding(&SoundEffect::setPreset));

    g_lua.registerClass<SoundChannel>();
    g_lua.registerClassMethod<SoundChannel>("play", make_member_binding(&SoundChannel::play));
    g_lua.registerClassMethod<SoundChannel>("stop", make_member_binding(&SoundChannel::stop));
    g_lua.registerClassMethod<SoundChannel>("enqueue", make_member_binding(&SoundChannel::enqueue));
    g_lua.registerClassMethod<SoundChannel>("enable", make_callable_binding([](const SoundChannelPtr& channel) {
        if (channel)
            channel->setEnabled(true);
    }));
    g_lua.registerClassMethod<SoundChannel>("disable", make_callable_binding([](const SoundChannelPtr& channel) {
        if (channel)
            channel->setEnabled(false);
    }));
    g_lua.registerClassMethod<SoundChannel>("setEnabled", make_member_binding(&SoundChannel::setEnabled));
    g_lua.registerClassMethod<SoundChannel>("isEnabled", make_member_binding(&SoundChannel::isEnabled));
    g_lua.registerClassMethod<SoundChannel>("setGain", make_member_binding(&SoundChannel::setGain));
    g_lua.registerClassMethod<SoundChannel>("getGain", make_member_binding(&SoundChannel::getGain));
    g_lua.registerClassMethod<SoundChannel>("getId", make_member_binding(&SoundChannel::getId));
}
