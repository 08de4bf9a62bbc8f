#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <client/game/container.h>
#include <client/game/item.h>

#include "modeltestsupport.h"

// Open containers as the server changes them, with the events that scripts
// see on the container object; every item is tagged with a Lua field.
class ContainerTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        run(R"(
            events = ''
            function note(text) events = events .. (events == '' and '' or ' ') .. text end
            function watch(c)
                c.onOpen = function(self, previous) note('open(' .. tostring(previous ~= nil) .. ')') end
                c.onClose = function(self) note('close') end
                c.onSizeChange = function(self, size) note('size(' .. size .. ')') end
                c.onAddItem = function(self, i, item) note('add(' .. i .. ',' .. item.tag .. ')') end
                c.onUpdateItem = function(self, i, new, old) note('update(' .. i .. ',' .. new.tag .. ',' .. old.tag .. ')') end
                c.onRemoveItem = function(self, i, item) note('remove(' .. i .. ',' .. item.tag .. ')') end
            end
        )");
    }

    // A container of id 3 with `count` tagged items a, b, c ...
    std::shared_ptr<Container> open(uint8_t capacity, int count, bool pages = false, uint16_t firstIndex = 0, uint16_t size = 0)
    {
        std::vector<ItemPtr> items;
        for (int i = 0; i < count; ++i)
            items.push_back(tagged(std::string(1, static_cast<char>('a' + i))));
        auto container = expose("box", std::make_shared<Container>(3, capacity, "bag", item(Chest), false, true, pages,
                                                                  size ? size : static_cast<uint16_t>(count), firstIndex));
        container->onAddItems(items);
        run("watch(box)");
        return container;
    }

    ItemPtr tagged(const std::string& tag)
    {
        auto made = expose("tagging", item(Floor));
        run("tagging.tag = '" + tag + "'");
        return made;
    }

    std::string tags(const Container& container)
    {
        std::string text;
        for (const auto& it : container.getItems()) {
            expose("tagging", it);
            text += global("tagging.tag");
        }
        return text;
    }

    std::string events()
    {
        const std::string text = global("events");
        run("events = ''");
        return text;
    }

    // Every visible item stands at its own slot position.
    static void expectSlotPositions(const Container& container)
    {
        for (int i = 0; i < container.getItemsCount(); ++i)
            EXPECT_EQ(container.getItem(i)->getPosition(), Position(65535, 64 | 3, static_cast<uint8_t>(i))) << i;
    }
};

TEST_F(ContainerTest, AnAddToAFullPagePushesTheLastItemOut)
{
    const auto box = open(8, 8);
    box->onAddItem(tagged("n"), 0);
    EXPECT_EQ(events(), "size(7) remove(7,h) size(9) add(0,n)");
    EXPECT_EQ(tags(*box), "nabcdefg");
    EXPECT_EQ(box->getSize(), 9);
    expectSlotPositions(*box);
}

TEST_F(ContainerTest, UpdatesAndRemovalsKeepTheSlotsInOrder)
{
    const auto box = open(8, 8);
    box->onUpdateItem(2, tagged("u"));
    EXPECT_EQ(events(), "update(2,u,c)");

    // The item from the next page closes the gap at the end.
    box->onRemoveItem(3, tagged("z"));
    EXPECT_EQ(events(), "size(9) add(7,z) size(7) remove(3,d)");
    EXPECT_EQ(tags(*box), "abuefghz");
    EXPECT_EQ(box->getSize(), 7);
    expectSlotPositions(*box);

    box->onRemoveItem(0, nullptr);
    EXPECT_EQ(events(), "size(6) remove(0,a)");
    EXPECT_EQ(box->getItemsCount(), 7);
    expectSlotPositions(*box);
    EXPECT_EQ(box->getSlotPosition(5), Position(65535, 67, 5));
}

TEST_F(ContainerTest, PagesCountItemsTheyDoNotShow)
{
    const auto box = open(8, 8, true, 16, 40);
    box->onAddItem(tagged("n"), 30);
    EXPECT_EQ(events(), "size(41)");
    box->onRemoveItem(30, nullptr);
    EXPECT_EQ(events(), "size(40)");
    EXPECT_EQ(tags(*box), "abcdefgh");

    LogCapture log;
    box->onUpdateItem(15, tagged("u"));
    box->onAddItem(tagged("n"), 15);
    EXPECT_EQ(log.count("slot not found"), 2) << "slots below the page are not on it";
    EXPECT_EQ(events(), "");
    EXPECT_EQ(box->getSize(), 40);
}

