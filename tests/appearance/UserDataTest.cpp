// Export and import of the settings file through the User Data section: a file is checked whole before
// anything is stored, every outcome is told, and the API key is never erased or replaced unannounced.
#include "Advanced/UserDataSectionUIView.h"
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "UserData/SettingsImportNotice.h"
#include "UserData/SiteAddresses.h"
#include "UserData/UserDefaultsHelper.h"

#include "fakes/FakeCredentialStore.h"
#include "fakes/FakeDialogs.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace
{

// Nearly every test here loops over its cases in one body, so settings, keyring and folder carry
// over from one case to the next, and each loop resets what it relies on. A new fixture is built
// for each test, so nothing carries over between tests.
class UserDataTest : public ::testing::Test
{
protected:
    // Installed before the test body runs, so a section built there already finds the fake
    // keyring.
    void SetUp() override { Platform::CredentialStore::setSharedForTesting(&keys); }
    // TearDown runs before the fixture's members are destroyed, so the shared pointer is cleared
    // while `keys` still exists.
    void TearDown() override { Platform::CredentialStore::setSharedForTesting(nullptr); }

    // Returns only after the local QFile is destroyed, which flushes and closes it, so the import
    // reads the complete text.
    QString writeFile(const QByteArray& text)
    {
        // The counter is raised before use, giving settings-1.json, then settings-2.json, so no
        // case reads the file of an earlier one.
        const QString path = dir.filePath(QStringLiteral("settings-%1.json").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Chooses a file for import and waits until it was read and checked.
    void check(UserDataSectionUIView& section, const QString& path)
    {
        section.importFile(path);
        // The check finishes while the event loop runs, hence the wait. A failed ASSERT leaves
        // only this helper: the test is marked as failed, but its body goes on after the call.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !section.isCheckingImport(); }, 30000)) << "never checked";
    }

    // Answers the confirmation with the button of the given role; false when none was shown.
    bool answer(UserDataSectionUIView& section, QMessageBox::ButtonRole role)
    {
        // A hidden box counts like none, so a test can use the false result to show that nothing
        // was offered.
        QMessageBox* box = section.confirmation();
        if (box == nullptr || !box->isVisible()) {
            return false;
        }
        // Buttons are found by role, so a test does not depend on their labels. The destructive
        // role goes ahead with the import, the reject role declines it.
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role) {
                // The click is delivered within this call, but the import it starts may finish
                // later, so callers wait for a signal or a message. Returning at once keeps the
                // loop off the box after the click.
                button->click();
                return true;
            }
        }
        return false;
    }

    // Declared first and therefore destroyed last, after the keyring and the folder.
    ScopedDefaults scoped;
    FakeCredentialStore keys;
    // Removes the folder with everything the tests put into it when the fixture goes.
    QTemporaryDir dir;
    // Shared by writeFile and the export names of the round-trip test.
    int files = 0;
};

} // namespace

// Each file has one fault. A refusal has to show in every place an import could leave a trace: the
// confirmation, the message, the settings, the keyring and the notice to the rest of the program.
TEST_F(UserDataTest, RefusedFilesStoreNothingAndSayWhy)
{
    struct Case {
        const char* rule;
        QByteArray file;
        // A part of the message the user must see; the last two cases want the faulty setting
        // named.
        const char* reasonPart;
    };
    const Case cases[] = {
        { "not JSON", "{ not json", "" },
        { "wrong type", R"({"showToolBar": "yes"})", "" },
        { "address as a number", R"({"chatUrl": 7})", "" },
        { "history not whole", R"({"advancedSettings": {"searchHistoryCount": 2.5}})", "searchHistoryCount" },
        { "size as text", R"({"webViewHeight": "777"})", "webViewHeight" },
    };
    for (const Case& c : cases) {
        // Leaves one known setting in the store, so the comparison of the key list below reveals
        // anything added or lost.
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        // A valid value beside the faulty one must not be stored either.
        QByteArray text = c.file;
        // Inserted right behind the opening brace: {"chatUrl": 7} becomes {"stickyMenu": true,
        // "searchKey": "sk-file", "chatUrl": 7}. The text that is not JSON has a space after its
        // brace and stays as it is.
        if (text.startsWith("{\"")) {
            text.insert(1, R"("stickyMenu": true, "searchKey": "sk-file", )");
        }
        UserDataSectionUIView section;
        // A spy counts only from its construction, so a new one for each case starts at zero
        // although the notice is shared.
        QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
        check(section, writeFile(text));
        EXPECT_FALSE(answer(section, QMessageBox::DestructiveRole)) << c.rule << ": offered for import";
        EXPECT_TRUE(section.lastMessageWasError()) << c.rule;
        EXPECT_FALSE(section.lastMessageText().isEmpty()) << c.rule;
        EXPECT_TRUE(section.lastMessageText().contains(QString::fromLatin1(c.reasonPart)))
            << c.rule << ": " << section.lastMessageText().toStdString();
        // Comparing the whole list catches the valid stickyMenu as well as the faulty value.
        EXPECT_EQ(scoped.defaults().keys(), QStringList { QStringLiteral("showToolBar") }) << c.rule;
        // The count runs on through all cases, so zero here also covers the earlier ones.
        EXPECT_EQ(keys.writeCount(), 0) << c.rule;
        EXPECT_EQ(imported.count(), 0) << c.rule;
    }
}

