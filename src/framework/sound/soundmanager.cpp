#include "soundmanager.h"

#include <AL/al.h>

#include <limits>

#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/luaengine/luainterface.h>
#include <framework/sound/audiogeneration.h>
#include <framework/sound/initorder.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/statsscope.h>

#include <fmt/format.h>

SoundManager g_sounds BRISQUEL_INIT_ORDER(InitOrder::Sounds);

namespace
{
    std::string deviceErrorText(ALCdevice* device)
    {
        const ALCchar* text = alcGetString(device, alcGetError(device));
        return text ? std::string(text) : std::string("unknown error");
    }

    // A run of NUL-terminated names closed by an empty one.
    std::vector<std::string> splitDeviceList(const ALCchar* list)
    {
        std::vector<std::string> names;
        while (list && *list) {
            names.emplace_back(list);
            list += names.back().size() + 1;
        }
        return names;
    }
}

SoundManager::SoundManager() : m_randomEngine(std::random_device{}()) {}

SoundManager::~SoundManager() = default;

void SoundManager::ensureContext()
{
    if (m_context)
        alcMakeContextCurrent(m_context);
}

void SoundManager::requireContext()
{
    if (m_context || !m_contextDeferred) {
        ensureContext();
        return;
    }
    m_contextDeferred = false;
    createContext();
}

bool SoundManager::openDevice()
{
    m_device = alcOpenDevice(m_audioDevice.empty() ? nullptr : m_audioDevice.c_str());
    if (!m_device && !m_audioDevice.empty()) {
        g_logger.warning("Unable to open audio device '{}', falling back to default", m_audioDevice);
        m_audioDevice.clear();
        m_device = alcOpenDevice(nullptr);
    }
    return m_device != nullptr;
}

bool SoundManager::createContext()
{
    m_context = alcCreateContext(m_device, nullptr);
    if (!m_context) {
        g_logger.error("unable to create audio context: {}", deviceErrorText(m_device));
        alcCloseDevice(m_device);
        m_device = nullptr;
        return false;
    }
    if (alcMakeContextCurrent(m_context) != ALC_TRUE)
        g_logger.error("unable to make context current: {}", deviceErrorText(m_device));
    return true;
}

void SoundManager::closeDevice()
{
    m_contextDeferred = false;
    alcMakeContextCurrent(nullptr);
    if (m_context) {
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    // Whatever still holds names of this device must leave them alone now.
    audiogeneration::advance();
}

void SoundManager::init(const std::function<std::string()>& whyNoDevice)
{
    if (!openDevice()) {
        const std::string reason = whyNoDevice ? whyNoDevice() : std::string();
        g_logger.error("Unable to open audio device; sound is off: {}",
                       reason.empty() ? "no audio device could be opened" : "the audio system says \"" + reason + "\"");
        return;
    }
    m_contextDeferred = true;
    refreshProtocolSoundSettings();
    m_refreshAllAmbients = true;
}

void SoundManager::waitForPendingFiles()
{
    for (auto& [source, future] : m_pendingStreamFiles)
        if (future.valid())
            future.wait();
    m_pendingStreamFiles.clear();
}

void SoundManager::terminate()
{
    ensureContext();
    resetItemAmbients();
    clearWorldSoundHistory();
    waitForPendingFiles();
    m_playingSources.clear();
    m_bufferCache.clear();
    m_channels.clear();
    m_catalogue.clearItemAmbiences();
    m_soundsDir.clear();
    m_soundsDirVersion = -1;
    m_audioEnabled = false;
    // Started again, the manager polls at its first call, as a new one does.
    setLastPollTime(0);
    if (m_device || m_context)
        closeDevice();
}

bool SoundManager::setAudioDevice(const std::string& name)
{
    std::string wanted = name;
    if (wanted == "(auto-select)" || wanted == "auto")
        wanted.clear();
    if (wanted == m_audioDevice && isOpen())
        return true;

    if (m_device) {
        // Debian's OpenAL Soft has no in-place reopen; the fallback below is
        // the path taken there.
        using ReopenDevice = ALCboolean(ALC_APIENTRY*)(ALCdevice*, const ALCchar*, const ALCint*);
        ReopenDevice reopen = nullptr;
        if (alcIsExtensionPresent(m_device, "ALC_SOFT_reopen_device"))
            reopen = reinterpret_cast<ReopenDevice>(alcGetProcAddress(m_device, "alcReopenDeviceSOFT"));
        if (reopen) {
            if (reopen(m_device, wanted.empty() ? nullptr : wanted.c_str(), nullptr)) {
                m_audioDevice = wanted;
                return true;
            }
            g_logger.warning("alcReopenDeviceSOFT failed for device '{}'", name);
        }
        openFallbackDevice(wanted);
    } else {
        m_audioDevice = wanted;
        init();
    }
    return isOpen();
}

void SoundManager::openFallbackDevice(const std::string& name)
{
    m_audioDevice = name;
    stopAll();
    resetItemAmbients();
    waitForPendingFiles();
    m_playingSources.clear();
    m_bufferCache.clear();
    closeDevice();

    if (!openDevice()) {
        g_logger.error("Unable to open fallback audio device");
        return;
    }
    m_contextDeferred = true;
    refreshProtocolSoundSettings();
}

std::vector<std::string> SoundManager::getAudioDevices() const
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        return splitDeviceList(alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER));
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        return splitDeviceList(alcGetString(nullptr, ALC_DEVICE_SPECIFIER));
    return {};
}

