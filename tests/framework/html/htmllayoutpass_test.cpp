#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <framework/core/eventdispatcher.h>
#include <framework/html/htmlnode.h>
#include <framework/ui/uihtmllayout.h>
#include <framework/ui/uiwidget.h>

namespace
{
    std::vector<std::string> visits;

    void recordSize(UIWidget& widget) { visits.push_back("size:" + widget.getId()); }
    void recordFlow(UIWidget& widget) { visits.push_back("flow:" + widget.getId()); }

    class HtmlLayoutPassTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            g_dispatcher.init();
            m_saved = g_htmlLayout.getTasks();
            g_htmlLayout.setTasks({ &recordSize, &recordFlow });
            visits.clear();
        }

        void TearDown() override
        {
            g_htmlLayout.terminate();
            g_htmlLayout.setTasks(m_saved);
            for (const UIWidgetPtr& widget : m_widgets)
                widget->setHtmlNode(nullptr);
            g_dispatcher.poll();
        }

        UIWidgetPtr onHtml(const std::string& id)
        {
            auto widget = std::make_shared<UIWidget>();
            widget->setId(id);
            widget->setHtmlNode(HtmlNode::create());
            m_widgets.push_back(widget);
            return widget;
        }

        std::vector<UIWidgetPtr> m_widgets;
        UIHtmlLayout::Tasks m_saved;
    };
}

TEST_F(HtmlLayoutPassTest, ListsAWidgetOnceAndRunsItsSizeTaskBeforeItsFlowTask)
{
    const UIWidgetPtr a = onHtml("a");
    const UIWidgetPtr b = onHtml("b");
    a->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
    b->scheduleHtmlTask(UIWidget::PropHtmlSizePending);
    a->scheduleHtmlTask(UIWidget::PropHtmlSizePending);
    a->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
    EXPECT_EQ(g_htmlLayout.getPendingCount(), 2u);
    EXPECT_TRUE(visits.empty()) << "the pass is deferred";

    const int32_t generation = g_htmlLayout.getGeneration();
    g_dispatcher.poll();
    EXPECT_EQ(visits, (std::vector<std::string>{ "size:a", "flow:a", "size:b" }));
    EXPECT_EQ(g_htmlLayout.getGeneration(), generation + 1);
    EXPECT_FALSE(g_htmlLayout.isPassScheduled());
    EXPECT_FALSE(a->hasProp(UIWidget::PropHtmlFlowPending | UIWidget::PropHtmlSizePending));
}

TEST_F(HtmlLayoutPassTest, IgnoresWidgetsOutsideDocumentsAndOtherBits)
{
    const auto plain = std::make_shared<UIWidget>();
    plain->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
    onHtml("a")->scheduleHtmlTask(UIWidget::PropVisible);
    EXPECT_EQ(g_htmlLayout.getPendingCount(), 0u);
    EXPECT_FALSE(g_htmlLayout.isPassScheduled());
}

TEST_F(HtmlLayoutPassTest, TasksScheduledDuringThePassSettleInItsNextRound)
{
    const UIWidgetPtr a = onHtml("a");
    const UIWidgetPtr b = onHtml("b");
    static UIWidget* again = nullptr;
    again = b.get();
    g_htmlLayout.setTasks({ &recordSize, [](UIWidget& widget) {
                               recordFlow(widget);
                               // The widget itself and a sibling, once each.
                               if (widget.getId() == "a") {
                                   widget.scheduleHtmlTask(UIWidget::PropHtmlSizePending);
                                   again->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
                               }
                           } });
    a->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
    g_dispatcher.poll();
    EXPECT_EQ(visits, (std::vector<std::string>{ "flow:a", "size:a", "flow:b" }));
    EXPECT_FALSE(g_htmlLayout.isPassScheduled());
}