// A value the program itself holds, whatever it is, travels out and back in: the import stores it and
// the program reads it as it reads it anywhere (a size or zoom no preset has as a preset, a group code
// leniently, a count or percentage as it is).
TEST_F(UserDataTest, EveryExportedFileImportsAgainAndReadsAsTheProgramReadsIt)
{
    // Reads the group and turns it back into a code, so the expected text is the form the program
    // understood: a stored "05-01" comes out as "05-0". The text "none" stands for a code that
    // gave no group.
    const auto group = [](UserDefault key) {
        const auto read = UserDefaultsHelper().getSidebarGroup(key);
        return read ? UserDefaultsHelper::sidebarGroupCode(*read) : QStringLiteral("none");
    };
    // Gives both the number kept and the preset it is shown as. "1000 as Medium" proves that the
    // import did not round the stored value to the preset.
    const auto width = [] {
        const double stored = UserDefaultsHelper().webViewWidth();
        return QStringLiteral("%1 as %2").arg(stored).arg(stringValue(fromRawValue<AppearanceWidth>(stored)));
    };
    const auto height = [] {
        const double stored = UserDefaultsHelper().webViewHeight();
        return QStringLiteral("%1 as %2")
            .arg(stored)
            .arg(stringValue(fromRawValue<AppearanceHeight>(stored)));
    };
    // The preset's text is trimmed, so the expected values need not repeat any padding in it.
    const auto zoom = [] {
        const double stored = UserDefaultsHelper().webViewZoom();
        return QStringLiteral("%1 as %2")
            .arg(stored)
            .arg(stringValue(fromRawValue<AppearanceFontSize>(stored)).trimmed());
    };
    // Takes a double, so a yes or no answer becomes "1" or "0". It prints six significant digits,
    // which is why the largest 64-bit number in the table goes through the integer overload
    // instead.
    const auto number = [](double value) { return QString::number(value); };
    // The address as stored, and what its site loads.
    const auto address = [](UserDefault key) {
        // Looks for the site whose address is kept under the key. isSite comes first, so
        // getUserDefault is asked only about sites.
        const auto kind
            = std::find_if(allCases<WebViewSwitchType>().begin(), allCases<WebViewSwitchType>().end(),
                [key](WebViewSwitchType each) { return isSite(each) && getUserDefault(each) == key; });
        // The key must belong to a site, since the iterator found is used directly. The text joins
        // the stored address and the loaded one, so a case can show them differing: "example.com"
        // is kept, while the site's default address is loaded.
        return UserDefaultsHelper().getString(key) + ", loads " + getUrl(*kind).toString();
    };
    struct Case {
        // The name in the settings store, which can differ from the helper's: viewHeight is read
        // through webViewHeight().
        const char* stored;
        QVariant value;
        // Called only after the import, so it reads the imported value and not the one set up
        // beforehand.
        std::function<QString()> reading;
        QString expected;
    };
    // A setting may appear several times with different values; this works because the loop
    // removes the key after each case.
    const Case cases[] = {
        { "sideBarGroup1", "3", [&] { return group(UserDefault::sideBarGroup1); }, "35-0" },
        { "sideBarGroup2", "00-0", [&] { return group(UserDefault::sideBarGroup2); }, "00-0" },
        { "sideBarGroup3", "0--0", [&] { return group(UserDefault::sideBarGroup3); }, "0--0" },
        { "sideBarGroup4", "9500", [&] { return group(UserDefault::sideBarGroup4); }, "9500" },
        { "sideBarGroup4", "05-01", [&] { return group(UserDefault::sideBarGroup4); }, "05-0" },
        { "viewHeight", 777.0, height, "777 as Medium" },
        { "viewWidth", 1000.0, width, "1000 as Medium" },
        { "viewFSToggleWidth", 12.0,
            [&] {
                // The stored 12 goes through its preset to a window size, so 600 is the preset's
                // width and not the stored number.
                return number(
                    windowSize(fromRawValue<AppearanceWidth>(UserDefaultsHelper().webViewFSToggleWidth())));
            },
            "600" },
        // Beyond single precision: read as the largest single-precision number, which a file can carry.
        { "viewWidth", 1e308,
            [&] {
                // Only the resulting window size is compared, as the stored number itself changes
                // on the way through the file.
                return number(windowSize(fromRawValue<AppearanceWidth>(UserDefaultsHelper().webViewWidth())));
            },
            "600" },
        { "zoomLevel", 0.1, zoom, "0.1 as Default" },
        { "zoomLevel", 6.0, zoom, "6 as Default" },
        { "zoomLevel", 9.0, zoom, "9 as Default" },
        { "sideBarMinWidth", 2.0, [&] { return number(UserDefaultsHelper().sideBarMinWidth()); }, "2" },
        { "sideBarMaxHeightPercent", 60.0,
            [&] { return number(UserDefaultsHelper().sideBarMaxHeightPercent()); }, "60" },
        { "sideBarMinHeight", 90.0, [&] { return number(UserDefaultsHelper().sideBarMinHeight()); }, "90" },
        { "searchBarHistoryCount", qint64(1),
            [&] { return number(UserDefaultsHelper().searchBarHistoryCount()); }, "1" },
        { "searchBarHistoryCount", qint64(40),
            [&] { return number(UserDefaultsHelper().searchBarHistoryCount()); }, "40" },
        { "searchBarHistoryCount", qint64(-3),
            [&] { return number(UserDefaultsHelper().searchBarHistoryCount()); }, "-3" },
        { "releaseNoteVersion", std::numeric_limits<qint64>::max(),
            [] { return QString::number(UserDefaultsHelper().releaseNoteBuildVersion()); },
            QString::number(std::numeric_limits<qint64>::max()) },
        { "lastTimeChatGPTVisible", std::numeric_limits<qint64>::min(),
            [&] { return number(UserDefaultsHelper().hasBeenThreeHoursSinceLGPTVisible()); }, "1" },
        // An address as the entry points store it when typed: kept as given, loaded only when it is
        // a web address.
        { "chatUrl", "intranet/chat", [&] { return address(UserDefault::chatUrl); },
            "intranet/chat, loads " + QUrl(defaultUrlString(WebViewSwitchType::chatgpt)).toString() },
        { "bardUrl", "example.com", [&] { return address(UserDefault::bardUrl); },
            "example.com, loads " + QUrl(defaultUrlString(WebViewSwitchType::bard)).toString() },
        { "jiraUrl", "ftp://files.example.com/", [&] { return address(UserDefault::jiraUrl); },
            "ftp://files.example.com/, loads " + QUrl(defaultUrlString(WebViewSwitchType::jira)).toString() },
        { "gitUrl", "http://intranet:8080/git", [&] { return address(UserDefault::gitUrl); },
            "http://intranet:8080/git, loads http://intranet:8080/git" },
        { "onboardingChatURL", "intranet/chat", [] { return UserDefaultsHelper().onboardingChatURL(); },
            "intranet/chat" },
    };
    for (const Case& c : cases) {
        // Adds the setting and its value to every failure message of this round.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.stored, c.value.toString()).toStdString());
        const QString key = QString::fromLatin1(c.stored);
        ASSERT_TRUE(scoped.defaults().set(key, c.value));
        UserDataSectionUIView section;
        // Takes its number from the same counter as writeFile, so each case exports to a file of
        // its own.
        const QString path = dir.filePath(QStringLiteral("export-%1.json").arg(++files));
        // Watches this section only and has to exist before the export starts, or an early signal
        // would be missed.
        QSignalSpy exported(&section, &UserDataSectionUIView::exportFinished);
        section.exportFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return exported.count() == 1; }, 10000));
        ASSERT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();

        // With the key gone from the store, a value found there later can only have come from the
        // file.
        ASSERT_TRUE(scoped.defaults().remove(key));
        QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
        check(section, path);
        ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole)) << section.lastMessageText().toStdString();
        // The reading below is valid only once the import has announced itself; the click alone
        // does not mean that the values are stored.
        ASSERT_TRUE(QTest::qWaitFor([&] { return imported.count() == 1; }, 10000));
        // Checked apart from the reading, because a missing key could fall back to a default that
        // reads the same as the expected value.
        EXPECT_TRUE(scoped.defaults().keys().contains(key));
        EXPECT_EQ(c.reading(), c.expected);
        // Keeps this value out of the next case's export and clears the key for a case that uses
        // it again.
        ASSERT_TRUE(scoped.defaults().remove(key));
    }
}

