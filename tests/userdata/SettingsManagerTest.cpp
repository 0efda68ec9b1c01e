/*
 * Checks the exchange between a settings record and its two stores, the defaults file and the
 * keyring. Export collects the stored values into a record and leaves the API key out; import
 * writes the members that are present and sends a key to the keyring alone. Odd values are stored
 * as given, and the helper's getters interpret them when read. The settings are written at once
 * but the keyring may answer later, so the tests that import a key use the callback form and wait
 * for its result.
 */
#include "UserData/UserDefaultsHelper.h"
#include "UserData/SettingsManager.h"
#include "userdata/SettingsTestFixture.h"

#include <QCoreApplication>

namespace
{

using SettingsManagerTest = SettingsTest;

TEST_F(SettingsManagerTest, NothingStoredGivesTheDefaultRecord)
{
    UserDefaultsHelper().showToolBar(); // start-up reads it and so registers its true default
    const TolvaneSettings s = SettingsManager().getUserDefaultSettings();
    EXPECT_EQ(s.experimentalEnabled, false);
    EXPECT_EQ(s.showToolBar, true);
    for (const auto& flag : { s.startAtLogin, s.stickyMenu, s.hemingwayEnabled, s.isAlternateViewVisible,
             s.isDarkMode, s.onboardingCompleted }) {
        EXPECT_EQ(flag, false);
    }
    for (const auto& text : { s.onboardingChatURL, s.chatUrl, s.bardUrl, s.bitUrl, s.gitUrl, s.hemingwayUrl,
             s.jiraUrl, s.markdownString }) {
        EXPECT_EQ(text, QString());
    }
    for (const auto& number : { s.releaseNoteBuildVersion, s.lastVisibleWebView, s.lastTimeChatGPTVisible }) {
        EXPECT_EQ(number, 0);
    }
    for (const auto& size :
        { s.webViewHeight, s.webViewWidth, s.webViewFSToggleHeight, s.webViewFSToggleWidth }) {
        EXPECT_EQ(size, 600.0);
    }
    EXPECT_EQ(s.webViewZoom, 1.0);
    // Side bar groups have no default: with nothing stored they are absent, unlike the texts
    // above, which come out as empty strings.
    for (const auto& group : { s.sideBarGroup1, s.sideBarGroup2, s.sideBarGroup3, s.sideBarGroup4 }) {
        EXPECT_FALSE(group.has_value());
    }
    EXPECT_FALSE(s.searchKey.has_value());
    EXPECT_EQ(s.advancedSettings, (AdvancedTolvaneSettings { 45, 45, 21, 21, 7 }));
}

TEST_F(SettingsManagerTest, StoredValuesAreExportedAsStoredWithoutTheApiKey)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.set(0.85, UserDefault::webViewZoom));
    ASSERT_TRUE(helper.set(42, UserDefault::lastVisibleWebView));
    ASSERT_TRUE(helper.set(QStringLiteral("61-1"), UserDefault::sideBarGroup3));
    ASSERT_TRUE(helper.set(QStringLiteral("https://git.example.org"), UserDefault::gitUrl));
    // The key is placed in the keyring so that its absence from the record below shows that export
    // leaves it out, not that there was none.
    keyring().setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-stored"));
    ASSERT_TRUE(helper.set(QStringLiteral("# kept"), UserDefault::markdownString));
    const TolvaneSettings s = SettingsManager().getUserDefaultSettings();
    EXPECT_EQ(s.webViewZoom, double(0.85f)); // unrounded, as the store gives it
    EXPECT_EQ(s.lastVisibleWebView, 42);
    EXPECT_EQ(s.sideBarGroup3, QStringLiteral("61-1"));
    EXPECT_FALSE(s.sideBarGroup1.has_value());
    EXPECT_EQ(s.gitUrl, QStringLiteral("https://git.example.org"));
    EXPECT_EQ(s.markdownString, QStringLiteral("# kept"));
    EXPECT_FALSE(s.searchKey.has_value());
}

