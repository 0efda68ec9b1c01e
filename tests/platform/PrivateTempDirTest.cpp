/*
 * Checks where a private temporary folder is made, who may enter it and that it disappears. Each
 * case overrides XDG_RUNTIME_DIR, creates the folder, inspects it, leaves a file in it and lets it
 * go out of scope. The override has to come before the folder is made and outlive it.
 */
#include "Platform/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
struct RuntimeDirOverride {
    explicit RuntimeDirOverride(const QByteArray& value)
        : m_saved(qgetenv("XDG_RUNTIME_DIR"))
        , m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        // Null removes the variable, while an empty but non-null value would set it to empty text.
        if (value.isNull()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", value);
        }
    }
    ~RuntimeDirOverride()
    {
        if (m_wasSet) {
            qputenv("XDG_RUNTIME_DIR", m_saved);
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }
    QByteArray m_saved;
    bool m_wasSet;
};
} // namespace

TEST(PrivateTempDir, IsPrivateLivesUnderTheRuntimeFolderAndGoesAwayWithItsFiles)
{
    QTemporaryDir runtime;
    struct Case {
        const char* name;
        QByteArray runtimeDir;
        QString expectedParent;
    };
    // The parents are compared in canonical form, since the temporary path may lead through a
    // symbolic link. Without a usable runtime folder, the system's temporary folder is expected.
    const std::vector<Case> cases = {
        { "runtime folder", runtime.path().toUtf8(), QFileInfo(runtime.path()).canonicalFilePath() },
        { "no runtime folder", QByteArray(), QFileInfo(QDir::tempPath()).canonicalFilePath() },
        { "runtime folder missing", runtime.filePath("gone").toUtf8(),
            QFileInfo(QDir::tempPath()).canonicalFilePath() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeDirOverride env(c.runtimeDir);
        QString path;
        {
            Platform::PrivateTempDir dir;
            ASSERT_TRUE(dir.isValid());
            path = dir.path();
            const QFileInfo info(path);
            EXPECT_TRUE(info.isDir());
            EXPECT_EQ(QFileInfo(info.canonicalFilePath()).absolutePath(), c.expectedParent);
            // Masks out the owner's bits, so that a single permission for group or others fails
            // the step.
            EXPECT_EQ(info.permissions()
                    & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                QFileDevice::Permissions());
            QFile file(dir.filePath("export.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{}");
            EXPECT_EQ(QFileInfo(file.fileName()).absolutePath(), path);
        }
        // The folder still held export.json when its scope ended, so removal has to take the
        // contents along.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