// Crosses files with and without a usable key with both answers. A key of spaces or null counts as
// no key: the confirmation does not mention it and "sk-old" stays. A real key is named in the
// confirmation and stored only on consent.
TEST_F(UserDataTest, ApiKeyIsReplacedOnlyWhenTheFileCarriesOneAndTheUserConfirms)
{
    struct Case {
        const char* file;
        bool confirm;
        // Whether the confirmation has to mention the API key.
        bool keyNamed;
        // What the keyring must hold after the answer.
        QString storedKey;
    };
    const Case cases[] = {
        { R"({"showToolBar": true})", true, false, QStringLiteral("sk-old") },
        { R"({"showToolBar": true, "searchKey": ""})", true, false, QStringLiteral("sk-old") },
        { R"({"showToolBar": true, "searchKey": "   "})", true, false, QStringLiteral("sk-old") },
        { R"({"showToolBar": true, "searchKey": null})", true, false, QStringLiteral("sk-old") },
        { R"({"showToolBar": true, "searchKey": "sk-new"})", true, true, QStringLiteral("sk-new") },
        { R"({"showToolBar": true, "searchKey": "sk-new"})", false, true, QStringLiteral("sk-old") },
    };
    for (const Case& c : cases) {
        // Set anew for each case, since the confirmed "sk-new" would otherwise still be there when
        // the declined one starts. The keyring calls the entry searchBarKey, the file calls it
        // searchKey.
        keys.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-old"));
        // Each file carries true, so the value afterwards tells whether the import took place.
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        UserDataSectionUIView section;
        check(section, writeFile(QByteArray(c.file)));
        ASSERT_NE(section.confirmation(), nullptr) << c.file;
        EXPECT_EQ(section.confirmation()->windowTitle(), QStringLiteral("Import New Settings?"));
        EXPECT_EQ(section.confirmation()->text(),
            QStringLiteral("Are you sure? This will replace your current settings."));
        // Compared with the flag, so a mention that does not belong there fails just like a
        // missing one.
        EXPECT_EQ(section.confirmation()->informativeText().contains(QStringLiteral("API key")), c.keyNamed)
            << c.file;
        ASSERT_TRUE(answer(section, c.confirm ? QMessageBox::DestructiveRole : QMessageBox::RejectRole))
            << c.file;
        if (c.confirm) {
            // The section is new and has told nothing yet, so the first text is the outcome of
            // this import. Waiting for it lets the key's write end before the keyring is read.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000))
                << c.file;
            EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();
        } else {
            // Nothing is announced after a refusal, so there is no condition to wait for. Pending
            // events get a turn, and a store wrongly queued would have its chance to show.
            QTest::qWait(0);
        }
        EXPECT_EQ(keys.item(QStringLiteral("searchBarKey")), c.storedKey) << c.file;
        // True after consent and still false after a refusal, which is exactly the value of
        // `confirm`.
        EXPECT_EQ(scoped.defaults().boolValue(QStringLiteral("showToolBar")), c.confirm) << c.file;
        // The key never reaches the settings file.
        EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchKey")));
        // Checked under the keyring's own name as well, in case the key was stored under that one.
        EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchBarKey")));
    }
}

