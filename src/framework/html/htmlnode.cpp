#include "htmlnode.h"

#include <algorithm>

#include <absl/container/flat_hash_set.h>

#include <framework/html/cssmatcher.h>
#include <framework/html/htmlparser.h>
#include <framework/html/htmlserializer.h>
#include <framework/html/htmltags.h>

namespace
{
    bool hasUpper(std::string_view text)
    {
        return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    }

    std::string asciiLower(std::string_view text)
    {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }

    const HtmlDocumentIndexes& emptyIndexes()
    {
        static const HtmlDocumentIndexes empty;
        return empty;
    }

    HtmlNodeList liveNodes(const HtmlDocumentIndexes::ListIndex& index, std::string_view key)
    {
        HtmlNodeList out;
        const auto it = index.find(absl::string_view(key.data(), key.size()));
        if (it == index.end())
            return out;
        out.reserve(it->second.size());
        for (const auto& weak : it->second) {
            if (auto node = weak.lock())
                out.push_back(std::move(node));
        }
        return out;
    }
}

HtmlNodePtr HtmlNode::create(HtmlNodeType type, std::string tag)
{
    auto node = std::make_shared<HtmlNode>(CreateKey{});
    node->m_type = type;
    node->m_tag = std::move(tag);
    return node;
}

HtmlNode::~HtmlNode()
{
    // Children that nobody else holds die here with no children of their own,
    // so destroying a deep tree never recurses.
    HtmlNodeList pending = std::move(m_children);
    while (!pending.empty()) {
        HtmlNodePtr node = std::move(pending.back());
        pending.pop_back();
        if (node.use_count() == 1) {
            for (auto& child : node->m_children)
                pending.push_back(std::move(child));
            node->m_children.clear();
        }
    }
}

const HtmlDocumentIndexes::IdIndex& HtmlNode::getIdIndex() const
{
    return (m_indexes ? *m_indexes : emptyIndexes()).ids;
}

const HtmlDocumentIndexes::ListIndex& HtmlNode::getClassIndex() const
{
    return (m_indexes ? *m_indexes : emptyIndexes()).classes;
}

const HtmlDocumentIndexes::ListIndex& HtmlNode::getTagIndex() const
{
    return (m_indexes ? *m_indexes : emptyIndexes()).tags;
}

HtmlDocumentIndexes& HtmlNode::indexes()
{
    if (!m_indexes)
        m_indexes = std::make_unique<HtmlDocumentIndexes>();
    return *m_indexes;
}

int32_t HtmlNode::getCachedElementPosition() const
{
    if (m_elementPosition < 0)
        return -1;
    const auto parent = m_parent.lock();
    const uint64_t current = parent ? parent->m_childListVersion : 0;
    return m_elementPositionStamp == current ? m_elementPosition : -1;
}

int32_t HtmlNode::getCachedTypePosition() const
{
    if (m_typePosition < 0)
        return -1;
    const auto parent = m_parent.lock();
    const uint64_t current = parent ? parent->m_childListVersion : 0;
    return m_typePositionStamp == current ? m_typePosition : -1;
}

std::string HtmlNode::getAttribute(std::string_view name) const
{
    const std::string* value = hasUpper(name) ? m_attributes.find(asciiLower(name)) : m_attributes.find(name);
    return value ? *value : std::string();
}

bool HtmlNode::hasAttribute(std::string_view name) const
{
    return hasUpper(name) ? m_attributes.contains(asciiLower(name)) : m_attributes.contains(name);
}

void HtmlNode::setAttribute(std::string_view name, std::string value)
{
    m_attributes.set(asciiLower(name), std::move(value));
}

bool HtmlNode::removeAttribute(std::string_view name)
{
    return m_attributes.erase(asciiLower(name));
}

HtmlNodePtr HtmlNode::getRoot()
{
    HtmlNodePtr node = shared_from_this();
    while (auto parent = node->m_parent.lock())
        node = std::move(parent);
    return node;
}

bool HtmlNode::isInside(const HtmlNode* node) const
{
    if (!node)
        return false;
    if (node == this)
        return true;
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (parent.get() == node)
            return true;
    }
    return false;
}

int64_t HtmlNode::findChild(const HtmlNode* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return static_cast<int64_t>(i);
    }
    return -1;
}

int32_t HtmlNode::getIndexInParent() const
{
    const auto parent = m_parent.lock();
    return parent ? static_cast<int32_t>(parent->findChild(this)) : -1;
}

