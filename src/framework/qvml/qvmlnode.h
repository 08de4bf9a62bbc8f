#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include <absl/container/flat_hash_map.h>

#include <framework/stdext/cast.h>
#include <framework/stdext/demangle.h>

#include "declarations.h"

template<class T>
class TSize;

namespace qvmltypes
{
    // The type's name in cast errors; sizes read as "class TSize<int>" on every build.
    template<typename T>
    struct TypeName
    {
        static std::string get() { return stdext::demangleType<T>(); }
    };

    template<typename T>
    struct TypeName<TSize<T>>
    {
        static std::string get() { return "class TSize<" + TypeName<T>::get() + ">"; }
    };
}

// One node of a markup tree. Children are kept in text order, null ones included;
// a unique tag occurs at most once among a node's children (see addChild).
class QVMLNode
{
public:
    // Defined out of line: a defaulted one would have every new node zero-filled first.
    QVMLNode();
    QVMLNode(const QVMLNode&) = delete;
    QVMLNode& operator=(const QVMLNode&) = delete;
    virtual ~QVMLNode();

    static QVMLNodePtr create(std::string tag = {}, bool unique = false);
    static QVMLNodePtr create(std::string tag, std::string value);
    static QVMLNodePtr create(std::string tag, const char* value) { return create(std::move(tag), std::string(value)); }

    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag);
    bool hasTag() const { return !m_tag.empty(); }
    // What a reader worked out from the tag, kept so that it looks the tag up
    // once: 0 until it sets one, and cleared whenever the tag changes.
    uint32_t tagKey() const { return m_tagKey; }
    void setTagKey(uint32_t key) { m_tagKey = key; }

    const std::string& rawValue() const { return m_value; }
    bool hasValue() const { return !m_value.empty(); }
    template<typename T>
    void setValue(const T& value)
    {
        m_value = toText(value);
        dropValueMemo();
    }
    void setValue(std::string value)
    {
        m_value = std::move(value);
        dropValueMemo();
    }

    // What a reader made of the value, kept so that a style applied to many
    // widgets parses each value once. The kind tells readers apart (0: none);
    // the memo is dropped whenever the tag or the value changes, and clones share it.
    uint32_t valueMemoKind() const { return m_valueMemoKind; }
    const void* valueMemo() const { return m_valueMemo.get(); }
    void setValueMemo(uint32_t kind, std::shared_ptr<const void> memo)
    {
        m_valueMemo = std::move(memo);
        m_valueMemoKind = m_valueMemo ? kind : 0;
    }

    // The file and line joined by ':' for parsed nodes; the text given to setSource otherwise.
    std::string source() const;
    void setSource(std::string source);
    // A parsed node's source: the file text is shared by all nodes of one parse.
    void setSourceLine(std::shared_ptr<const std::string> file, int line);

    bool isUnique() const { return m_unique; }
    void setUnique(bool unique = true);
    bool isNull() const { return m_null; }
    void setNull(bool null = true) { m_null = null; }

    int size() const { return static_cast<int>(m_children.size()); }

    QVMLNodePtr get(std::string_view childTag) const;
    QVMLNodePtr at(std::string_view childTag) const;
    QVMLNodePtr atIndex(int index) const;
    QVMLNodePtr getIndex(int index) const;
    QVMLNodeList children() const;
    // Every child, null ones included, without a copy.
    const QVMLNodeList& childNodes() const { return m_children; }
    bool hasChildren() const;

    template<typename T = std::string>
    T valueAt(std::string_view childTag) const { return at(childTag)->value<T>(); }

    // Taken by value so that a new node can be moved in.
    void addChild(QVMLNodePtr newChild);
    bool removeChild(const QVMLNodePtr& child);
    bool replaceChild(const QVMLNodePtr& oldChild, const QVMLNodePtr& newChild);
    void clear();

    template<typename T>
    void appendValue(const T& value)
    {
        auto child = create();
        child->setValue(value);
        addChild(std::move(child));
    }

    template<typename T>
    void setChildValue(std::string childTag, const T& value)
    {
        auto child = create(std::move(childTag), true);
        child->setValue(value);
        addChild(std::move(child));
    }

    QVMLNodePtr clone() const;
    void copy(const QVMLNodePtr& other);
    void merge(const QVMLNodePtr& other);

    // The stored value converted to T; throws QVMLException when the text does not fit.
    template<typename T>
    T value() const;

    virtual std::string emit() const;

private:
    // The parser fills new, unattached nodes in place.
    friend class QVMLParser;

    struct TagCount
    {
        uint32_t all = 0;
        uint32_t unique = 0;
    };
    // Keyed by the tag's hash: a collision only costs a search of the list.
    struct TagIndex
    {
        absl::flat_hash_map<size_t, TagCount> counts;
        uint64_t epoch = 0;
    };

    std::string textValue() const;
    bool byteValue(unsigned char& out) const;
    [[noreturn]] void throwCastError(const std::string& typeName) const;

    template<typename T>
    static std::string toText(const T& value)
    {
        if constexpr (stdext::detail::isText<T> || std::is_array_v<T>)
            return std::string(value);
        else {
            std::string text;
            stdext::cast(value, text);
            return text;
        }
    }

    void markAttached();
    void dropValueMemo()
    {
        if (m_valueMemoKind != 0)
            setValueMemo(0, nullptr);
    }
    QVMLNodeList::iterator findMergeTarget(const QVMLNode& newChild);
    bool indexUsable();
    void indexAdd(const QVMLNode& child);
    void indexRemove(const QVMLNode& child);
    void appendChild(QVMLNodePtr child);

    QVMLNodeList m_children;
    std::string m_tag;
    std::string m_value;
    // The file of a parsed node (then m_sourceHasLine is set), or the text given to setSource.
    std::shared_ptr<const std::string> m_source;
    int m_sourceLine = 0;
    uint32_t m_tagKey = 0;
    uint32_t m_valueMemoKind = 0;
    std::shared_ptr<const void> m_valueMemo;
    bool m_sourceHasLine = false;
    bool m_unique = false;
    bool m_null = false;
    // Set once the node has been placed under a parent; its tag and unique flag then feed
    // the parent's lookup index, so a change of either invalidates the indexes.
    bool m_attached = false;
    // Tag counts of the children, kept only for long child lists so addChild stays linear.
    std::unique_ptr<TagIndex> m_index;
};

template<typename T>
T QVMLNode::value() const
{
    if constexpr (std::is_same_v<T, std::string>)
        return textValue();
    else if constexpr (std::is_same_v<T, unsigned char>) {
        unsigned char result = 0;
        if (!byteValue(result))
            throwCastError("unsigned char");
        return result;
    } else {
        T result{};
        if (!stdext::cast(std::string_view(m_value), result))
            throwCastError(qvmltypes::TypeName<T>::get());
        return result;
    }
}