// The confirmation of a file that carries a key speaks of replacing the saved key only when the
// keyring holds one. It shows at once while the keyring is asked, without a claim it was not told.
TEST_F(UserDataTest, TheConfirmationSaysReplaceOnlyWhenAKeyIsSaved)
{
    using Behaviour = FakeCredentialStore::Behaviour;
    struct Case {
        const char* name;
        // Without a value the entry is removed, which also clears what the case before had saved.
        std::optional<QString> saved;
        Behaviour keyring;
        bool replace;
    };
    // Three cases save "sk-old", yet only the one whose keyring answers may speak of replacing it.
    // A refusal or silence must not be taken as proof that a key is there.
    const Case cases[] = {
        { "a key is saved", QStringLiteral("sk-old"), Behaviour::answering, true },
        { "no key is saved", std::nullopt, Behaviour::answering, false },
        { "an empty key is saved", QString(), Behaviour::answering, false },
        { "the keyring refuses", QStringLiteral("sk-old"), Behaviour::refusing, false },
        { "no keyring answers", QStringLiteral("sk-old"), Behaviour::silent, false },
    };
    // The full phrase is wanted when a key is known. Otherwise even the single word "replace" is
    // ruled out, so that no other wording can make the claim.
    const QString replacing = QStringLiteral("it will replace the API key you have saved");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.setBehaviour(c.keyring);
        if (c.saved) {
            keys.setItem(QStringLiteral("searchBarKey"), *c.saved);
        } else {
            keys.removeItem(QStringLiteral("searchBarKey"));
        }
        UserDataSectionUIView section;
        check(section, writeFile(R"({"showToolBar": true, "searchKey": "sk-new"})"));
        QMessageBox* box = section.confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible()); // at once, whatever the keyring does
        // Read before further events are processed, so this is the wording used before the
        // keyring's answer is taken in. Only the informative text is looked at, as the main text
        // itself speaks of replacing the settings.
        EXPECT_FALSE(box->informativeText().contains(QStringLiteral("replace")));
        // Only the question whether a key is saved is waiting; the key's write is not due before
        // consent. Letting it expire ends the wait and leaves nothing pending for later.
        if (c.keyring == Behaviour::silent) {
            EXPECT_EQ(keys.pendingCount(), 1);
            keys.expirePending();
        }
        // The answer may arrive through queued events that queue others, hence several passes. A
        // wait for a changed text would not do, because in four of the five cases the word
        // "replace" must stay away.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        // Fetched again, because the box stays open while its text may change.
        const QString text = box->informativeText();
        EXPECT_TRUE(text.contains(QStringLiteral("API key"))) << text.toStdString();
        EXPECT_EQ(text.contains(replacing), c.replace) << text.toStdString();
        if (!c.replace) {
            EXPECT_FALSE(text.contains(QStringLiteral("replace"))) << text.toStdString();
        }
        // Declining ends the case without importing the file's key.
        ASSERT_TRUE(answer(section, QMessageBox::RejectRole));
        keys.setBehaviour(Behaviour::answering);
    }
}

