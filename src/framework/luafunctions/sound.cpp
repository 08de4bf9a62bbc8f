#include <framework/core/luavalueforms.h>
#include <framework/luaengine/luabinder.h>
#include <framework/luaengine/luatypetext.h>
#include <framework/luafunctions/bindinglisting.h>
#include <framework/luafunctions/frameworkbindings.h>
#include <framework/sound/combinedsoundsource.h>
#include <framework/sound/soundmanager.h>

BRISQUEL_LUA_CLASS_TEXT(SoundSource);
BRISQUEL_LUA_CLASS_TEXT(SoundEffect);
BRISQUEL_LUA_CLASS_TEXT(SoundChannel);
BRISQUEL_LUA_ENUM_TEXT(SoundSource::FadeState);

// g_sounds and the classes SoundSource, CombinedSoundSource, StreamSoundSource,
// SoundEffect and SoundChannel.
[[gnu::cold]] void luafunctions::registerSound()
{
    using luabinder::make_callable_binding;
    using luabinder::make_member_binding;
    using luabinder::make_singleton_binding;

    declareSingleton("g_sounds");
    const auto sounds = [](std::string_view name, LuaCppFunction function) { bindSingleton("g_sounds", name, std::move(function)); };
    sounds("preload", make_singleton_binding(&SoundManager::preload, &g_sounds));
    sounds("play", make_singleton_binding(&SoundManager::play, &g_sounds));
    sounds("getChannel", make_singleton_binding(&SoundManager::getChannel, &g_sounds));
    sounds("stopAll", make_singleton_binding(&SoundManager::stopAll, &g_sounds));
    sounds("enableAudio", make_singleton_binding(&SoundManager::enableAudio, &g_sounds));
    sounds("disableAudio", make_singleton_binding(&SoundManager::disableAudio, &g_sounds));
    sounds("setAudioEnabled", make_singleton_binding(&SoundManager::setAudioEnabled, &g_sounds));
    sounds("isAudioEnabled", make_singleton_binding(&SoundManager::isAudioEnabled, &g_sounds));
    sounds("getAudioDevices", make_singleton_binding(&SoundManager::getAudioDevices, &g_sounds));
    sounds("getAudioDevice", make_singleton_binding(&SoundManager::getAudioDevice, &g_sounds));
    sounds("setAudioDevice", make_singleton_binding(&SoundManager::setAudioDevice, &g_sounds));
    sounds("setPosition", make_singleton_binding(&SoundManager::setPosition, &g_sounds));
    sounds("createSoundEffect", make_singleton_binding(&SoundManager::createSoundEffect, &g_sounds));
    sounds("isEaxEnabled", make_singleton_binding(&SoundManager::isEaxEnabled, &g_sounds));
    sounds("loadClientFiles", make_singleton_binding(&SoundManager::loadClientFiles, &g_sounds));
    sounds("getAudioFileNameById", make_singleton_binding(&SoundManager::getAudioFileNameById, &g_sounds));
    sounds("getRandomSoundIds", make_singleton_binding(&SoundManager::getRandomSoundIds, &g_sounds));
    sounds("getSoundEffectType", make_singleton_binding(&SoundManager::getSoundEffectType, &g_sounds));
    sounds("refreshProtocolSoundSettings", make_singleton_binding(&SoundManager::refreshProtocolSoundSettings, &g_sounds));
    sounds("toggleDebugMode", make_singleton_binding(&SoundManager::toggleDebugMode, &g_sounds));
    sounds("isDebugMode", make_singleton_binding(&SoundManager::isDebugMode, &g_sounds));

    declareClass("SoundSource", "LuaObject");
    bindStatic("SoundSource", "create", make_callable_binding([] { return std::make_shared<SoundSource>(); }));
    bindMember("SoundSource", "setName", make_member_binding(&SoundSource::setName));
    bindMember("SoundSource", "play", make_member_binding(&SoundSource::play));
    bindMember("SoundSource", "stop", make_member_binding(&SoundSource::stop));
    bindMember("SoundSource", "isPlaying", make_member_binding(&SoundSource::isPlaying));
    bindMember("SoundSource", "setGain", make_member_binding(&SoundSource::setGain));
    bindMember("SoundSource", "setPosition", make_member_binding(&SoundSource::setPosition));
    bindMember("SoundSource", "setVelocity", make_member_binding(&SoundSource::setVelocity));
    bindMember("SoundSource", "setFading", make_member_binding(&SoundSource::setFading));
    bindMember("SoundSource", "setLooping", make_member_binding(&SoundSource::setLooping));
    bindMember("SoundSource", "setRelative", make_member_binding(&SoundSource::setRelative));
    bindMember("SoundSource", "setReferenceDistance", make_member_binding(&SoundSource::setReferenceDistance));
    bindMember("SoundSource", "setEffect", make_member_binding(&SoundSource::setEffect));
    bindMember("SoundSource", "removeEffect", make_member_binding(&SoundSource::removeEffect));
    declareClass("CombinedSoundSource", "SoundSource");
    declareClass("StreamSoundSource", "SoundSource");

    declareClass("SoundEffect", "LuaObject");
    bindMember("SoundEffect", "setPreset", make_member_binding(&SoundEffect::setPreset));

    declareClass("SoundChannel", "LuaObject");
    const auto channel = [](std::string_view name, LuaCppFunction function) { bindMember("SoundChannel", name, std::move(function)); };
    channel("play", make_member_binding(&SoundChannel::play));
    channel("stop", make_member_binding(&SoundChannel::stop));
    channel("enqueue", make_member_binding(&SoundChannel::enqueue));
    // The channel has one switch; both names set it, a nil channel warns as every member does.
    for (const bool enabled : { true, false }) {
        channel(enabled ? "enable" : "disable", make_callable_binding([enabled](const SoundChannelPtr& target) {
                    if (!target) {
                        g_logger.warning(luabinder::nilObjectWarning);
                        return;
                    }
                    target->setEnabled(enabled);
                }));
    }
    channel("setGain", make_member_binding(&SoundChannel::setGain));
    channel("getGain", make_member_binding(&SoundChannel::getGain));
    channel("setEnabled", make_member_binding(&SoundChannel::setEnabled));
    channel("isEnabled", make_member_binding(&SoundChannel::isEnabled));
    channel("getId", make_member_binding(&SoundChannel::getId));
}
