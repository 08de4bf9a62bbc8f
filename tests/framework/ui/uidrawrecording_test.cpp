#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/qvml/qvmlnode.h>
#include <framework/ui/uidrawrecording.h>

#include "../graphics/fontfixtures.h"
#include "uitestsupport.h"

namespace uirecordingtest
{
    // The published frame of the interface's pool as plain values: every
    // object's drawing state and its vertex arrays, float for float.
    struct RecordedObject
    {
        float opacity{ 0 };
        Rect clip;
        uint64_t transform{ 0 };
        uint32_t color{ 0 };
        const void* texture{ nullptr };
        uint32_t textureId{ 0 };
        uint64_t hash{ 0 };
        bool batchable{ false };
        std::vector<float> vertices, textureCoords;
        std::vector<uint32_t> colors;
        std::vector<float> texturing;
        bool operator==(const RecordedObject&) const = default;
    };
    struct Frame
    {
        std::vector<RecordedObject> objects;
        uint64_t frameHash{ 0 };
        bool operator==(const Frame&) const = default;
    };

    template <typename T>
    std::vector<T> values(const VertexArrayOf<T>& array)
    {
        return { array.begin(), array.end() };
    }

    Frame recordFrame(const UIWidgetPtr& root)
    {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] { root->draw(root->getRect(), DrawPoolType::FOREGROUND); });
        DrawPool& pool = *g_atlas.get(DrawPoolType::FOREGROUND);
        Frame frame;
        frame.frameHash = pool.getFrameHash().current;
        for (const DrawObject& object : pool.getPublishedObjects()) {
            if (!object.coords)
                continue;
            const DrawState& s = object.state;
            frame.objects.push_back({ s.opacity, s.clipRect, s.transformMatrix.hash(), s.color.rgba(), s.texture.get(), s.textureId, s.hash, s.batchable,
                                      values(object.coords->getVertices()), values(object.coords->getTextureCoords()),
                                      values(object.coords->getColors()), values(object.coords->getTexturing()) });
        }
        pool.drawObjects();
        return frame;
    }

    QVMLNodePtr styleNode(const std::string& tag, const std::string& value = {})
    {
        auto node = QVMLNode::create(tag, true);
        if (!value.empty())
            node->setValue(value);
        return node;
    }

    class UIDrawRecordingTest : public UITest
    {
    protected:
        void SetUp() override
        {
            UITest::SetUp();
            g_atlas.init(0);
            m_savedFont = g_fonts.getDefaultWidgetFont();
            g_fonts.setDefaultWidgetFont(fontfixtures::uniformFont(6, 8));
            UIDrawRecording::setEnabled(true);
            // What release builds do: the marks alone decide, no comparison backs them.
            m_verifying = UIDrawRecording::isVerifying();
            UIDrawRecording::setVerifying(false);
            buildTree();
        }
        void TearDown() override
        {
            UIDrawRecording::setVerifying(m_verifying);
            UIDrawRecording::setEnabled(true);
            g_fonts.setDefaultWidgetFont(m_savedFont);
            g_atlas.terminate();
            UITest::TearDown();
        }

        // Two windows of three rows of four cells, each cell a background
        // and a text, the cells of a row anchored along it.
        void buildTree()
        {
            root = make("root", g_ui.getRootWidget());
            root->setRect(Rect(0, 0, 400, 300));
            root->setBackgroundColor(Color(20, 20, 20, 255));
            for (int w = 0; w < 2; ++w) {
                const UIWidgetPtr window = make("window" + std::to_string(w), root);
                window->setRect(Rect(w * 200, 0, 190, 290));
                window->setBackgroundColor(Color(40, 40, 40, 255));
                window->setBorderWidth(1);
                for (int r = 0; r < 3; ++r) {
                    const UIWidgetPtr row = make("row" + std::to_string(r), window);
                    row->setRect(Rect(w * 200 + 5, r * 40 + 5, 180, 36));
                    for (int c = 0; c < 4; ++c) {
                        const UIWidgetPtr cell = make("cell" + std::to_string(c), row);
                        cell->setRect(Rect(0, 0, 40, 30));
                        cell->addAnchor(Fw::AnchorTop, "parent", Fw::AnchorTop);
                        cell->addAnchor(Fw::AnchorLeft, c == 0 ? "parent" : "prev", c == 0 ? Fw::AnchorLeft : Fw::AnchorRight);
                        cell->setBackgroundColor(c % 2 == 0 ? Color(120, 30, 30, 255) : Color(30, 30, 120, 255));
                        cell->setText(c % 2 == 0 ? "ab" : "cd");
                        cells.push_back(cell);
                    }
                }
            }
            poll();
        }

        // Every widget of the tree and how often each was recorded so far.
        std::vector<std::pair<UIWidgetPtr, uint32_t>> recordCounts() const
        {
            std::vector<std::pair<UIWidgetPtr, uint32_t>> counts;
            const std::function<void(const UIWidgetPtr&)> walk = [&](const UIWidgetPtr& widget) {
                counts.emplace_back(widget, widget->drawRecording() ? widget->drawRecording()->getRecordCount() : 0);
                for (const UIWidgetPtr& child : widget->getChildren())
                    walk(child);
            };
            walk(root);
            return counts;
        }

        // The frame as the tree records it after dropping every kept recording.
        Frame fullRecord()
        {
            UIDrawRecording::dropAll();
            return recordFrame(root);
        }

        UIWidgetPtr root;
        std::vector<UIWidgetPtr> cells;

    private:
        BitmapFontPtr m_savedFont;
        bool m_verifying{ false };
    };
}

