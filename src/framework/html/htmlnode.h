#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <framework/html/htmlattributes.h>
#include <framework/html/htmldocumentindexes.h>
#include <framework/html/htmlnodetype.h>
#include <framework/html/htmlstyleentry.h>

class UIWidget;
class HtmlNode;
using HtmlNodePtr = std::shared_ptr<HtmlNode>;
using HtmlNodeWeakPtr = std::weak_ptr<HtmlNode>;
using HtmlNodeList = std::vector<HtmlNodePtr>;

// One node of an HTML document tree. A node owns its children; its links to
// the parent and the siblings are weak, so a tree is owned from its root down.
// The document root (tag "root") keeps the indexes by id, class and tag for
// its whole tree. Logic thread only. Every walk over a subtree uses an
// explicit stack, so arbitrarily deep trees never exhaust the call stack.
class HtmlNode : public std::enable_shared_from_this<HtmlNode>
{
public:
    using StyleBuckets = std::map<std::string, std::map<std::string, HtmlStyleEntry>>;
    using InheritedStyleBuckets = std::map<std::string, std::map<std::string, std::string>>;
    using AttributeStyles = std::map<std::string, std::string>;
    // Told when the child list of an element that has a widget changed.
    using WidgetChildrenHook = void (*)(const std::shared_ptr<UIWidget>& widget);

    static HtmlNodePtr create(HtmlNodeType type = HtmlNodeType::Element, std::string tag = {});
    // Only `create` can make the key: a node always lives in a shared pointer.
    struct CreateKey
    {
    private:
        friend class HtmlNode;
        CreateKey() = default;
    };
    explicit HtmlNode(CreateKey) {}
    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;
    ~HtmlNode();

    static void setWidgetChildrenHook(WidgetChildrenHook hook) { s_widgetChildrenHook = hook; }

    HtmlNodeType getType() const { return m_type; }
    bool isElement() const { return m_type == HtmlNodeType::Element; }
    const std::string& getTag() const { return m_tag; }
    const HtmlAttributes& getAttributes() const { return m_attributes; }
    const std::vector<std::string>& getClasses() const { return m_classes; }
    const HtmlNodeList& getChildren() const { return m_children; }
    std::string getText() const { return m_text; }
    const std::string& textView() const { return m_text; }
    HtmlNodePtr getParent() const { return m_parent.lock(); }
    HtmlNodePtr getPrevSibling() const { return m_prevSibling.lock(); }
    HtmlNodePtr getNextSibling() const { return m_nextSibling.lock(); }
    bool isHovered() const { return m_hovered; }
    bool isFocused() const { return m_focused; }
    bool isActive() const { return m_active; }

    const HtmlDocumentIndexes::IdIndex& getIdIndex() const;
    const HtmlDocumentIndexes::ListIndex& getClassIndex() const;
    const HtmlDocumentIndexes::ListIndex& getTagIndex() const;

    const StyleBuckets& getStyles() const { return m_styles; }
    const InheritedStyleBuckets& getInheritedStyles() const { return m_inheritedStyles; }
    const AttributeStyles& getAttributeStyles() const { return m_attributeStyles; }
    // Style data is filled by the cascade; it plays no part in the tree's
    // invariants. An edit is made through the reference before the next
    // `getStyle`: the lookup's name summary is built again after each call.
    StyleBuckets& editStyles()
    {
        m_styleNamesKnown = false;
        return m_styles;
    }
    InheritedStyleBuckets& editInheritedStyles() { return m_inheritedStyles; }
    AttributeStyles& editAttributeStyles()
    {
        m_styleNamesKnown = false;
        return m_attributeStyles;
    }

    const std::shared_ptr<UIWidget>& getWidget() const { return m_widget; }
    void setWidget(std::shared_ptr<UIWidget> widget) { m_widget = std::move(widget); }
    bool isExpression() const { return m_isExpression; }
    void setExpression(bool expression) { m_isExpression = expression; }
    bool isStylesApplied() const { return m_stylesApplied; }
    void setStylesApplied() { m_stylesApplied = true; }

    // The cached positions as they stand: -1 when not computed or out of date.
    int32_t getCachedElementPosition() const;
    int32_t getCachedTypePosition() const;

    // Names are ASCII lower-cased before use.
    std::string getAttribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    // Does not touch `classes` or the indexes.
    void setAttribute(std::string_view name, std::string value);
    bool removeAttribute(std::string_view name);

