#include "Shell/PageSaver.h"

#include "Platform/PopoverWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(PageSaver, DialogBelongsToAShownPopoverElseStandsAlone)
{
    QTemporaryDir dir;
    Platform::PopoverWindow popover;
    const PageSaver::Request request { "Choose Output Location", "Choose a location to save the PDF", "-PDF",
        "pdf", "Encountered error during PDF save: " };
    const QDateTime when(QDate(2026, 12, 14), QTime(18, 30));

    QFileDialog* alone = PageSaver::ask(&popover, request, "bytes", when);
    EXPECT_EQ(alone->parentWidget(), nullptr);
    EXPECT_EQ(alone->windowTitle(), "Choose Output Location");
    EXPECT_EQ(alone->selectedFiles().value(0).section('/', -1), "Tolvane-PDF (12-14-26_1830).pdf");
    alone->reject();

    popover.showAt(std::nullopt);
    QFileDialog* sheet = PageSaver::ask(&popover, request, "%PDF-bytes", when);
    EXPECT_EQ(sheet->parentWidget(), &popover);
    // The popover closing (a click elsewhere) does not take the open dialog with it.
    popover.performClose();
    EXPECT_TRUE(sheet->isVisible());
    const QString target = dir.filePath("chosen.pdf");
    sheet->selectFile(target);
    QMetaObject::invokeMethod(sheet, "accept");
    EXPECT_EQ(readAll(target), QByteArray("%PDF-bytes"));
}
