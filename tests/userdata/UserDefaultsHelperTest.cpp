#include "UserData/UserDefaultsHelper.h"
#include "UserData/SettingsManager.h"
#include "UserData/SiteAddresses.h"
#include "Values/MarkdownText.h"
#include "UserData/AppearanceFontSize.h"
#include "userdata/SettingsTestFixture.h"

#include <limits>
#include <functional>

namespace
{

using Getter = std::function<QVariant(const UserDefaultsHelper&)>;

QVariant kind(WebViewSwitchType k)
{
    return rawValue(k);
}

struct DefaultCase {
    const char* name;
    Getter read;
    QVariant expected;
};

using UserDefaultsHelperTest = SettingsTest;

TEST_F(UserDefaultsHelperTest, EmptyDomainReadsEveryDefault)
{
    const DefaultCase cases[] = {
        { "experimentalEnabled", [](auto& h) { return h.experimentalEnabled(); }, false },
        { "showToolBar", [](auto& h) { return h.showToolBar(); }, true },
        { "startAtLogin", [](auto& h) { return h.startAtLogin(); }, false },
        { "hemingwayEnabled", [](auto& h) { return h.hemingwayEnabled(); }, false },
        { "onboardingChatURL", [](auto& h) { return h.onboardingChatURL(); }, QString() },
        { "lastVisibleWebView", [](auto& h) { return kind(h.lastVisibleWebView()); },
            kind(WebViewSwitchType::chatgpt) },
        { "lastVisibleUserDefault", [](auto& h) { return rawValue(h.lastVisibleUserDefault()); },
            QStringLiteral("chatUrl") },
        { "lastVisibleEasterEgg", [](auto& h) { return int(h.lastVisibleEasterEgg()); },
            int(EasterEggItem::chatGPT) },
        { "releaseNoteBuildVersion", [](auto& h) { return h.releaseNoteBuildVersion(); }, qint64(0) },
        { "sideBarGroup1", [](auto& h) { return h.sideBarGroup1().has_value(); }, false },
        { "sideBarGroup4", [](auto& h) { return h.sideBarGroup4().has_value(); }, false },
        { "stickyMenu", [](auto& h) { return h.stickyMenu(); }, false },
        { "onboardingCompleted", [](auto& h) { return h.onboardingCompleted(); }, false },
        { "webViewFSToggleWidth", [](auto& h) { return h.webViewFSToggleWidth(); }, 600.0 },
        { "webViewFSToggleHeight", [](auto& h) { return h.webViewFSToggleHeight(); }, 600.0 },
        { "webViewHeight", [](auto& h) { return h.webViewHeight(); }, 600.0 },
        { "webViewWidth", [](auto& h) { return h.webViewWidth(); }, 600.0 },
        { "webViewZoom", [](auto& h) { return h.webViewZoom(); }, 1.0 },
        { "sideBarMinWidth", [](auto& h) { return h.sideBarMinWidth(); }, 45.0 },
        { "sideBarMinHeight", [](auto& h) { return h.sideBarMinHeight(); }, 45.0 },
        { "sideBarMaxWidthPercent", [](auto& h) { return h.sideBarMaxWidthPercent(); }, 21.0 },
        { "sideBarMaxHeightPercent", [](auto& h) { return h.sideBarMaxHeightPercent(); }, 21.0 },
        { "searchBarHistoryCount", [](auto& h) { return h.searchBarHistoryCount(); }, qint64(7) },
        { "searchBarModel", [](auto& h) { return rawValue(h.searchBarModel()); },
            QStringLiteral("3.5-turbo") },
        { "allowEscToExitFS", [](auto& h) { return h.allowEscToExitFS(); }, false },
        { "allowCmdEscToEnterFS", [](auto& h) { return h.allowCmdEscToEnterFS(); }, false },
        { "markdownAutoSaveEnabled", [](auto& h) { return h.markdownAutoSaveEnabled(); }, true },
        { "markdownAutoSaveInterval", [](auto& h) { return h.markdownAutoSaveInterval(); }, qint64(15) },
        { "markdownCharCountState", [](auto& h) { return h.markdownCharCountState(); }, qint64(0) },
        { "markdownNotesDefaultText", [](auto& h) { return h.markdownNotesDefaultText(); },
            MarkdownText::sampleLongMarkdown() },
        { "markdownAutoSavedText", [](auto& h) { return h.markdownAutoSavedText(); }, QString() },
        { "searchKey", [](auto& h) { return h.getString(UserDefault::searchKey); }, QString() },
        { "searchBarSearches", [](auto& h) { return h.getSearchBarSearches().size(); }, qsizetype(0) },
    };
    const UserDefaultsHelper helper;
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(helper), c.expected);
    }
    // Reading never writes: the registered true defaults stay in memory.
    EXPECT_TRUE(defaults().keys().isEmpty());
}

