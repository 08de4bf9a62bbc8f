#include "htmlparser.h"

#include <framework/html/htmlentities.h>
#include <framework/html/htmltags.h>

namespace
{
    constexpr int MaxImpliedCloses = 32;

    bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
    bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
    bool isTagNameByte(char c) { return isAsciiAlnum(c) || c == '-' || c == ':' || c == '_'; }

    bool isAttributeNameByte(char c)
    {
        if (isAsciiAlnum(c))
            return true;
        switch (c) {
            case '@': case '#': case '(': case ')': case '*': case '-': case '.': case ':': case '[': case ']': case '_':
                return true;
            default:
                return false;
        }
    }

    std::string lowerName(std::string_view text)
    {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }

    size_t skipWhitespace(std::string_view text, size_t pos)
    {
        while (pos < text.size() && isWhitespace(text[pos]))
            ++pos;
        return pos;
    }

    bool onlyWhitespace(std::string_view text)
    {
        for (const char c : text) {
            if (!isWhitespace(c))
                return false;
        }
        return true;
    }

    std::string_view trimControl(std::string_view text)
    {
        while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
            text.remove_prefix(1);
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
            text.remove_suffix(1);
        return text;
    }

    bool closedBy(std::string_view open, std::string_view name)
    {
        if (open == "p")
            return html::isBlockElement(name);
        if (open == "li")
            return name == "li";
        if (open == "dt" || open == "dd")
            return name == "dt" || name == "dd";
        if (open == "tr")
            return name == "tr" || name == "tbody" || name == "thead" || name == "tfoot";
        if (open == "th" || open == "td")
            return name == "td" || name == "th";
        if (open == "option")
            return name == "option" || name == "optgroup";
        if (open == "optgroup")
            return name == "optgroup";
        return false;
    }
}

HtmlParser::HtmlParser(std::string_view text) :
    m_text(text),
    m_root(HtmlNode::create(HtmlNodeType::Element, "root"))
{
    m_open.push_back(m_root.get());
    m_deferred.reserve(10);
}

HtmlNodePtr HtmlParser::parse(std::string_view text)
{
    HtmlParser parser(text);
    parser.run();
    parser.finish();
    return std::move(parser.m_root);
}

void HtmlParser::run()
{
    const size_t size = m_text.size();
    while (m_pos < size) {
        if (m_text[m_pos] != '<') {
            const size_t end = m_text.find('<', m_pos);
            parseTextRun(end == std::string_view::npos ? size : end);
            continue;
        }
        const size_t remaining = size - m_pos;
        if (remaining >= 4 && m_text.compare(m_pos, 4, "<!--") == 0)
            parseComment();
        else if (remaining >= 3 && m_text[m_pos + 1] == '!')
            parseDeclaration();
        else if (remaining >= 2 && m_text[m_pos + 1] == '/')
            parseEndTag();
        else
            parseStartTag();
    }
}

void HtmlParser::parseComment()
{
    const size_t start = m_pos + 4;
    const size_t end = m_text.find("-->", start);
    auto comment = HtmlNode::create(HtmlNodeType::Comment);
    comment->m_text = m_text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    attach(comment);
    m_pos = end == std::string_view::npos ? m_text.size() : end + 3;
}

void HtmlParser::parseDeclaration()
{
    const size_t start = m_pos + 2;
    const size_t end = m_text.find('>', start);
    auto declaration = HtmlNode::create(HtmlNodeType::Doctype);
    declaration->m_text = m_text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    attach(declaration);
    m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
}

void HtmlParser::parseEndTag()
{
    size_t nameEnd = m_pos + 2;
    while (nameEnd < m_text.size() && isTagNameByte(m_text[nameEnd]))
        ++nameEnd;
    const std::string name = lowerName(m_text.substr(m_pos + 2, nameEnd - m_pos - 2));
    const size_t close = m_text.find('>', nameEnd);
    m_pos = close == std::string_view::npos ? m_text.size() : close + 1;

    // An end tag that matches no open element closes them all.
    while (m_open.size() > 1) {
        const HtmlNode* top = m_open.back();
        m_open.pop_back();
        if (top->m_tag == name)
            break;
    }
}

void HtmlParser::parseStartTag()
{
    size_t nameEnd = m_pos + 1;
    while (nameEnd < m_text.size() && isTagNameByte(m_text[nameEnd]))
        ++nameEnd;
    std::string name = lowerName(m_text.substr(m_pos + 1, nameEnd - m_pos - 1));
    closeImpliedElements(name, m_open);

    auto element = HtmlNode::create(HtmlNodeType::Element, name);
    m_pos = skipWhitespace(m_text, nameEnd);
    parseAttributes(m_text, m_pos, *element);

    bool selfClosing = false;
    if (m_pos < m_text.size() && m_text[m_pos] == '/') {
        selfClosing = true;
        ++m_pos;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == '>')
        ++m_pos;

    if (selfClosing || html::isVoidElement(name)) {
        attach(element);
    } else if (name == "script" || name == "style") {
        const std::string close = "</" + name + ">";
        const size_t end = m_text.find(close, m_pos);
        element->m_text = m_text.substr(m_pos, end == std::string_view::npos ? std::string_view::npos : end - m_pos);
        m_pos = end == std::string_view::npos ? m_text.size() : end + close.size();
        if (m_open.size() == 1)
            attach(element);
        else
            m_deferred.push_back(std::move(element));
    } else {
        attach(element);
        m_open.push_back(element.get());
    }
}