using namespace uirecordingtest;

TEST_F(UIDrawRecordingTest, AFrameAfterOneChangeRecordsOnlyThatWidgetAndItsAncestors)
{
    const Frame first = recordFrame(root);
    ASSERT_FALSE(first.objects.empty());
    const auto before = recordCounts();
    // Nothing changed: the whole tree is copied in, the same to the last float.
    EXPECT_EQ(recordFrame(root), first);
    EXPECT_EQ(recordCounts(), before);

    // The changed cell and its ancestors are recorded again, and the cell
    // after it: its recording began with the changed text as the draw before.
    const UIWidgetPtr changed = cells[5];
    changed->setColor(Color(0, 255, 0, 255));
    const Frame kept = recordFrame(root);
    for (const auto& [widget, count] : recordCounts()) {
        const bool onPath = widget == changed || widget == cells[6] || widget == changed->getParent() || widget == changed->getParent()->getParent() ||
                            widget == root;
        const auto known = std::find_if(before.begin(), before.end(), [&](const auto& entry) { return entry.first == widget; });
        ASSERT_NE(known, before.end());
        EXPECT_EQ(count, known->second + (onPath ? 1u : 0u)) << widget->getId();
    }
    EXPECT_NE(kept, first);
    EXPECT_EQ(kept, fullRecord());
}