struct StoredCase {
    const char* name;
    UserDefault key;
    QVariant stored;
    Getter read;
    QVariant expected;
};

TEST_F(UserDefaultsHelperTest, StoredValuesAndTheStoredZeroRule)
{
    const StoredCase cases[] = {
        { "0 width is unset", UserDefault::webViewWidth, 0.0, [](auto& h) { return h.webViewWidth(); },
            600.0 },
        { "0 history count is unset", UserDefault::searchBarHistoryCount, 0,
            [](auto& h) { return h.searchBarHistoryCount(); }, qint64(7) },
        { "0 interval is unset", UserDefault::markdownAutoSaveInterval, 0,
            [](auto& h) { return h.markdownAutoSaveInterval(); }, qint64(15) },
        { "0 build version stays 0", UserDefault::releaseNoteBuildVersion, 0,
            [](auto& h) { return h.releaseNoteBuildVersion(); }, qint64(0) },
        { "negative width unchanged", UserDefault::webViewWidth, -340.0,
            [](auto& h) { return h.webViewWidth(); }, -340.0 },
        { "integer percent", UserDefault::sideBarMinWidth, 30, [](auto& h) { return h.sideBarMinWidth(); },
            30.0 },
        { "text width is unset", UserDefault::webViewWidth, QStringLiteral("wide"),
            [](auto& h) { return h.webViewWidth(); }, 600.0 },
        { "single precision", UserDefault::webViewHeight, 0.85, [](auto& h) { return h.webViewHeight(); },
            double(0.85f) },
        { "counter switch true", UserDefault::markdownCharCountState, true,
            [](auto& h) { return h.markdownCharCountState(); }, qint64(1) },
        { "fractional seconds truncated", UserDefault::lastTimeChatGPTVisible, 1700000000.9,
            [](auto& h) { return h.getInt(UserDefault::lastTimeChatGPTVisible); }, qint64(1700000000) },
        { "stored empty default text", UserDefault::markdownNotesDefaultText, QString(),
            [](auto& h) { return h.markdownNotesDefaultText(); }, QString() },
        { "stored false beats true default", UserDefault::showToolBar, false,
            [](auto& h) { return h.showToolBar(); }, false },
        { "number read as text", UserDefault::onboardingChatURL, 42,
            [](auto& h) { return h.onboardingChatURL(); }, QStringLiteral("42") },
        { "model with digit zero", UserDefault::searchBarModel, QStringLiteral("04-mini"),
            [](auto& h) { return int(h.searchBarModel()); }, int(SearchModelEnum::o4_mini) },
        { "model with letter o", UserDefault::searchBarModel, QStringLiteral("o4-mini"),
            [](auto& h) { return int(h.searchBarModel()); }, int(SearchModelEnum::gpt3_5) },
        { "model 4o", UserDefault::searchBarModel, QStringLiteral("4o"),
            [](auto& h) { return int(h.searchBarModel()); }, int(SearchModelEnum::gpt4o) },
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(defaults().set(rawValue(c.key), c.stored));
        EXPECT_EQ(c.read(UserDefaultsHelper()), c.expected);
        defaults().remove(rawValue(c.key));
    }
}

