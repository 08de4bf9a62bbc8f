// The style registry: declarations "Name < Base" flattened over their base,
// the automatic class styles and the global markup variables.

#include "uimanager.h"

#include <exception>

#include <framework/core/resourcemanager.h>
#include <framework/platform/platform.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/qvml/qvmlvariables.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/string.h>

namespace
{
    // A variant of a style file: "dir/name.ext" gives "dir/<shortName>.name".
    std::string styleVariantPath(const std::string& file, const std::string& shortName)
    {
        const size_t slash = file.rfind('/');
        const std::string directory = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
        return directory + shortName + "." + base.substr(0, base.find('.'));
    }
}

bool UIManager::importStyle(const std::string& file, bool checkDeviceStyles)
{
    const std::string path = ResourceManager::guessFilePath(file, "qvui");
    m_styleCheck.fileLoaded(path);
    try {
        const QVMLDocumentPtr document = QVMLDocument::parse(path, m_globalVariables);
        for (const QVMLNodePtr& node : document->children()) {
            const std::string& tag = node->tag();
            if (tag.empty() || tag.front() == '&')
                continue;
            if (tag.find('<') != std::string::npos)
                importStyleFromQVML(node);
        }
        copyVariables(document);
    } catch (const std::exception& e) {
        g_logger.error("Failed to import UI styles from '{}': {}", path, e.what());
        return false;
    }

    if (checkDeviceStyles) {
        for (const std::string& shortName : { g_platform.getDeviceShortName(), g_platform.getOsShortName() })
            if (!shortName.empty())
                importStyle(styleVariantPath(file, shortName), false);
    }
    return true;
}

void UIManager::importStyleFromQVML(const QVMLNodePtr& declaration)
{
    const std::vector<std::string> pieces = stdext::split(declaration->tag(), "<");
    if (pieces.size() != 2)
        throw QVMLException(declaration, "not a valid style declaration");
    std::string name = pieces[0];
    std::string base = pieces[1];
    stdext::trim(name);
    stdext::trim(base);

    bool unique = false;
    if (name.starts_with('#')) {
        name.erase(0, 1);
        declaration->setTag(name);
        declaration->setChildValue("__unique", "true");
        unique = true;
    }

    const QVMLNodePtr current = m_styles[name];
    const bool currentUnique = current && current->get("__unique") && current->valueAt<bool>("__unique");
    if (currentUnique && !unique)
        return;

    const QVMLNodePtr baseStyle = getStyle(base);
    if (!baseStyle)
        throw stdext::exception(fmt::format("base style '{}', is not defined", base));
    QVMLNodePtr style = baseStyle->clone();
    style->merge(declaration);
    style->setTag(name);
    storeStyle(name, style);
}

void UIManager::importStylesFromDocument(const QVMLDocumentPtr& document)
{
    for (const QVMLNodePtr& node : document->children())
        if (node->tag().find('<') != std::string::npos)
            importStyleFromQVML(node);
    copyVariables(document);
}

QVMLNodePtr UIManager::getStyle(std::string_view name)
{
    if (const auto it = m_styles.find(absl::string_view(name.data(), name.size())); it != m_styles.end())
        return it->second;
    // Every class name serves as a style that creates that class.
    if (name.size() < 2 || !name.starts_with("UI"))
        return nullptr;
    const std::string tag(name);
    QVMLNodePtr style = QVMLNode::create(tag, true);
    style->setChildValue("__class", tag);
    storeStyle(tag, style);
    return style;
}

std::string UIManager::getStyleName(std::string_view name)
{
    const QVMLNodePtr style = getStyle(name);
    return style ? style->tag() : std::string();
}

std::string UIManager::getStyleClass(std::string_view name)
{
    const QVMLNodePtr style = getStyle(name);
    if (!style)
        return {};
    const QVMLNodePtr classNode = style->get("__class");
    return classNode ? classNode->rawValue() : std::string();
}

void UIManager::clearStyles()
{
    m_styles.clear();
    m_sharedStyles.clear();
    m_globalVariables.clear();
}

void UIManager::resolveGlobalVariables(const QVMLNodePtr& node) const
{
    if (node)
        processVariables(node, m_globalVariables, nullptr);
}

void UIManager::storeStyle(const std::string& name, const QVMLNodePtr& style)
{
    std::string lower = name;
    stdext::tolower(lower);
    m_styles[name] = style;
    m_styles[lower] = style;
}

void UIManager::copyVariables(const QVMLDocumentPtr& document)
{
    for (const auto& [name, value] : document->globalVariables())
        m_globalVariables[name] = value;
}
