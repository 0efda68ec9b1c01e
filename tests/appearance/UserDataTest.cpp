// Export and import of the settings file through the User Data section: a file is checked whole before
// anything is stored, every outcome is told, and the API key is never erased or replaced unannounced.
#include "Advanced/UserDataSectionUIView.h"
#include "Helpers/UserDefaultsHelper.h"
#include "UserData/SettingsImportNotice.h"

#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class UserDataTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::CredentialStore::setSharedForTesting(&keys); }
    void TearDown() override { Platform::CredentialStore::setSharedForTesting(nullptr); }

    QString writeFile(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("settings-%1.json").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Answers the confirmation with the button of the given role; false when none was shown.
    bool answer(UserDataSectionUIView& section, QMessageBox::ButtonRole role)
    {
        QMessageBox* box = section.confirmation();
        if (box == nullptr || !box->isVisible()) {
            return false;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role) {
                button->click();
                return true;
            }
        }
        return false;
    }

    ScopedDefaults scoped;
    FakeCredentialStore keys;
    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(UserDataTest, RefusedFilesStoreNothingAndSayWhy)
{
    struct Case {
        const char* rule;
        QByteArray file;
        const char* reasonPart;
    };
    const Case cases[] = {
        { "not JSON", "{ not json", "" },
        { "wrong type", R"({"showToolBar": "yes"})", "" },
        { "address scheme", R"({"chatUrl": "ftp://example.com"})", "chatUrl" },
        { "address host", R"({"jiraUrl": "https://"})", "jiraUrl" },
        { "address text", R"({"bardUrl": "example.com/chat"})", "bardUrl" },
        { "width preset", R"({"webViewWidth": 1000})", "webViewWidth" },
        { "height preset", R"({"webViewHeight": 500})", "webViewHeight" },
        { "toggle width", R"({"webViewFSToggleWidth": 12})", "webViewFSToggleWidth" },
        { "zoom low", R"({"webViewZoom": 0.1})", "webViewZoom" },
        { "zoom high", R"({"webViewZoom": 6})", "webViewZoom" },
        { "history", R"({"advancedSettings": {"searchHistoryCount": 40}})", "searchHistoryCount" },
        { "history low", R"({"advancedSettings": {"searchHistoryCount": 0}})", "searchHistoryCount" },
        { "side bar percent", R"({"advancedSettings": {"sideBarMinWidth": 90}})", "sideBarMinWidth" },
        { "group twice", R"({"sideBarGroup1": "00-0"})", "sideBarGroup1" },
        { "group alone", R"({"sideBarGroup2": "0--0"})", "sideBarGroup2" },
        { "group kind", R"({"sideBarGroup3": "9500"})", "sideBarGroup3" },
        { "group length", R"({"sideBarGroup4": "05-01"})", "sideBarGroup4" },
    };
    for (const Case& c : cases) {
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        // A valid value beside the faulty one must not be stored either.
        QByteArray text = c.file;
        if (text.startsWith("{\"")) {
            text.insert(1, R"("stickyMenu": true, "searchKey": "sk-file", )");
        }
        UserDataSectionUIView section;
        QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
        section.importFile(writeFile(text));
        EXPECT_FALSE(answer(section, QMessageBox::DestructiveRole)) << c.rule << ": offered for import";
        EXPECT_TRUE(section.lastMessageWasError()) << c.rule;
        EXPECT_FALSE(section.lastMessageText().isEmpty()) << c.rule;
        EXPECT_TRUE(section.lastMessageText().contains(QString::fromLatin1(c.reasonPart)))
            << c.rule << ": " << section.lastMessageText().toStdString();
        EXPECT_EQ(scoped.defaults().keys(), QStringList { QStringLiteral("showToolBar") }) << c.rule;
        EXPECT_EQ(keys.writeCount(), 0) << c.rule;
        EXPECT_EQ(imported.count(), 0) << c.rule;
    }
}

TEST_F(UserDataTest, ApiKeyIsReplacedOnlyWhenTheFileCarriesOneAndTheUserConfirms)
{
    struct Case {
        const char* file;
        bool confirm;
        bool keyNamed;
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
        keys.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-old"));
        scoped.defaults().set(QStringLiteral("showToolBar"), false);
        UserDataSectionUIView section;
        section.importFile(writeFile(QByteArray(c.file)));
        ASSERT_NE(section.confirmation(), nullptr) << c.file;
        EXPECT_EQ(section.confirmation()->windowTitle(), QStringLiteral("Import New Settings?"));
        EXPECT_EQ(section.confirmation()->text(),
            QStringLiteral("Are you sure? This will replace your current settings."));
        EXPECT_EQ(section.confirmation()->informativeText().contains(QStringLiteral("API key")), c.keyNamed)
            << c.file;
        ASSERT_TRUE(answer(section, c.confirm ? QMessageBox::DestructiveRole : QMessageBox::RejectRole))
            << c.file;
        if (c.confirm) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000))
                << c.file;
            EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();
        } else {
            QTest::qWait(0);
        }
        EXPECT_EQ(keys.item(QStringLiteral("searchBarKey")), c.storedKey) << c.file;
        EXPECT_EQ(scoped.defaults().boolValue(QStringLiteral("showToolBar")), c.confirm) << c.file;
        // The key never reaches the settings file.
        EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchKey")));
        EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchBarKey")));
    }
}

