// Documents laid out by the deferred pass until the dispatcher is idle: the
// rectangles their boxes end up with.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <framework/html/htmllayoutsize.h>
#include <framework/html/htmlmanager.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/ui/uianchorlayout.h>
#include <framework/ui/uihtmllayout.h>

#include "../ui/uitestsupport.h"

namespace
{
    class HtmlLayoutTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            g_ui.importStylesFromDocument(QVMLDocument::parseText("UIHTML < UIWidget\n", "layout.qvui", g_ui.getGlobalVariables()));
            g_html.init();
            m_host = make("host", g_ui.getRootWidget());
            m_host->setRect(Rect(10, 20, 600, 400));
        }

        void TearDown() override
        {
            for (const uint32_t id : m_documents)
                g_html.destroy(id);
            g_html.terminate();
            UITest::TearDown();
        }

        // Loads the document into the host and runs the dispatcher until the
        // layout has nothing left to do.
        void load(const std::string& text)
        {
            const uint32_t id = g_html.loadText("layout", text, m_host);
            ASSERT_NE(id, 0u);
            m_documents.push_back(id);
            for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
                poll();
            ASSERT_FALSE(g_htmlLayout.isPassScheduled());
            poll();
        }

        // The box's rectangle relative to the host.
        Rect box(const std::string& id) const
        {
            const UIWidgetPtr widget = m_host->recursiveGetChildById(id);
            if (!widget) {
                ADD_FAILURE() << "no widget " << id;
                return {};
            }
            Rect rect = widget->getRect();
            rect.translate(Point() - m_host->getRect().topLeft());
            return rect;
        }

        UIWidgetPtr m_host;
        std::vector<uint32_t> m_documents;
    };

    struct Expected
    {
        std::string id;
        Rect rect;
    };

    struct Case
    {
        const char* name;
        const char* html;
        std::vector<Expected> boxes;
    };
}

// Failed rectangles print as x,y widthxheight (found by argument lookup).
[[maybe_unused]] static void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

TEST_F(HtmlLayoutTest, BoxesOfTheNormalFlowLandWhereTheirRulesPutThem)
{
    const Case cases[] = {
        { "stacked blocks touch without overlapping",
          R"(<style>div { display: block; width: auto } #a { height: 40px } #b { height: 25px }</style>
             <html><div id="a"></div><div id="b"></div></html>)",
          { { "a", Rect(0, 0, 600, 40) }, { "b", Rect(0, 40, 600, 25) } } },
        { "adjoining block margins collapse to the larger one",
          R"(<style>div { display: block; width: 100px; height: 10px } #a { margin-bottom: 12px } #b { margin-top: 5px }</style>
             <html><div id="a"></div><div id="b"></div></html>)",
          { { "a", Rect(0, 0, 100, 10) }, { "b", Rect(0, 22, 100, 10) } } },
        { "inline-blocks wrap at the parent's content width",
          R"(<style>#p { display: block; width: 250px; height: 100px; text-align: left }
                    .i { display: inline-block; width: 100px; height: 20px }</style>
             <html><div id="p"><div class="i" id="i1"></div><div class="i" id="i2"></div><div class="i" id="i3"></div></div></html>)",
          { { "i1", Rect(0, 0, 100, 20) }, { "i2", Rect(100, 0, 100, 20) }, { "i3", Rect(0, 20, 100, 20) } } },
        { "a taller inline box centred on the first moves the first down to share its middle",
          R"(<style>#p { display: block; width: 300px; height: 100px; text-align: center }
                    #s { display: inline-block; width: 50px; height: 20px } #t { display: inline-block; width: 50px; height: 40px }</style>
             <html><div id="p"><div id="s"></div><div id="t"></div></div></html>)",
          { { "s", Rect(100, 10, 50, 20) }, { "t", Rect(150, 0, 50, 40) } } },
        { "a chain of centred boxes shifts the first by half of the tallest",
          R"(<style>#p { display: block; width: 300px; height: 100px; text-align: center } .i { display: inline-block; width: 20px }
                    #a { height: 10px } #b { height: 30px } #c { height: 50px }</style>
             <html><div id="p"><div class="i" id="a"></div><div class="i" id="b"></div><div class="i" id="c"></div></div></html>)",
          { { "a", Rect(120, 20, 20, 10) }, { "b", Rect(140, 10, 20, 30) }, { "c", Rect(160, 0, 20, 50) } } },
        { "a block beside a left float fills the rest of the line",
          R"(<style>#p { display: block; width: 300px; height: 100px } #f { display: block; float: left; width: 50px; height: 30px }
                    #b { display: block; width: auto; height: 20px }</style>
             <html><div id="p"><div id="f"></div><div id="b"></div></div></html>)",
          { { "f", Rect(0, 0, 50, 30) }, { "b", Rect(50, 0, 250, 20) } } },
        { "half of an odd width rounds away from zero",
          R"(<style>#p { display: block; width: 201px; height: 50px } #c { display: block; width: 50%; height: 50% }</style>
             <html><div id="p"><div id="c"></div></div></html>)",
          { { "c", Rect(0, 0, 101, 25) } } },
        { "an auto-margined block is centred",
          R"(<style>#p { display: block; width: 300px; height: 50px } #c { display: block; width: 100px; height: 10px; margin-left: auto; margin-right: auto }</style>
             <html><div id="p"><div id="c"></div></div></html>)",
          { { "c", Rect(100, 0, 100, 10) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.html);
        for (const Expected& expected : c.boxes)
            EXPECT_EQ(box(expected.id), expected.rect) << expected.id;
        g_html.destroy(m_documents.back());
    }
}