void SoundManager::setAudioEnabled(bool enabled)
{
    if (enabled == m_audioEnabled)
        return;
    m_audioEnabled = enabled;
    if (enabled) {
        m_refreshAllAmbients = true;
        return;
    }
    ensureContext();
    for (const auto& source : m_playingSources)
        source->stop();
    resetItemAmbients();
    clearWorldSoundHistory();
}

void SoundManager::setLastPollTime(int64_t millis)
{
    m_lastPollTime = millis;
    m_nextFramePoll = m_clock ? std::numeric_limits<int64_t>::min() : millis + PollInterval;
}

void SoundManager::pollGated()
{
    if (currentMillis() - m_lastPollTime < PollInterval)
        return;
    pollNow();
}

void SoundManager::pollNow()
{
    StatsScope scope(1, "PollSounds");
    setLastPollTime(currentMillis());
    ensureContext();

    if (m_refreshAllAmbients) {
        if (m_worldSounds)
            m_worldSounds->refreshAllItemAmbients();
        m_refreshAllAmbients = false;
    } else if (m_worldSounds)
        m_worldSounds->refreshDirtyTiles();

    for (auto it = m_pendingStreamFiles.begin(); it != m_pendingStreamFiles.end();) {
        auto& future = it->second;
        if (future.valid() && future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const SoundFilePtr file = future.valid() ? future.get() : nullptr;
        if (file)
            it->first->setFile(file);
        else
            it->first->stop();
        m_pendingStreamFiles.erase(it++);
    }

    size_t kept = 0;
    for (size_t i = 0; i < m_playingSources.size(); ++i) {
        SoundSourcePtr source = m_playingSources[i];
        source->update();
        if (source->isPlaying())
            m_playingSources[kept++] = std::move(source);
        else
            ++m_droppedSourceCount;
    }
    m_playingSources.resize(kept);

    // Channel updates may start sounds, which append to the list.
    std::vector<SoundChannelPtr> channels;
    channels.reserve(m_channels.size());
    for (const auto& [id, channel] : m_channels)
        channels.push_back(channel);
    for (const auto& channel : channels)
        channel->update();

    if (m_context)
        alcProcessContext(m_context);

    if (m_droppedSourceCount > DropsPerCollection) {
        m_droppedSourceCount = 0;
        if (m_garbageCollector)
            m_garbageCollector();
        else
            g_lua.collectGarbage();
    }
}

SoundSourcePtr SoundManager::createSoundSource(const std::string& file)
{
    try {
        const std::string path = resolveSoundFile(file);
        if (const auto it = m_bufferCache.find(path); it != m_bufferCache.end()) {
            auto source = std::make_shared<SoundSource>();
            source->setBuffer(it->second);
            return source;
        }
        if (!g_threadPool)
            throw stdext::exception("no worker pool to open '{}'", path);
        auto stream = std::make_shared<StreamSoundSource>();
        auto future = g_threadPool->submit([path]() -> SoundFilePtr {
            try {
                return SoundFile::loadFile(path);
            } catch (const std::exception& e) {
                g_logger.error(e.what());
                return nullptr;
            }
        });
        m_pendingStreamFiles.insert_or_assign(stream, std::move(future));
        return stream;
    } catch (const std::exception& e) {
        g_logger.error("Failed to load sound source: '{}'", e.what());
        return nullptr;
    }
}

bool SoundManager::preload(const std::string& name)
{
    const std::string file = resolveSoundFile(name);
    if (m_bufferCache.contains(file))
        return true;
    // Without a context there is nothing to hold a buffer.
    if (!isOpen()) {
        g_logger.warning("Unable to preload '{}': no audio device is open", file);
        return false;
    }
    requireContext();
    SoundFilePtr soundFile;
    try {
        soundFile = SoundFile::loadFile(file);
    } catch (const SoundFile::TooLarge& e) {
        // Too large to be held at all: it could not be played either.
        g_logger.error("Unable to preload '{}': {}", file, e.what());
        return false;
    }
    if (!soundFile)
        return false;
    // Longer sounds stream when played.
    if (soundFile->getSize() > PreloadLimit)
        return true;
    auto buffer = std::make_shared<SoundBuffer>();
    if (!buffer->fillBuffer(soundFile))
        return false;
    m_bufferCache.emplace(file, std::move(buffer));
    return true;
}

SoundSourcePtr SoundManager::play(const std::string& file, float fadeTime, float gain, float pitch)
{
    // Without a device nothing could sound: no source, no load task.
    if (!m_audioEnabled || !isOpen())
        return nullptr;
    requireContext();
    if (gain == 0.0f)
        gain = 1.0f;
    if (pitch == 0.0f)
        pitch = 1.0f;

    const std::string path = resolveSoundFile(file);
    const SoundSourcePtr source = createSoundSource(path);
    if (!source) {
        g_logger.error("Unable to play '{}'", path);
        return nullptr;
    }
    source->setName(path);
    source->setRelative(true);
    source->setGain(gain);
    source->setPitch(pitch);
    if (fadeTime > 0.0f)
        source->setFading(SoundSource::FadeIn, fadeTime);
    source->play();
    m_playingSources.push_back(source);
    return source;
}

SoundSourcePtr SoundManager::playOnChannel(int32_t channelId, const std::string& file, float fadeTime, float gain, float pitch)
{
    if (!isOpen())
        return nullptr;
    const SoundChannelPtr channel = getChannel(channelId);
    if (!channel->isEnabled())
        return nullptr;
    if (gain == 0.0f)
        gain = 1.0f;
    if (pitch == 0.0f)
        pitch = 1.0f;
    const SoundSourcePtr source = play(file, fadeTime, gain * channel->getGain(), pitch * channel->getPitch());
    if (!source)
        return nullptr;
    source->setChannel(static_cast<uint8_t>(channelId & 0xff));
    source->setPosition(channel->getPosition());
    return source;
}

void SoundManager::playUISound(int32_t soundId)
{
    if (soundId <= 0 || !isOpen())
        return;
    std::string name = getAudioFileNameById(static_cast<uint32_t>(soundId));
    if (name.empty()) {
        const auto ids = getRandomSoundIds(static_cast<uint32_t>(soundId));
        if (!ids.empty())
            name = getAudioFileNameById(ids.front());
    }
    if (name.empty())
        return;
    playOnChannel(UIChannel, getSoundPath(name), 0.0f, 1.0f, 1.0f);
}

SoundChannelPtr SoundManager::findChannel(int32_t id) const
{
    const auto it = m_channels.find(id);
    return it != m_channels.end() ? it->second : nullptr;
}

SoundChannelPtr SoundManager::getChannel(int32_t id)
{
    ensureContext();
    auto& channel = m_channels[id];
    if (!channel)
        channel = std::make_shared<SoundChannel>(id);
    return channel;
}

void SoundManager::stopChannelSources(int32_t channelId, const SoundSourcePtr& spare)
{
    ensureContext();
    const auto channel = static_cast<uint8_t>(channelId & 0xff);
    for (const auto& source : m_playingSources)
        if (source && source != spare && source->getChannel() == channel)
            source->stop();
}

void SoundManager::stopAll()
{
    ensureContext();
    resetItemAmbients();
    clearWorldSoundHistory();
    for (const auto& source : m_playingSources)
        source->stop();
    for (const auto& [id, channel] : m_channels)
        channel->stop(0.0f);
}

void SoundManager::stopAllExceptMusic()
{
    ensureContext();
    resetItemAmbients();
    clearWorldSoundHistory();
    for (const auto& [id, channel] : m_channels)
        if (id != MusicChannel)
            channel->stop(0.0f);
    for (const auto& source : m_playingSources)
        if (source->getChannel() != MusicChannel)
            source->stop();
}

std::string SoundManager::resolveSoundFile(const std::string& name) const
{
    return g_resources.resolvePath(ResourceManager::guessFilePath(name, "ogg"));
}

void SoundManager::setPosition(const Point& position)
{
    if (!isOpen())
        return;
    requireContext();
    if (m_context)
        alListener3f(AL_POSITION, static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
}

SoundEffectPtr SoundManager::createSoundEffect()
{
    requireContext();
    return std::make_shared<SoundEffect>(m_device);
}

bool SoundManager::isEaxEnabled()
{
    requireContext();
    return alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
}

bool SoundManager::loadClientFiles(const std::string& directory)
{
    const int32_t clientVersion = m_clientVersionSource ? m_clientVersionSource() : 0;
    const int loadsBefore = m_catalogue.getLoadCount();
    const bool loaded = m_catalogue.loadClientFiles(directory, clientVersion);
    if (m_catalogue.getLoadCount() != loadsBefore) {
        resetItemAmbients();
        m_refreshAllAmbients = true;
    }
    return loaded;
}

bool SoundManager::loadSoundbank(const std::string& directory, const std::string& file)
{
    if (!m_catalogue.loadSoundbank(directory, file))
        return false;
    resetItemAmbients();
    m_refreshAllAmbients = true;
    return true;
}

std::string SoundManager::getSoundPath(const std::string& fileName)
{
    updateSoundsDir();
    return m_soundsDir.empty() ? fileName : m_soundsDir + fileName;
}

void SoundManager::refreshProtocolSoundSettings()
{
    m_soundSettings.read(m_settingReader);
}

void SoundManager::updateSoundsDir()
{
    const int32_t version = m_protocolVersionSource ? m_protocolVersionSource() : 0;
    if (version == m_soundsDirVersion)
        return;
    m_soundsDirVersion = version;
    m_soundsDir = version != 0 ? fmt::format("/sounds/{}/", version) : std::string();
}