struct LastVisibleCase {
    qint64 stored;
    WebViewSwitchType kind;
    UserDefault setting;
    EasterEggItem item;
};

TEST_F(UserDefaultsHelperTest, LastVisibleKindFallsBackToTheChatSite)
{
    const LastVisibleCase cases[] = {
        { 42, WebViewSwitchType::chatgpt, UserDefault::chatUrl, EasterEggItem::chatGPT },
        { -1, WebViewSwitchType::chatgpt, UserDefault::chatUrl, EasterEggItem::chatGPT },
        { 4294967297, WebViewSwitchType::chatgpt, UserDefault::chatUrl, EasterEggItem::chatGPT },
        { 5, WebViewSwitchType::jira, UserDefault::jiraUrl, EasterEggItem::jira },
        { 2, WebViewSwitchType::bitbucket, UserDefault::bitUrl, EasterEggItem::bitBucket },
        { 10, WebViewSwitchType::search, UserDefault::chatUrl, EasterEggItem::chatGPT },
        { 7, WebViewSwitchType::onboarding, UserDefault::chatUrl, EasterEggItem::chatGPT },
    };
    for (const LastVisibleCase& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(defaults().set(QStringLiteral("lastVisibleWebView"), c.stored));
        const UserDefaultsHelper helper;
        EXPECT_EQ(helper.lastVisibleWebView(), c.kind);
        EXPECT_EQ(helper.lastVisibleUserDefault(), c.setting);
        EXPECT_EQ(helper.lastVisibleEasterEgg(), c.item);
    }
}