// A change laid out again must land where a fresh layout of the changed
// document puts everything: the pass that follows it places only what the
// change reaches, and the walks over the siblings remembered before the
// change must not answer for the changed family.
TEST_F(HtmlLayoutTest, ARelayoutAfterAChangeMatchesAFreshLayout)
{
    // The children of #p, each with its own style attribute.
    const auto document = [](const std::vector<std::pair<std::string, std::string>>& children) {
        std::string text = R"(<style>#p { display: block; width: 250px; height: auto; text-align: left }
                                      .i { display: inline-block; width: 60px; height: 20px } #tall { height: 40px }
                                      .b { display: block; width: auto; height: 15px }</style><html><div id="p">)";
        for (const auto& [id, style] : children)
            text += "<div class=\"" + std::string(id[0] == 'b' ? "b" : "i") + "\" id=\"" + id + "\" style=\"" + style + "\"></div>";
        return text + "</div></html>";
    };
    using Children = std::vector<std::pair<std::string, std::string>>;
    const Children base = { { "i1", "" }, { "i2", "" }, { "tall", "" }, { "i4", "" }, { "b1", "" }, { "i5", "" }, { "i6", "" } };
    const auto with = [&base](const std::string& id, const std::string& style) {
        Children children = base;
        for (auto& child : children)
            if (child.first == id)
                child.second = style;
        return children;
    };
    const auto without = [&base](const std::string& id) {
        Children children = base;
        std::erase_if(children, [&](const auto& child) { return child.first == id; });
        return children;
    };
    const auto find = [this](const std::string& id) { return m_host->recursiveGetChildById(id); };
    const struct
    {
        const char* name;
        Children before;
        Children after;
        std::function<void()> change;
    } cases[] = {
        { "a box widened on a line wraps the boxes after it", with("i2", "width: 60px"), with("i2", "width: 150px"),
          [&] { find("i2")->setCssDimension(true, "150px"); } },
        { "a box widened on a wrapped line", base, with("i5", "width: 200px"), [&] { find("i5")->setCssDimension(true, "200px"); } },
        { "a float is added", base, with("i1", "float: left"), [&] { find("i1")->setFloat(1); } },
        { "a float is removed", with("tall", "float: right"), base, [&] { find("tall")->setFloat(0); } },
        { "an inline box becomes a block", base, with("i2", "display: block"), [&] { find("i2")->setDisplay(Css::DisplayBlock); } },
        { "a box is hidden", base, with("i1", "display: none"), [&] { find("i1")->setDisplay(Css::DisplayNone); } },
        { "a margin grows", base, with("i1", "margin-left: 70px"), [&] { find("i1")->setMarginLeft(70); } },
        { "a sibling is removed", base, without("i2"), [&] { find("i2")->destroy(); } },
        { "a sibling is inserted", without("i4"), base, [&] { find("p")->insert(4, R"(<div class="i" id="i4" style=""></div>)"); } },
        // The first box of a line is shifted by the tallest box centred on
        // it and takes the largest top margin of the line's boxes.
        { "a box centred on the line's first grows", base, with("i4", "height: 70px"), [&] { find("i4")->setCssDimension(false, "70px"); } },
        { "the tallest box of a line shrinks", base, with("tall", "height: 5px"), [&] { find("tall")->setCssDimension(false, "5px"); } },
        { "a later box of the line takes a top margin", base, with("i2", "margin-top: 9px"), [&] { find("i2")->setMarginTop(9); } },
        { "the tallest box leaves the line", base, with("tall", "position: absolute"), [&] { find("tall")->setPositionType(Css::PositionAbsolute); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(document(c.after));
        std::vector<std::pair<std::string, Rect>> fresh;
        for (const UIWidgetPtr& child : find("p")->getChildren())
            fresh.emplace_back(child->getId(), box(child->getId()));
        g_html.destroy(m_documents.back());

        load(document(c.before));
        c.change();
        for (const UIWidgetPtr& sibling : find("p")->getChildren())
            sibling->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
        for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
            poll();
        poll();
        for (const auto& [id, rect] : fresh) {
            if (find(id)->isVisible()) {
                EXPECT_EQ(box(id), rect) << id;
            }
        }
        g_html.destroy(m_documents.back());
    }
}

// Anchors name their siblings by id: a box that takes the id a sibling is
// tied to pulls that sibling along at once, not at some later whole pass.
TEST_F(HtmlLayoutTest, ABoxThatTakesAnIdPlacesWhatIsTiedToThatId)
{
    load(R"(<style>#rel { display: block; position: relative } #a { display: block; width: 100px; height: 30px }
                   #c { position: absolute; width: 20px; height: 10px }</style>
            <html><div id="rel"><div id="a"></div><div id="c"></div></div></html>)");
    const UIWidgetPtr a = m_host->recursiveGetChildById("a");
    const UIWidgetPtr c = m_host->recursiveGetChildById("c");
    c->addAnchor(Fw::AnchorTop, "target", Fw::AnchorBottom);
    poll();
    a->setId("target");
    poll();
    EXPECT_EQ(c->getRect().top(), a->getRect().bottom() + 1 + c->getMarginTop());
}

// The first box of a centred chain measures the boxes tied to it: a tie
// taken away or turned to another box ends the chain there, though no box
// has moved yet.
TEST_F(HtmlLayoutTest, TheFirstBoxOfACentredChainFollowsItsTies)
{
    const char* chain = R"(<style>#p { display: block; width: 300px; height: 100px; text-align: center } .i { display: inline-block; width: 20px }
                                  #a { height: 10px } #b { height: 30px } #c { height: 50px }</style>
                           <html><div id="p"><div class="i" id="a"></div><div class="i" id="b"></div><div class="i" id="c"></div></div></html>)";
    const auto find = [this](const std::string& id) { return m_host->recursiveGetChildById(id); };
    const struct
    {
        const char* name;
        std::function<void()> change;
        int firstTop;
    } cases[] = {
        { "unchanged", [] {}, 20 },
        { "the last tie taken away", [&] { find("c")->getAnchoredLayout()->removeAnchors(find("c")); }, 10 },
        { "the last box tied by another id", [&] { find("c")->breakAnchors(), find("c")->addAnchor(Fw::AnchorVerticalCenter, "a", Fw::AnchorVerticalCenter); }, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(chain);
        ASSERT_EQ(box("a").top(), 20);
        c.change();
        find("p")->getLayout()->update();
        poll();
        EXPECT_EQ(box("a").top(), c.firstTop);
        g_html.destroy(m_documents.back());
    }
}

// Documents that share a host may repeat ids among its children: a box below
// a float is tied to that float, not to a namesake of another document.
TEST_F(HtmlLayoutTest, ABoxClearedBelowAFloatFollowsThatFloatWhateverItsId)
{
    const auto document = [](int floatHeight) {
        return R"(<style>#f { display: block; float: left; width: 50px; height: )" + std::to_string(floatHeight) +
               R"(px } #c { display: block; clear: left; width: 100px; height: 10px }</style><html><div id="f"></div><div id="c"></div></html>)";
    };
    load(document(30));
    const UIWidgetPtr firstFloat = m_host->getChildren().at(0);
    const UIWidgetPtr firstCleared = m_host->getChildren().at(1);
    load(document(70));
    ASSERT_EQ(m_host->getChildren().size(), 4u);
    const UIWidgetPtr secondFloat = m_host->getChildren().at(2);
    const UIWidgetPtr secondCleared = m_host->getChildren().at(3);
    ASSERT_EQ(firstFloat->getId(), secondFloat->getId());
    EXPECT_EQ(firstCleared->getRect().top(), firstFloat->getRect().bottom() + 1);
    EXPECT_EQ(secondCleared->getRect().top(), secondFloat->getRect().bottom() + 1);
}

TEST_F(HtmlLayoutTest, AbsoluteOffsetsBecomeMarginsAgainstTheContainingBlock)
{
    load(R"(<style>div { display: block } #rel { position: relative; width: 400px; height: 200px; padding-left: 6px }
                   #pad { width: 30px; height: 30px }
                   #abs { position: absolute; left: 10px; top: 5px; right: auto; bottom: auto; width: 100px; height: 50px; margin-left: 3px }
                   #end { position: absolute; right: 20px; bottom: 10px; left: auto; top: auto; width: 40px; height: 40px }
                   #fill { position: absolute; left: 0px; right: 0px; top: auto; bottom: auto; width: auto; height: 8px }</style>
            <html><div id="rel"><div id="pad"></div><div id="abs"></div><div id="end"></div><div id="fill"></div></div></html>)");
    const UIWidgetPtr abs = m_host->recursiveGetChildById("abs");
    EXPECT_EQ(abs->getMarginLeft(), 10);
    EXPECT_EQ(abs->getMarginTop(), 5);
    EXPECT_EQ(abs->getMarginRight(), 0);
    EXPECT_EQ(abs->getMarginBottom(), 0);
    EXPECT_EQ(box("abs"), Rect(10, 5, 100, 50));
    EXPECT_EQ(box("end").right(), box("rel").right() - 20);
    EXPECT_EQ(box("end").bottom(), box("rel").bottom() - 10);
    // Stretched between both offsets: the block's whole width, paddings included.
    EXPECT_EQ(box("fill").x(), box("rel").x());
    EXPECT_EQ(box("fill").width(), 406);
}

// An inline element placed absolutely is laid out as a block: the line rules
// would put it at its line's top and let the bottom anchor stretch it. The
// top offset is counted once, as the margin the size task made of it.
TEST_F(HtmlLayoutTest, AnAbsolutelyPlacedInlineBoxKeepsItsOffsetsAndItsSize)
{
    load(R"(<style>div { display: block } #rel { position: relative; width: 580px; height: 380px }
                   #abs { position: absolute; left: 140px; top: 40px; width: 360px; height: 220px; padding: 10px }</style>
            <html><div id="rel"><span id="abs">placed</span></div></html>)");
    const Rect placed = box("abs");
    EXPECT_EQ(placed, Rect(140, 40, 380, 240));
    EXPECT_EQ(placed.top(), 40);
    EXPECT_EQ(placed.bottom(), 40 + 240 - 1);
}

// Text fills its block's content box, not the paddings around it.
TEST_F(HtmlLayoutTest, TextTakesTheContentWidthOfAPaddedBlock)
{
    load(R"(<style>div { display: block } #panel { width: 200px; height: 60px; padding: 10px }</style>
            <html><div id="panel">some words</div></html>)");
    const UIWidgetPtr panel = m_host->recursiveGetChildById("panel");
    ASSERT_EQ(panel->getChildCount(), 1u);
    const UIWidgetPtr text = panel->getFirstChild();
    EXPECT_EQ(box("panel").width(), 220);
    EXPECT_EQ(text->getWidth(), 200);
    EXPECT_EQ(text->getRect().left(), panel->getRect().left() + 10);
    EXPECT_LE(text->getRect().right(), panel->getRect().right() - 10);
}

// The UI root is relative: with no positioned ancestor the offsets count from it.
TEST_F(HtmlLayoutTest, AnAbsoluteBoxWithoutAPositionedAncestorMeasuresFromTheRoot)
{
    load(R"(<style>div { display: block } #outer { width: 300px; height: 100px; margin-left: 15px } #mid { width: 200px; height: 50px }
                   #lost { position: absolute; left: 7px; top: 3px; right: auto; bottom: auto; width: 20px; height: 20px }
                   #corner { position: absolute; right: 5px; bottom: 4px; left: auto; top: auto; width: 10px; height: 10px }</style>
            <html><div id="outer"><div id="mid"><div id="lost"></div><div id="corner"></div></div></div></html>)");
    EXPECT_EQ(box("outer").x(), 15);
    const UIWidgetPtr lost = m_host->recursiveGetChildById("lost");
    EXPECT_EQ(htmllayout::getHtmlContainingBlock(*lost), g_ui.getRootWidget());
    EXPECT_EQ(lost->getRect(), Rect(7, 3, 20, 20));
    g_ui.resize(Size(300, 200));
    for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
        poll();
    EXPECT_EQ(m_host->recursiveGetChildById("corner")->getRect(), Rect(285, 186, 10, 10)) << "the root's far edges";
}

TEST_F(HtmlLayoutTest, TablesShareTheirWidthAndSpansShapeTheGrid)
{
    load(R"(<style>.t { display: table; width: 400px; height: auto } .r { display: table-row; width: auto; height: auto } .c { display: table-cell; height: 20px }</style>
            <html><div class="t" id="t"><div class="r" id="r1"><div class="c" id="a"></div><div class="c" id="b"></div></div>
                                        <div class="r" id="r2"><div class="c" id="wide" colspan="2"></div></div></div></html>)");
    EXPECT_EQ(box("a").width(), 200);
    EXPECT_EQ(box("b").width(), 200);
    EXPECT_EQ(box("b").x(), box("a").x() + 200);
    // The spanning cell sits in the first column of the grid's next row.
    EXPECT_EQ(box("wide").x(), box("a").x());
    EXPECT_EQ(box("r2").y(), box("r1").y() + box("r1").height());
}

TEST_F(HtmlLayoutTest, FlexContainersGrowShrinkWrapJustifyAndAlignTheirItems)
{
    const Case cases[] = {
        { "grow shares the free space by factor",
          R"(<style>#f { display: flex; width: 300px; height: 100px } .i { width: 50px; height: 20px } #a { flex-grow: 1 } #b { flex-grow: 3 }</style>
             <html><div id="f"><div class="i" id="a"></div><div class="i" id="b"></div></div></html>)",
          { { "a", Rect(0, 0, 100, 20) }, { "b", Rect(100, 0, 200, 20) } } },
        { "shrink takes the overflow back evenly",
          R"(<style>#f { display: flex; width: 300px; height: 100px } .i { width: 200px; height: 20px; flex-shrink: 1 }</style>
             <html><div id="f"><div class="i" id="a"></div><div class="i" id="b"></div></div></html>)",
          { { "a", Rect(0, 0, 150, 20) }, { "b", Rect(150, 0, 150, 20) } } },
        { "wrap breaks the line",
          R"(<style>#f { display: flex; flex-wrap: wrap; width: 300px; height: 100px; align-items: flex-start; align-content: flex-start }
                    .i { width: 200px; height: 20px; flex-shrink: 0 }</style>
             <html><div id="f"><div class="i" id="a"></div><div class="i" id="b"></div></div></html>)",
          { { "a", Rect(0, 0, 200, 20) }, { "b", Rect(0, 20, 200, 20) } } },
        { "justify centres the line",
          R"(<style>#f { display: flex; justify-content: center; width: 300px; height: 100px } .i { width: 100px; height: 20px }</style>
             <html><div id="f"><div class="i" id="a"></div></div></html>)",
          { { "a", Rect(100, 0, 100, 20) } } },
        { "align centres across",
          R"(<style>#f { display: flex; align-items: center; width: 300px; height: 100px } .i { width: 100px; height: 20px }</style>
             <html><div id="f"><div class="i" id="a"></div></div></html>)",
          { { "a", Rect(0, 40, 100, 20) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.html);
        const Rect container = box("f");
        for (const Expected& expected : c.boxes) {
            Rect rect = box(expected.id);
            rect.translate(Point() - container.topLeft());
            EXPECT_EQ(rect, expected.rect) << expected.id;
        }
        g_html.destroy(m_documents.back());
    }
}