TEST_F(SettingsManagerTest, AFullRecordRoundTripsThroughTheStore)
{
    // Each member set here differs from its default, so one that is not written or not read back
    // shows up as a mismatch. searchKey stays unset because export leaves it out and the
    // comparison at the end would fail.
    TolvaneSettings in;
    in.experimentalEnabled = true;
    in.showToolBar = false;
    in.startAtLogin = true;
    in.stickyMenu = true;
    in.hemingwayEnabled = true;
    in.isAlternateViewVisible = true;
    in.isDarkMode = true;
    in.onboardingCompleted = true;
    in.onboardingChatURL = QStringLiteral("https://chat.example.org");
    in.releaseNoteBuildVersion = 17;
    in.webViewHeight = 980;
    in.webViewWidth = 1420;
    in.webViewFSToggleHeight = 480;
    in.webViewFSToggleWidth = 340;
    in.webViewZoom = 1.2;
    in.lastVisibleWebView = 3;
    in.lastTimeChatGPTVisible = 1765000000;
    in.sideBarGroup1 = QStringLiteral("05-0");
    in.sideBarGroup2 = QStringLiteral("12-1");
    in.sideBarGroup3 = QStringLiteral("3");
    in.sideBarGroup4 = QStringLiteral("6--0");
    in.chatUrl = QStringLiteral("c");
    in.bardUrl = QStringLiteral("b");
    in.bitUrl = QStringLiteral("bb");
    in.gitUrl = QStringLiteral("g");
    in.hemingwayUrl = QStringLiteral("h");
    in.jiraUrl = QStringLiteral("j");
    in.markdownString = QStringLiteral("notes");
    in.advancedSettings = AdvancedTolvaneSettings { 30, 35, 20, 25, 9 };
    QString error;
    ASSERT_TRUE(SettingsManager().setUserDefaultSettings(in, &error)) << error.toStdString();
    TolvaneSettings out = SettingsManager().getUserDefaultSettings();
    // Sizes come back in single precision; these values are exact in float except the zoom.
    ASSERT_TRUE(out.webViewZoom.has_value());
    // 1.2 comes back as about 1.20000005, so the zoom is compared at two decimals and then
    // overwritten, which lets one comparison cover the remaining members exactly.
    EXPECT_EQ(std::round(*out.webViewZoom * 100) / 100, 1.2);
    out.webViewZoom = in.webViewZoom;
    EXPECT_EQ(out, in);
}

TEST_F(SettingsManagerTest, AbsentMembersLeaveTheirSettingsAlone)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.set(true, UserDefault::stickyMenu));
    // 33 and 12 differ from the defaults, so a later import that reset them instead of leaving
    // them alone would be noticed.
    ASSERT_TRUE(helper.set(33.0, UserDefault::sideBarMinWidth));
    ASSERT_TRUE(helper.set(12, UserDefault::searchBarHistoryCount));
    const QByteArray before = defaultsFileBytes();

    EXPECT_TRUE(SettingsManager().setUserDefaultSettings(TolvaneSettings()));
    EXPECT_EQ(defaultsFileBytes(), before);

    TolvaneSettings onlyToolbar;
    onlyToolbar.showToolBar = false;
    EXPECT_TRUE(SettingsManager().setUserDefaultSettings(onlyToolbar));
    // Built from the earlier snapshot plus the one changed member, so any other key the import
    // touched breaks the equality.
    QJsonObject expected = QJsonDocument::fromJson(before).object();
    expected.insert(QStringLiteral("showToolBar"), false);
    EXPECT_EQ(defaultsFileObject(), expected);

    TolvaneSettings onlyMinHeight;
    // The nested group is present here but only one of its members is, so absence has to be
    // honoured inside it as well.
    onlyMinHeight.advancedSettings = AdvancedTolvaneSettings();
    onlyMinHeight.advancedSettings->sideBarMinHeight = 30;
    EXPECT_TRUE(SettingsManager().setUserDefaultSettings(onlyMinHeight));
    EXPECT_EQ(helper.sideBarMinHeight(), 30.0);
    EXPECT_EQ(helper.sideBarMinWidth(), 33.0);
    EXPECT_EQ(helper.searchBarHistoryCount(), 12);
    EXPECT_TRUE(helper.stickyMenu());
}

