#include "Platform/DefaultsFile.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the writer has saved `counter` + 2, that is, one full round of values after `counter`;
// false if it never gets there.
bool waitForProgress(const QString& path, qint64 counter)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        const auto values = Platform::DefaultsFile::parse(readBytes(path), nullptr);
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
        writer.start(DEFAULTS_WRITER_PATH, {path});
        ASSERT_TRUE(writer.waitForStarted());
        ASSERT_TRUE(waitForProgress(path, lastCounter)) << "the writer never saved";
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished());
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const QByteArray bytes = readBytes(path);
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
    // A start cleans up after the last kill: the settings file and the one text file it names.
    Platform::UserDefaults(path).removeLeftoversOfInterruptedWrites();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 2) << left.join(", ").toStdString();
    // The file was never judged corrupt by a restarted writer.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.corrupt-*"}, QDir::Files).isEmpty());
}
