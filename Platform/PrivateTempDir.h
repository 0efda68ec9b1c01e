#pragma once

#include <QString>
#include <QTemporaryDir>

namespace Platform
{

// A fresh directory only the user can enter (0700), under the session's runtime directory when there
// is one, else the temporary directory; it is removed with everything in it when this object goes.
// Files staged here are out of reach of other local users and cannot be pre-created by them.
class PrivateTempDir
{
public:
    PrivateTempDir();
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    bool isValid() const;
    QString path() const;
    // The path of `fileName` inside the directory; empty when the directory could not be made.
    QString filePath(const QString& fileName) const;

private:
    QTemporaryDir m_dir;
};

} // namespace Platform
