#include "Shell/PageSaver.h"

#include "Platform/PopoverWindow.h"
#include "fakes/FakeDialogs.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

namespace
{

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(PageSaver, ProposedNames)
{
    const QDateTime evening(QDate(2026, 12, 14), QTime(18, 30, 59));
    const QDateTime morning(QDate(2027, 1, 5), QTime(7, 4));
    struct Case {
        QString suffix;
        QDateTime when;
        QString expected;
    };
    const Case cases[] = {
        { "-PDF", evening, "Tolvane-PDF (12-14-26_1830)" },
        { "", evening, "Tolvane (12-14-26_1830)" },
        { "-PDF", morning, "Tolvane-PDF (01-05-27_0704)" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageSaver::getFileName(c.suffix, c.when), c.expected);
    }
}

TEST(PageSaver, WritesReplaceTheTargetWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("page.pdf");
    QString error;
    ASSERT_TRUE(PageSaver::writeAtomically(target, "first version, longer", &error));
    ASSERT_TRUE(PageSaver::writeAtomically(target, "second", &error));
    EXPECT_EQ(readAll(target), QByteArray("second"));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "page.pdf" });

    // A folder that cannot take the temporary file: the old file stays as it was.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool refused = !PageSaver::writeAtomically(target, "third", &error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readAll(target), QByteArray("second"));
    }

    EXPECT_FALSE(PageSaver::writeAtomically(dir.filePath("missing/page.pdf"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// The chooser belongs to the popover the page was saved from: a popover closed before the bytes were
// ready gets none, and nothing is written.
TEST(PageSaver, ChooserOnlyForAShownPopover)
{
    QTemporaryDir dir;
    Platform::PopoverWindow popover;
    const PageSaver::Request request { "Choose Output Location", "Choose a location to save the PDF", "-PDF",
        "pdf", "Encountered error during PDF save: " };
    const QDateTime when(QDate(2026, 12, 14), QTime(18, 30));
    const QString target = dir.filePath("chosen.pdf");
    {
        FakeDialogs dialogs;
        EXPECT_EQ(PageSaver::ask(&popover, request, "%PDF-closed", when), nullptr);
        EXPECT_EQ(PageSaver::ask(nullptr, request, "%PDF-closed", when), nullptr);
        EXPECT_TRUE(dialogs.fileRequests.isEmpty());
        EXPECT_FALSE(dialogs.choose(target));

        popover.showAt(std::nullopt);
        PageSaver::ask(&popover, request, "%PDF-shown", when);
        ASSERT_EQ(dialogs.fileRequests.size(), 1);
        const Platform::Dialogs::FileRequest& asked = dialogs.fileRequests.first();
        EXPECT_EQ(asked.title, "Choose Output Location");
        EXPECT_EQ(asked.message, "Choose a location to save the PDF");
        EXPECT_EQ(asked.mode, Platform::Dialogs::FileMode::save);
        EXPECT_EQ(asked.suggestedName, "Tolvane-PDF (12-14-26_1830).pdf");
        EXPECT_EQ(asked.defaultSuffix, "pdf");
        EXPECT_EQ(asked.nameFilters, "PDF (*.pdf)");
        ASSERT_TRUE(dialogs.choose(target));
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(target) == QByteArray("%PDF-shown"); }, 20000));
    }

    // The real chooser: the popover closing (a click elsewhere) does not take the open chooser with it.
    QPointer<QFileDialog> sheet
        = qobject_cast<QFileDialog*>(PageSaver::ask(&popover, request, "%PDF-real", when));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &popover);
    EXPECT_EQ(sheet->selectedFiles().value(0).section('/', -1), "Tolvane-PDF (12-14-26_1830).pdf");
    popover.performClose();
    EXPECT_TRUE(sheet->isVisible());
    const QString other = dir.filePath("other.pdf");
    sheet->selectFile(other);
    QMetaObject::invokeMethod(sheet, "accept");
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(other) == QByteArray("%PDF-real"); }, 20000));
}

// The chosen file is written while the program goes on: a write held up (a slow disk, a network folder)
// leaves the event loop running, and a failed write still says why once it ends.
TEST(PageSaver, TheWriteDoesNotHoldUpTheProgram)
{
    QTemporaryDir dir;
    Platform::PopoverWindow popover;
    popover.showAt(std::nullopt);
    const PageSaver::Request request { "Choose Output Location", "Choose a location to save the PDF", "-PDF",
        "pdf", "Encountered error during PDF save: " };
    const QString target = dir.filePath("chosen.pdf");
    FakeDialogs dialogs;
    {
        QSemaphore entered;
        QSemaphore release;
        std::atomic<bool> writing = false;
        PageSaver::setWriter([&](const QString& path, const QByteArray& bytes, QString* error) {
            writing = true;
            entered.release();
            // Bounded, so that a write made on the UI thread fails the test instead of hanging it.
            release.tryAcquire(1, 20000);
            writing = false;
            return PageSaver::writeAtomically(path, bytes, error);
        });
        // Whatever happens, the held write is let go and over before what it uses goes away.
        const auto restore = qScopeGuard([&] {
            release.release();
            QThreadPool::globalInstance()->waitForDone();
            PageSaver::setWriter({});
        });

        PageSaver::ask(&popover, request, "%PDF-held", QDateTime::currentDateTime());
        ASSERT_TRUE(dialogs.choose(target));
        ASSERT_TRUE(entered.tryAcquire(1, 20000)) << "the write never started";
        bool loopRan = false;
        QTimer::singleShot(0, [&] { loopRan = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return loopRan; }, 20000));
        EXPECT_TRUE(writing) << "the program stood still until the write was over";
        release.release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(target) == QByteArray("%PDF-held"); }, 20000));
    }

    StderrCapture log;
    PageSaver::ask(&popover, request, "%PDF-lost", QDateTime::currentDateTime());
    ASSERT_TRUE(dialogs.choose(dir.filePath("missing/chosen.pdf")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.sofar().contains("Encountered error during PDF save: "); }, 20000));
}
