// Notes typed while the settings cannot be written: kept in a file of their own, and the user is told
// on screen, once, why the settings were not saved and where the notes are.
#include "UserData/UserDefaultsHelper.h"
#include "support/FileBytes.h"
#include "Markdown/MarkdownUIView.h"
#include "Markdown/UnsavedNotesFile.h"
#include "Platform/PendingSaves.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Shell/SettingsWriteAlert.h"
#include "fakes/FakeTimers.h"
#include "notes/NotesTestSupport.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <unistd.h>

namespace
{

// A path as the alert shows it: the home folder as "~".
QString shown(const QString& path)
{
    const QString home = QDir::homePath() + QLatin1Char('/');
    return path.startsWith(home) ? QStringLiteral("~/") + path.mid(home.size()) : path;
}

struct UnsavedNotes : ::testing::Test {
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("Tolvane")); }
    QString settingsPath() const { return folder() + QStringLiteral("/com.Merrowin.Tolvane.json"); }
    std::unique_ptr<Platform::UserDefaults> store;
    FakeTimers timers;
    std::unique_ptr<MarkdownUIView> page;

    void SetUp() override
    {
        QDir().mkpath(folder());
        store = std::make_unique<Platform::UserDefaults>(settingsPath());
        Platform::UserDefaults::setStandardForTesting(store.get());
        MarkdownUIView::forgetUnsavedTextForTesting();
        UnsavedNotesFile::shared().resetForTesting();
    }
    void TearDown() override
    {
        page.reset();
        MarkdownUIView::forgetUnsavedTextForTesting();
        UnsavedNotesFile::shared().resetForTesting();
        Platform::UserDefaults::setStandardForTesting(nullptr);
        QFile::setPermissions(
            folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void open()
    {
        page = std::make_unique<MarkdownUIView>(
            nullptr, [] {}, [](const QString&) {}, QString());
        page->resize(900, 600);
        page->show();
    }
};

} // namespace

TEST_F(UnsavedNotes, NotesTheSettingsCannotTakeAreKeptInAFileAndTheUserIsToldOnce)
{
    const QString typed = QStringLiteral(" typed while nothing could be saved");
    struct Case {
        const char* name;
        // Makes writing the settings fail; returns what undoes it.
        std::function<std::function<void()>(UnsavedNotes&)> fail;
        const char* reason; // part of what the user is told
    };
    const std::vector<Case> cases = {
        { "the settings folder replaced by a file",
            [](UnsavedNotes& t) -> std::function<void()> {
                const QString moved = t.folder() + QStringLiteral(".moved");
                EXPECT_TRUE(QDir().rename(t.folder(), moved));
                QFile file(t.folder());
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                return [&t, moved] {
                    QFile::remove(t.folder());
                    QDir().rename(moved, t.folder());
                };
            },
            "" },
        { "a disk with room only for small files",
            [](UnsavedNotes&) -> std::function<void()> {
                // The notes fit; the settings file around them does not.
                auto limit = std::make_shared<FileSizeLimit>(200);
                EXPECT_TRUE(limit->isApplied());
                return [limit]() mutable { limit.reset(); };
            },
            "disk full" },
        { "a read-only settings folder",
            [](UnsavedNotes& t) -> std::function<void()> {
                QFile::setPermissions(t.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                return [] {};
            },
            "" },
        { "a read-only settings file",
            [](UnsavedNotes& t) -> std::function<void()> {
                QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner);
                return [&t] {
                    QFile::setPermissions(t.settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                };
            },
            "the file is read-only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QString::fromLatin1(c.name).contains(QLatin1String("read-only")) && ::geteuid() == 0) {
            continue; // permissions do not stop root; the other cases take the same path
        }
        SetUp();
        ASSERT_TRUE(UserDefaultsHelper().set(QStringLiteral("abc"), UserDefault::markdownAutoSavedText));
        ASSERT_TRUE(store->set(QStringLiteral("chatUrl"), QStringLiteral("https://chat.example/")));
        ASSERT_TRUE(store->set(QStringLiteral("padding"), QString(300, QLatin1Char('p'))));
        SettingsWriteAlert alert;
        open();

        std::function<void()> undo = c.fail(*this);
        typeAtEnd(*page, typed);
        timers.advance(15000); // the auto-save tick: the first failed write
        typeAtEnd(*page, QStringLiteral("!"));
        PendingSaves::runAll(); // the quit that a logout's SIGTERM runs
        undo();

        const QString expected = QStringLiteral("abc") + typed + QStringLiteral("!");
        const QString kept = UnsavedNotesFile::shared().path();
        ASSERT_FALSE(kept.isEmpty()) << "the notes were kept nowhere";
        EXPECT_TRUE(kept.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)))
            << kept.toStdString();
        EXPECT_EQ(filebytes::read(kept), expected.toUtf8()) << "the latest notes, whole";
        EXPECT_EQ(QFileInfo(kept).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

        ASSERT_NE(alert.box(), nullptr) << "nothing on screen";
        EXPECT_TRUE(alert.box()->isVisible());
        EXPECT_EQ(alert.shownCount(), 1) << "told once, not on every save";
        EXPECT_EQ(alert.box()->windowTitle(), QStringLiteral("Settings Not Saved"));
        EXPECT_TRUE(alert.box()->text().contains(shown(settingsPath()))) << alert.box()->text().toStdString();
        EXPECT_TRUE(alert.box()->text().contains(QString::fromLatin1(c.reason)))
            << alert.box()->text().toStdString();
        EXPECT_TRUE(alert.box()->informativeText().contains(shown(kept))) << "and where the notes are";
        EXPECT_FALSE(alert.box()->isModal());

        // Nothing of the failure reached the settings file; the next start finds it as it was.
        const Platform::UserDefaults restarted(settingsPath());
        EXPECT_EQ(restarted.string(QStringLiteral("markdownAutoSavedText")), QStringLiteral("abc"));
        EXPECT_EQ(restarted.string(QStringLiteral("chatUrl")), QStringLiteral("https://chat.example/"));

        // Once writing works again, the notes are saved where they belong.
        timers.advance(15000);
        EXPECT_EQ(
            Platform::UserDefaults(settingsPath()).string(QStringLiteral("markdownAutoSavedText")), expected);
        TearDown();
        QFile::remove(kept);
    }
}

