#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <client/luafunctions/clientbindings.h>
#include <framework/luafunctions/bindinglisting.h>

#include "goldenlist.h"

// A test that calls the client's bound members from Lua, over the fixture
// that makes its objects: each test registers the client anew, and finds in
// m_members the golden list's bound member rows of the classes it calls.
template<typename Fixture>
class GoldenMembersTest : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        luafunctions::clearBindingListing();
        luafunctions::registerClient();
        for (const auto& row : goldenlist::read()) {
            if (row.bound && !row.isDeclaration() && row.columns[2] == "member" && callsMembersOf(row.columns[0]))
                m_members.push_back(row);
        }
        ASSERT_FALSE(m_members.empty());
    }
    void TearDown() override
    {
        luafunctions::clearBindingListing();
        Fixture::TearDown();
    }

    virtual bool callsMembersOf(const std::string& className) const = 0;

    std::vector<goldenlist::Row> m_members;
};