void HtmlParser::parseAttributes(std::string_view text, size_t& position, HtmlNode& node)
{
    size_t pos = position;
    const size_t size = text.size();
    while (pos < size) {
        pos = skipWhitespace(text, pos);
        if (pos >= size || text[pos] == '>' || (text[pos] == '/' && pos + 1 < size && text[pos + 1] == '>'))
            break;
        const size_t nameStart = pos;
        while (pos < size && isAttributeNameByte(text[pos]))
            ++pos;
        if (pos == nameStart) {
            ++pos; // a stray quote, "=" or lone "/"
            continue;
        }
        const std::string name = lowerName(text.substr(nameStart, pos - nameStart));
        pos = skipWhitespace(text, pos);

        std::string_view raw;
        if (pos < size && text[pos] == '=') {
            pos = skipWhitespace(text, pos + 1);
            if (pos < size && (text[pos] == '"' || text[pos] == '\'')) {
                const char quote = text[pos++];
                const size_t end = text.find(quote, pos);
                raw = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
                pos = end == std::string_view::npos ? size : end + 1;
            } else {
                const size_t start = pos;
                while (pos < size && !isWhitespace(text[pos]) && text[pos] != '>' && text[pos] != '/')
                    ++pos;
                raw = text.substr(start, pos - start);
            }
        }
        std::string value = decodeHtmlEntities(raw);
        if (name == "class") {
            size_t i = 0;
            while (i < value.size()) {
                while (i < value.size() && isWhitespace(value[i]))
                    ++i;
                const size_t start = i;
                while (i < value.size() && !isWhitespace(value[i]))
                    ++i;
                if (i > start)
                    node.m_classes.emplace_back(value, start, i - start);
            }
        }
        node.m_attributes.set(name, std::move(value));
    }
    position = pos;
}

void HtmlParser::closeImpliedElements(std::string_view name, OpenElements& open)
{
    for (int i = 0; i < MaxImpliedCloses && open.size() > 1; ++i) {
        if (!closedBy(open.back()->getTag(), name))
            break;
        open.pop_back();
    }
}

void HtmlParser::parseTextRun(size_t end)
{
    std::string decoded = decodeHtmlEntities(m_text.substr(m_pos, end - m_pos));
    m_pos = end;
    if (decoded.empty())
        return;
    if (html::isRawTextTag(current().m_tag)) {
        current().m_text += decoded;
        return;
    }

    const std::string_view run = decoded;
    size_t offset = 0;
    while (true) {
        const size_t open = run.find("{{", offset);
        if (open == std::string_view::npos) {
            // A run without expressions becomes the text as it is.
            addPlainText(run.substr(offset), offset == 0 ? &decoded : nullptr);
            return;
        }
        addPlainText(run.substr(offset, open - offset));
        const size_t close = run.find("}}", open + 2);
        if (close == std::string_view::npos) {
            addPlainText(run.substr(open));
            return;
        }
        const std::string_view expression = trimControl(run.substr(open + 2, close - open - 2));
        if (!expression.empty())
            attachText(expression, true);
        offset = close + 2;
        if (offset >= run.size())
            return;
    }
}

void HtmlParser::addPlainText(std::string_view text, std::string* whole)
{
    if (text.empty())
        return;
    if (onlyWhitespace(text)) {
        // Whitespace only joins text that is already there; between elements it goes.
        const auto& children = current().m_children;
        if (!children.empty() && children.back()->m_type == HtmlNodeType::Text && !children.back()->m_isExpression)
            children.back()->m_text += text;
        return;
    }
    attachText(text, false, whole);
}

void HtmlParser::attachText(std::string_view text, bool expression, std::string* whole)
{
    const auto& children = current().m_children;
    if (!expression && !children.empty() && children.back()->m_type == HtmlNodeType::Text && !children.back()->m_isExpression) {
        children.back()->m_text += text;
        return;
    }
    auto node = HtmlNode::create(HtmlNodeType::Text);
    if (whole)
        node->m_text = std::move(*whole);
    else
        node->m_text = text;
    node->m_isExpression = expression;
    attach(node);
}

void HtmlParser::attach(const HtmlNodePtr& node)
{
    HtmlNode& parent = current();
    if (!parent.m_children.empty()) {
        parent.m_children.back()->m_nextSibling = node;
        node->m_prevSibling = parent.m_children.back();
    }
    node->m_parent = parent.weak_from_this();
    parent.m_children.push_back(node);
    if (node->isElement())
        m_root->registerElement(node);
}

void HtmlParser::finish()
{
    m_open.resize(1);
    if (m_deferred.empty())
        return;

    // The deferred elements go first, in document order; registered from the last one.
    HtmlNodeList children = std::move(m_deferred);
    for (size_t i = 0; i < children.size(); ++i) {
        HtmlNode& node = *children[i];
        node.m_parent = m_root;
        node.m_prevSibling = i > 0 ? children[i - 1] : HtmlNodeWeakPtr();
        node.m_nextSibling = i + 1 < children.size() ? children[i + 1] : HtmlNodeWeakPtr();
    }
    if (!m_root->m_children.empty()) {
        children.back()->m_nextSibling = m_root->m_children.front();
        m_root->m_children.front()->m_prevSibling = children.back();
    }
    const size_t deferredCount = children.size();
    children.insert(children.end(), std::make_move_iterator(m_root->m_children.begin()),
                    std::make_move_iterator(m_root->m_children.end()));
    m_root->m_children = std::move(children);
    for (size_t i = deferredCount; i-- > 0;)
        m_root->registerElement(m_root->m_children[i]);
}

HtmlNodePtr parseHtml(std::string_view text) { return HtmlParser::parse(text); }

void parseHtmlAttributes(std::string_view text, size_t& position, HtmlNode& node)
{
    HtmlParser::parseAttributes(text, position, node);
}
