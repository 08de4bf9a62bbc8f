#include "qvmlparser.h"

#include <algorithm>

#include <fmt/format.h>

#include "qvmldocument.h"
#include "qvmlexception.h"
#include "qvmlsourcenames.h"
#include "qvmltext.h"
#include "qvmltoplevelvariables.h"
#include "qvmlvariables.h"

namespace
{
    struct NodeLine
    {
        std::string_view tag;
        std::string_view value;
        bool unique = false;
    };

    bool isUrlStart(std::string_view line)
    {
        return line.starts_with("http://") || line.starts_with("https://");
    }

    // Splits a trimmed, non-empty node line into tag, value and unique flag.
    NodeLine splitNodeLine(std::string_view line)
    {
        NodeLine parts;
        if (isUrlStart(line) && line.back() == ':') {
            parts.tag = line.substr(0, line.size() - 1);
            parts.unique = true;
            return parts;
        }

        size_t separator;
        if (isUrlStart(line)) {
            const size_t schemeEnd = line.find("://") + 3;
            separator = line.find(": ", schemeEnd);
            if (separator == std::string_view::npos)
                separator = line.find(":\t", schemeEnd);
        } else {
            separator = line.find(':');
        }

        if (line.front() == '-')
            parts.value = line.substr(1);
        else if (separator == std::string_view::npos)
            parts.tag = line;
        else {
            parts.tag = line.substr(0, separator);
            if (separator + 1 < line.size())
                parts.value = line.substr(separator + 1);
        }
        parts.tag = qvmltext::trim(parts.tag);
        parts.value = qvmltext::trim(parts.value);
        parts.unique = separator != std::string_view::npos;
        return parts;
    }
}

QVMLParser::QVMLParser(QVMLDocumentPtr document, std::string_view text)
    : m_document(std::move(document)), m_text(text), m_arena(QVMLNodeArena::create()), m_allocator(m_arena.get())
{
    m_sourceFile = QVMLSourceNames::get(m_document->source());
    m_parents.reserve(16);
    m_parents.push_back(m_document.get());
}

std::atomic<bool> QVMLParser::s_resolveWhileParsing{ true };

void QVMLParser::parse(const QVMLVariables& variables)
{
    refuseNonText();
    if (s_resolveWhileParsing.load(std::memory_order_relaxed)) {
        m_topLevel.emplace(variables, *m_document);
        do {
            parseLine(readNextLine());
        } while (!m_eof && !m_topLevel->failed());
        completeTopLevelNode();
        if (!m_topLevel->failed()) {
            m_document->m_arena = std::move(m_arena);
            return;
        }
        m_topLevel.reset();
        restart();
    }

    do {
        parseLine(readNextLine());
    } while (!m_eof);
    processVariables(m_document, variables, m_document.get());
    m_document->m_arena = std::move(m_arena);
}

