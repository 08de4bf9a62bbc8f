#include "config.h"

#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlemitter.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/qvml/qvmltext.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/nativefilesystem.h>

namespace
{
    const FileSystem* installedFiles = nullptr;

    bool isBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    // A value the node would read with its quotes removed is stored quoted, so
    // getValue answers exactly what was set, before and after a save.
    std::string storedText(const std::string& value)
    {
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return value;
        return quoteValueText(value);
    }
}

Config::Config() : m_document(QVMLDocument::create()) {}

Config::~Config() = default;

bool Config::load(const std::string& file)
{
    m_fileName = file;
    m_keepFile = false;
    const FileSystem& files = fileSystem();
    if (!files.fileExists(file))
        return false;

    std::string text;
    try {
        text = files.readFileContents(file);
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to read configuration file '{}': {}", file, e.what());
        m_keepFile = true;
        return false;
    }

    try {
        if (auto document = QVMLDocument::parseText(text, files.resolvePath(file)))
            m_document = std::move(document);
        return true;
    } catch (const stdext::exception& e) {
        g_logger.error("Unable to parse configuration file '{}': {}", file, e.what());
    }

    // A file that a save would not replace (the work directory's) stays as it
    // is; the user's own copy goes to the write directory.
    if (!files.writesInPlace(file)) {
        g_logger.warning("Left the unparsable configuration file '{}' in place; settings are saved to the write directory", file);
        return false;
    }
    // The broken file is kept for the user; a later save starts a fresh one.
    const std::string aside = files.moveAside(file);
    if (aside.empty()) {
        g_logger.error("Unable to move the unparsable configuration file '{}' aside; it will not be overwritten", file);
        m_keepFile = true;
    } else
        g_logger.warning("Kept the unparsable configuration file '{}' as '{}'", file, aside);
    return false;
}

bool Config::unload()
{
    if (!isLoaded())
        return false;
    m_document = nullptr;
    m_fileName.clear();
    m_keepFile = false;
    return true;
}

bool Config::save()
{
    if (m_fileName.empty() || !m_document)
        return false;
    if (m_keepFile) {
        g_logger.error("Not saving configuration file '{}': the file there could not be read and is kept", m_fileName);
        return false;
    }
    m_document->setSource(m_fileName);
    return fileSystem().writeFileContents(m_fileName, m_document->emit());
}

void Config::clear()
{
    if (m_document)
        m_document->clear();
}

void Config::setValue(const std::string& key, const std::string& value)
{
    if (value.empty()) {
        remove(key);
        return;
    }
    if (!m_document || !acceptsKey(key) || !acceptsText(key, value))
        return;
    m_document->addChild(QVMLNode::create(key, storedText(value)));
}

void Config::setList(const std::string& key, const std::vector<std::string>& list)
{
    for (const auto& entry : list) {
        if (!acceptsText(key, entry))
            return;
    }
    remove(key);
    if (list.empty() || !m_document || !acceptsKey(key))
        return;
    auto node = QVMLNode::create(key, true);
    for (const auto& entry : list)
        node->appendValue(storedText(entry));
    m_document->addChild(node);
}

std::string Config::getValue(const std::string& key)
{
    const auto node = getNode(key);
    return node ? node->value<std::string>() : std::string();
}

std::vector<std::string> Config::getList(const std::string& key)
{
    std::vector<std::string> list;
    if (const auto node = getNode(key)) {
        for (const auto& child : node->children())
            list.push_back(child->value<std::string>());
    }
    return list;
}

bool Config::exists(const std::string& key)
{
    return getNode(key) != nullptr;
}

void Config::remove(const std::string& key)
{
    if (!m_document)
        return;
    // A hand-edited file may repeat a key without the unique mark.
    QVMLNodeList matches;
    for (const auto& child : m_document->childNodes()) {
        if (child->tag() == key)
            matches.push_back(child);
    }
    for (const auto& child : matches)
        m_document->removeChild(child);
}

void Config::setNode(const std::string& key, const QVMLNodePtr& node)
{
    remove(key);
    mergeNode(key, node);
}

void Config::mergeNode(const std::string& key, const QVMLNodePtr& node)
{
    if (!node || !m_document || !acceptsKey(key) || !acceptsText(key, node->emit()))
        return;
    auto copy = node->clone();
    copy->setTag(key);
    copy->setUnique(true);
    m_document->addChild(copy);
}

QVMLNodePtr Config::getNode(const std::string& key)
{
    return m_document ? m_document->get(key) : nullptr;
}

int Config::getNodeSize(const std::string& key)
{
    const auto node = getNode(key);
    return node ? node->size() : 0;
}

QVMLNodePtr Config::getOrCreateNode(const std::string& key, const QVMLNodePtr& defaultNode)
{
    if (auto node = getNode(key))
        return node;
    if (!defaultNode)
        return nullptr;
    setNode(key, defaultNode);
    save();
    return defaultNode;
}

bool Config::isLoaded() const
{
    return !m_fileName.empty() && m_document != nullptr;
}

// A key the markup reader would split or skip would not read back after a save.
bool Config::acceptsKey(const std::string& key) const
{
    const bool readable = !key.empty() && !isBlank(key.front()) && !isBlank(key.back())
        && key.find_first_of(":\n\r") == std::string::npos && key.front() != '-' && key.front() != '#'
        && !key.starts_with("//") && qvmltext::findNonText(key) == std::string::npos;
    if (!readable)
        g_logger.error("Configuration key '{}' cannot be stored in '{}'", key, m_fileName);
    return readable;
}

// The reader refuses a whole file that is not text: what could not be read
// back is never stored.
bool Config::acceptsText(const std::string& key, std::string_view text) const
{
    if (qvmltext::findNonText(text) == std::string_view::npos)
        return true;
    g_logger.error("The value of configuration key '{}' is not text and cannot be stored in '{}'", key, m_fileName);
    return false;
}

void Config::setFileSystem(const FileSystem* files)
{
    installedFiles = files;
}

const FileSystem& Config::fileSystem()
{
    static const NativeFileSystem plainFiles;
    return installedFiles ? *installedFiles : plainFiles;
}
