#include <gmock/gmock.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <framework/qvml/qvmlnode.h>
#include <framework/stdext/exception.h>

#include "uitestsupport.h"

TEST_F(UITest, AWidgetFromMarkupTakesItsParentsPendingInsertionIndexOnce)
{
    const auto parent = make("parent");
    for (const char* id : { "a", "b", "c" })
        make(id, parent);
    parent->setInsertionIndex(2);
    const UIWidgetPtr inserted = g_ui.createWidget("UIWidget", parent);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(parent->getChildIndex(inserted), 2);
    EXPECT_EQ(parent->getInsertionIndex(), -1);
    const UIWidgetPtr appended = g_ui.createWidget("UIWidget", parent);
    EXPECT_EQ(parent->getChildIndex(appended), 5);
}

TEST_F(UITest, AClassThatMakesNoWidgetIsReportedByTheCaller)
{
    run("UINothing = { create = function() return nil end }");
    LogCapture log;
    EXPECT_EQ(g_ui.createWidget("UINothing", nullptr), nullptr);
    EXPECT_THAT(log.text(), ::testing::HasSubstr("Failed to create widget from style 'UINothing': unable to create widget of type 'UINothing'"));
    EXPECT_THROW(g_ui.createWidgetFromQVML(QVMLNode::create("UINothing"), nullptr), stdext::exception);
}

TEST_F(UITest, AUniqueStyleKeepsItsContentAgainstLaterPlainDeclarations)
{
    const auto declare = [](const std::string& tag, const std::string& text) {
        auto node = QVMLNode::create(tag);
        node->setChildValue("text", text);
        g_ui.importStyleFromQVML(node);
    };
    declare("#Panel < UIWidget", "first");
    declare("Panel < UIButton", "second");
    EXPECT_EQ(g_ui.getStyleClass("Panel"), "UIWidget");
    EXPECT_EQ(g_ui.getStyle("panel")->valueAt("text"), "first");
    declare("#Panel < UIButton", "third");
    EXPECT_EQ(g_ui.getStyleClass("Panel"), "UIButton");
    EXPECT_EQ(g_ui.getStyle("Panel")->valueAt("text"), "third");

    // A widget built from the style keeps its properties but none of its child widget nodes.
    auto withChild = QVMLNode::create("Box < UIWidget");
    withChild->addChild(QVMLNode::create("UIWidget"));
    g_ui.importStyleFromQVML(withChild);
    const UIWidgetPtr box = g_ui.createWidget("Box", nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildCount(), 1);
    EXPECT_EQ(box->getStyle()->get("UIWidget"), nullptr);
    box->destroy();
}

TEST_F(UITest, WidgetsMadeByAStyleNameShareItsNodeTillOneChangesItOrHandsItOut)
{
    auto slot = QVMLNode::create("Slot < UIWidget");
    for (const char* property : { "width", "height", "margin-top", "margin-left", "padding", "border-width", "opacity", "text" })
        slot->setChildValue(property, "1");
    auto hover = QVMLNode::create("$hover");
    hover->setChildValue("opacity", "0.5");
    hover->setUnique();
    slot->addChild(hover);
    g_ui.importStyleFromQVML(slot);
    g_ui.importStyleFromQVML(QVMLNode::create("Bare < UIWidget"));

    UIWidgetList made;
#if defined(__SANITIZE_ADDRESS__)
    // The style's node costs a widget nothing: what is left is what applying
    // its properties keeps (a copy of the node would be about 1.5 KB).
    const auto bytesOf = [](const std::string& style, UIWidgetList& into) {
        const size_t before = __sanitizer_get_current_allocated_bytes();
        for (int i = 0; i < 100; ++i)
            into.push_back(g_ui.createWidget(style, nullptr));
        return (__sanitizer_get_current_allocated_bytes() - before) / 100;
    };
    bytesOf("Slot", made);
    const size_t bare = bytesOf("Bare", made);
    const size_t slots = bytesOf("Slot", made);
    EXPECT_LT(slots, bare + 512) << slots << " bytes a slot, " << bare << " a bare widget";
#endif

    const UIWidgetPtr a = g_ui.createWidget("Slot", nullptr);
    const UIWidgetPtr b = g_ui.createWidget("Slot", nullptr);
    a->getStyle()->setChildValue("opacity", "0.25");
    EXPECT_EQ(b->getStyle()->valueAt("opacity"), "1");
    const UIWidgetPtr c = g_ui.createWidget("Slot", nullptr);
    auto merged = QVMLNode::create("Other");
    merged->setChildValue("width", "7");
    c->mergeStyle(merged);
    EXPECT_EQ(c->getStyle()->valueAt("width"), "7");
    EXPECT_EQ(c->getStyleName(), "Slot");
    made.push_back(g_ui.createWidget("Slot", nullptr));
    EXPECT_EQ(made.back()->getStyle()->valueAt("width"), "1");
    made.push_back(g_ui.createWidget("slot", nullptr));
    EXPECT_EQ(made.back()->getStyleName(), "slot");

    for (const UIWidgetPtr& widget : made)
        widget->destroy();
    for (const UIWidgetPtr& widget : { a, b, c })
        widget->destroy();
}