// Exports, changes two settings, imports and expects the exported values back. Along the way it
// checks that the key stays out of the file and that a file without a key leaves the keyring
// alone.
TEST_F(UserDataTest, ExportThenImportRestoresTheSettings)
{
    keys.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-secret"));
    UserDefaultsHelper defaults;
    defaults.set(true, UserDefault::stickyMenu);
    defaults.set(980.0, UserDefault::webViewWidth);
    defaults.set(QStringLiteral("05-0"), UserDefault::sideBarGroup2);
    UserDataSectionUIView section;
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    QSignalSpy exported(&section, &UserDataSectionUIView::exportFinished);
    section.exportFile(path);
    // The file may be read only after this signal; before it the export may still be writing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported.count() == 1; }, 10000));
    EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Searches the raw bytes, so the key would be found at any depth of the JSON. The next check
    // rules out its name too.
    EXPECT_FALSE(text.contains("sk-secret"));
    EXPECT_FALSE(text.contains("searchKey"));
    EXPECT_TRUE(text.contains("\"sideBarGroup2\""));
    // Untouched settings export values that import again.
    EXPECT_TRUE(text.contains("\"chatUrl\""));

    // Moves the settings away from the exported values: the width goes from 980 to 340, so reading
    // 980 at the end proves that the file was applied.
    defaults.set(false, UserDefault::stickyMenu);
    defaults.set(340.0, UserDefault::webViewWidth);
    // Made after the export and before the file is checked, so the single count belongs to this
    // import.
    QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
    check(section, path);
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole)) << section.lastMessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.count() == 1; }, 10000));
    EXPECT_TRUE(defaults.stickyMenu());
    EXPECT_EQ(defaults.webViewWidth(), 980.0);
    EXPECT_EQ(keys.item(QStringLiteral("searchBarKey")), QStringLiteral("sk-secret"));
    // The settings are announced before the outcome is told, so the signal alone does not mean
    // that the message is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000));
    EXPECT_FALSE(section.lastMessageWasError());
}

