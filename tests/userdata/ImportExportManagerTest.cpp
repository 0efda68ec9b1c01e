/*
 * Runs settings through export and import and checks what lands in the settings file, the keyring
 * and the log. The fixture supplies a settings domain, a keyring and files in a private folder;
 * imports go through `importAndStore`, which stores what the import's action receives. Many tests
 * take the domain's bytes or values beforehand and compare them afterwards, so an unwanted write
 * shows up as well as a missing one. The remaining tests cover the file name, strict and lossy
 * decoding, and writes that fail.
 */
#include "UserData/UserDefaultsHelper.h"
#include "UserData/ImportExportManager.h"
#include "UserData/SettingsManager.h"
#include "support/StderrCapture.h"
#include "support/FileSizeLimit.h"
#include "userdata/SettingsTestFixture.h"

#include <QDir>

#include <ctime>

namespace
{

class ImportExportManagerTest : public SettingsTest
{
protected:
    // Imports a file and, like the User Data page, stores what the action receives.
    ImportExportManager::ImportResult importAndStore(
        const QString& path, int* calls = nullptr, std::optional<TolvaneSettings>* received = nullptr)
    {
        // Stays empty when the import does not call its action, so a refused file leads to no
        // store. An empty value in `received` therefore means that no settings were handed over.
        std::optional<TolvaneSettings> taken;
        const auto result = ImportExportManager().importJsonFrom(path, [&](const TolvaneSettings& settings) {
            if (calls) {
                ++*calls;
            }
            taken = settings;
        });
        if (received) {
            *received = taken;
        }
        if (taken) {
            applyImported(*taken);
        }
        return result;
    }
};

TEST_F(ImportExportManagerTest, FileNameCarriesTheBundleNameAndTheMinute)
{
    // The stamp is local time; pin the zone so the expected names hold on any machine.
    qputenv("TZ", "UTC");
    // The C library takes up a changed TZ when told to.
    tzset();
    // The name stops at the minute: 09:05:01 and 09:05:59 on 14 December 2026 both give
    // "12-14-26_0905". The later date checks that single digits are padded, 2 January 2027 giving
    // "01-02-27".
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 1), Qt::UTC));
    const QString first = ImportExportManager().getFileName();
    EXPECT_EQ(first, QStringLiteral("Tolvane (12-14-26_0905).json"));
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 59), Qt::UTC));
    EXPECT_EQ(ImportExportManager().getFileName(), first);
    Platform::Clock::setNowForTesting(QDateTime(QDate(2027, 1, 2), QTime(23, 59, 0), Qt::UTC));
    EXPECT_EQ(ImportExportManager().getFileName(), QStringLiteral("Tolvane (01-02-27_2359).json"));
}

