#include "qvmldocument.h"

#include <framework/stdext/nativefilesystem.h>

#include "qvmlemitter.h"
#include "qvmlexception.h"
#include "qvmlparser.h"

namespace
{
    const FileSystem* installedFiles = nullptr;

    QVMLDocumentPtr newDocument(const std::string& source)
    {
        auto document = std::make_shared<QVMLDocument>();
        document->setSource(source);
        return document;
    }
}

QVMLDocument::~QVMLDocument()
{
    if (m_arena) {
        const QVMLNodeArena::BatchedRelease batch(m_arena.get());
        clear();
    }
}

QVMLDocumentPtr QVMLDocument::create()
{
    auto document = std::make_shared<QVMLDocument>();
    document->setTag("doc");
    return document;
}

QVMLDocumentPtr QVMLDocument::parse(const std::string& fileName, const QVMLVariables& variables)
{
    const FileSystem& files = fileSystem();
    const std::string path = files.resolvePath(fileName);
    const std::string contents = files.readFileContents(path);
    return parseText(contents, path, variables);
}

QVMLDocumentPtr QVMLDocument::parse(std::istream& in, const std::string& source, const QVMLVariables& variables)
{
    auto document = newDocument(source);
    if (!in.good())
        throw QVMLException(*document, "cannot read from input stream");

    // Read with a bound, so a huge stream is refused before it fills memory.
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > QVMLParser::kMaxInputSize)
            throw QVMLException(*document, "input too large");
    }
    QVMLParser(document, text).parse(variables);
    return document;
}

QVMLDocumentPtr QVMLDocument::parseText(std::string_view text, const std::string& source, const QVMLVariables& variables)
{
    auto document = newDocument(source);
    if (text.empty())
        throw QVMLException(*document, "cannot read from input stream");
    if (text.size() > QVMLParser::kMaxInputSize)
        throw QVMLException(*document, "input too large");
    QVMLParser(document, text).parse(variables);
    return document;
}

std::string QVMLDocument::emit() const
{
    return emitNodeText(*this, -1) + "\n";
}

bool QVMLDocument::save(const std::string& fileName)
{
    setSource(fileName);
    return fileSystem().writeFileContents(fileName, emit());
}

void QVMLDocument::setFileSystem(const FileSystem* files)
{
    installedFiles = files;
}

const FileSystem& QVMLDocument::fileSystem()
{
    static const NativeFileSystem plainFiles;
    return installedFiles ? *installedFiles : plainFiles;
}