int32_t HtmlNode::getElementPosition()
{
    const int32_t cached = getCachedElementPosition();
    if (cached >= 0)
        return cached;
    const auto parent = m_parent.lock();
    if (!parent) {
        m_elementPosition = 0;
        m_elementPositionStamp = 0;
        return 0;
    }
    // One pass fills the positions of every sibling.
    int32_t count = 0;
    int32_t mine = -1;
    for (const auto& child : parent->m_children) {
        if (!child->isElement())
            continue;
        ++count;
        child->m_elementPosition = count;
        child->m_elementPositionStamp = parent->m_childListVersion;
        if (child.get() == this)
            mine = count;
    }
    if (mine < 0) {
        m_elementPosition = mine = count;
        m_elementPositionStamp = parent->m_childListVersion;
    }
    return mine;
}

int32_t HtmlNode::getTypePosition()
{
    const int32_t cached = getCachedTypePosition();
    if (cached >= 0)
        return cached;
    const auto parent = m_parent.lock();
    if (!parent) {
        m_typePosition = 0;
        m_typePositionStamp = 0;
        return 0;
    }
    int32_t count = 0;
    int32_t mine = -1;
    for (const auto& child : parent->m_children) {
        if (!child->isElement() || child->m_tag != m_tag)
            continue;
        ++count;
        child->m_typePosition = count;
        child->m_typePositionStamp = parent->m_childListVersion;
        if (child.get() == this)
            mine = count;
    }
    if (mine < 0) {
        m_typePosition = mine = count;
        m_typePositionStamp = parent->m_childListVersion;
    }
    return mine;
}

bool HtmlNode::isOnlyElementChild() const
{
    const auto parent = m_parent.lock();
    if (!parent)
        return false;
    return std::count_if(parent->m_children.begin(), parent->m_children.end(),
                         [](const HtmlNodePtr& child) { return child->isElement(); }) == 1;
}

bool HtmlNode::isLastElementChild() const
{
    const auto parent = m_parent.lock();
    if (!parent)
        return false;
    for (auto it = parent->m_children.rbegin(); it != parent->m_children.rend(); ++it) {
        if ((*it)->isElement())
            return it->get() == this;
    }
    return false;
}

bool HtmlNode::isEmpty() const
{
    return std::none_of(m_children.begin(), m_children.end(), [](const HtmlNodePtr& child) {
        return child->isElement() || (child->m_type == HtmlNodeType::Text && !child->m_text.empty());
    });
}

std::string HtmlNode::getTextContent() const
{
    std::string out;
    std::vector<const HtmlNode*> stack{ this };
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        if (node->m_type == HtmlNodeType::Text) {
            out += node->m_text;
        } else if (node->isElement()) {
            out += node->m_text;
            for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return out;
}

namespace
{
    uint64_t styleNameBit(std::string_view name)
    {
        uint64_t hash = 14695981039346656037ULL;
        for (const char c : name) {
            hash ^= static_cast<uint8_t>(c);
            hash *= 1099511628211ULL;
        }
        return uint64_t{ 1 } << (hash >> 58);
    }
}

std::string HtmlNode::getStyle(std::string_view property) const
{
    // The element's own declarations first, then the state buckets by name.
    static const std::string ownBucket = "styles";
    if (!m_styleNamesKnown) {
        m_styleNames = 0;
        for (const auto& [name, value] : m_attributeStyles)
            m_styleNames |= styleNameBit(name);
        for (const auto& [bucketName, bucket] : m_styles)
            for (const auto& [name, entry] : bucket)
                m_styleNames |= styleNameBit(name);
        const auto own = m_styles.find(ownBucket);
        m_ownStyles = own != m_styles.end() ? &own->second : nullptr;
        m_styleNamesKnown = true;
    }
    if ((m_styleNames & styleNameBit(property)) == 0)
        return {};
    const std::string key(property);
    if (!m_attributeStyles.empty())
        if (const auto it = m_attributeStyles.find(key); it != m_attributeStyles.end())
            return it->second;
    if (m_ownStyles)
        if (const auto it = m_ownStyles->find(key); it != m_ownStyles->end())
            return it->second.value;
    for (const auto& [name, bucket] : m_styles) {
        if (&bucket == m_ownStyles)
            continue;
        if (const auto it = bucket.find(key); it != bucket.end())
            return it->second.value;
    }
    return {};
}

HtmlNodePtr HtmlNode::findById(std::string_view id)
{
    const auto& ids = getRoot()->getIdIndex();
    const auto it = ids.find(absl::string_view(id.data(), id.size()));
    return it != ids.end() ? it->second.lock() : nullptr;
}

HtmlNodeList HtmlNode::findByClass(std::string_view className)
{
    return liveNodes(getRoot()->getClassIndex(), className);
}

HtmlNodeList HtmlNode::findByTag(std::string_view tag)
{
    return liveNodes(getRoot()->getTagIndex(), asciiLower(tag));
}

void HtmlNode::unlinkChildAt(size_t index)
{
    const HtmlNodePtr& child = m_children[index];
    const HtmlNode* prev = index > 0 ? m_children[index - 1].get() : nullptr;
    const HtmlNode* next = index + 1 < m_children.size() ? m_children[index + 1].get() : nullptr;
    if (prev)
        m_children[index - 1]->m_nextSibling = next ? m_children[index + 1] : HtmlNodeWeakPtr();
    if (next)
        m_children[index + 1]->m_prevSibling = prev ? m_children[index - 1] : HtmlNodeWeakPtr();
    child->m_prevSibling.reset();
    child->m_nextSibling.reset();
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
}

// By value: the caller's pointer may be the very entry of a child list that changes here.
bool HtmlNode::insertAt(HtmlNodePtr child, size_t index)
{
    if (!child || isInside(child.get()))
        return false;

    if (auto oldParent = child->m_parent.lock()) {
        const int64_t at = oldParent->findChild(child.get());
        if (at >= 0)
            oldParent->unlinkChildAt(static_cast<size_t>(at));
        child->m_parent.reset();
        if (oldParent.get() != this)
            oldParent->resetChildPositions();
    }

    index = std::min(index, m_children.size());
    const size_t count = m_children.size();
    if (count > 0) {
        if (index > 0) {
            child->m_prevSibling = m_children[index - 1];
            m_children[index - 1]->m_nextSibling = child;
        }
        if (index < count) {
            child->m_nextSibling = m_children[index];
            m_children[index]->m_prevSibling = child;
        }
    }
    child->m_parent = weak_from_this();
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), child);

    getRoot()->registerSubtree(child);
    child->resetOwnPositions();
    resetChildPositions();
    notifyWidget();
    return true;
}

