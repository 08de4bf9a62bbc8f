#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/luaengine/luaobject.h>
#include <framework/qvml/declarations.h>
#include <framework/stdext/filesystem.h>

// One markup configuration file: each key is a unique direct child of the
// document holding a value, a list or a whole node tree.
class Config : public LuaObject
{
public:
    Config();
    ~Config() override;

    bool load(const std::string& file);
    bool unload();
    bool save();
    void clear();

    void setValue(const std::string& key, const std::string& value);
    void setList(const std::string& key, const std::vector<std::string>& list);
    std::string getValue(const std::string& key);
    std::vector<std::string> getList(const std::string& key);
    bool exists(const std::string& key);
    void remove(const std::string& key);

    void setNode(const std::string& key, const QVMLNodePtr& node);
    void mergeNode(const std::string& key, const QVMLNodePtr& node);
    QVMLNodePtr getNode(const std::string& key);
    int getNodeSize(const std::string& key);
    QVMLNodePtr getOrCreateNode(const std::string& key, const QVMLNodePtr& defaultNode);

    const std::string& getFileName() const { return m_fileName; }
    bool isLoaded() const;

    // Where configuration files are read, saved and moved aside; null restores plain files.
    static void setFileSystem(const FileSystem* files);
    static const FileSystem& fileSystem();

private:
    bool acceptsKey(const std::string& key) const;
    bool acceptsText(const std::string& key, std::string_view text) const;

    std::string m_fileName;
    QVMLDocumentPtr m_document;
    // Set when the file under the current name exists but was neither read nor
    // moved aside: saving must not replace it.
    bool m_keepFile = false;
};

using ConfigPtr = std::shared_ptr<Config>;
using ConfigList = std::vector<ConfigPtr>;