TEST_F(UIDrawRecordingTest, EveryChangeOfTheDrawingIsRecordedAgain)
{
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        { "text", [this] { cells[5]->setText("zz"); } },
        { "text colour", [this] { cells[5]->setColor(Color(0, 255, 0, 255)); } },
        { "background colour", [this] { cells[5]->setBackgroundColor(Color(0, 255, 0, 255)); } },
        { "border", [this] { cells[5]->setBorderWidthLeft(2); } },
        // The anchors move the cell and the cells after it along the row.
        { "position by anchors",
          [this] {
              cells[5]->setMarginLeft(7);
              poll();
          } },
        { "visibility", [this] { cells[5]->setVisible(false); } },
        { "opacity", [this] { cells[5]->setOpacity(0.5f); } },
        { "child added",
          [this] {
              const UIWidgetPtr extra = make("extra", cells[5]);
              extra->setRect(cells[5]->getRect());
              extra->setBackgroundColor(Color(200, 200, 0, 255));
          } },
        { "child removed", [this] { cells[5]->destroy(); } },
        // Rows are placed by hand: only their drawing order changes.
        { "children reordered",
          [this] {
              const UIWidgetPtr row = cells[5]->getParent();
              row->getParent()->moveChildToIndex(row, 3);
              poll();
          } },
        { "hover style",
          [this] {
              const UIWidgetPtr cell = cells[5];
              auto style = styleNode("Cell");
              auto hover = styleNode("$hover");
              hover->addChild(styleNode("background-color", "#00ff00"));
              style->addChild(hover);
              cell->setStyleFromNode(style);
              mouse(Fw::MouseMoveInputEvent, cell->getRect().center());
              ASSERT_EQ(g_ui.getHoveredWidget(), cell);
          } },
        { "text alignment", [this] { cells[5]->setTextAlign(Fw::AlignTopLeft); } },
        { "rotation", [this] { cells[5]->setRotation(90.0f); } },
        { "draw order", [this] { cells[5]->setBackgroundDrawOrder(2); } },
        { "clipping and padding of the parent",
          [this] {
              cells[5]->getParent()->setClipping(true);
              cells[5]->getParent()->setPaddingTop(10);
          } },
        // The rows keep their rectangles; the cells past the window's new edge are left out.
        { "the visible part of an unchanged row", [this] { cells[5]->getParent()->getParent()->setRect(Rect(0, 0, 60, 290)); } },
        { "clipping by the parent's rectangle", [this] { cells[5]->getParent()->setRect(Rect(5, 45, 60, 36)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame before = recordFrame(root);
        EXPECT_EQ(recordFrame(root), before);
        c.change();
        const Frame after = recordFrame(root);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fullRecord());
        // A fresh tree for the next case.
        root->destroy();
        cells.clear();
        poll();
        buildTree();
    }
}

namespace uirecordingtest
{
    // Changes its drawn text behind the setters' back, as no widget should.
    class UnmarkedTextWidget : public UIWidget
    {
    public:
        void changeTextUnmarked() { drawTextState() = "zz"; }
    };
}

TEST_F(UIDrawRecordingTest, VerifyingCatchesAChangeThatNoMarkAnnounced)
{
    const auto widget = std::make_shared<UnmarkedTextWidget>();
    s_made.push_back(widget);
    cells[5]->addChild(widget);
    widget->setRect(cells[5]->getRect());
    widget->setText("ab");
    recordFrame(root);
    recordFrame(root);

    UIDrawRecording::setVerifying(true);
    const uint64_t missed = UIDrawRecording::getMissedChanges();
    widget->changeTextUnmarked();
    const Frame verified = recordFrame(root);
    // Counted at every level that would have copied it in.
    EXPECT_GT(UIDrawRecording::getMissedChanges(), missed);
    EXPECT_EQ(verified, fullRecord());
}

// A widget that changes frame after frame, as an animated one does, and its
// ancestors are recorded every frame without being kept: each such frame is
// the frame a whole new recording makes, frame hash included, and once the
// changes stop the tree is kept and copied in again.
TEST_F(UIDrawRecordingTest, AWidgetChangedFrameAfterFrameRecordsTheSameFrameAsAFreshTree)
{
    const UIWidgetPtr changed = cells[9];
    const UIWidgetPtr window = changed->getParent()->getParent();
    const auto change = [&](int frame) {
        changed->setBackgroundColor(frame % 2 == 0 ? Color(0, 200, 0, 255) : Color(0, 0, 200, 255));
        changed->setText(frame % 2 == 0 ? "xy" : "ab");
    };
    recordFrame(root);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        change(frame);
        const uint32_t windowRecords = window->drawRecording()->getRecordCount();
        const Frame changing = recordFrame(root);
        EXPECT_EQ(window->drawRecording()->getRecordCount(), windowRecords + 1);
        EXPECT_FALSE(window->drawRecording()->segment().isValid()) << "an ancestor changed frame after frame is not kept";
        EXPECT_EQ(changing, fullRecord());
    }
    change(3);
    recordFrame(root);
    const Frame settled = recordFrame(root);
    EXPECT_TRUE(window->drawRecording()->segment().isValid()) << "kept again once unchanged";
    const uint32_t windowRecords = window->drawRecording()->getRecordCount();
    EXPECT_EQ(recordFrame(root), settled);
    EXPECT_EQ(window->drawRecording()->getRecordCount(), windowRecords);
    EXPECT_EQ(settled, fullRecord());
}

// The path to a widget that changes frame after frame is recorded without
// keeping anything; once the changes stop, verifying finds every kept
// recording as it was and copies the tree in, counting no missed change.
TEST_F(UIDrawRecordingTest, VerifyingFindsNothingMissedOnceAWidgetChangedFrameAfterFrameSettles)
{
    UIDrawRecording::setVerifying(true);
    const UIWidgetPtr changed = cells[9];
    recordFrame(root);
    for (int frame = 0; frame < 3; ++frame) {
        changed->setBackgroundColor(frame % 2 == 0 ? Color(0, 200, 0, 255) : Color(0, 0, 200, 255));
        recordFrame(root);
    }
    const uint64_t missed = UIDrawRecording::getMissedChanges();
    recordFrame(root);
    const Frame settled = recordFrame(root);
    const auto counts = recordCounts();
    EXPECT_EQ(recordFrame(root), settled);
    EXPECT_EQ(recordCounts(), counts) << "copied in after the comparison";
    EXPECT_EQ(UIDrawRecording::getMissedChanges(), missed);
    EXPECT_EQ(settled, fullRecord());
}