TEST_F(ImportExportManagerTest, ExportIsMadeInMemoryWithoutTheKeyOrUnsetGroups)
{
    // Temporary files are directed into an empty folder of the test's own, so one left behind by
    // the export, even a hidden one, would be found there.
    QTemporaryDir sharedTemp;
    ASSERT_TRUE(sharedTemp.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", sharedTemp.path().toUtf8());

    UserDefaultsHelper helper;
    // The key is put where the program would find it, so its absence from the text shows that the
    // export leaves it out and not that there was none.
    keyring().setItem(UserDefaultsHelper::searchKeyAccount(), QStringLiteral("sk-export-secret"));
    ASSERT_TRUE(helper.set(QStringLiteral("05-0"), UserDefault::sideBarGroup1));
    const ImportExportManager::ExportResult result = ImportExportManager().getSettingsDocument();
    // Put back before the result is asserted, because a failed ASSERT leaves the test at once.
    qputenv("TMPDIR", savedTmp);

    ASSERT_TRUE(result.document.has_value()) << result.error.toStdString();
    EXPECT_TRUE(
        QDir(sharedTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    const QString& text = result.document->text;
    EXPECT_FALSE(text.contains(QStringLiteral("searchKey")));
    EXPECT_FALSE(text.contains(QStringLiteral("sk-export-secret")));
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("sideBarGroup1")).toString(), QStringLiteral("05-0"));
    // An unset group is left out altogether, while the unset address below is written as an empty
    // string.
    EXPECT_FALSE(object.contains(QStringLiteral("sideBarGroup2")));
    // The type is checked first because `toString()` gives an empty string for a missing value
    // too.
    EXPECT_TRUE(object.value(QStringLiteral("jiraUrl")).isString());
    EXPECT_EQ(object.value(QStringLiteral("jiraUrl")).toString(), QString());
    EXPECT_EQ(object.value(QStringLiteral("advancedSettings"))
                  .toObject()
                  .value(QStringLiteral("searchHistoryCount")),
        QJsonValue(7));
}

TEST_F(ImportExportManagerTest, ExportedFileImportsBackIntoAnEmptyDomain)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.set(true, UserDefault::hemingwayEnabled));
    ASSERT_TRUE(helper.set(0.85, UserDefault::webViewZoom));
    ASSERT_TRUE(helper.set(1420.0, UserDefault::webViewWidth));
    ASSERT_TRUE(helper.set(QStringLiteral("https://bard.example.org"), UserDefault::bardUrl));
    ASSERT_TRUE(helper.set(QStringLiteral("3-40"), UserDefault::sideBarGroup4));
    ASSERT_TRUE(helper.set(25, UserDefault::sideBarMaxWidthPercent));
    // Taken before the domain is exchanged; the imported settings must equal this as a whole.
    const TolvaneSettings exported = SettingsManager().getUserDefaultSettings();

    const auto document = ImportExportManager().getSettingsDocument().document;
    ASSERT_TRUE(document.has_value());
    const QString path = m_dir.filePath(ImportExportManager().getFileName());
    QString error;
    ASSERT_TRUE(document->writeTo(path, &error)) << error.toStdString();
    // Reading the file back must give the same text, so a later difference comes from the import
    // and not from the writing.
    EXPECT_EQ(ImportExportManager().getFileDocument(path)->text, document->text);

    // A second machine: fresh domain and keyring.
    Platform::UserDefaults fresh(m_dir.filePath(QStringLiteral("fresh.json")));
    // From here on helpers and managers work on the empty domain, so values found there can only
    // have come through the file.
    Platform::UserDefaults::setStandardForTesting(&fresh);
    const auto result = importAndStore(path);
    EXPECT_TRUE(result.imported) << result.error.toStdString();
    EXPECT_EQ(SettingsManager().getUserDefaultSettings(), exported);
    EXPECT_EQ(UserDefaultsHelper().webViewZoom(), 0.85);
    // Compared in decoded form: the stored "3-40" reads back as false, gitlab, no value and
    // hemingway.
    EXPECT_EQ(UserDefaultsHelper().sideBarGroup4(),
        (SidebarGroup { false, WebViewSwitchType::gitlab, std::nullopt, WebViewSwitchType::hemingway }));
    // `fresh` ends with this test, so the fixture's domain becomes the standard one again first.
    Platform::UserDefaults::setStandardForTesting(&defaults());
}

TEST_F(ImportExportManagerTest, EmptyObjectCallsTheActionAndChangesNothing)
{
    // One stored value gives the import something it could wrongly reset or drop.
    ASSERT_TRUE(UserDefaultsHelper().set(true, UserDefault::stickyMenu));
    const QByteArray before = defaultsFileBytes();
    int calls = 0;
    std::optional<TolvaneSettings> received;
    const auto result = importAndStore(writeFile(QStringLiteral("empty.json"), "{}"), &calls, &received);
    EXPECT_TRUE(result.imported);
    EXPECT_TRUE(result.error.isEmpty());
    // An empty object is a valid import: the action runs once, with settings in which nothing is
    // set. Storing those must leave the file the same to the byte.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, TolvaneSettings());
    EXPECT_EQ(defaultsFileBytes(), before);
}