// Runs in two stages. First the settings are stored and announced while the key's write hangs;
// then the fake lets the waiting requests expire, and only then may the failure be told.
TEST_F(UserDataTest, AnImportedKeyTheKeyringDoesNotTakeIsToldOnceItsDeadlinePasses)
{
    // Set before the file is checked, so the confirmation's question goes unanswered as well as
    // the write.
    keys.setBehaviour(FakeCredentialStore::Behaviour::silent);
    scoped.defaults().set(QStringLiteral("showToolBar"), false);
    QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
    UserDataSectionUIView section;
    check(section, writeFile(QByteArray(R"({"showToolBar": true, "searchKey": "sk-new"})")));
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole));
    // Waiting: the confirmation's question whether a key is saved, and the key's write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.pendingCount() == 2; }, 10000));
    // The settings are in and announced; the outcome waits for the keyring.
    EXPECT_TRUE(scoped.defaults().boolValue(QStringLiteral("showToolBar")));
    // Exactly one announcement, made without waiting for the keyring.
    EXPECT_EQ(imported.count(), 1);
    // The import counts as running until the key's write has ended, even though the settings are
    // already stored.
    EXPECT_TRUE(section.isStoringImport());
    EXPECT_TRUE(section.lastMessageText().isEmpty());

    // Takes the place of the real deadline. No wait follows, so the section has to settle and
    // report the failure within this call.
    keys.expirePending();
    EXPECT_FALSE(section.isStoringImport());
    EXPECT_TRUE(section.lastMessageWasError());
    EXPECT_TRUE(section.lastMessageText().contains(QStringLiteral("no keyring answered")))
        << section.lastMessageText().toStdString();
    // A message on screen must not show the key it failed to store.
    EXPECT_FALSE(section.lastMessageText().contains(QStringLiteral("sk-new")));
    // The key must be neither half stored in the keyring nor, as the next check shows, put into
    // the settings as a fallback.
    EXPECT_FALSE(keys.contains(QStringLiteral("searchBarKey")));
    EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchBarKey")));
}

// A failed export emits exportFinished too, so the same wait serves, and the error flag tells the
// two outcomes apart.
TEST_F(UserDataTest, ExportToAPlaceThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    UserDataSectionUIView section;
    // Neither folder of this path is created, so the file cannot be opened, and the export must
    // not create them itself.
    const QString path = dir.filePath(QStringLiteral("missing/folder/backup.json"));
    QSignalSpy exported(&section, &UserDataSectionUIView::exportFinished);
    section.exportFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported.count() == 1; }, 10000));
    EXPECT_TRUE(section.lastMessageWasError());
    // The message names the file and says why.
    EXPECT_TRUE(section.lastMessageText().contains(path)) << section.lastMessageText().toStdString();
    // The system's own wording for a missing path, so the reason given has to be the real one.
    EXPECT_TRUE(section.lastMessageText().contains(QStringLiteral("No such file or directory")))
        << section.lastMessageText().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// Each case makes one file system object, offers it for import and expects a refusal that names
// its kind or size. The time limit in check() also fails the test when a background read never
// ends.
TEST_F(UserDataTest, OnlyARegularFileNoLargerThanASettingsFileIsReadAndNothingElseIsStored)
{
    // Each of these used to block the program, fill its memory or read 300 MB before refusing.
    struct Case {
        // Names the case and its folder.
        const char* name;
        // Makes the object inside the given folder and returns the path to import. It runs in the
        // loop, once that folder exists.
        std::function<QString(const QString& folder)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "named pipe",
            [](const QString& folder) {
                const QString path = folder + "/pipe.json";
                // Opening a pipe for reading blocks until somebody opens it for writing, and
                // nobody does here, so it has to be recognised before it is opened.
                EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                return path;
            },
            "named pipe" },
        { "link to /dev/zero",
            [](const QString& folder) {
                const QString path = folder + "/zero.json";
                // The device never reaches an end and reports a size of zero, so a look at the
                // size alone would let it through.
                EXPECT_TRUE(QFile::link("/dev/zero", path));
                return path;
            },
            "character device" },
        { "link to a named pipe",
            [](const QString& folder) {
                EXPECT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo").constData(), 0600), 0);
                const QString path = folder + "/linked.json";
                // The import has to judge what the link leads to and not the link: the reason
                // expected is the same as for the pipe itself.
                EXPECT_TRUE(QFile::link(folder + "/fifo", path));
                return path;
            },
            "named pipe" },
        { "a 300 MB file",
            [](const QString& folder) {
                const QString path = folder + "/huge.json";
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                EXPECT_TRUE(file.write("{\"stickyMenu\": true,  ") > 0);
                // 300,000,000 bytes against a limit of 16 MiB, which is 16,777,216. The file
                // begins like a settings file, so its size must be what rules it out.
                EXPECT_TRUE(file.resize(300LL * 1000 * 1000)); // sparse: no real disk use
                return path;
            },
            "larger than 16 MiB" },
        { "a folder",
            [](const QString& folder) {
                const QString path = folder + "/folder.json";
                EXPECT_TRUE(QDir().mkdir(path));
                return path;
            },
            "folder" },
        { "missing", [](const QString& folder) { return folder + "/gone.json"; }, "does not exist" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "link to /dev/zero" contains slashes and so becomes several nested folders, which is why
        // mkpath is used and not mkdir.
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        UserDataSectionUIView section;
        QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
        check(section, c.make(folder));
        // Stricter than a hidden box: in a new section the confirmation must not have been created
        // at all.
        EXPECT_EQ(section.confirmation(), nullptr) << "not offered for import";
        EXPECT_TRUE(section.lastMessageWasError());
        EXPECT_TRUE(section.lastMessageText().contains(QString::fromLatin1(c.reason)))
            << section.lastMessageText().toStdString();
        EXPECT_EQ(scoped.defaults().keys(), QStringList { QStringLiteral("showToolBar") });
        EXPECT_EQ(imported.count(), 0);
    }
}

