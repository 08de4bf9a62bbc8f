#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <framework/html/htmltable.h>

#include "../ui/uitestsupport.h"

namespace
{
    class HtmlTableTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            HtmlTable::setNodeLookup([this](const UIWidget& widget) {
                const auto found = m_nodes.find(&widget);
                return found == m_nodes.end() ? nullptr : found->second;
            });
        }

        void TearDown() override
        {
            HtmlTable::setNodeLookup(nullptr);
            m_nodes.clear();
            UITest::TearDown();
        }

        static UIWidgetPtr element(const UIWidgetPtr& parent, Css::DisplayType display, const std::string& width = "auto", const std::string& height = "auto")
        {
            auto widget = make({}, parent);
            widget->setDisplay(display);
            widget->setCssDimension(true, width);
            widget->setCssDimension(false, height);
            return widget;
        }

        // An auto-sized cell whose current size stands for its content.
        UIWidgetPtr cell(const UIWidgetPtr& row, int width, int height = 10, const std::string& colspan = {}, const std::string& rowspan = {})
        {
            auto widget = element(row, Css::DisplayTableCell);
            widget->setRect(Rect(0, 0, width, height));
            if (!colspan.empty() || !rowspan.empty()) {
                auto node = HtmlNode::create(HtmlNodeType::Element, "td");
                if (!colspan.empty())
                    node->setAttribute("colspan", colspan);
                if (!rowspan.empty())
                    node->setAttribute("colrows", rowspan);
                m_nodes[widget.get()] = node;
            }
            return widget;
        }

        static std::vector<int> widths(const UIWidgetList& widgets)
        {
            std::vector<int> out;
            for (const auto& widget : widgets)
                out.push_back(widget->getWidth());
            return out;
        }

        absl::flat_hash_map<const UIWidget*, HtmlNodePtr> m_nodes;
    };
}

TEST(HtmlTableSpans, MalformedSpansCountAsOneAndLargeOnesAreCapped)
{
    const struct
    {
        std::string value;
        int span;
    } cases[] = { { "", 1 }, { "0", 1 }, { "-3", 1 }, { "abc", 1 }, { "2", 2 }, { "2.6", 3 }, { "5000", 1000 }, { "99999999999999999999", 1000 } };
    for (const auto& c : cases) {
        auto node = HtmlNode::create(HtmlNodeType::Element, "td");
        node->setAttribute("colspan", c.value);
        EXPECT_EQ(HtmlTable::readHtmlSpan(node, "colspan"), c.span) << c.value;
    }
    auto node = HtmlNode::create(HtmlNodeType::Element, "td");
    node->setAttribute("colrows", "4");
    EXPECT_EQ(HtmlTable::readHtmlSpan(node, "rowspan", "colrows"), 4);
    node->setAttribute("rowspan", "2");
    EXPECT_EQ(HtmlTable::readHtmlSpan(node, "rowspan", "colrows"), 2);
    EXPECT_EQ(HtmlTable::readHtmlSpan(nullptr, "rowspan", "colrows"), 1);
}

TEST_F(HtmlTableTest, ColumnsFillTheTableAndThePerRowPassEvensThem)
{
    const auto table = element(nullptr, Css::DisplayTable, "400px");
    const auto row = element(table, Css::DisplayTableRow);
    const auto first = cell(row, 50, 20);
    const auto second = cell(row, 70, 12);
    HtmlTable::layoutHtmlTable(table);
    // 280 pixels shared out: 140 each.
    EXPECT_EQ(widths({ first, second }), (std::vector<int>{ 190, 210 }));
    EXPECT_EQ(row->getSize(), Size(400, 20));
    EXPECT_EQ(second->getHeight(), 20);
    EXPECT_EQ(table->getSize(), Size(400, 20));

    HtmlTable::computeAndApplyTableColumns(table);
    EXPECT_EQ(widths({ first, second }), (std::vector<int>{ 200, 200 }));

    const auto narrow = element(nullptr, Css::DisplayTable, "100px");
    const auto cells = element(narrow, Css::DisplayTableRow);
    const UIWidgetList three{ cell(cells, 0), cell(cells, 0), cell(cells, 0) };
    HtmlTable::computeAndApplyTableColumns(narrow);
    EXPECT_EQ(widths(three), (std::vector<int>{ 34, 33, 33 }));
}

