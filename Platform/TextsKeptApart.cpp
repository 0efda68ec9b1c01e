#include "Platform/TextsKeptApart.h"

#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "Platform/SaveFile.h"
#include "Platform/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

// The name under which a settings file names the file that holds a long text.
const char* const kKeptInFile = "keptInFile";

// Keys that can name a file: letters, digits and the underscore.
bool canKeepApart(const QString& key)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return safe.match(key).hasMatch();
}

bool sameText(const QString& a, const QString& b)
{
    // Usually the very same shared text: no need to compare megabytes.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// How much of a file is read at a time when comparing: a copy of a long note is never read whole.
constexpr qint64 kPiece = 256 * 1024;

// A regular file opened for reading, no link followed (a link or a pipe in the way is no copy of a
// text); -1 for anything else.
int openRegularFile(const QString& path, struct stat* info)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readAt(int fd, char* into, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        into += got;
        size -= got;
        offset += got;
    }
    return true;
}

// Whether the file of `size` bytes holds exactly `text` as this program writes it (UTF-8), compared a
// piece at a time and given up at the first difference.
bool fileHoldsText(int fd, qint64 size, QStringView text)
{
    // Each UTF-16 unit takes one to three bytes of UTF-8: most texts are told apart by size alone.
    if (size < text.size() || size > 3 * text.size()) {
        return false;
    }
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray onDisk;
    qint64 offset = 0;
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const QByteArray piece = encoder.encode(text.mid(at, std::min<qsizetype>(kPiece, text.size() - at)));
        if (offset + piece.size() > size) {
            return false;
        }
        onDisk.resize(piece.size());
        if (!readAt(fd, onDisk.data(), piece.size(), offset) || onDisk != piece) {
            return false;
        }
        offset += piece.size();
    }
    return offset == size;
}

bool filesHoldTheSame(int a, int b, qint64 size)
{
    QByteArray first(std::min(size, kPiece), Qt::Uninitialized);
    QByteArray second(first.size(), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size; offset += first.size()) {
        const qint64 length = std::min<qint64>(first.size(), size - offset);
        if (!readAt(a, first.data(), length, offset) || !readAt(b, second.data(), length, offset)
            || std::memcmp(first.constData(), second.constData(), size_t(length)) != 0) {
            return false;
        }
    }
    return true;
}

// The settings file's name without ".json": the start of the names of its texts' files.
QString baseName(const QString& settingsPath)
{
    QString base = QFileInfo(settingsPath).fileName();
    if (base.endsWith(QLatin1String(".json"))) {
        base.chop(5);
    }
    return base;
}

} // namespace

TextsKeptApart::TextsKeptApart(const QString& settingsPath, qint64 inlineBytes, qint64 valueBytes)
    : m_settingsPath(settingsPath)
    , m_inlineBytes(inlineBytes)
    , m_valueBytes(valueBytes)
{
}

QString TextsKeptApart::folderPath() const
{
    return QFileInfo(m_settingsPath).absolutePath();
}

QString TextsKeptApart::pathOf(const QString& name) const
{
    return folderPath() + QLatin1Char('/') + name;
}

QString TextsKeptApart::fileName(const QString& key, int generation) const
{
    return baseName(m_settingsPath) + QLatin1Char('.') + key + QLatin1Char('.') + QString::number(generation)
        + QStringLiteral(".txt");
}

void TextsKeptApart::forget()
{
    m_files.clear();
    m_texts.clear();
    m_identities.clear();
    m_knownTexts.clear();
}