// These files are valid JSON, so they are not treated like a broken one: the message has a title
// of its own, and no confirmation is shown, as there is nothing to agree to.
TEST_F(UserDataTest, AFileWithNoKnownSettingSaysNothingWasImported)
{
    // The cases cover foreign names, an empty object, an empty group of advanced settings, and a
    // key of spaces beside an unknown name, which does not count as a setting.
    const char* const files[] = {
        R"({"someOtherProgram": true, "volume": 11})",
        R"({})",
        R"({"advancedSettings": {}})",
        R"({"searchKey": "  ", "unknown": 1})",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        UserDataSectionUIView section;
        QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
        check(section, writeFile(file));
        EXPECT_EQ(section.confirmation(), nullptr);
        EXPECT_EQ(section.message()->windowTitle(), QStringLiteral("Nothing Imported"));
        EXPECT_TRUE(section.lastMessageText().startsWith(QStringLiteral("Nothing was imported")))
            << section.lastMessageText().toStdString();
        // Unknown names such as "volume" must not end up in the store either.
        EXPECT_EQ(scoped.defaults().keys(), QStringList { QStringLiteral("showToolBar") });
        EXPECT_EQ(imported.count(), 0);
        EXPECT_EQ(keys.writeCount(), 0);
    }
}

// The stored text has 3,145,728 characters and the imported notes 14,680,064. Together they exceed
// the 16 MiB allowed for an import file, yet the settings file holding both must still load whole.
TEST_F(UserDataTest, AnImportOfLongNotesIsReadBackWholeAtTheNextStart)
{
    // Long notes already stored plus long notes imported used to make a settings file the next start
    // moved aside, losing every setting.
    UserDefaultsHelper defaults;
    // This setting is not in the import file, so it stays in the store beside the imported notes.
    ASSERT_TRUE(
        defaults.set(QString(3 * 1024 * 1024, QLatin1Char('d')), UserDefault::markdownNotesDefaultText));
    QString notes;
    // Each line has 32 characters, so the loop ends after 458,752 lines at exactly 14,680,064. In
    // JSON the two quotes and the line break take one more byte each, which makes about 16,056,320
    // bytes.
    while (notes.size() < 14 * 1024 * 1024) {
        notes += QStringLiteral("- [ ] a \"task\" of the long list\n");
    }
    QJsonObject object { { "chatUrl", "https://chat.example/" }, { "stickyMenu", true },
        { "markdownString", notes } };
    const QByteArray text = QJsonDocument(object).toJson();
    // Guards the setup: a larger file would be refused for its size, and the test would never
    // reach the storing.
    ASSERT_LT(text.size(), 16 * 1024 * 1024);

    UserDataSectionUIView section;
    check(section, writeFile(text));
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole)) << section.lastMessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000));
    EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();

    // A second store opened on the same file plays the next start. It shows what reached the disk,
    // not what the running store holds in memory.
    const Platform::UserDefaults restarted(scoped.defaults().filePath());
    // The store spells this name markDownString, while the import file has markdownString.
    EXPECT_EQ(restarted.string(QStringLiteral("markDownString")), notes);
    EXPECT_EQ(restarted.string(QStringLiteral("chatUrl")), QStringLiteral("https://chat.example/"));
    EXPECT_TRUE(restarted.boolValue(QStringLiteral("stickyMenu")));
    // The text stored before the import must have survived it at full length.
    EXPECT_EQ(restarted.string(QStringLiteral("markdownNotesDefaultText"))->size(), 3 * 1024 * 1024);
}

