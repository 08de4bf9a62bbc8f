#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <client/luafunctions/clientbindings.h>
#include <client/things/thingtype.h>
#include <framework/luafunctions/bindinglisting.h>

#include "framework/luaengine/luatestsupport.h"

namespace
{
    struct GoldenRow
    {
        std::vector<std::string> columns;
        bool bound;
        bool isDeclaration() const { return columns[0] == "table" || columns[0] == "class"; }
        // The row without its status, as the listing gives it.
        std::string text() const
        {
            std::string joined;
            for (size_t i = 0; i + 1 < columns.size(); ++i)
                joined += (i ? " | " : "") + columns[i];
            return joined;
        }
    };

    std::vector<GoldenRow> readGolden()
    {
        std::ifstream file(std::string(BRISQUEL_SOURCE_DIR) + "/tests/client/luafunctions/clientbindings.golden");
        std::vector<GoldenRow> rows;
        for (std::string line; std::getline(file, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            GoldenRow row;
            for (size_t start = 0;;) {
                const size_t end = line.find(" | ", start);
                row.columns.push_back(line.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + 3;
            }
            row.bound = row.columns.back() == "bound";
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::string listedText(const luafunctions::BindingEntry& entry)
    {
        const auto& signature = entry.signature;
        return entry.table + " | " + entry.name + " | " + std::string(luafunctions::bindingKindName(entry.kind)) + " | " + signature.closure + " | " +
               signature.result + " | " + signature.parameters + " | " + (signature.isConst ? "const" : "-");
    }

    std::string listedText(const luafunctions::DeclarationEntry& entry)
    {
        return entry.isTable ? "table | " + entry.name + " | -" : "class | " + entry.name + " | " + entry.base;
    }

    // An object of each concrete class the registration may declare.
    const std::map<std::string, std::function<LuaObjectPtr()>>& concreteObjects()
    {
        static const std::map<std::string, std::function<LuaObjectPtr()>> makers = {
            { "ThingType", [] { return std::make_shared<ThingType>(); } },
        };
        return makers;
    }
}

class ClientBindingsTest : public LuaStateTest
{
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        luafunctions::clearBindingListing();
        luafunctions::registerClient();
        m_golden = readGolden();
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        LuaStateTest::TearDown();
    }

    std::vector<GoldenRow> m_golden;
};

TEST_F(ClientBindingsTest, TheGoldenListHoldsTheWholeInterface)
{
    int bindings = 0;
    std::set<std::string> classes;
    for (const auto& row : m_golden) {
        ASSERT_EQ(row.columns.size(), row.isDeclaration() ? 4u : 8u) << row.text();
        ASSERT_TRUE(row.bound || row.columns.back() == "pending") << row.text();
        bindings += row.isDeclaration() ? 0 : 1;
        if (row.columns[0] == "class")
            classes.insert(row.columns[1]);
    }
    EXPECT_EQ(bindings, 929);
    EXPECT_EQ(classes.size(), 28u);
}

TEST_F(ClientBindingsTest, RegistrationsAgreeWithTheBoundRowsInOrder)
{
    std::vector<std::string> goldenDeclarations, goldenBindings;
    for (const auto& row : m_golden) {
        if (row.bound)
            (row.isDeclaration() ? goldenDeclarations : goldenBindings).push_back(row.text());
    }
    std::vector<std::string> declared, bound;
    for (const auto& entry : luafunctions::declarationListing())
        declared.push_back(listedText(entry));
    for (const auto& entry : luafunctions::bindingListing())
        bound.push_back(listedText(entry));
    EXPECT_EQ(declared, goldenDeclarations);
    EXPECT_EQ(bound, goldenBindings);
}

TEST_F(ClientBindingsTest, PendingRowsAreNotRegistered)
{
    std::set<std::string> registered;
    for (const auto& entry : luafunctions::declarationListing())
        registered.insert(entry.name);
    for (const auto& entry : luafunctions::bindingListing())
        registered.insert(entry.table + "." + entry.name);
    for (const auto& row : m_golden) {
        if (row.bound)
            continue;
        const std::string key = row.isDeclaration() ? row.columns[1] : row.columns[0] + "." + row.columns[1];
        EXPECT_FALSE(registered.contains(key)) << key << " is registered: mark its row bound";
        if (row.isDeclaration()) {
            EXPECT_EQ(eval("return type(" + row.columns[1] + ")"), "nil") << row.columns[1];
        }
    }
}

TEST_F(ClientBindingsTest, DeclaredClassesKeepTheirBasesAndPushTheirObjects)
{
    for (const auto& row : m_golden) {
        if (!row.bound || row.columns[0] != "class")
            continue;
        const std::string& name = row.columns[1];
        EXPECT_EQ(eval("return " + name + ".__baseName"), row.columns[2]) << name;
        const auto maker = concreteObjects().find(name);
        ASSERT_NE(maker, concreteObjects().end()) << "no object of " << name << " to push";
        g_lua.pushObject(maker->second());
        g_lua.setGlobal("pushed");
        EXPECT_EQ(eval("return tostring(getmetatable(pushed) == " + name + "_mt) .. pushed:getClassName()"), "true" + name);
    }
}

TEST_F(ClientBindingsTest, BoundFunctionsAreFunctionsAndCreateAnswersNewObjects)
{
    for (const auto& entry : luafunctions::bindingListing())
        EXPECT_EQ(eval("return type(" + entry.table + "." + entry.name + ")"), "function") << entry.table << "." << entry.name;
    EXPECT_EQ(eval("local a, b = ThingType.create(1, 2), ThingType.create() return tostring(a ~= b) .. a:getClassName()"), "trueThingType");
}