TEST_F(SettingsManagerTest, ImportedValuesAreReadByTheLenientGetters)
{
    TolvaneSettings in;
    in.lastVisibleWebView = 99;
    in.webViewWidth = 0;
    in.sideBarGroup2 = QString();
    in.chatUrl = QString();
    in.webViewZoom = double(0.85f);
    // Import accepts these values as they are; the getters below decide what they mean. 99 gives
    // chatgpt, and a width of 0 gives 600.
    ASSERT_TRUE(SettingsManager().setUserDefaultSettings(in));
    UserDefaultsHelper helper;
    EXPECT_EQ(helper.lastVisibleWebView(), WebViewSwitchType::chatgpt);
    EXPECT_EQ(helper.webViewWidth(), 600.0);
    EXPECT_EQ(helper.sideBarGroup2(), std::nullopt);
    // An empty URL counts as stored, so the fallback "d" is not used, while the empty side bar
    // group above reads as no value.
    EXPECT_EQ(helper.getString(UserDefault::chatUrl, QStringLiteral("d")), QString());
    // The getter rounds away the single-precision error, from about 0.85000002 to 0.85; export
    // does not.
    EXPECT_EQ(helper.webViewZoom(), 0.85);
}

TEST_F(SettingsManagerTest, AnImportedApiKeyGoesToTheKeyringAndNeverToTheFile)
{
    TolvaneSettings in;
    in.searchKey = QStringLiteral("sk-imported-77");
    in.isDarkMode = true;
    ASSERT_TRUE(applyImported(in).first);
    EXPECT_EQ(keyring().item(QStringLiteral("searchBarKey")), QStringLiteral("sk-imported-77"));
    EXPECT_TRUE(UserDefaultsHelper().getBool(UserDefault::isDarkMode));
    // Searching the raw bytes finds the key under whatever name it might have been written; the
    // next check covers its account name.
    EXPECT_FALSE(defaultsFileBytes().contains("sk-imported-77"));
    EXPECT_FALSE(defaultsFileObject().contains(QStringLiteral("searchBarKey")));
    EXPECT_FALSE(SettingsManager().getUserDefaultSettings().searchKey.has_value());
}

TEST_F(SettingsManagerTest, AnImportedApiKeyTheKeyringDoesNotTakeIsReportedAndTheRestStillWritten)
{
    struct Case {
        const char* name;
        FakeCredentialStore::Behaviour behaviour;
        const char* reason;
    };
    // A missing keyring and a silent one give the same reason; only a refusal has its own.
    const Case cases[] = {
        { "no keyring", FakeCredentialStore::Behaviour::absent, "no keyring answered" },
        { "a locked keyring", FakeCredentialStore::Behaviour::refusing, "the keyring refused it" },
        { "a keyring that never answers", FakeCredentialStore::Behaviour::silent, "no keyring answered" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring().setBehaviour(c.behaviour);
        TolvaneSettings in;
        in.searchKey = QStringLiteral("sk-lost-without-keyring");
        in.isDarkMode = true;
        // The defaults file is shared by all passes of the loop, so without this reset the true
        // written by one case would satisfy the check in the next.
        ASSERT_TRUE(UserDefaultsHelper().set(false, UserDefault::isDarkMode));
        QObject context;
        std::optional<std::pair<bool, QString>> outcome;
        SettingsManager().setUserDefaultSettings(in, &context,
            [&outcome](bool stored, const QString& error) { outcome = std::make_pair(stored, error); });
        // The settings are written at once, while the keyring has not answered yet.
        EXPECT_TRUE(UserDefaultsHelper().getBool(UserDefault::isDarkMode));
        if (c.behaviour == FakeCredentialStore::Behaviour::silent) {
            // Pending events get their chance to deliver a premature result; expirePending() then
            // ends the wait on the silent keyring.
            QCoreApplication::processEvents();
            EXPECT_FALSE(outcome.has_value()) << "told done before the keyring answered";
            keyring().expirePending();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 30000));
        EXPECT_FALSE(outcome->first);
        EXPECT_TRUE(outcome->second.contains(QStringLiteral("API key could not be saved")))
            << outcome->second.toStdString();
        EXPECT_TRUE(outcome->second.contains(QString::fromLatin1(c.reason))) << outcome->second.toStdString();
        // Only the start of the key is searched for, so a shortened key in the message would be
        // caught too.
        EXPECT_FALSE(outcome->second.contains(QStringLiteral("sk-lost")));
        EXPECT_FALSE(defaultsFileBytes().contains("sk-lost-without-keyring"));
        EXPECT_FALSE(keyring().contains(QStringLiteral("searchBarKey")));
    }
}

} // namespace