void TextsKeptApart::take(QVariantMap& values)
{
    forget();
    m_unresolved.clear();
    const QStringList keys = values.keys();
    for (const QString& key : keys) {
        const QVariant value = values.value(key);
        if (value.typeId() != QMetaType::QJsonValue) {
            continue;
        }
        const QJsonObject marker = value.value<QJsonValue>().toObject();
        const QString name = marker.value(QLatin1String(kKeptInFile)).toString();
        if (name.isEmpty()) {
            continue;
        }
        // Only the two names this key may use, in this folder: the file never sends a read elsewhere.
        if (!canKeepApart(key) || (name != fileName(key, 1) && name != fileName(key, 2))) {
            TOLVANE_REPORT(
                QStringLiteral("settings file %1: \"%2\" points at %3, which is not where settings keep "
                               "it; the entry is left as it is")
                    .arg(m_settingsPath, key, name));
            // Whatever it names stays where it is, for whoever fixes the entry.
            m_unresolved << name;
            continue;
        }
        const QString path = pathOf(name);
        // A link there is never followed: the settings folder must not send a read anywhere else.
        const RegularFileRead read = readRegularFile(path, m_valueBytes, FileLinks::refuse);
        QString problem = read.problem;
        if (read.outcome == RegularFileRead::Outcome::read) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            QString text = decoder.decode(read.bytes);
            if (!decoder.hasError()) {
                values.insert(key, text);
                m_files.insert(key, name);
                m_texts.insert(key, text);
                m_identities.insert(name, { read.device, read.inode });
                continue;
            }
            problem = QStringLiteral("is not UTF-8 text");
        }
        if (read.outcome == RegularFileRead::Outcome::missing) {
            TOLVANE_REPORT(
                QStringLiteral("the setting \"%1\" was kept in %2, which is missing; it reads as not set")
                    .arg(key, path));
            values.remove(key);
            continue;
        }
        // Keep the bytes: move the file aside as a broken settings file is.
        const QString aside = moveUnreadableFileAside(path);
        if (!aside.isEmpty()) {
            TOLVANE_REPORT(
                QStringLiteral("the setting \"%1\" was kept in %2, which %3; moved it to %4, the setting "
                               "reads as not set")
                    .arg(key, path, problem, aside));
            values.remove(key);
        } else {
            TOLVANE_REPORT(QStringLiteral("the setting \"%1\" was kept in %2, which %3; it reads as not set")
                               .arg(key, path, problem));
            m_unresolved << name;
        }
    }
    for (const QVariant& value : std::as_const(values)) {
        if (value.typeId() == QMetaType::QString) {
            m_knownTexts.append(value.toString());
        }
    }
}

std::optional<TextsKeptApart::Plan> TextsKeptApart::plan(
    const QVariantMap& values, QVariantMap& written, QString* problem) const
{
    // Long texts go to files of their own; one that did not change keeps its file.
    Plan plan;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().typeId() == QMetaType::QString) {
            plan.allTexts.append(it.value().toString());
        }
        if (it.value().typeId() != QMetaType::QString || !canKeepApart(it.key())) {
            continue;
        }
        const QString text = it.value().toString();
        const QString& key = it.key();
        const QString previousFile = m_files.value(key);
        QString file;
        if (!previousFile.isEmpty() && sameText(m_texts.value(key), text)) {
            file = previousFile;
            plan.identities.insert(file, m_identities.value(file));
        } else {
            // Each UTF-16 unit takes one to three bytes of UTF-8.
            if (text.size() * 3 <= m_inlineBytes) {
                continue;
            }
            QByteArray utf8 = text.toUtf8();
            if (utf8.size() <= m_inlineBytes) {
                continue;
            }
            if (utf8.size() > m_valueBytes) {
                *problem = QStringLiteral("the setting \"%1\" is %2, more than the %3 one setting may hold")
                               .arg(key, byteCount(utf8.size()), byteCount(m_valueBytes));
                return std::nullopt;
            }
            file = fileName(key, previousFile == fileName(key, 1) ? 2 : 1);
            plan.newFiles.append({ file, std::move(utf8) });
        }
        plan.files.insert(key, file);
        plan.texts.insert(key, text);
        written.insert(
            key, QVariant::fromValue(QJsonValue(QJsonObject { { QLatin1String(kKeptInFile), file } })));
    }
    return plan;
}

bool TextsKeptApart::writeNewFiles(Plan& plan, QString* problem)
{
    // The texts go first, under names the settings file on disk does not use; only then is the file
    // written that names them. Each goes into a file made new, so nothing at its name (a link, a file
    // of someone else's) is followed or written over.
    QStringList saved;
    for (const auto& [name, utf8] : std::as_const(plan.newFiles)) {
        const QString path = pathOf(name);
        QString error;
        NewFileOutcome outcome = saveNewFile(path, utf8, &error);
        if (outcome == NewFileOutcome::nameTaken) {
            clearUnnamedFile(
                name, QStringLiteral("was in the way of a new text and is not named by the settings file"));
            outcome = saveNewFile(path, utf8, &error);
        }
        struct stat info {
        };
        if (outcome != NewFileOutcome::saved || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            for (const QString& written : std::as_const(saved)) {
                removeIfSame(pathOf(written), plan.identities.value(written));
            }
            *problem = QStringLiteral("%1: %2").arg(path, error);
            return false;
        }
        saved << name;
        plan.identities.insert(name, { quint64(info.st_dev), quint64(info.st_ino) });
    }
    return true;
}

// Only the very file this program wrote: whatever took its name since belongs to someone else.
void TextsKeptApart::removeIfSame(const QString& path, const std::pair<quint64, quint64>& identity)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {
    };
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode)
        && quint64(info.st_dev) == identity.first && quint64(info.st_ino) == identity.second) {
        ::unlink(native.constData());
    }
}

void TextsKeptApart::dropNewFiles(const Plan& plan)
{
    // Made by this program a moment ago and named by nothing.
    for (const auto& newFile : plan.newFiles) {
        removeIfSame(pathOf(newFile.first), plan.identities.value(newFile.first));
    }
}