// A containing block that changes size places again the boxes that measure
// from its far edges, however deep below it they are.
TEST_F(HtmlLayoutTest, AbsoluteBoxesFollowTheSizeOfTheirContainingBlock)
{
    m_host->setPositionType(Css::PositionRelative);
    load(R"(<style>div { display: block } #outer { width: 300px; height: 100px } #mid { width: 200px; height: 50px }
                   #corner { position: absolute; right: 5px; bottom: 4px; left: auto; top: auto; width: 10px; height: 10px }</style>
            <html><div id="outer"><div id="mid"><div id="corner"></div></div></div></html>)");
    EXPECT_EQ(box("corner"), Rect(585, 386, 10, 10));
    m_host->setRect(Rect(10, 20, 300, 200));
    for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
        poll();
    poll();
    EXPECT_EQ(box("corner"), Rect(285, 186, 10, 10));
}

// A margin set by a script places at once what it moves: the box itself and
// the boxes whose placement reads it, even where the box stays in place.
TEST_F(HtmlLayoutTest, AMarginChangePlacesTheBoxesThatReadItAtOnce)
{
    load("<style>.b { display: inline-block; width: 20px; height: 10px }"
         ".p { display: block; width: 100px; height: 10px }</style>"
         "<html><div id=\"root\" style=\"display: block; width: 300px; height: auto\">"
         "<div id=\"line\" style=\"display: block; width: auto; height: auto\">"
         "<span id=\"a\" class=\"b\"></span><span id=\"b\" class=\"b\"></span><span id=\"c\" class=\"b\"></span></div>"
         "<div id=\"p1\" class=\"p\"></div><div id=\"p2\" class=\"p\"></div></div></html>");
    const Rect a = box("a"), b = box("b"), p1 = box("p1"), p2 = box("p2");

    m_host->recursiveGetChildById("a")->setMarginRight(5);
    EXPECT_EQ(box("a"), a) << "a right margin leaves its own box in place";
    EXPECT_EQ(box("b").left(), b.left() + 5);
    EXPECT_EQ(box("c").left(), box("b").right() + 1);

    m_host->recursiveGetChildById("p1")->setMarginTop(4);
    EXPECT_EQ(box("p1").top(), p1.top() + 4);
    EXPECT_EQ(box("p2").top(), p2.top() + 4);
}