    HtmlNodePtr getRoot();
    // True when this node is `node` or `node` is one of its ancestors.
    bool isInside(const HtmlNode* node) const;
    int32_t getIndexInParent() const;
    // 1-based among the parent's element children (of the same tag); 0 without a parent.
    int32_t getElementPosition();
    int32_t getTypePosition();
    void resetChildPositions() { ++m_childListVersion; }
    bool isOnlyElementChild() const;
    bool isLastElementChild() const;
    bool isEmpty() const;
    std::string getTextContent() const;
    std::string getStyle(std::string_view property) const;

    HtmlNodePtr findById(std::string_view id);
    HtmlNodeList findByClass(std::string_view className);
    HtmlNodeList findByTag(std::string_view tag);

    // Insertion moves a child that has a parent. It refuses a null child and a
    // child that is this node or one of its ancestors (a cycle would own itself).
    bool appendChild(const HtmlNodePtr& child) { return insertAt(child, m_children.size()); }
    bool prependChild(const HtmlNodePtr& child) { return insertAt(child, 0); }
    bool insertChild(const HtmlNodePtr& child, size_t index) { return insertAt(child, index); }
    void remove();
    bool removeChild(const HtmlNodePtr& child);

    // A detached deep copy (no widget, fresh position caches) with indexes on its top node.
    HtmlNodePtr clone() const;
    void rebuildIndexes();
    void clearChildren();

    std::string innerHtml() const;
    std::string outerHtml() const;
    // Replaces the content by the parsed HTML (raw-text elements take it as their text).
    void setInnerHtml(const std::string& html);
    // Replaces this node in its parent by the parsed HTML; without a parent, its content.
    void setOuterHtml(const std::string& html);

    // Matching nodes below this one, without duplicates, never this node.
    HtmlNodeList querySelectorAll(std::string_view selectors);
    HtmlNodePtr querySelector(std::string_view selectors);

private:
    friend class HtmlParser;

    bool insertAt(HtmlNodePtr child, size_t index);
    // Takes the child at `index` out of the list and links its neighbours.
    void unlinkChildAt(size_t index);
    int64_t findChild(const HtmlNode* child) const;
    void resetOwnPositions() { m_elementPosition = m_typePosition = -1; }
    void notifyWidget() const;

    HtmlDocumentIndexes& indexes();
    // On the root: list one element, or every element of a subtree.
    void registerElement(const HtmlNodePtr& element);
    void registerSubtree(const HtmlNodePtr& top);
    void unregisterSubtree(const HtmlNode& top);

    bool m_hovered{ false };
    bool m_focused{ false };
    bool m_active{ false };
    bool m_isExpression{ false };
    bool m_stylesApplied{ false };
    HtmlNodeType m_type{ HtmlNodeType::Element };
    std::string m_tag;
    HtmlAttributes m_attributes;
    std::vector<std::string> m_classes;
    HtmlNodeList m_children;
    std::string m_text;
    HtmlNodeWeakPtr m_parent;
    HtmlNodeWeakPtr m_prevSibling;
    HtmlNodeWeakPtr m_nextSibling;
    std::unique_ptr<HtmlDocumentIndexes> m_indexes;
    StyleBuckets m_styles;
    InheritedStyleBuckets m_inheritedStyles;
    AttributeStyles m_attributeStyles;
    // One bit per hash of each property name the styles and attribute styles
    // hold: the layout asks every box for names it rarely has, and a name
    // whose bit is clear is answered without walking the buckets.
    mutable uint64_t m_styleNames{ 0 };
    // The element's own bucket, found with the summary.
    mutable const std::map<std::string, HtmlStyleEntry>* m_ownStyles{ nullptr };
    mutable bool m_styleNamesKnown{ false };
    std::shared_ptr<UIWidget> m_widget;

    // A cached position holds while its stamp equals the parent's child-list
    // version (0: computed without a parent); a change of the child list only
    // bumps the version instead of visiting every child.
    int32_t m_elementPosition{ -1 };
    int32_t m_typePosition{ -1 };
    uint64_t m_elementPositionStamp{ 0 };
    uint64_t m_typePositionStamp{ 0 };
    uint64_t m_childListVersion{ 1 };

    static inline WidgetChildrenHook s_widgetChildrenHook = nullptr;
};