void TextsKeptApart::commit(const Plan& plan)
{
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
        if (plan.files.value(it.key()) != it.value()) {
            removeReplacedFile(it.value());
        }
    }
    m_files = plan.files;
    m_texts = plan.texts;
    m_identities = plan.identities;
    m_knownTexts = plan.allTexts;
}

bool TextsKeptApart::isKeptElsewhere(const QString& name) const
{
    struct stat info {
    };
    const int fd = openRegularFile(pathOf(name), &info);
    if (fd < 0) {
        return false;
    }
    bool kept = false;
    for (const QString& text : m_knownTexts) {
        if (fileHoldsText(fd, qint64(info.st_size), text)) {
            kept = true;
            break;
        }
    }
    // A copy moved aside before: the same size first, then the same bytes.
    const QStringList copies = QDir(folderPath())
                                   .entryList({ name + QStringLiteral(".corrupt-*") },
                                       QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& copy : copies) {
        if (kept) {
            break;
        }
        struct stat other {
        };
        const int copyFd = openRegularFile(pathOf(copy), &other);
        if (copyFd < 0) {
            continue;
        }
        kept = other.st_size == info.st_size && (other.st_dev != info.st_dev || other.st_ino != info.st_ino)
            && filesHoldTheSame(fd, copyFd, qint64(info.st_size));
        ::close(copyFd);
    }
    ::close(fd);
    return kept;
}

void TextsKeptApart::clearUnnamedFile(const QString& name, const QString& why)
{
    const QString path = pathOf(name);
    const QByteArray native = QFile::encodeName(path);
    struct stat before {
    };
    if (::lstat(native.constData(), &before) == 0 && isKeptElsewhere(name)) {
        // Only the very file compared, unchanged since: anything else put there is moved aside below.
        struct stat now {
        };
        if (::lstat(native.constData(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == before.st_dev
            && now.st_ino == before.st_ino && now.st_size == before.st_size
            && now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec
            && ::unlink(native.constData()) == 0) {
            TOLVANE_LOG(
                QStringLiteral("%1 %2, and its text is kept elsewhere already; removed it").arg(path, why));
            return;
        }
    }
    moveUnnamedFileAside(name, why);
}

void TextsKeptApart::moveUnnamedFileAside(const QString& name, const QString& why)
{
    const QString path = pathOf(name);
    const QString aside = moveUnreadableFileAside(path);
    if (aside.isEmpty()) {
        TOLVANE_REPORT(QStringLiteral("%1 %2 and could not be moved aside (%3); it is left as it is")
                           .arg(path, why, QString::fromLocal8Bit(std::strerror(errno))));
    } else {
        TOLVANE_REPORT(QStringLiteral("%1 %2; moved it to %3").arg(path, why, aside));
    }
}

void TextsKeptApart::removeReplacedFile(const QString& name)
{
    const QString path = pathOf(name);
    const auto identity = m_identities.value(name);
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return;
    }
    // Only the very file this program read or wrote, whose text it has just replaced; anything put
    // under its name since holds something else.
    if (S_ISREG(info.st_mode) && quint64(info.st_dev) == identity.first
        && quint64(info.st_ino) == identity.second) {
        ::unlink(QFile::encodeName(path).constData());
    } else {
        moveUnnamedFileAside(
            name, QStringLiteral("took the place of a text the settings file no longer names"));
    }
}

void TextsKeptApart::tidyFolder(bool settingsRead)
{
    const QDir folder(folderPath());
    const QString settingsName = QFileInfo(m_settingsPath).fileName();
    const QRegularExpression apart(QLatin1Char('^') + QRegularExpression::escape(baseName(m_settingsPath))
        + QStringLiteral("\\.[A-Za-z0-9_]{1,64}\\.[12]\\.txt$"));
    const QStringList referenced = QStringList(m_files.values()) + m_unresolved;
    int removed = 0;
    const QStringList names
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // A text file nobody points at is moved aside only when the settings file was read: after a
        // broken one was moved aside, its texts stay with it. It may hold the only copy of a note (the
        // settings file restored alone from a backup), so it is kept, never removed.
        if (settingsRead && apart.match(name).hasMatch() && !referenced.contains(name)) {
            clearUnnamedFile(name, QStringLiteral("is not named by the settings file"));
            continue;
        }
        // Only the temporary files of this program's own writer are removed; nothing else is.
        const QString target = targetOfTemporaryFile(name);
        const bool temporary = target == settingsName || apart.match(target).hasMatch();
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info {
        };
        if (temporary && ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && ::unlink(path.constData()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        TOLVANE_LOG(QStringLiteral("removed %1 files left beside %2 by a write that was cut short")
                        .arg(removed)
                        .arg(m_settingsPath));
    }
}

} // namespace Platform
