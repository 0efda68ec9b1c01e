#include "Platform/DefaultsFile.h"
#include "support/FileBytes.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{

// Waits until the writer has saved `counter` + 2, that is, one full round of values after `counter`;
// false if it never gets there.
bool waitForProgress(const QString& path, qint64 counter)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        const auto values = Platform::DefaultsFile::parse(filebytes::read(path), nullptr);
        if (values && values->value("counter").toLongLong() > counter + 1) {
            return true;
        }
        QThread::msleep(1);
    }
    return false;
}

} // namespace

TEST(DefaultsCrash, KilledWriterAlwaysLeavesACompleteFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("domain.json");
    qint64 lastCounter = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(DEFAULTS_WRITER_PATH, { path });
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(waitForProgress(path, lastCounter)) << "the writer never saved";
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished());
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const QByteArray bytes = filebytes::read(path);
        QString error;
        const auto values = Platform::DefaultsFile::parse(bytes, &error);
        ASSERT_TRUE(values.has_value()) << error.toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(bytes).isObject());
        EXPECT_EQ(values->value("counter").typeId(), QMetaType::LongLong);
        EXPECT_EQ(values->value("ratio").typeId(), QMetaType::Double);
        EXPECT_GT(values->value("counter").toLongLong(), lastCounter) << "saved values never go back";
        lastCounter = values->value("counter").toLongLong();

        // The long text kept beside the file is whole, and from this round or the one before.
        const QString notes = Platform::UserDefaults(path).string("notes").value_or(QString());
        const QString expected = QString(300 * 1024, QLatin1Char('n'));
        EXPECT_TRUE(notes == QStringLiteral("round %1\n").arg(lastCounter) + expected
            || notes == QStringLiteral("round %1\n").arg(lastCounter - 1) + expected)
            << notes.left(20).toStdString() << " after counter " << lastCounter;
    }
    // A start cleans up after the last kill: the settings file and the one text file it names stay;
    // a text written whole that the settings file never came to name is moved aside, not lost.
    Platform::UserDefaults(path).removeLeftoversOfInterruptedWrites();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QString named = Platform::DefaultsFile::parse(filebytes::read(path), nullptr)
                              ->value("notes")
                              .value<QJsonValue>()
                              .toObject()
                              .value("keptInFile")
                              .toString();
    const QRegularExpression movedAside(QStringLiteral("^domain\\.notes\\.[12]\\.txt\\.corrupt-[0-9-]+$"));
    for (const QString& name : left) {
        SCOPED_TRACE(name.toStdString());
        if (name == "domain.json" || name == named) {
            continue;
        }
        EXPECT_TRUE(movedAside.match(name).hasMatch()) << "no temporary file stays";
        const QByteArray text = filebytes::read(dir.filePath(name));
        EXPECT_TRUE(text.startsWith("round ") && text.endsWith(QByteArray(300 * 1024, 'n'))) << "whole";
    }
    EXPECT_TRUE(left.contains("domain.json"));
    EXPECT_TRUE(left.contains(named));
    // The file was never judged corrupt by a restarted writer.
    EXPECT_TRUE(QDir(dir.path()).entryList({ "domain.json.corrupt-*" }, QDir::Files).isEmpty());
}

TEST(DefaultsCrash, WhatAWriteKilledMidwayLeavesIsRemovedAtStartAndTheUsersOwnFilesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("domain.json");
    // Copies the user keeps beside the settings, with names a careless clean-up would take for its own.
    const QStringList own = { "domain.json.backup", "domain.json.before", "domain.notes.1.txt.backup" };
    for (const QString& name : own) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine: " + name.toUtf8());
    }
    // The writer may not grow a file past 64 KiB: the kernel ends it with a signal in the middle of
    // writing the first long text, as a kill would.
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit noCore { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit small { 64 * 1024, 64 * 1024 };
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    writer.start(DEFAULTS_WRITER_PATH, { path });
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    const QStringList temporary
        = QDir(dir.path()).entryList({ "*.tolvane-temp-*" }, QDir::Files | QDir::Hidden);
    ASSERT_EQ(temporary.size(), 1) << "the killed write left its temporary file";

    Platform::UserDefaults restarted(path);
    restarted.removeLeftoversOfInterruptedWrites();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(temporary.first()))) << "removed at start";
    for (const QString& name : own) {
        EXPECT_EQ(filebytes::read(dir.filePath(name)), "mine: " + name.toUtf8())
            << name.toStdString() << " is kept";
    }
    EXPECT_EQ(restarted.integer("counter"), 1) << "the settings written before the kill are whole";
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), own.size() + 1) << left.join(", ").toStdString();
}