TEST_F(UserDataTest, ExportThenImportRestoresTheSettings)
{
    keys.setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-secret"));
    UserDefaultsHelper defaults;
    defaults.set(true, UserDefault::stickyMenu);
    defaults.set(980.0, UserDefault::webViewWidth);
    defaults.set(QStringLiteral("05-0"), UserDefault::sideBarGroup2);
    UserDataSectionUIView section;
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    section.exportFile(path);
    EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("sk-secret"));
    EXPECT_FALSE(text.contains("searchKey"));
    EXPECT_TRUE(text.contains("\"sideBarGroup2\""));
    // Untouched settings export values that import again.
    EXPECT_TRUE(text.contains("\"chatUrl\""));

    defaults.set(false, UserDefault::stickyMenu);
    defaults.set(340.0, UserDefault::webViewWidth);
    QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
    section.importFile(path);
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole)) << section.lastMessageText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return imported.count() == 1; }, 10000));
    EXPECT_TRUE(defaults.stickyMenu());
    EXPECT_EQ(defaults.webViewWidth(), 980.0);
    EXPECT_EQ(keys.item(QStringLiteral("searchBarKey")), QStringLiteral("sk-secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 10000));
    EXPECT_FALSE(section.lastMessageWasError());
}

TEST_F(UserDataTest, AnImportedKeyTheKeyringDoesNotTakeIsToldOnceItsDeadlinePasses)
{
    keys.setBehaviour(FakeCredentialStore::Behaviour::silent);
    scoped.defaults().set(QStringLiteral("showToolBar"), false);
    QSignalSpy imported(&SettingsImportNotice::shared(), &SettingsImportNotice::imported);
    UserDataSectionUIView section;
    section.importFile(writeFile(QByteArray(R"({"showToolBar": true, "searchKey": "sk-new"})")));
    ASSERT_TRUE(answer(section, QMessageBox::DestructiveRole));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.pendingCount() == 1; }, 10000));
    // The settings are in and announced; the outcome waits for the keyring.
    EXPECT_TRUE(scoped.defaults().boolValue(QStringLiteral("showToolBar")));
    EXPECT_EQ(imported.count(), 1);
    EXPECT_TRUE(section.isStoringImport());
    EXPECT_TRUE(section.lastMessageText().isEmpty());

    keys.expirePending();
    EXPECT_FALSE(section.isStoringImport());
    EXPECT_TRUE(section.lastMessageWasError());
    EXPECT_TRUE(section.lastMessageText().contains(QStringLiteral("no keyring answered")))
        << section.lastMessageText().toStdString();
    EXPECT_FALSE(section.lastMessageText().contains(QStringLiteral("sk-new")));
    EXPECT_FALSE(keys.contains(QStringLiteral("searchBarKey")));
    EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("searchBarKey")));
}

TEST_F(UserDataTest, ExportToAPlaceThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    UserDataSectionUIView section;
    const QString path = dir.filePath(QStringLiteral("missing/folder/backup.json"));
    section.exportFile(path);
    EXPECT_TRUE(section.lastMessageWasError());
    EXPECT_FALSE(section.lastMessageText().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}