// A page gives only the offsets it means: an element's widget starts with
// all four unset, but for one its tag's widget style gives, while a widget
// made from a style alone keeps them given, at 0 pixels.
TEST_F(HtmlLayoutTest, AnElementLeavesTheOffsetsItsStylesDoNotGiveUnset)
{
    g_ui.importStylesFromDocument(QVMLDocument::parseText("stamp < UIHTML\n  top: 7px\n", "stamp.qvui", g_ui.getGlobalVariables()));
    load(R"(<html><div id="plain">text</div><stamp id="stamped"></stamp></html>)");
    const std::pair<Css::Edge, const char*> edges[] = {
        { Css::EdgeTop, "top" }, { Css::EdgeRight, "right" }, { Css::EdgeBottom, "bottom" }, { Css::EdgeLeft, "left" }
    };
    const UIWidgetPtr plain = m_host->recursiveGetChildById("plain");
    const UIWidgetPtr stamped = m_host->recursiveGetChildById("stamped");
    const UIWidgetPtr made = g_ui.createWidget("stamp", m_host);
    ASSERT_TRUE(plain && stamped && made);
    for (const auto& [edge, name] : edges) {
        SCOPED_TRACE(name);
        EXPECT_EQ(plain->getCssOffset(edge).unit, Css::UnitAuto);
        // The text inside is an element's widget too.
        EXPECT_EQ(plain->getFirstChild()->getCssOffset(edge).unit, Css::UnitAuto);
        EXPECT_EQ(stamped->getCssOffset(edge).unit, edge == Css::EdgeTop ? Css::UnitPx : Css::UnitAuto);
        EXPECT_EQ(made->getCssOffset(edge).unit, Css::UnitPx);
        EXPECT_EQ(made->getCssOffset(edge).amount, edge == Css::EdgeTop ? 7 : 0);
    }
    EXPECT_EQ(stamped->getCssOffset(Css::EdgeTop).amount, 7);
    made->destroy();
}

