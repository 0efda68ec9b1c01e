/*
 * Turns a finished read into settings values or a reason for refusing them, and separately renames
 * a file out of the way; neither function calls the other, so the caller decides when a file is
 * moved.
 */
#include "Platform/UnreadableFile.h"

#include "Platform/Clock.h"
#include "Platform/DefaultsFile.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace Platform
{

namespace
{

// Editors on some desktops start UTF-8 files with a byte-order mark; it is no part of the JSON.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    return bytes.startsWith(mark) ? bytes.mid(mark.size()) : bytes;
}

QString asideName(const QString& path)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too:
    // rename() would silently replace whatever has the name. A second file moved within the same
    // second gets "-2".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    return aside;
}

} // namespace

// `problem` must point to a string; it is set only when nullopt is returned.
std::optional<QVariantMap> settingsInFile(const RegularFileRead& read, QString* problem)
{
    if (read.outcome != RegularFileRead::Outcome::read) {
        *problem = read.problem;
        return std::nullopt;
    }
    QString error;
    auto values = DefaultsFile::parse(withoutByteOrderMark(read.bytes), &error);
    if (!values) {
        *problem = QStringLiteral("is not a settings file (%1)").arg(error);
    }
    return values;
}

QString moveUnreadableFileAside(const QString& path)
{
    const QString aside = asideName(path);
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0
        ? aside
        : QString();
}

} // namespace Platform
