/*
 * Chooses a parent folder once, at construction, and leaves making and removing the directory to
 * the QTemporaryDir member, whose validity decides what the accessors return.
 */
#include "Platform/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform
{

namespace
{

QString baseFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that is unset, or that names no folder or one that cannot be written, falls
    // through to the temporary directory.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable()) {
        return runtime;
    }
    return QDir::tempPath();
}

} // namespace

PrivateTempDir::PrivateTempDir()
    : m_dir(baseFolder() + QStringLiteral("/Tolvane-XXXXXX"))
{
    if (m_dir.isValid()) {
        // mkdtemp already makes it 0700; stated here so it holds whatever the platform does.
        QFile::setPermissions(
            m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

PrivateTempDir::~PrivateTempDir() = default;

bool PrivateTempDir::isValid() const
{
    return m_dir.isValid();
}

QString PrivateTempDir::path() const
{
    // Empty on failure, so callers can test the path itself.
    return m_dir.isValid() ? m_dir.path() : QString();
}

QString PrivateTempDir::filePath(const QString& fileName) const
{
    return m_dir.isValid() ? m_dir.filePath(fileName) : QString();
}

} // namespace Platform