TEST_F(UnsavedNotes, EachRunKeepsItsOwnFileAndAFileThatCannotBeWrittenMovesOn)
{
    Platform::Clock::setNowForTesting(QDateTime(QDate(2026, 12, 17), QTime(12, 0, 0), Qt::UTC));
    const QStringList folders = UnsavedNotesFile::folders();
    ASSERT_GE(folders.size(), 2);
    UnsavedNotesFile firstRun;
    const auto first = firstRun.keep(QStringLiteral("first run"));
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->startsWith(folders.at(0) + QLatin1Char('/'))) << first->toStdString();
    EXPECT_EQ(firstRun.keep(QStringLiteral("first run, later")), first) << "one file a run";
    EXPECT_EQ(filebytes::read(*first), "first run, later");

    // The next run, when the data folder cannot take a file: the home folder does.
    UnsavedNotesFile secondRun;
    const QString data = folders.at(0);
    ASSERT_TRUE(QDir(data).removeRecursively() || !QFileInfo::exists(data));
    QDir().mkpath(QFileInfo(data).absolutePath());
    QFile blocker(data);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QStringList told;
    QObject::connect(&secondRun, &UnsavedNotesFile::kept, [&](const QString& p) { told << p; });
    const auto second = secondRun.keep(QStringLiteral("second run"));
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->startsWith(folders.at(1) + QLatin1Char('/'))) << second->toStdString();
    EXPECT_EQ(told, QStringList { *second });
    EXPECT_EQ(filebytes::read(*second), "second run");

    // A third run within the same second does not write over the second's notes.
    UnsavedNotesFile thirdRun;
    const auto third = thirdRun.keep(QStringLiteral("third run"));
    ASSERT_TRUE(third.has_value());
    EXPECT_NE(*third, *second);
    EXPECT_EQ(filebytes::read(*second), "second run");
    EXPECT_EQ(filebytes::read(*third), "third run");
    Platform::Clock::setNowForTesting(std::nullopt);
    QFile::remove(data);
    QFile::remove(*second);
    QFile::remove(*third);
}