TEST_F(HtmlTableTest, SpansShapeTheGrid)
{
    // A zero-wide table keeps the cells' own widths: colspan 2 over 45 asks
    // 23 of each of its columns, and the grid has four.
    const auto table = element(nullptr, Css::DisplayTable, "0px");
    const auto top = element(table, Css::DisplayTableRow);
    const auto wide = cell(top, 45, 10, "2");
    const auto b = cell(top, 10);
    const auto c = cell(top, 10);
    const auto bottom = element(table, Css::DisplayTableRow);
    const UIWidgetList lower{ cell(bottom, 5), cell(bottom, 30), cell(bottom, 5), cell(bottom, 5) };
    HtmlTable::layoutHtmlTable(table);
    EXPECT_EQ(widths(lower), (std::vector<int>{ 23, 30, 10, 10 }));
    EXPECT_EQ(widths({ wide, b, c }), (std::vector<int>{ 23 + 30, 10, 10 }));
    EXPECT_EQ(top->getWidth(), 73);

    // A cell spanning two rows pushes the next row's first cell one column on
    // and shares its height between the rows.
    const auto spanned = element(nullptr, Css::DisplayTable, "0px");
    const auto group = element(spanned, Css::DisplayTableRowGroup);
    const auto one = element(group, Css::DisplayTableRow);
    const auto tall = cell(one, 30, 50, {}, "2");
    const auto y = cell(one, 20, 10);
    const auto two = element(group, Css::DisplayTableRow);
    const auto z = cell(two, 40, 10);
    HtmlTable::layoutHtmlTable(spanned);
    EXPECT_EQ(widths({ tall, y, z }), (std::vector<int>{ 30, 40, 40 }));
    EXPECT_EQ(one->getHeight(), 25);
    EXPECT_EQ(two->getHeight(), 25);
    EXPECT_EQ(tall->getHeight(), 25);
    EXPECT_EQ(group->getHeight(), 50);
}

TEST_F(HtmlTableTest, AnAutoTableShrinksToItsParent)
{
    const auto parent = make();
    parent->setRect(Rect(0, 0, 300, 100));
    const auto table = element(parent, Css::DisplayTable);
    const auto row = element(table, Css::DisplayTableRow);
    const UIWidgetList cells{ cell(row, 101), cell(row, 150), cell(row, 249) };
    HtmlTable::layoutHtmlTable(table);
    // 500 scaled to 300 with truncation is 299; the first column gets the pixel left.
    EXPECT_EQ(widths(cells), (std::vector<int>{ 61, 90, 149 }));
    EXPECT_EQ(table->getWidth(), 300);
}

TEST_F(HtmlTableTest, TheGridStaysWithinItsColumnBound)
{
    const auto table = element(nullptr, Css::DisplayTable, "0px");
    const auto row = element(table, Css::DisplayTableRow);
    const auto first = cell(row, 10, 10, "5000");
    const auto past = cell(row, 7, 10, "5000");
    const auto next = element(table, Css::DisplayTableRow);
    UIWidgetList many;
    for (int i = 0; i < 1200; ++i)
        many.push_back(cell(next, 3));
    HtmlTable::layoutHtmlTable(table);
    // The first cell spans the whole bound, one pixel a column widened to 3.
    EXPECT_EQ(first->getWidth(), 3 * HtmlTable::MaxColumns);
    EXPECT_EQ(past->getWidth(), 7);
    EXPECT_EQ(many[999]->getWidth(), 3);
    EXPECT_EQ(HtmlTable::countHtmlTableColumns(*table), HtmlTable::MaxColumns);
}

TEST_F(HtmlTableTest, ContentHeightStacksBlocksAndWrapsInlineBoxes)
{
    const auto box = make();
    box->setRect(Rect(0, 0, 50, 0));
    EXPECT_EQ(HtmlTable::getHtmlContentHeight(*box), -1);
    const auto block = element(box, Css::DisplayBlock);
    block->setRect(Rect(0, 0, 50, 10));
    block->setMarginBottom(2);
    for (const int height : { 5, 8 }) {
        const auto inlineBox = element(box, Css::DisplayInline);
        inlineBox->setRect(Rect(0, 0, 30, height));
    }
    const auto floating = element(box, Css::DisplayBlock);
    floating->setRect(Rect(0, 0, 50, 100));
    floating->setFloat(1);
    // 12 for the block, then 30 + 30 does not fit in 50: two lines of 5 and 8.
    EXPECT_EQ(HtmlTable::getHtmlContentHeight(*box), 25);
}