TEST_F(ImportExportManagerTest, OnlyTheZoomChangesOnlyTheZoom)
{
    ASSERT_TRUE(UserDefaultsHelper().set(980.0, UserDefault::webViewWidth));
    // The expected result is the present content plus one entry. The setting is called
    // `webViewZoom` in an exported file but `zoomLevel` in the domain, hence the different name
    // inserted below.
    QJsonObject expected = defaultsFileObject();
    const auto result = importAndStore(writeFile(QStringLiteral("zoom.json"), R"({"webViewZoom": 1.2})"));
    EXPECT_TRUE(result.imported);
    expected.insert(QStringLiteral("zoomLevel"), 1.2);
    EXPECT_EQ(defaultsFileObject(), expected);
    EXPECT_EQ(UserDefaultsHelper().webViewZoom(), 1.2);
}

TEST_F(ImportExportManagerTest, BadFilesFailWithAReasonAndWriteNothing)
{
    // A real export, cut in half for one of the cases, gives a file that begins correctly and
    // breaks off.
    const QByteArray exported = ImportExportManager().getSettingsDocument().document->text.toUtf8();
    // Several of the bad files say false for this setting, so taking over even a part of one would
    // change the stored bytes.
    ASSERT_TRUE(UserDefaultsHelper().set(true, UserDefault::stickyMenu));
    const QByteArray before = defaultsFileBytes();
    const QString directory = m_dir.filePath(QStringLiteral("a-directory.json"));
    ASSERT_TRUE(QDir().mkpath(directory));

    // The expected log text tells the two stages apart. A missing file, a directory and bytes that
    // are not UTF-8 fail while the file is read; the others fail while it is decoded. In the wrong
    // type case two good values, one of them a key, stand before a count given as the string "7",
    // so a decoder that stored values as it went would be caught.
    const struct {
        const char* name;
        QString path;
        const char* log;
    } cases[] = {
        { "missing file", m_dir.filePath(QStringLiteral("nowhere.json")), "Error attempting import: " },
        { "a directory", directory, "Error attempting import: " },
        { "not UTF-8", writeFile(QStringLiteral("latin1.json"), "{\"chatUrl\": \"caf\xe9\"}"),
            "Error attempting import: " },
        { "not JSON", writeFile(QStringLiteral("text.json"), "stickyMenu = false"),
            "Error decoding JSON data: " },
        { "truncated export", writeFile(QStringLiteral("cut.json"), exported.left(exported.size() / 2)),
            "Error decoding JSON data: " },
        { "an array", writeFile(QStringLiteral("array.json"), "[{\"stickyMenu\": false}]"),
            "Error decoding JSON data: " },
        { "a late wrong type",
            writeFile(QStringLiteral("typed.json"),
                R"({"stickyMenu": false, "searchKey": "sk-not-taken", "advancedSettings": {"searchHistoryCount": "7"}})"),
            "Error decoding JSON data: " },
        { "empty file", writeFile(QStringLiteral("zero.json"), ""), "Error decoding JSON data: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // A new capture for each case, so a message from an earlier file cannot satisfy the check.
        StderrCapture capture;
        const auto result = importAndStore(c.path, &calls);
        const QByteArray log = capture.text();
        EXPECT_FALSE(result.imported);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(defaultsFileBytes(), before);
        EXPECT_TRUE(log.contains(c.log)) << log.toStdString();
        EXPECT_FALSE(log.contains("sk-not-taken"));
    }
    // Checked after all the cases: the key in the wrongly typed file must not have reached the
    // keyring, not even to be removed again, which the write count would show.
    EXPECT_FALSE(keyring().contains(QStringLiteral("searchBarKey")));
    EXPECT_EQ(keyring().writeCount(), 0);
}

TEST_F(ImportExportManagerTest, AnImportedKeyReachesTheKeyringButNeitherTheFileNorTheLog)
{
    int calls = 0;
    std::optional<TolvaneSettings> received;
    StderrCapture capture;
    const auto result = importAndStore(
        writeFile(QStringLiteral("key.json"), R"({"searchKey": "sk-imported-secret", "isDarkMode": true})"),
        &calls, &received);
    const QByteArray log = capture.text();
    ASSERT_TRUE(result.imported);
    ASSERT_TRUE(received.has_value());
    // The action does receive the key, as `searchKey`; storing the settings then puts it into the
    // keyring under the account `searchBarKey`.
    EXPECT_EQ(received->searchKey, QStringLiteral("sk-imported-secret"));
    EXPECT_EQ(keyring().item(QStringLiteral("searchBarKey")), QStringLiteral("sk-imported-secret"));
    EXPECT_FALSE(defaultsFileBytes().contains("sk-imported-secret"));
    EXPECT_TRUE(log.contains("settings converted: "));
    EXPECT_FALSE(log.contains("sk-imported-secret"));
    // The keyring holds the key now, and a new export still leaves it out.
    EXPECT_FALSE(
        ImportExportManager().getSettingsDocument().document->text.contains(QStringLiteral("sk-imported")));
}

TEST_F(ImportExportManagerTest, FileDocumentNeedsUtf8WhileContentsDecodeLossily)
{
    QString error;
    EXPECT_EQ(ImportExportManager()
                  .getFileDocument(writeFile(QStringLiteral("u.json"), "{\"a\": \"ü\"}"), &error)
                  ->text,
        QStringLiteral("{\"a\": \"ü\"}"));
    // These bytes cannot begin any UTF-8 character, so no document comes back and the reason is in
    // `error`.
    EXPECT_FALSE(
        ImportExportManager().getFileDocument(writeFile(QStringLiteral("l.json"), "\xff\xfe"), &error));
    EXPECT_FALSE(error.isEmpty());
    // The lossy way puts U+FFFD in place of the bad byte and goes on. The literal is split because
    // b is a hexadecimal digit and would otherwise be read as part of the escape.
    EXPECT_EQ(JsonDocument::fromContents("a\xff"
                                         "b")
                  .text,
        QStringLiteral("a\uFFFDb"));
}

TEST_F(ImportExportManagerTest, WritingADocumentWhereNoFileCanBeMadeReportsWhy)
{
    QString error;
    // The folders in this path do not exist, and writing must fail instead of making them.
    EXPECT_FALSE(JsonDocument { QStringLiteral("{}") }.writeTo(
        m_dir.filePath(QStringLiteral("no/such/dir/x.json")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ImportExportManagerTest, ADocumentTheDiskCannotTakeWhollyFailsAndKeepsTheOldFile)
{
    const QString path = writeFile(QStringLiteral("settings.json"), "{}");
    // A settings document of a few kilobytes, as an export is, on a disk with room for one.
    const JsonDocument document { QStringLiteral("{\"markdownString\": \"%1\"}").arg(QString(6000, u'x')) };
    QString error;
    {
        // The block keeps the limit to the one write, which needs over 6000 bytes where 1024 are
        // allowed.
        FileSizeLimit diskFull(1024);
        ASSERT_TRUE(diskFull.isApplied());
        EXPECT_FALSE(document.writeTo(path, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    // The old content must still be whole, and the listing, hidden files included, shows that no
    // partly written file stays beside it.
    EXPECT_EQ(ImportExportManager().getFileDocument(path)->text, QStringLiteral("{}"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("settings.json") });
}

} // namespace

namespace
{

TEST_F(ImportExportManagerTest, AnExportTheImportWouldRefuseIsNotWritten)
{
    // Notes longer than a settings file may be are kept by the program, but a file holding them could
    // not be imported again: the export says so instead of handing out such a file.
    UserDefaultsHelper helper;
    // 17 * 1024 * 1024 is 17,825,792 characters, above the 16 MiB (16,777,216 bytes) named in the
    // refusal, before any other setting is added. Storing notes of this length must itself
    // succeed.
    ASSERT_TRUE(helper.set(QString(17 * 1024 * 1024, QLatin1Char('n')), UserDefault::markdownString));
    const ImportExportManager::ExportResult refused = ImportExportManager().getSettingsDocument();
    EXPECT_FALSE(refused.document.has_value());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("16 MiB"))) << refused.error.toStdString();

    // Shorter notes replace the long ones in the same domain, and the export works again: the
    // refusal depends on the present size and leaves nothing behind.
    ASSERT_TRUE(helper.set(QString(1024, QLatin1Char('n')), UserDefault::markdownString));
    const ImportExportManager::ExportResult written = ImportExportManager().getSettingsDocument();
    ASSERT_TRUE(written.document.has_value()) << written.error.toStdString();
    EXPECT_TRUE(written.error.isEmpty());
}

} // namespace