TEST_F(UserDefaultsHelperTest, ZoomIsRoundedToTwoDecimalsHalvesAwayFromZero)
{
    const struct {
        double stored;
        double expected;
    } cases[] = { { 1.15, 1.15 }, { 1.234, 1.23 }, { 1.235, 1.24 }, { 0.125, 0.13 }, { 0.85, 0.85 },
        { 1.45, 1.45 }, { 0.55, 0.55 }, { -0.125, -0.13 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(defaults().set(QStringLiteral("zoomLevel"), c.stored));
        EXPECT_EQ(UserDefaultsHelper().webViewZoom(), c.expected);
    }
}

TEST_F(UserDefaultsHelperTest, ZoomWrittenThroughSetLandsUnderItsKeyAndMatchesItsPreset)
{
    UserDefaultsHelper helper;
    for (AppearanceFontSize size : allCases<AppearanceFontSize>()) {
        SCOPED_TRACE(rawValue(size));
        ASSERT_TRUE(helper.set(rawValue(size), UserDefault::webViewZoom));
        EXPECT_EQ(fromRawValue<AppearanceFontSize>(helper.webViewZoom()), size);
    }
    ASSERT_TRUE(helper.set(960.0, UserDefault::webViewWidth));
    ASSERT_TRUE(helper.set(1240.0, UserDefault::webViewHeight));
    const QJsonObject file = defaultsFileObject();
    EXPECT_EQ(file.value(QStringLiteral("zoomLevel")).toDouble(), 0.55);
    EXPECT_EQ(file.value(QStringLiteral("viewWidth")).toDouble(), 960.0);
    EXPECT_EQ(file.value(QStringLiteral("viewHeight")).toDouble(), 1240.0);
    EXPECT_FALSE(file.contains(QStringLiteral("webViewZoom")));
    EXPECT_FALSE(file.contains(QStringLiteral("webViewWidth")));
}

TEST_F(UserDefaultsHelperTest, StringReadsKeepAStoredEmptyText)
{
    UserDefaultsHelper helper;
    EXPECT_EQ(helper.getString(UserDefault::onboardingChatURL), QString());
    EXPECT_EQ(helper.getString(UserDefault::chatUrl, QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_TRUE(helper.set(QString(), UserDefault::chatUrl));
    const QString read = helper.getString(UserDefault::chatUrl, QStringLiteral("d"));
    EXPECT_TRUE(read.isEmpty());
}

// An address is written less the user info a browser would find in it, whatever that holds; the
// rest of the address, every other text, and every other setting, as given. Both writes, the single
// one and the one of several settings at once (an import), follow the one rule.
TEST_F(UserDefaultsHelperTest, AddressesAreWrittenWithoutUserInfo)
{
    struct Case {
        QString given;
        QString stored;
    };
    const std::vector<Case> cases = {
        { "https://bob:hunter2@chat.example.org/c", "https://chat.example.org/c" },
        { "https://carol:pa ss@chat.example.org/", "https://chat.example.org/" },
        { "https://dave:a#b@chat.example.org/", "https://chat.example.org/" },
        { "http://bob@intranet:8080", "http://intranet:8080" },
        { "http://a@b:c@chat.example.org?x=1", "http://chat.example.org?x=1" },
        { "  HTTPS://bob:pw@chat.example.org", "  HTTPS://chat.example.org" },
        { "ftp://bob:pw@files.example.org/", "ftp://files.example.org/" },
        { "https://@chat.example.org/", "https://chat.example.org/" },
        // The forms a browser reads with a host after the scheme however the slashes go.
        { "http:\\\\grace:pw1@chat.example.org/c", "http:\\\\chat.example.org/c" },
        { "http:/frank:pw2@chat.example.org/c", "http:/chat.example.org/c" },
        { "http:erin:pw3@chat.example.org/c", "http:chat.example.org/c" },
        { "WSS:///\\erin:pw3@chat.example.org", "WSS:///\\chat.example.org" },
        { "http://bob:pw@chat.example.org\\c@d", "http://chat.example.org\\c@d" },
        // Control characters and spaces at the ends, tabs and line breaks anywhere: skipped, and kept.
        { "\x01http://bob:pw4@chat.example.org/", "\x01http://chat.example.org/" },
        { "ht\ttp://bob:pw6@chat.example.org/", "ht\ttp://chat.example.org/" },
        { "h\nttps:/\r/bob:p\tw@chat.example.org/ \x02", "h\nttps:/\r/chat.example.org/ \x02" },
        // A "?" or "#" in a password makes an address no browser loads: it goes all the same.
        { "https://dave:a?b@chat.example.org/", "https://chat.example.org/" },
        // Other schemes have user info only after "//", and "\\" is no slash in them.
        { "git+ssh://bob:pw@git.example.org/r", "git+ssh://git.example.org/r" },
        { "x://a\\b@c/", "x://c/" },
        { "x:/bob:pw@git.example.org/r", "x:/bob:pw@git.example.org/r" },
        // No user info: an "@" after the path begins, or no "//" after a scheme.
        { "https://chat.example.org/@team?by=a@b#c@d", "https://chat.example.org/@team?by=a@b#c@d" },
        { "https://chat.example.org?by=a@b", "https://chat.example.org?by=a@b" },
        { "https://chat.example.org:8080#a@b", "https://chat.example.org:8080#a@b" },
        { "https://[::1]:8080#a@b", "https://[::1]:8080#a@b" },
        { "http:", "http:" },
        { "1http://bob:pw@chat.example.org/", "1http://bob:pw@chat.example.org/" },
        { "mailto:bob@example.org", "mailto:bob@example.org" },
        { "bob:pw@example.org", "bob:pw@example.org" },
        { "intranet/chat", "intranet/chat" },
        { "example.com", "example.com" },
        { "", "" },
    };
    const QList<UserDefault> addresses
        = { UserDefault::onboardingChatURL, UserDefault::chatUrl, UserDefault::bardUrl, UserDefault::bitUrl,
              UserDefault::gitUrl, UserDefault::hemingwayUrl, UserDefault::jiraUrl };
    UserDefaultsHelper helper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QList<std::pair<UserDefault, QVariant>> all;
        for (UserDefault key : addresses) {
            ASSERT_TRUE(helper.set(c.given, key));
            EXPECT_EQ(defaults().string(rawValue(key)), c.stored) << rawValue(key).toStdString();
            ASSERT_TRUE(defaults().remove(rawValue(key)));
            all.append({ key, c.given });
        }
        all.append({ UserDefault::markdownString, c.given });
        ASSERT_TRUE(helper.setAll(all));
        for (UserDefault key : addresses) {
            EXPECT_EQ(defaults().string(rawValue(key)), c.stored) << rawValue(key).toStdString();
        }
        // Notes are no address: kept as written.
        EXPECT_EQ(defaults().string(QStringLiteral("markDownString")), c.given);
        ASSERT_TRUE(helper.set(c.given, UserDefault::markdownString));
        EXPECT_EQ(defaults().string(QStringLiteral("markDownString")), c.given);
    }
}

// Addresses kept with a password before every write removed it (by an older version, or typed into
// the file by hand) lose it too; everything else in the file, clean addresses among them, stays.
TEST_F(UserDefaultsHelperTest, AddressesStoredWithUserInfoBeforeLoseIt)
{
    ASSERT_TRUE(
        defaults().set(QStringLiteral("chatUrl"), QStringLiteral("https://bob:hunter2@chat.example.org/c")));
    ASSERT_TRUE(defaults().set(QStringLiteral("gitUrl"), QStringLiteral("http://dave:a#b@git.example.org/")));
    ASSERT_TRUE(
        defaults().set(QStringLiteral("onboardingChatURL"), QStringLiteral("https://carol:pa ss@x.org")));
    ASSERT_TRUE(defaults().set(QStringLiteral("jiraUrl"), QStringLiteral("https://jira.example.org/@team")));
    ASSERT_TRUE(defaults().set(QStringLiteral("markDownString"), QStringLiteral("https://bob:pw@notes.org")));
    UserDefaultsHelper().removeUserInfoFromStoredAddresses();
    EXPECT_EQ(defaults().string(QStringLiteral("chatUrl")), QStringLiteral("https://chat.example.org/c"));
    EXPECT_EQ(defaults().string(QStringLiteral("gitUrl")), QStringLiteral("http://git.example.org/"));
    EXPECT_EQ(defaults().string(QStringLiteral("onboardingChatURL")), QStringLiteral("https://x.org"));
    EXPECT_EQ(defaults().string(QStringLiteral("jiraUrl")), QStringLiteral("https://jira.example.org/@team"));
    EXPECT_EQ(
        defaults().string(QStringLiteral("markDownString")), QStringLiteral("https://bob:pw@notes.org"));
    // Nothing stored is nothing written: the built-in addresses stay out of the file.
    EXPECT_FALSE(defaults().keys().contains(QStringLiteral("bardUrl")));
}

// Until the start-up clean-up has written them back, such addresses are read without the user info
// all the same: the pages, the rows and an export never get the password, and reading writes nothing.
TEST_F(UserDefaultsHelperTest, AddressesStoredWithUserInfoAreReadWithoutIt)
{
    ASSERT_TRUE(
        defaults().set(QStringLiteral("jiraUrl"), QStringLiteral("http://bob:hunter2@jira.example.org/j")));
    ASSERT_TRUE(
        defaults().set(QStringLiteral("chatUrl"), QStringLiteral("https://carol:pa ss@chat.example.org/")));
    ASSERT_TRUE(
        defaults().set(QStringLiteral("gitUrl"), QStringLiteral("http:\\\\grace:pw1@git.example.org/")));
    ASSERT_TRUE(
        defaults().set(QStringLiteral("onboardingChatURL"), QStringLiteral("\x01http://bob:pw4@x.org")));
    ASSERT_TRUE(defaults().set(QStringLiteral("markDownString"), QStringLiteral("https://bob:pw@notes.org")));
    const UserDefaultsHelper helper;

    EXPECT_EQ(helper.getString(UserDefault::jiraUrl), QStringLiteral("http://jira.example.org/j"));
    EXPECT_EQ(helper.getString(UserDefault::gitUrl, QStringLiteral("d")),
        QStringLiteral("http:\\\\git.example.org/"));
    EXPECT_EQ(helper.onboardingChatURL(), QStringLiteral("\x01http://x.org"));
    // The address a page loads is the cleaned one, not the built-in one.
    EXPECT_EQ(getUrl(WebViewSwitchType::jira), QUrl(QStringLiteral("http://jira.example.org/j")));
    EXPECT_EQ(getUrl(WebViewSwitchType::chatgpt), QUrl(QStringLiteral("https://chat.example.org/")));
    EXPECT_EQ(url(EasterEggItem::jira), QStringLiteral("http://jira.example.org/j"));
    const TolvaneSettings exported = SettingsManager().getUserDefaultSettings();
    EXPECT_EQ(exported.chatUrl, QStringLiteral("https://chat.example.org/"));
    EXPECT_EQ(exported.gitUrl, QStringLiteral("http:\\\\git.example.org/"));
    // Notes are no address.
    EXPECT_EQ(helper.getString(UserDefault::markdownString), QStringLiteral("https://bob:pw@notes.org"));
    EXPECT_EQ(defaults().string(QStringLiteral("jiraUrl")),
        QStringLiteral("http://bob:hunter2@jira.example.org/j"));
}

TEST_F(UserDefaultsHelperTest, ReadingATrueDefaultRegistersItForLaterReads)
{
    UserDefaultsHelper helper;
    EXPECT_FALSE(helper.getBool(UserDefault::showToolBar, false));
    EXPECT_TRUE(helper.showToolBar());
    EXPECT_TRUE(helper.getBool(UserDefault::showToolBar, false));
    EXPECT_TRUE(UserDefaultsHelper().getBool(UserDefault::showToolBar));
    // A second registration adds to the first.
    EXPECT_TRUE(helper.markdownAutoSaveEnabled());
    EXPECT_TRUE(helper.getBool(UserDefault::markdownAutoSaveEnabled));
    EXPECT_TRUE(helper.getBool(UserDefault::showToolBar));
    EXPECT_FALSE(helper.getBool(UserDefault::stickyMenu));
    EXPECT_FALSE(defaults().keys().contains(QStringLiteral("showToolBar")));

    ASSERT_TRUE(helper.set(false, UserDefault::showToolBar));
    EXPECT_FALSE(helper.getBool(UserDefault::showToolBar, false));
    EXPECT_FALSE(helper.showToolBar());
}

TEST_F(UserDefaultsHelperTest, SetOptionallyWritesOnlyPresentValues)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.set(true, UserDefault::stickyMenu));
    EXPECT_TRUE(helper.setOptionally(std::optional<bool>(), UserDefault::stickyMenu));
    EXPECT_TRUE(helper.stickyMenu());
    EXPECT_TRUE(helper.setOptionally(std::optional<bool>(false), UserDefault::stickyMenu));
    EXPECT_FALSE(helper.stickyMenu());
    EXPECT_TRUE(helper.setOptionally(std::optional<qint64>(30), UserDefault::searchBarHistoryCount));
    EXPECT_EQ(helper.searchBarHistoryCount(), 30);
}