// Bytes that are not the markup's text (binary noise, a file in another
// encoding) would be read as keys and written back: the file is refused whole,
// as any that breaks the markup's rules.
void QVMLParser::refuseNonText()
{
    const size_t at = qvmltext::findNonText(m_text);
    if (at == std::string_view::npos)
        return;
    m_currentLine = 1 + static_cast<int>(std::count(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    const auto byte = static_cast<unsigned char>(m_text[at]);
    if (byte < 0x80)
        fail(fmt::format("not text: a control character (0x{:02X})", byte));
    fail("not text: bytes that are not UTF-8");
}

void QVMLParser::restart()
{
    m_document->clear();
    m_document->globalVariables().clear();
    m_position = 0;
    m_eof = false;
    m_currentLine = 0;
    m_currentDepth = 0;
    m_nodeCount = 0;
    m_parents.resize(1);
    m_previousNode = nullptr;
    m_openTopLevel = nullptr;
}

void QVMLParser::completeTopLevelNode()
{
    if (m_topLevel && m_openTopLevel && !m_topLevel->failed())
        m_topLevel->completed(*m_openTopLevel);
    m_openTopLevel = nullptr;
}

// A line is the text up to a line feed; the read that finds the end yields an empty line.
std::string_view QVMLParser::readNextLine()
{
    ++m_currentLine;
    if (m_position >= m_text.size()) {
        m_eof = true;
        return {};
    }
    const size_t end = m_text.find('\n', m_position);
    std::string_view line;
    if (end == std::string_view::npos) {
        line = m_text.substr(m_position);
        m_position = m_text.size();
        m_eof = true;
    } else {
        line = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
    }
    return line;
}

int QVMLParser::lineDepth(std::string_view line, bool multiLine) const
{
    const std::string_view trimmed = qvmltext::trim(line);
    if (trimmed.empty())
        return 0;
    return indentDepth(line, static_cast<size_t>(trimmed.data() - line.data()), multiLine);
}

// Only spaces count as indentation; they all lie before the first non-blank character.
int QVMLParser::indentDepth(std::string_view line, size_t blankPrefix, bool multiLine) const
{
    size_t spaces = 0;
    while (spaces < blankPrefix && line[spaces] == ' ')
        ++spaces;
    const int depth = static_cast<int>(spaces / 2);
    if (!multiLine || depth <= m_currentDepth) {
        if (line[spaces] == '\t')
            fail("indentation with tabs are not allowed");
        if (spaces % 2 != 0)
            fail("must indent every 2 spaces");
    }
    return depth;
}

void QVMLParser::parseLine(std::string_view line)
{
    const std::string_view trimmed = qvmltext::trim(line);
    if (trimmed.empty())
        return;
    const int depth = indentDepth(line, static_cast<size_t>(trimmed.data() - line.data()), false);
    line = trimmed;
    if (line.starts_with("//") || line.starts_with('#'))
        return;

    if (depth == m_currentDepth + 1) {
        if (depth > kMaxDepth)
            fail(fmt::format("nesting deeper than {} levels", kMaxDepth));
        openLevel(m_previousNode);
    } else if (depth < m_currentDepth) {
        closeLevels(m_currentDepth - depth);
    } else if (depth != m_currentDepth) {
        fail("invalid indentation depth, are you indenting correctly?");
    }
    m_currentDepth = depth;
    parseNodeLine(line);
}

// Siblings tend to have as many children as the one before them, so a new parent makes
// room for that many at once instead of growing its list step by step.
void QVMLParser::openLevel(QVMLNode* parent)
{
    const size_t level = m_parents.size();
    if (parent && parent->m_children.capacity() == 0 && level < m_childCountHints.size())
        parent->m_children.reserve(m_childCountHints[level]);
    m_parents.push_back(parent);
}

void QVMLParser::closeLevels(int count)
{
    const size_t remaining = m_parents.size() - static_cast<size_t>(count);
    if (m_childCountHints.size() < m_parents.size())
        m_childCountHints.resize(m_parents.size(), kFirstChildCapacity);
    for (size_t level = remaining; level < m_parents.size(); ++level) {
        const QVMLNode* closed = m_parents[level];
        if (closed)
            m_childCountHints[level] = std::clamp(closed->m_children.size(), kFirstChildCapacity, kMaxChildCountHint);
    }
    m_parents.resize(remaining);
}

std::string QVMLParser::readBlock(std::string_view marker)
{
    // The lines are gathered first so that the text is allocated once.
    m_blockLines.clear();
    size_t length = 0;
    const size_t textStart = static_cast<size_t>(m_currentDepth + 1) * 2;
    do {
        const size_t position = m_position;
        const std::string_view line = readNextLine();
        if (lineDepth(line, true) > m_currentDepth) {
            m_blockLines.push_back(line.substr(textStart));
        } else if (!qvmltext::trim(line).empty()) {
            // The next node: read it again from the main loop.
            m_position = position;
            m_eof = false;
            --m_currentLine;
            break;
        } else {
            m_blockLines.emplace_back();
        }
        length += m_blockLines.back().size() + 1;
    } while (!m_eof);

    std::string text;
    text.reserve(length + 1);
    for (const std::string_view line : m_blockLines)
        text.append(line).append(1, '\n');

    if (marker != "|+") {
        const size_t last = text.find_last_not_of('\n');
        text.erase(last == std::string::npos ? 0 : last + 1);
        if (marker == "|")
            text += '\n';
    }
    return text;
}

void QVMLParser::countNode()
{
    if (++m_nodeCount > kMaxNodes)
        fail(fmt::format("more than {} nodes", kMaxNodes));
}

QVMLNodePtr QVMLParser::newNode(std::string_view tag, bool unique, int line)
{
    countNode();
    auto node = std::allocate_shared<QVMLNode>(m_allocator);
    node->m_tag.assign(tag);
    node->m_unique = unique;
    node->setSourceLine(m_sourceFile, line);
    return node;
}

QVMLNodePtr QVMLParser::newListEntry(std::string_view value)
{
    countNode();
    auto entry = std::allocate_shared<QVMLNode>(m_allocator);
    entry->m_value.assign(value);
    return entry;
}

void QVMLParser::parseNodeLine(std::string_view line)
{
    const int nodeLine = m_currentLine;
    const NodeLine parts = splitNodeLine(line);

    std::string block;
    std::string_view value = parts.value;
    const bool isBlock = value == "|" || value == "|-" || value == "|+";
    if (isBlock) {
        block = readBlock(value);
        value = block;
    }

    auto node = newNode(parts.tag, parts.unique, nodeLine);
    if (value == "~") {
        node->m_null = true;
    } else if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
        const std::string_view inner = value.substr(1, value.size() - 2);
        size_t start = 0;
        while (start <= inner.size()) {
            size_t end = inner.find(',', start);
            if (end == std::string_view::npos)
                end = inner.size();
            if (end > start)
                node->appendChild(newListEntry(qvmltext::trim(inner.substr(start, end - start))));
            start = end + 1;
        }
    } else if (isBlock) {
        node->m_value = std::move(block);
    } else {
        node->m_value.assign(value);
    }

    QVMLNode* parent = m_parents.back();
    if (!parent)
        fail(fmt::format("orphaned node detected (indentation error?): '{}'", parts.tag));
    m_previousNode = node.get();
    if (parent != m_document.get() || !m_topLevel) {
        parent->addChild(std::move(node));
        return;
    }

    completeTopLevelNode();
    QVMLNode* added = node.get();
    const size_t siblings = m_document->m_children.size();
    m_document->addChild(std::move(node));
    if (m_document->m_children.size() != siblings + 1 || m_document->m_children.back().get() != added) {
        // The merge may have replaced a node already resolved.
        m_topLevel->giveUp();
        return;
    }
    m_topLevel->added(*added);
    m_openTopLevel = added;
}

void QVMLParser::fail(std::string_view message) const
{
    throw QVMLException(*m_document, message, m_currentLine);
}