// An explicit size holds where the box passes the window's far edge: the
// page gives no right or bottom offset, so the box keeps its left, its top
// and its own size.
TEST_F(HtmlLayoutTest, AnAbsoluteBoxKeepsItsExplicitSizePastTheWindowEdge)
{
    g_ui.resize(Size(600, 400));
    m_host->setRect(Rect(0, 0, 600, 400));
    load(R"(<style>div { display: block }
                   #far { position: absolute; left: 440px; top: 10px; width: 380px; height: 20px }
                   #wide { position: absolute; left: 100px; top: 40px; width: 700px; height: 20px }
                   #pad { position: absolute; left: 300px; top: 70px; width: 360px; height: 20px; padding: 10px }
                   #low { position: absolute; left: 10px; top: 350px; width: 50px; height: 120px }
                   #stretched { position: absolute; left: 20px; right: 30px; top: 100px; width: auto; height: 10px }</style>
            <html><div id="page" style="width: 600px; height: 300px"><div id="far"></div><div id="wide"></div><div id="pad"></div>
            <div id="low"></div><div id="stretched"></div></div></html>)");
    EXPECT_EQ(box("far"), Rect(440, 10, 380, 20));
    EXPECT_EQ(box("wide"), Rect(100, 40, 700, 20));
    EXPECT_EQ(box("pad"), Rect(300, 70, 380, 40));
    EXPECT_EQ(box("low"), Rect(10, 350, 50, 120));
    // An automatic width still spans the two offsets.
    EXPECT_EQ(box("stretched"), Rect(20, 100, 550, 10));
    // The size holds when the window narrows too.
    g_ui.resize(Size(500, 300));
    for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
        poll();
    poll();
    EXPECT_EQ(box("far"), Rect(440, 10, 380, 20));
    EXPECT_EQ(box("stretched"), Rect(20, 100, 450, 10));
}