// The file is valid and is offered as usual; the refusal comes only when its values are to be
// stored. By then it must be all or nothing, for the settings in memory, the file on disk and the
// key.
TEST_F(UserDataTest, AnImportTheSettingsCannotHoldIsRefusedWhole)
{
    // A small store shows the rule: every address fits on its own, all of them together do not.
    QTemporaryDir storeDir;
    Platform::UserDefaults small(storeDir.filePath("small.json"), nullptr, { 4096, 1024, 64 * 1024 });
    // The section works on the standard store, so the small one takes that place before the
    // section is built.
    Platform::UserDefaults::setStandardForTesting(&small);
    ASSERT_TRUE(small.set(QStringLiteral("showToolBar"), false));
    // Reads the file in a lambda called on the spot, so it is closed again before the import
    // begins.
    const QByteArray before = [&] {
        QFile file(small.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QJsonObject object { { "stickyMenu", true }, { "searchKey", "sk-from-file" } };
    // Each address has 20 + 900 = 920 characters, which is below 1024. The six together have 5520,
    // which is more than 4096.
    for (const char* key : { "chatUrl", "bardUrl", "bitUrl", "gitUrl", "hemingwayUrl", "jiraUrl" }) {
        object.insert(
            QLatin1String(key), QStringLiteral("https://example.com/") + QString(900, QLatin1Char('p')));
    }
    UserDataSectionUIView section;
    QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
    check(section, writeFile(QJsonDocument(object).toJson()));
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole)) << section.lastMessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000));

    EXPECT_TRUE(section.lastMessageWasError());
    EXPECT_EQ(section.message()->windowTitle(), QStringLiteral("Import Failed"));
    EXPECT_TRUE(section.lastMessageText().contains(QStringLiteral("Nothing was imported")))
        << section.lastMessageText().toStdString();
    // Asks the running store, so values kept in memory after a failed save would show up here.
    EXPECT_EQ(small.keys(), QStringList { QStringLiteral("showToolBar") }) << "not even for this run";
    QFile file(small.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes must be identical: the refused import may not even rewrite the file with the same
    // settings in another form.
    EXPECT_EQ(file.readAll(), before);
    // The key in the file is good by itself, but it must not be stored when its settings are
    // refused.
    EXPECT_EQ(keys.writeCount(), 0) << "nor the key";
    EXPECT_EQ(imported.count(), 0);
    // Puts the fixture's store back while `small` still exists, so the standard store never points
    // to a destroyed object.
    Platform::UserDefaults::setStandardForTesting(&scoped.defaults());
}

// The fake records what each chooser was asked for, and choose() plays the user picking a path.
// The file exported in the first half is the one imported in the second.
TEST_F(UserDataTest, TheButtonsAskForAFileAndUseTheOneChosen)
{
    // Has to exist before the section opens its first chooser.
    FakeDialogs dialogs;
    UserDataSectionUIView section;

    // Export: a JSON file, with the dated name offered; the one chosen is written.
    section.showExportDialog();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    const Platform::Dialogs::FileRequest exportRequest = dialogs.fileRequests.last();
    EXPECT_EQ(exportRequest.title, QStringLiteral("Export Settings"));
    EXPECT_EQ(exportRequest.mode, Platform::Dialogs::FileMode::save);
    EXPECT_EQ(exportRequest.nameFilters, QStringLiteral("JSON files (*.json)"));
    EXPECT_EQ(exportRequest.defaultSuffix, QStringLiteral("json"));
    // Only the ending is compared, since the rest of the name changes with the date.
    EXPECT_TRUE(exportRequest.suggestedName.endsWith(QStringLiteral(".json")))
        << exportRequest.suggestedName.toStdString();
    const QString path = dir.filePath(QStringLiteral("chosen.json"));
    // Set up before the path is chosen, because that choice starts the export.
    QSignalSpy exported(&section, &UserDataSectionUIView::exportFinished);
    ASSERT_TRUE(dialogs.choose(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported.count() == 1; }, 10000));
    EXPECT_TRUE(QFile::exists(path)) << section.lastMessageText().toStdString();

    // Import: an existing file; the one chosen is checked and offered in the confirmation.
    section.showImportDialog();
    // The list keeps the export's request too, so the import's is the second and last entry.
    ASSERT_EQ(dialogs.fileRequests.size(), 2);
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Import Settings"));
    EXPECT_EQ(dialogs.fileRequests.last().mode, Platform::Dialogs::FileMode::open);
    ASSERT_TRUE(dialogs.choose(path));
    // The chooser starts the import here and not check(), so the wait is for the confirmation
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section.confirmation() != nullptr; }, 30000)) << "never offered";
    EXPECT_TRUE(answer(section, QMessageBox::RejectRole));

    // A chooser answered after its section is gone reaches nothing.
    auto gone = std::make_unique<UserDataSectionUIView>();
    gone->showImportDialog();
    // Destroys the section while its chooser is still open. The later choice must find no
    // receiver, which choose() reports as false, instead of calling into the destroyed section.
    gone.reset();
    EXPECT_FALSE(dialogs.choose(path));
}