TEST_F(UserDefaultsHelperTest, ThreeHourTestAgainstThePinnedClock)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
    Platform::Clock::setNowForTesting(now);
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    EXPECT_TRUE(UserDefaultsHelper().hasBeenThreeHoursSinceLGPTVisible()) << "nothing stored";
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {
        { nowSeconds - 10800, true },
        { nowSeconds - 10799, false },
        { nowSeconds - 20000, true },
        { nowSeconds, false },
        { double(nowSeconds - 10800) + 0.9, true }, // the fraction is dropped on reading
        { double(nowSeconds - 10799) + 0.5, false },
        // Moments as far off as a settings file can hold: the difference must not overflow.
        { std::numeric_limits<qint64>::min(), true },
        { -1e300, true },
        { std::numeric_limits<qint64>::max(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        ASSERT_TRUE(defaults().set(QStringLiteral("lastTimeChatGPTVisible"), c.stored));
        EXPECT_EQ(UserDefaultsHelper().hasBeenThreeHoursSinceLGPTVisible(), c.expected);
    }
}

TEST_F(UserDefaultsHelperTest, ApiKeyLivesOnlyInTheKeyring)
{
    const QString secret = QStringLiteral("sk-test-4f9a1c");
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.set(true, UserDefault::experimentalEnabled)); // the file exists either way
    const auto stored = storeKey(secret);
    ASSERT_TRUE(stored && stored->answered());
    EXPECT_EQ(keyring().item(QStringLiteral("searchBarKey")), secret);
    const auto read = readKey();
    ASSERT_TRUE(read && read->answered());
    EXPECT_TRUE(read->secret == secret);
    EXPECT_FALSE(defaults().keys().contains(QStringLiteral("searchBarKey")));
    EXPECT_FALSE(defaultsFileBytes().contains(secret.toUtf8()));

    const auto cleared = storeKey(QString());
    ASSERT_TRUE(cleared && cleared->answered());
    const auto empty = readKey();
    ASSERT_TRUE(empty && empty->answered());
    EXPECT_EQ(empty->secret.value_or(QString()), QString());
}

