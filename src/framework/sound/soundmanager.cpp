#include "soundmanager.h"

#include <framework/sound/initorder.h>

#include <fmt/format.h>

SoundManager g_sounds BRISQUEL_INIT_ORDER(InitOrder::Sounds);

SoundManager::SoundManager() : m_randomEngine(std::random_device{}()) {}

void SoundManager::init() { refreshProtocolSoundSettings(); }

void SoundManager::poll() {}

void SoundManager::terminate() {}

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