TEST_F(HtmlLayoutPassTest, APassVisitsAtMost2048WidgetsAndLeavesTheRestInOrderForTheNext)
{
    // Each task notes the pass it ran in; the last widget of the first pass
    // schedules one more, which must come after the rest.
    static std::vector<std::pair<int32_t, std::string>> runs;
    static UIWidget* late = nullptr;
    runs.clear();
    g_htmlLayout.setTasks({ [](UIWidget& widget) { runs.emplace_back(g_htmlLayout.getGeneration(), widget.getId()); },
                            [](UIWidget& widget) {
                                runs.emplace_back(g_htmlLayout.getGeneration(), widget.getId());
                                if (widget.getId() == "w2047")
                                    late->scheduleHtmlTask(UIWidget::PropHtmlSizePending);
                            } });
    std::vector<UIWidgetPtr> widgets;
    for (int i = 0; i < 3000; ++i) {
        widgets.push_back(onHtml("w" + std::to_string(i)));
        widgets.back()->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
    }
    const UIWidgetPtr lateWidget = onHtml("late");
    late = lateWidget.get();
    // A destroyed widget is skipped but still counts as a visit.
    widgets[5]->setProp(UIWidget::PropDestroyed, true);

    const int32_t generation = g_htmlLayout.getGeneration();
    g_dispatcher.poll();
    ASSERT_EQ(runs.size(), 3000u);
    const auto inFirstPass = std::count_if(runs.begin(), runs.end(), [generation](const auto& run) { return run.first == generation; });
    EXPECT_EQ(inFirstPass, 2047);
    EXPECT_EQ(runs[inFirstPass], std::make_pair(generation + 1, std::string("w2048")));
    EXPECT_EQ(runs[2998], std::make_pair(generation + 1, std::string("w2999")));
    EXPECT_EQ(runs.back(), std::make_pair(generation + 1, std::string("late")));
    EXPECT_EQ(g_htmlLayout.getLastPassVisits(), 953u);
    EXPECT_EQ(g_htmlLayout.getGeneration(), generation + 2);
    EXPECT_FALSE(g_htmlLayout.isPassScheduled());
}

TEST_F(HtmlLayoutPassTest, LengthsInPixelsApplyTheirOuterSizeAndOthersWaitForThePass)
{
    const UIWidgetPtr w = onHtml("w");
    w->setPaddingLeft(5);
    w->setPaddingRight(7);
    w->setWidth("100px");
    EXPECT_EQ(w->getWidth(), 112);
    EXPECT_EQ(w->getCssWidth().amount, 112);
    EXPECT_EQ(w->getCssWidth().resolved, 100);
    EXPECT_FALSE(w->getCssWidth().pending);

    w->setHeight("50em");
    EXPECT_EQ(w->getHeight(), 50);

    // Inline by default: an automatic width fits the content.
    w->setWidth("auto");
    EXPECT_EQ(w->getCssWidth().unit, Css::UnitFitContent);
    EXPECT_TRUE(w->getCssWidth().pending);
    EXPECT_TRUE(w->hasProp(UIWidget::PropHtmlSizePending));

    // The same lengths outside a document keep the rectangle as given.
    const auto plain = std::make_shared<UIWidget>();
    plain->setPaddingLeft(5);
    plain->setWidth("100px");
    EXPECT_EQ(plain->getWidth(), 100);
}

TEST_F(HtmlLayoutPassTest, DisplayChangesScheduleTheFlowAndNoneHides)
{
    const UIWidgetPtr w = onHtml("w");
    w->setDisplay(Css::DisplayInline);
    EXPECT_FALSE(g_htmlLayout.isPassScheduled()) << "an unchanged display does nothing";
    w->setDisplay(Css::DisplayNone);
    EXPECT_FALSE(w->isExplicitlyVisible());
    EXPECT_TRUE(w->hasProp(UIWidget::PropHtmlFlowPending));
    w->setDisplay(Css::DisplayBlock);
    EXPECT_TRUE(w->isExplicitlyVisible());
}

// A box that changes its size reflows its siblings. The children still
// pending from an earlier sweep are passed over, so only what a task has
// taken off its list since, or what joined the children, is listed again.
TEST_F(HtmlLayoutPassTest, ASweepOverTheSiblingsListsEveryOneNotStillPending)
{
    const UIWidgetPtr parent = onHtml("p");
    const UIWidgetPtr a = onHtml("a");
    const UIWidgetPtr b = onHtml("b");
    const UIWidgetPtr c = onHtml("c");
    for (const UIWidgetPtr& child : { a, b, c })
        parent->addChild(child);
    g_dispatcher.poll();
    visits.clear();

    a->refreshHtmlAncestors(true);
    c->refreshHtmlAncestors(true);
    const UIWidgetPtr inserted = onHtml("inserted");
    parent->insertChild(2, inserted);
    b->refreshHtmlAncestors(true);
    g_dispatcher.poll();
    EXPECT_EQ(visits, (std::vector<std::string>{ "flow:a", "flow:b", "flow:c", "flow:inserted" }));

    // A task that reflows its siblings in the pass lists again those the pass
    // has run already; the others run once.
    visits.clear();
    g_htmlLayout.setTasks({ &recordSize, [](UIWidget& widget) {
                               recordFlow(widget);
                               if (widget.getId() == "inserted" && visits.size() < 3)
                                   widget.refreshHtmlAncestors(true);
                           } });
    a->refreshHtmlAncestors(true);
    g_dispatcher.poll();
    EXPECT_EQ(visits, (std::vector<std::string>{ "flow:a", "flow:inserted", "flow:b", "flow:c", "flow:a", "flow:inserted" }));
    parent->destroy();
}
