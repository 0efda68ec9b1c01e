#include "UserData/TolvaneSettings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace
{

TolvaneSettings fullRecord()
{
    TolvaneSettings s;
    s.experimentalEnabled = true;
    s.showToolBar = false;
    s.startAtLogin = true;
    s.stickyMenu = false;
    s.hemingwayEnabled = true;
    s.isAlternateViewVisible = false;
    s.isDarkMode = true;
    s.onboardingCompleted = true;
    s.onboardingChatURL = QStringLiteral("https://chat.example.org/c?x=1&y=\"2\"");
    s.releaseNoteBuildVersion = 42;
    s.webViewHeight = 980;
    s.webViewWidth = 1420;
    s.webViewFSToggleHeight = 600;
    s.webViewFSToggleWidth = 340;
    s.webViewZoom = double(0.85f);
    s.lastVisibleWebView = 6;
    s.lastTimeChatGPTVisible = 9007199254740993; // beyond double precision: must stay exact
    s.sideBarGroup1 = QStringLiteral("05-0");
    s.sideBarGroup3 = QStringLiteral("61-1");
    s.chatUrl = QString();
    s.bardUrl = QStringLiteral("https://bard.example.org/");
    s.bitUrl = QStringLiteral("b");
    s.gitUrl = QStringLiteral("g");
    s.hemingwayUrl = QStringLiteral("h");
    s.jiraUrl = QStringLiteral("j");
    s.markdownString = QStringLiteral("# Notes\n\n– ünïcode and \\ backslash");
    s.advancedSettings = AdvancedTolvaneSettings { 30, 45.5, 21, 0, -1 };
    return s;
}

TEST(TolvaneSettingsTest, AFullRecordRoundTripsThroughText)
{
    const TolvaneSettings record = fullRecord();
    QString error;
    const auto text = record.toJsonText(&error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    const auto read = TolvaneSettings::fromJsonText(*text, &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    EXPECT_EQ(*read, record);
    EXPECT_TRUE(text->contains('\n')); // pretty-printed
}

TEST(TolvaneSettingsTest, AbsentMembersAndTheApiKeyAreNeverWritten)
{
    TolvaneSettings empty;
    EXPECT_EQ(empty.toJson(), QJsonObject());

    TolvaneSettings record = fullRecord();
    record.searchKey = QStringLiteral("sk-never-in-a-file");
    const auto text = record.toJsonText();
    ASSERT_TRUE(text.has_value());
    EXPECT_FALSE(text->contains("searchKey"));
    EXPECT_FALSE(text->contains("sk-never-in-a-file"));
    const QJsonObject object = QJsonDocument::fromJson(*text).object();
    EXPECT_FALSE(object.contains(QStringLiteral("sideBarGroup2")));
    EXPECT_TRUE(object.contains(QStringLiteral("sideBarGroup3")));
    EXPECT_TRUE(object.value(QStringLiteral("chatUrl")).isString()); // present and empty
    EXPECT_TRUE(object.value(QStringLiteral("advancedSettings")).isObject());
}

TEST(TolvaneSettingsTest, NumbersJsonCannotCarryFailTheWriting)
{
    const double inf = std::numeric_limits<double>::infinity();
    TolvaneSettings zoom;
    zoom.webViewZoom = std::numeric_limits<double>::quiet_NaN();
    TolvaneSettings nested;
    nested.advancedSettings = AdvancedTolvaneSettings();
    nested.advancedSettings->sideBarMaxHeightPercent = -inf;
    for (const TolvaneSettings& record : { zoom, nested }) {
        QString error;
        EXPECT_FALSE(record.toJsonText(&error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

struct ReadCase {
    const char* name;
    const char* json;
    std::function<void(const TolvaneSettings&)> check;
};

TEST(TolvaneSettingsTest, LenientWhereAbsenceIsMeant)
{
    const ReadCase cases[] = {
        { "empty object", "{}", [](const TolvaneSettings& s) { EXPECT_EQ(s, TolvaneSettings()); } },
        { "empty nested object", R"({"advancedSettings": {}})",
            [](const TolvaneSettings& s) {
                ASSERT_TRUE(s.advancedSettings.has_value());
                EXPECT_EQ(*s.advancedSettings, AdvancedTolvaneSettings());
            } },
        { "null nested object", R"({"advancedSettings": null})",
            [](const TolvaneSettings& s) { EXPECT_FALSE(s.advancedSettings.has_value()); } },
        { "null is absent", R"({"isDarkMode": null, "chatUrl": null})",
            [](const TolvaneSettings& s) {
                EXPECT_FALSE(s.isDarkMode.has_value());
                EXPECT_FALSE(s.chatUrl.has_value());
            } },
        { "whole number as float", R"({"webViewZoom": 1})",
            [](const TolvaneSettings& s) { EXPECT_EQ(s.webViewZoom, 1.0); } },
        { "float with fraction zero", R"({"webViewZoom": 1.0, "releaseNoteBuildVersion": 7.0})",
            [](const TolvaneSettings& s) {
                EXPECT_EQ(s.webViewZoom, 1.0);
                EXPECT_EQ(s.releaseNoteBuildVersion, 7);
            } },
        { "unknown and wrongly cased keys ignored",
            R"({"IsDarkMode": 5, "extra": [1, {}], "isdarkmode": "x"})",
            [](const TolvaneSettings& s) { EXPECT_EQ(s, TolvaneSettings()); } },
        { "the API key is read", R"({"searchKey": "sk-from-file"})",
            [](const TolvaneSettings& s) { EXPECT_EQ(s.searchKey, QStringLiteral("sk-from-file")); } },
        { "empty text stays present", R"({"sideBarGroup2": ""})",
            [](const TolvaneSettings& s) { EXPECT_EQ(s.sideBarGroup2, QString()); } },
        { "largest integer", R"({"lastTimeChatGPTVisible": 9223372036854775807})",
            [](const TolvaneSettings& s) {
                EXPECT_EQ(s.lastTimeChatGPTVisible, std::numeric_limits<qint64>::max());
            } },
        { "negative integer", R"({"lastVisibleWebView": -3})",
            [](const TolvaneSettings& s) { EXPECT_EQ(s.lastVisibleWebView, -3); } },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto read = TolvaneSettings::fromJsonText(QByteArray(c.json), &error);
        ASSERT_TRUE(read.has_value()) << error.toStdString();
        c.check(*read);
    }
}

TEST(TolvaneSettingsTest, StrictWhereTypesDiffer)
{
    const struct {
        const char* json;
        const char* reasonMentions;
    } cases[] = {
        { R"({"isDarkMode": 1})", "isDarkMode" },
        { R"({"showToolBar": "true"})", "showToolBar" },
        { R"({"releaseNoteBuildVersion": 12.5})", "releaseNoteBuildVersion" },
        { R"({"lastVisibleWebView": "6"})", "lastVisibleWebView" },
        { R"({"lastTimeChatGPTVisible": 1e30})", "lastTimeChatGPTVisible" },
        { R"({"lastTimeChatGPTVisible": true})", "lastTimeChatGPTVisible" },
        { R"({"webViewZoom": "1.0"})", "webViewZoom" },
        { R"({"chatUrl": 5})", "chatUrl" },
        { R"({"sideBarGroup1": ["0", "5"]})", "sideBarGroup1" },
        { R"({"searchKey": 12345})", "searchKey" },
        { R"({"advancedSettings": []})", "advancedSettings" },
        { R"({"advancedSettings": "none"})", "advancedSettings" },
        { R"({"advancedSettings": {"searchHistoryCount": 7.5}})", "searchHistoryCount" },
        { R"({"advancedSettings": {"sideBarMinWidth": false}})", "sideBarMinWidth" },
        { R"({"stickyMenu": true, "isDarkMode": {}})", "isDarkMode" },
        { "[]", "object" },
        { "[{\"isDarkMode\": true}]", "object" },
        { "\"text\"", "" },
        { "5", "" },
        { "null", "" },
        { "", "" },
        { "{\"isDarkMode\": true", "" },
        { "{\"isDarkMode\": true} trailing", "" },
        { "{'isDarkMode': true}", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QString error;
        EXPECT_FALSE(TolvaneSettings::fromJsonText(QByteArray(c.json), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.reasonMentions))) << error.toStdString();
    }
}

TEST(TolvaneSettingsTest, DescriptionLeavesOutTheKeyAndPrivateTexts)
{
    TolvaneSettings record = fullRecord();
    record.searchKey = QStringLiteral("sk-secret-value");
    const QString description = record.description();
    EXPECT_FALSE(description.contains(QStringLiteral("sk-secret-value")));
    EXPECT_FALSE(description.contains(QStringLiteral("searchKey")));
    EXPECT_FALSE(description.contains(QStringLiteral("chat.example.org")));
    EXPECT_TRUE(description.contains(QStringLiteral("releaseNoteBuildVersion=42")));
}

} // namespace