void HtmlNode::notifyWidget() const
{
    if (m_widget && s_widgetChildrenHook)
        s_widgetChildrenHook(m_widget);
}

void HtmlNode::remove()
{
    const auto parent = m_parent.lock();
    if (!parent)
        return;
    parent->removeChild(shared_from_this());
}

bool HtmlNode::removeChild(const HtmlNodePtr& target)
{
    if (!target)
        return false;
    const int64_t at = findChild(target.get());
    if (at < 0)
        return false;
    const HtmlNodePtr child = target;
    getRoot()->unregisterSubtree(*child);
    unlinkChildAt(static_cast<size_t>(at));
    child->m_parent.reset();
    child->resetOwnPositions();
    resetChildPositions();
    return true;
}

void HtmlNode::registerElement(const HtmlNodePtr& element)
{
    HtmlDocumentIndexes& index = indexes();
    if (!element->m_tag.empty() && element->m_tag != "root")
        index.tags[hasUpper(element->m_tag) ? asciiLower(element->m_tag) : element->m_tag].push_back(element);
    if (const std::string* id = element->m_attributes.find("id"); id && !id->empty())
        index.ids[*id] = element;
    for (const auto& className : element->m_classes)
        index.classes[className].push_back(element);
}

void HtmlNode::registerSubtree(const HtmlNodePtr& top)
{
    std::vector<const HtmlNodePtr*> stack{ &top };
    while (!stack.empty()) {
        const HtmlNodePtr& node = *stack.back();
        stack.pop_back();
        if (node->isElement())
            registerElement(node);
        for (const auto& child : node->m_children)
            stack.push_back(&child);
    }
}

void HtmlNode::unregisterSubtree(const HtmlNode& top)
{
    if (!m_indexes)
        return;
    HtmlDocumentIndexes& index = *m_indexes;

    // One pass over each touched list, however many of its entries leave.
    absl::flat_hash_set<const HtmlNode*> leaving;
    absl::flat_hash_set<std::string> tags;
    absl::flat_hash_set<std::string> classes;
    std::vector<const HtmlNode*> stack{ &top };
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        if (node->isElement()) {
            leaving.insert(node);
            if (!node->m_tag.empty() && node->m_tag != "root")
                tags.insert(asciiLower(node->m_tag));
            if (const std::string* id = node->m_attributes.find("id"); id && !id->empty()) {
                if (const auto it = index.ids.find(*id); it != index.ids.end() && it->second.lock().get() == node)
                    index.ids.erase(it);
            }
            classes.insert(node->m_classes.begin(), node->m_classes.end());
        }
        for (const auto& child : node->m_children)
            stack.push_back(child.get());
    }

    const auto prune = [&leaving](std::vector<HtmlNodeWeakPtr>& list) {
        std::erase_if(list, [&leaving](const HtmlNodeWeakPtr& weak) {
            const auto node = weak.lock();
            return !node || leaving.contains(node.get());
        });
    };
    for (const auto& tag : tags) {
        if (const auto it = index.tags.find(tag); it != index.tags.end())
            prune(it->second);
    }
    for (const auto& className : classes) {
        if (const auto it = index.classes.find(className); it != index.classes.end())
            prune(it->second);
    }
}

