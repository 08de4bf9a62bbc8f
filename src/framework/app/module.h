#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/luaengine/luaobject.h>
#include <framework/platform/platform.h>
#include <framework/qvml/declarations.h>

class LuaInterface;

// A named group of Lua scripts described by a ".qvmod" file; its load state
// and, optionally, a sandbox table its scripts run in.
class Module : public LuaObject
{
public:
    // Nested loads (dependencies, load-later modules, loads from scripts) stop this deep.
    static constexpr int MaxLoadDepth = 64;

    explicit Module(std::string name);
    ~Module() override;

    bool load();
    void unload();
    bool reload();

    bool canReload();
    bool canUnload();
    bool isLoaded() const { return m_loaded; }
    bool isEnabled() const { return m_enabled; }
    bool isReloadble() const { return m_reloadable; }
    bool isSandboxed() const { return m_sandboxed; }
    bool isAutoLoad() const { return m_autoLoad; }
    int getAutoLoadPriority() const { return m_autoLoadPriority; }
    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    const std::string& getAuthor() const { return m_author; }
    const std::string& getWebsite() const { return m_website; }
    const std::string& getVersion() const { return m_version; }
    int getSandbox(LuaInterface* lua);

    const std::vector<std::string>& getDependencies() const { return m_dependencies; }
    const std::vector<std::string>& getScripts() const { return m_scripts; }
    const std::vector<std::string>& getLoadLater() const { return m_loadLater; }
    const std::vector<Platform::Device>& getDevices() const { return m_devices; }
    const std::string& getOnLoadChunkName() const { return m_onLoadChunkName; }
    const std::string& getOnUnloadChunkName() const { return m_onUnloadChunkName; }

    void applyDescriptor(const QVMLNodePtr& moduleNode);
    // The search remembers the modules it has seen, so dependency cycles end it.
    bool dependsOn(std::string_view moduleName, bool recursive);
    bool hasLoadedDependents();
    bool supportsDevice(const Platform::Device& device) const;

private:
    void loadDependencies();
    void runScripts();
    void setPackageLoaded(bool present);
    void pushSandbox();

    bool m_enabled{ true };
    bool m_loaded{ false };
    bool m_unloading{ false };
    bool m_autoLoad{ false };
    bool m_reloadable{ false };
    bool m_sandboxed{ false };
    int32_t m_autoLoadPriority{ 0 };
    int32_t m_sandboxEnv{ -1 };
    std::string m_onLoadChunkName;
    std::string m_onLoadCode;
    std::string m_onUnloadChunkName;
    std::string m_onUnloadCode;
    std::string m_name;
    std::string m_description;
    std::string m_author;
    std::string m_website;
    std::string m_version;
    std::vector<std::string> m_dependencies;
    std::vector<std::string> m_scripts;
    std::vector<std::string> m_loadLater;
    std::vector<Platform::Device> m_devices;
    // The Lua state the sandbox reference belongs to.
    unsigned m_luaGeneration{ 0 };
};

using ModulePtr = std::shared_ptr<Module>;