TEST_F(ContainerTest, OpenAndCloseTellTheScripts)
{
    const auto previous = open(8, 0);
    const auto box = open(8, 1);
    box->onOpen(previous);
    box->onOpen(nullptr);
    EXPECT_FALSE(box->isClosed());
    box->onClose();
    EXPECT_TRUE(box->isClosed());
    EXPECT_EQ(events(), "open(true) open(false) close");
}

TEST_F(ContainerTest, ItemsAreFoundByIdSubtypeAndTier)
{
    const auto box = open(8, 0);
    const auto water = item(Flask, 1);
    const auto oil = item(Flask, 11);
    const auto tiered = item(Flask, 11);
    tiered->setTier(2);
    box->onAddItems({ item(Floor), water, oil, tiered });
    EXPECT_EQ(box->findItemById(Flask, -1, 0), water);
    EXPECT_EQ(box->findItemById(Flask, 11, 0), oil);
    EXPECT_EQ(box->findItemById(Flask, 11, 2), tiered);
    EXPECT_EQ(box->findItemById(Flask, 12, 0), nullptr);
    EXPECT_EQ(box->findItemById(Chest, -1, 0), nullptr);
    EXPECT_EQ(box->getItem(-1), nullptr);
    EXPECT_EQ(box->getItem(4), nullptr);
    EXPECT_EQ(box->getItem(3), tiered);
}

// Slots a server may send that lie outside the visible list: each is logged
// and changes nothing, whatever the page looks like.
TEST_F(ContainerTest, HostileSlotsAreRefusedAndChangeNothing)
{
    enum Op
    {
        Add,
        Update,
        Remove
    };
    struct Case
    {
        uint8_t capacity;
        int count;
        bool pages;
        uint16_t firstIndex;
        Op op;
        int slot;
    };
    const Case cases[] = {
        { 8, 3, false, 0, Add, 4 },       // past the items of a page that is not full
        { 8, 3, false, 0, Add, 65535 },
        { 8, 3, false, 10, Add, 9 },      // below the first index
        { 8, 3, true, 10, Add, 0 },
        { 8, 3, true, 10, Add, 14 },      // a paged page with room: past the items
        { 0, 0, false, 0, Add, 1 },
        { 8, 3, false, 0, Update, 3 },
        { 8, 3, false, 5, Update, 4 },
        { 8, 0, false, 0, Update, 0 },
        { 8, 3, false, 0, Remove, 3 },
        { 8, 3, false, 5, Remove, -1 },
        { 8, 0, false, 0, Remove, 0 },
        { 8, 3, true, 5, Remove, 2 },
    };
    for (const Case& c : cases) {
        const auto box = open(c.capacity, c.count, c.pages, c.firstIndex);
        const std::string before = tags(*box);
        const uint16_t size = box->getSize();
        LogCapture log;
        if (c.op == Add)
            box->onAddItem(tagged("x"), c.slot);
        else if (c.op == Update)
            box->onUpdateItem(c.slot, tagged("x"));
        else
            box->onRemoveItem(c.slot, tagged("x"));
        EXPECT_EQ(log.count("slot not found"), 1) << c.op << " " << c.slot;
        EXPECT_EQ(tags(*box), before) << c.op << " " << c.slot;
        EXPECT_EQ(box->getSize(), size) << c.op << " " << c.slot;
        EXPECT_EQ(events(), "") << c.op << " " << c.slot;
    }
}

TEST_F(ContainerTest, AnItemFromTheNextPageJoinsAShortListAtItsEnd)
{
    // The server's slot for it (the last of the page) lies past a short list.
    const auto box = open(8, 3);
    box->onRemoveItem(0, tagged("z"));
    EXPECT_EQ(events(), "size(4) add(2,z) size(2) remove(0,a)");
    EXPECT_EQ(tags(*box), "bcz");
    expectSlotPositions(*box);

    // A paged size never drops below 0.
    const auto empty = open(8, 0, true);
    empty->onRemoveItem(0, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
}