TEST_F(UserDefaultsHelperTest, TheGenericCallsNeverWaitForTheKeyring)
{
    keyring().setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-test-kept"));
    keyring().setBehaviour(FakeCredentialStore::Behaviour::silent);
    UserDefaultsHelper helper;
    EXPECT_EQ(helper.getString(UserDefault::searchKey, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(helper.set(QStringLiteral("sk-test-other"), UserDefault::searchKey));
    EXPECT_FALSE(helper.setOptionally(std::optional<QString>(QStringLiteral("x")), UserDefault::searchKey));
    EXPECT_TRUE(helper.setOptionally(std::optional<QString>(), UserDefault::searchKey));
    EXPECT_EQ(keyring().pendingCount(), 0) << "the keyring was asked";
    EXPECT_EQ(keyring().item(QStringLiteral("searchBarKey")), QStringLiteral("sk-test-kept"));
    EXPECT_FALSE(defaults().keys().contains(QStringLiteral("searchBarKey")));
}

TEST_F(UserDefaultsHelperTest, ApiKeyWithoutAKeyringReportsFailureAndIsKeptNowhere)
{
    const QString secret = QStringLiteral("sk-test-no-keyring");
    ASSERT_TRUE(UserDefaultsHelper().set(true, UserDefault::experimentalEnabled));
    for (const auto behaviour :
        { FakeCredentialStore::Behaviour::absent, FakeCredentialStore::Behaviour::refusing }) {
        keyring().setBehaviour(behaviour);
        const auto stored = storeKey(secret);
        ASSERT_TRUE(stored.has_value());
        EXPECT_FALSE(stored->answered());
        const auto read = readKey();
        ASSERT_TRUE(read.has_value());
        EXPECT_FALSE(read->answered());
        EXPECT_EQ(read->secret, std::nullopt);
    }
    EXPECT_FALSE(defaults().keys().contains(QStringLiteral("searchBarKey")));
    EXPECT_FALSE(defaultsFileBytes().contains(secret.toUtf8()));
    EXPECT_FALSE(keyring().contains(QStringLiteral("searchBarKey")));
}

} // namespace
