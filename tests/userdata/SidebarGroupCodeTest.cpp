#include "UserData/UserDefaultsHelper.h"
#include "userdata/SettingsTestFixture.h"

namespace
{

using W = WebViewSwitchType;
using SidebarGroupCodeTest = SettingsTest;

struct CodeCase {
    const char* code;
    SidebarGroup expected;
};

TEST_F(SidebarGroupCodeTest, StoredCodesReadLeniently)
{
    const CodeCase cases[] = {
        { "05-0", { false, W::chatgpt, W::jira, std::nullopt } },
        { "0-30", { false, W::chatgpt, std::nullopt, W::gitlab } },
        { "0--1", { true, W::chatgpt, std::nullopt, std::nullopt } },
        { "61-1", { true, W::markdown, W::bard, std::nullopt } },
        { "6-3-", { false, W::markdown, std::nullopt, W::gitlab } },
        { "3", { false, W::gitlab, W::jira, std::nullopt } },
        { "a5-1", { true, W::chatgpt, W::jira, std::nullopt } },
        { "05-2", { false, W::chatgpt, W::jira, std::nullopt } },
        { "05-0x", { false, W::chatgpt, W::jira, std::nullopt } },
        { "2431", { true, W::bitbucket, W::hemingway, W::gitlab } },
        { "9x-1", { true, W::editUrls, W::jira, std::nullopt } },
        { "4\u0301--1",
            { true, W::chatgpt, std::nullopt, std::nullopt } }, // a digit with a combining accent is no digit
    };
    UserDefaultsHelper helper;
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(defaults().set(QStringLiteral("sideBarGroup2"), QString::fromUtf8(c.code)));
        const auto group = helper.getSidebarGroup(UserDefault::sideBarGroup2);
        ASSERT_TRUE(group.has_value());
        EXPECT_EQ(*group, c.expected);
        EXPECT_EQ(helper.sideBarGroup2(), group);
    }
}

TEST_F(SidebarGroupCodeTest, NoCodeOrAnEmptyCodeIsNoGroup)
{
    UserDefaultsHelper helper;
    EXPECT_EQ(helper.sideBarGroup1(), std::nullopt);
    ASSERT_TRUE(defaults().set(QStringLiteral("sideBarGroup1"), QString()));
    EXPECT_EQ(helper.sideBarGroup1(), std::nullopt);
}

TEST_F(SidebarGroupCodeTest, WrittenGroupsAreStoredAsCodesAndReadBackEqual)
{
    const struct {
        SidebarGroup group;
        UserDefault key;
        const char* code;
    } cases[] = {
        { { false, W::chatgpt, W::jira, std::nullopt }, UserDefault::sideBarGroup1, "05-0" },
        { { true, W::markdown, W::bard, std::nullopt }, UserDefault::sideBarGroup2, "61-1" },
        { { false, W::gitlab, std::nullopt, W::hemingway }, UserDefault::sideBarGroup3, "3-40" },
        { { true, W::jira, std::nullopt, std::nullopt }, UserDefault::sideBarGroup4, "5--1" },
    };
    UserDefaultsHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(helper.setSidebarGroup(c.group, c.key));
        EXPECT_EQ(defaultsFileObject().value(rawValue(c.key)).toString(), QString::fromLatin1(c.code));
        EXPECT_EQ(helper.getSidebarGroup(c.key), c.group);
    }
    EXPECT_EQ(helper.sideBarGroup1(), cases[0].group);
    EXPECT_EQ(helper.sideBarGroup4(), cases[3].group);
}

TEST_F(SidebarGroupCodeTest, DefaultGroupIsTheChatSiteWithJira)
{
    const SidebarGroup expected { false, W::chatgpt, W::jira, std::nullopt };
    EXPECT_EQ(UserDefaultsHelper().defaultSidebarGroup(), expected);
}

} // namespace
