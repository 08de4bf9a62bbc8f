#pragma once

#include <istream>
#include <string>
#include <string_view>

#include <framework/stdext/filesystem.h>

#include "qvmlnode.h"
#include "qvmlnodearena.h"

// The root node of one markup text: where it came from, and its top-level variables.
class QVMLDocument : public QVMLNode
{
public:
    ~QVMLDocument() override;

    static QVMLDocumentPtr create();

    // Reads a file through the installed file system and parses it with its resolved path as source.
    static QVMLDocumentPtr parse(const std::string& fileName, const QVMLVariables& variables = {});
    static QVMLDocumentPtr parse(std::istream& in, const std::string& source, const QVMLVariables& variables = {});
    // The core: an empty text is unreadable input, as an empty file is.
    static QVMLDocumentPtr parseText(std::string_view text, const std::string& source, const QVMLVariables& variables = {});

    std::string emit() const override;
    bool save(const std::string& fileName);

    QVMLVariables& globalVariables() { return m_globalVariables; }
    const QVMLVariables& globalVariables() const { return m_globalVariables; }
    void setGlobalVariable(const std::string& name, const std::string& value) { m_globalVariables[name] = value; }

    // Where documents are read and saved; null restores plain files.
    static void setFileSystem(const FileSystem* files);
    static const FileSystem& fileSystem();

private:
    friend class QVMLParser;

    QVMLVariables m_globalVariables;
    // A share of the arena of the parsed nodes, so the teardown can batch their releases.
    QVMLNodeArena::Share m_arena;
};