// A block of automatic height counts the blocks that fill its width at the
// width they get from it: their lines wrap there, whatever width they had
// before, and the block is as tall as their wrapped lines.
TEST_F(HtmlLayoutTest, FillingBlocksAreMeasuredAtTheWidthTheyFill)
{
    std::string text = R"(<style>#p { display: block; width: 250px; height: auto; text-align: left }
                                 #line { display: block; width: auto; height: auto; text-align: left }
                                 .i { display: inline-block; width: 60px; height: 20px }
                                 #row { display: flex; flex-wrap: wrap; width: auto; height: auto }
                                 .f { width: 60px; height: 10px }</style><html><div id="p"><div id="line">)";
    for (int i = 0; i < 5; ++i)
        text += R"(<div class="i"></div>)";
    text += R"(</div><div id="row">)";
    for (int i = 0; i < 5; ++i)
        text += R"(<div class="f"></div>)";
    load(text + "</div></div></html>");
    const UIWidgetPtr parent = m_host->recursiveGetChildById("p");
    ASSERT_TRUE(parent);
    const struct
    {
        int width;
        int lines;
    } cases[] = { { 250, 2 }, { 130, 3 }, { 400, 1 }, { 250, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The whole page is laid out again at the parent's new width.
        parent->setCssDimension(true, std::to_string(c.width) + "px");
        UIWidgetList family{ parent };
        for (size_t i = 0; i < family.size(); ++i) {
            const UIWidgetPtr widget = family[i];
            family.insert(family.end(), widget->getChildren().begin(), widget->getChildren().end());
            widget->markCssLengthDirty(true);
            widget->markCssLengthDirty(false);
            widget->scheduleHtmlTask(UIWidget::PropHtmlSizePending);
            widget->scheduleHtmlTask(UIWidget::PropHtmlFlowPending);
        }
        for (int turn = 0; turn < 50 && g_htmlLayout.isPassScheduled(); ++turn)
            poll();
        poll();
        EXPECT_EQ(box("line"), Rect(0, 0, c.width, c.lines * 20));
        EXPECT_EQ(box("row"), Rect(0, c.lines * 20, c.width, c.lines * 10));
        EXPECT_EQ(box("p"), Rect(0, 0, c.width, c.lines * 30));
    }
}
