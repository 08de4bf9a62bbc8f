#include "qvmlnode.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "qvmlemitter.h"
#include "qvmlexception.h"

namespace
{
    // Child lists shorter than this are searched directly.
    constexpr size_t kIndexThreshold = 32;
    // Room made by the first child: most nodes with children have a handful, so this
    // saves the reallocations of growing from one.
    constexpr size_t kFirstChildCapacity = 4;

    // Bumped whenever the tag or unique flag of a node that sits under a parent changes,
    // which makes every lookup index rebuild before its next use.
    std::atomic<uint64_t> g_tagEpoch{ 1 };

    uint64_t currentEpoch() { return g_tagEpoch.load(std::memory_order_relaxed); }
}

QVMLNode::QVMLNode() = default;

QVMLNode::~QVMLNode() = default;

QVMLNodePtr QVMLNode::create(std::string tag, bool unique)
{
    auto node = std::make_shared<QVMLNode>();
    node->m_tag = std::move(tag);
    node->m_unique = unique;
    return node;
}

QVMLNodePtr QVMLNode::create(std::string tag, std::string value)
{
    auto node = create(std::move(tag), true);
    node->m_value = std::move(value);
    return node;
}

std::string QVMLNode::source() const
{
    if (!m_sourceHasLine)
        return m_source ? *m_source : std::string();
    const auto number = fmt::format_int(m_sourceLine);
    std::string text;
    text.reserve((m_source ? m_source->size() : 0) + 1 + number.size());
    if (m_source)
        text.append(*m_source);
    text.append(1, ':').append(number.data(), number.size());
    return text;
}

void QVMLNode::setSource(std::string source)
{
    if (source.empty())
        m_source.reset();
    else
        m_source = std::make_shared<const std::string>(std::move(source));
    m_sourceHasLine = false;
}

void QVMLNode::setSourceLine(std::shared_ptr<const std::string> file, int line)
{
    m_source = std::move(file);
    m_sourceLine = line;
    m_sourceHasLine = true;
}

void QVMLNode::setTag(std::string tag)
{
    if (tag != m_tag) {
        if (m_attached)
            g_tagEpoch.fetch_add(1, std::memory_order_relaxed);
        m_tagKey = 0;
        dropValueMemo();
    }
    m_tag = std::move(tag);
}

void QVMLNode::setUnique(bool unique)
{
    if (m_attached && unique != m_unique)
        g_tagEpoch.fetch_add(1, std::memory_order_relaxed);
    m_unique = unique;
}

QVMLNodePtr QVMLNode::get(std::string_view childTag) const
{
    for (const auto& child : m_children) {
        if (!child->m_null && child->m_tag == childTag)
            return child;
    }
    return nullptr;
}

QVMLNodePtr QVMLNode::at(std::string_view childTag) const
{
    auto child = get(childTag);
    if (!child)
        throw QVMLException(*this, fmt::format("child node with tag '{}' not found", childTag));
    return child;
}

QVMLNodePtr QVMLNode::atIndex(int index) const
{
    auto child = getIndex(index);
    if (!child)
        throw QVMLException(*this, fmt::format("child node with index '{}' not found", index));
    return child;
}