HtmlNodePtr HtmlNode::clone() const
{
    const auto copyOf = [](const HtmlNode& source) {
        HtmlNodePtr copy = create(source.m_type, source.m_tag);
        copy->m_attributes = source.m_attributes;
        copy->m_classes = source.m_classes;
        copy->m_text = source.m_text;
        copy->m_styles = source.m_styles;
        copy->m_inheritedStyles = source.m_inheritedStyles;
        copy->m_attributeStyles = source.m_attributeStyles;
        copy->m_hovered = source.m_hovered;
        copy->m_focused = source.m_focused;
        copy->m_active = source.m_active;
        copy->m_isExpression = source.m_isExpression;
        return copy;
    };

    HtmlNodePtr top = copyOf(*this);
    std::vector<std::pair<const HtmlNode*, HtmlNode*>> stack{ { this, top.get() } };
    while (!stack.empty()) {
        const auto [source, copy] = stack.back();
        stack.pop_back();
        copy->m_children.reserve(source->m_children.size());
        for (const auto& child : source->m_children) {
            HtmlNodePtr childCopy = copyOf(*child);
            childCopy->m_parent = copy->weak_from_this();
            if (!copy->m_children.empty()) {
                childCopy->m_prevSibling = copy->m_children.back();
                copy->m_children.back()->m_nextSibling = childCopy;
            }
            stack.emplace_back(child.get(), childCopy.get());
            copy->m_children.push_back(std::move(childCopy));
        }
    }
    top->rebuildIndexes();
    return top;
}

void HtmlNode::rebuildIndexes()
{
    m_indexes.reset();
    registerSubtree(shared_from_this());
}

void HtmlNode::clearChildren()
{
    if (m_children.empty())
        return;
    const HtmlNodePtr root = getRoot();
    for (const auto& child : m_children) {
        root->unregisterSubtree(*child);
        child->m_parent.reset();
        child->m_prevSibling.reset();
        child->m_nextSibling.reset();
        child->resetOwnPositions();
    }
    m_children.clear();
    resetChildPositions();
}

std::string HtmlNode::outerHtml() const { return serializeHtml(*this); }

std::string HtmlNode::innerHtml() const
{
    if (!isElement())
        return outerHtml();
    std::string out;
    out.reserve(128);
    for (const auto& child : m_children)
        HtmlSerializer::append(out, *child);
    if (!m_text.empty()) {
        if (html::isLiteralTextTag(m_tag))
            out += m_text;
        else
            HtmlSerializer::appendText(out, m_text);
    }
    return out;
}

void HtmlNode::setInnerHtml(const std::string& html)
{
    if (!isElement())
        return;
    if (html::isRawTextTag(m_tag)) {
        clearChildren();
        m_text = html;
        return;
    }
    const HtmlNodePtr document = parseHtml("<html>" + html + "</html>");
    const HtmlNodePtr content = document->querySelector("html");
    clearChildren();
    m_text.clear();
    if (!content)
        return;
    for (const auto& child : content->getChildren())
        appendChild(child->clone());
}

void HtmlNode::setOuterHtml(const std::string& html)
{
    const auto parent = m_parent.lock();
    if (!parent) {
        setInnerHtml(html);
        return;
    }
    const HtmlNodePtr document = parseHtml("<div>" + html + "</div>");
    const HtmlNodePtr content = document->querySelector("div");
    const int32_t index = getIndexInParent();
    if (index < 0)
        return;
    // The parent may have been this node's last owner.
    const HtmlNodePtr self = shared_from_this();
    parent->removeChild(self);
    if (!content)
        return;
    size_t at = static_cast<size_t>(index);
    for (const auto& child : content->getChildren())
        parent->insertChild(child->clone(), at++);
}

HtmlNodeList HtmlNode::querySelectorAll(std::string_view selectors)
{
    return css::querySelectorAll(shared_from_this(), selectors);
}

HtmlNodePtr HtmlNode::querySelector(std::string_view selectors)
{
    return css::querySelector(shared_from_this(), selectors);
}