QVMLNodePtr QVMLNode::getIndex(int index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

QVMLNodeList QVMLNode::children() const
{
    QVMLNodeList list;
    list.reserve(m_children.size());
    for (const auto& child : m_children) {
        if (!child->m_null)
            list.push_back(child);
    }
    return list;
}

bool QVMLNode::hasChildren() const
{
    return std::any_of(m_children.begin(), m_children.end(), [](const QVMLNodePtr& child) { return !child->m_null; });
}

void QVMLNode::markAttached()
{
    m_attached = true;
}

bool QVMLNode::indexUsable()
{
    if (m_children.size() < kIndexThreshold) {
        m_index.reset();
        return false;
    }
    const uint64_t epoch = currentEpoch();
    if (!m_index || m_index->epoch != epoch) {
        m_index = std::make_unique<TagIndex>();
        m_index->counts.reserve(m_children.size());
        m_index->epoch = epoch;
        for (const auto& child : m_children)
            indexAdd(*child);
    }
    return true;
}

void QVMLNode::indexAdd(const QVMLNode& child)
{
    if (!m_index || m_index->epoch != currentEpoch())
        return;
    auto& count = m_index->counts[std::hash<std::string>{}(child.m_tag)];
    ++count.all;
    if (child.m_unique)
        ++count.unique;
}

void QVMLNode::indexRemove(const QVMLNode& child)
{
    if (!m_index || m_index->epoch != currentEpoch())
        return;
    auto it = m_index->counts.find(std::hash<std::string>{}(child.m_tag));
    if (it == m_index->counts.end())
        return;
    --it->second.all;
    if (child.m_unique)
        --it->second.unique;
    if (it->second.all == 0)
        m_index->counts.erase(it);
}

void QVMLNode::appendChild(QVMLNodePtr child)
{
    child->markAttached();
    if (m_children.capacity() == 0)
        m_children.reserve(kFirstChildCapacity);
    m_children.push_back(std::move(child));
    indexAdd(*m_children.back());
}

QVMLNodeList::iterator QVMLNode::findMergeTarget(const QVMLNode& newChild)
{
    if (indexUsable()) {
        auto it = m_index->counts.find(std::hash<std::string>{}(newChild.m_tag));
        if (it == m_index->counts.end() || (!newChild.m_unique && it->second.unique == 0))
            return m_children.end();
    }
    return std::find_if(m_children.begin(), m_children.end(), [&](const QVMLNodePtr& child) {
        return child->m_tag == newChild.m_tag && (child->m_unique || newChild.m_unique);
    });
}

void QVMLNode::addChild(QVMLNodePtr newChild)
{
    if (!newChild)
        return;
    if (newChild->hasTag()) {
        auto target = findMergeTarget(*newChild);
        if (target != m_children.end()) {
            const QVMLNodePtr oldChild = *target;
            newChild->setUnique(true);
            if (oldChild->hasChildren() && newChild->hasChildren()) {
                auto combined = oldChild->clone();
                combined->merge(newChild);
                newChild->copy(combined);
            }

            const size_t position = static_cast<size_t>(target - m_children.begin());
            indexRemove(*oldChild);
            m_children[position] = newChild;
            newChild->markAttached();
            indexAdd(*newChild);

            bool others = true;
            if (indexUsable()) {
                auto it = m_index->counts.find(std::hash<std::string>{}(newChild->m_tag));
                others = it != m_index->counts.end() && it->second.all > 1;
            }
            if (others) {
                for (size_t i = m_children.size(); i-- > 0;) {
                    const auto& child = m_children[i];
                    if (child != newChild && child->m_tag == newChild->m_tag) {
                        indexRemove(*child);
                        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
                    }
                }
            }
            return;
        }
    }
    appendChild(std::move(newChild));
}

bool QVMLNode::removeChild(const QVMLNodePtr& child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    indexRemove(**it);
    m_children.erase(it);
    return true;
}

bool QVMLNode::replaceChild(const QVMLNodePtr& oldChild, const QVMLNodePtr& newChild)
{
    if (!newChild)
        return false;
    auto it = std::find(m_children.begin(), m_children.end(), oldChild);
    if (it == m_children.end())
        return false;
    indexRemove(**it);
    *it = newChild;
    newChild->markAttached();
    indexAdd(*newChild);
    return true;
}

void QVMLNode::clear()
{
    m_children.clear();
    m_index.reset();
}

QVMLNodePtr QVMLNode::clone() const
{
    auto copy = create(m_tag, m_unique);
    copy->m_value = m_value;
    copy->m_tagKey = m_tagKey;
    copy->m_valueMemoKind = m_valueMemoKind;
    copy->m_valueMemo = m_valueMemo;
    copy->m_null = m_null;
    copy->m_source = m_source;
    copy->m_sourceLine = m_sourceLine;
    copy->m_sourceHasLine = m_sourceHasLine;
    for (const auto& child : m_children)
        copy->addChild(child->clone());
    return copy;
}

void QVMLNode::copy(const QVMLNodePtr& other)
{
    // Taken first: other may be this node.
    const QVMLNodeList otherChildren = other->m_children;
    setTag(other->m_tag);
    m_tagKey = other->m_tagKey;
    m_value = other->m_value;
    m_valueMemoKind = other->m_valueMemoKind;
    m_valueMemo = other->m_valueMemo;
    setUnique(other->m_unique);
    m_null = other->m_null;
    m_source = other->m_source;
    m_sourceLine = other->m_sourceLine;
    m_sourceHasLine = other->m_sourceHasLine;
    clear();
    for (const auto& child : otherChildren)
        addChild(child->clone());
}

void QVMLNode::merge(const QVMLNodePtr& other)
{
    // Adding children changes only this node's list: another node's is read in place.
    if (other.get() != this) {
        for (const auto& child : other->m_children)
            addChild(child->clone());
    } else {
        const QVMLNodeList otherChildren = other->m_children;
        for (const auto& child : otherChildren)
            addChild(child->clone());
    }
    setTag(other->m_tag);
    m_source = other->m_source;
    m_sourceLine = other->m_sourceLine;
    m_sourceHasLine = other->m_sourceHasLine;
}

std::string QVMLNode::textValue() const
{
    const std::string_view raw = m_value;
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"')
        return m_value;

    // One left-to-right pass, so an escaped backslash never joins the character after it.
    const std::string_view inner = raw.substr(1, raw.size() - 2);
    std::string text;
    text.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '\\' || i + 1 == inner.size()) {
            text += c;
            continue;
        }
        switch (inner[i + 1]) {
            case '\\': text += '\\'; break;
            case '"': text += '"'; break;
            case 't': text += '\t'; break;
            case 'n': text += '\n'; break;
            case '\'': text += '\''; break;
            default: text += c; continue;
        }
        ++i;
    }
    return text;
}

bool QVMLNode::byteValue(unsigned char& out) const
{
    // A small decimal number: digits only, at most 255.
    if (m_value.empty() || m_value.size() > 3 || !stdext::detail::onlyChars(m_value, "0123456789"))
        return false;
    const int number = std::stoi(m_value);
    if (number > 255)
        return false;
    out = static_cast<unsigned char>(number);
    return true;
}

void QVMLNode::throwCastError(const std::string& typeName) const
{
    throw QVMLException(*this, fmt::format("failed to cast node value '{}' to type '{}'", m_value, typeName));
}

std::string QVMLNode::emit() const
{
    return emitNodeText(*this, 0);
}
