#include "Platform/Autostart.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Platform::Autostart;

namespace
{

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString execLine(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec="))) {
            return line.mid(5);
        }
    }
    return {};
}

class AutostartTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString entryPath() const { return dir.filePath(QStringLiteral("autostart/launcher.desktop")); }
};

} // namespace

TEST(AutostartQuoting, ExecArgumentFollowsTheDesktopEntryRules)
{
    // Expected values are the text as it stands in the file: quoting and backslash escapes of the
    // Exec rules, then the string-value escapes (every backslash doubled).
    struct Case {
        const char* path;
        const char* exec;
    };
    const Case cases[] = {
        { "/usr/bin/Tolvane_AutoLauncher", "/usr/bin/Tolvane_AutoLauncher" },
        { "/opt/My Apps/Tolvane_AutoLauncher", "\"/opt/My Apps/Tolvane_AutoLauncher\"" },
        { "/opt/say \"hi\"/L", "\"/opt/say \\\\\"hi\\\\\"/L\"" },
        { "/opt/back\\slash/L", "\"/opt/back\\\\\\\\slash/L\"" },
        { "/opt/$HOME/L", "\"/opt/\\\\$HOME/L\"" },
        { "/opt/`tick`/L", "\"/opt/\\\\`tick\\\\`/L\"" },
        { "/opt/it's/L", "\"/opt/it's/L\"" },
        { "/opt/100%/L", "/opt/100%%/L" },
        { "/opt/a;b&c|d/L", "\"/opt/a;b&c|d/L\"" },
        { "/opt/tab\there/L", "\"/opt/tab\\there/L\"" },
        { "/opt/héllo/L", "/opt/héllo/L" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Autostart::execArgument(QString::fromUtf8(c.path)).toStdString(), std::string(c.exec))
            << c.path;
    }
}

TEST_F(AutostartTest, EnableWritesTheEntryAndDisableRemovesIt)
{
    Autostart autostart(entryPath(), QStringLiteral("/opt/My Apps/Tolvane_AutoLauncher"));
    EXPECT_FALSE(autostart.isEnabled());

    ASSERT_TRUE(autostart.setEnabled(true));
    EXPECT_TRUE(autostart.isEnabled());
    const QString text = readAll(entryPath());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_EQ(execLine(text), QStringLiteral("\"/opt/My Apps/Tolvane_AutoLauncher\""));

    ASSERT_TRUE(autostart.setEnabled(false));
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(QFile::exists(entryPath()));
    // Switching off what is already off is no failure.
    EXPECT_TRUE(autostart.setEnabled(false));
}

TEST_F(AutostartTest, EnablingAgainReplacesTheEntry)
{
    ASSERT_TRUE(Autostart(entryPath(), QStringLiteral("/old/Tolvane_AutoLauncher")).setEnabled(true));
    ASSERT_TRUE(Autostart(entryPath(), QStringLiteral("/new/Tolvane_AutoLauncher")).setEnabled(true));
    EXPECT_EQ(execLine(readAll(entryPath())), QStringLiteral("/new/Tolvane_AutoLauncher"));
    // No temporary file is left beside the entry.
    EXPECT_EQ(
        QDir(dir.filePath(QStringLiteral("autostart"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(AutostartTest, FailuresAreReportedAndLeaveTheStateAsItWas)
{
    // The autostart folder cannot be made: a plain file stands in its place.
    {
        QFile blocker(dir.filePath(QStringLiteral("autostart")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Autostart blocked(entryPath(), QStringLiteral("/usr/bin/Tolvane_AutoLauncher"));
    EXPECT_FALSE(blocked.setEnabled(true));
    EXPECT_FALSE(blocked.isEnabled());

    // The entry's place holds something that cannot be removed as a file.
    const QString busy = dir.filePath(QStringLiteral("busy/launcher.desktop"));
    ASSERT_TRUE(QDir().mkpath(busy + QStringLiteral("/inside")));
    EXPECT_FALSE(Autostart(busy, QStringLiteral("/usr/bin/Tolvane_AutoLauncher")).setEnabled(false));
    EXPECT_TRUE(QFileInfo(busy).isDir());

    // No launcher to start: nothing is written.
    Autostart noLauncher(dir.filePath(QStringLiteral("other/launcher.desktop")), QString());
    EXPECT_FALSE(noLauncher.setEnabled(true));
    EXPECT_FALSE(noLauncher.isEnabled());

    // The disk takes only part of the entry: no cut-off entry is left to start anything.
    Autostart full(dir.filePath(QStringLiteral("full/launcher.desktop")),
        QStringLiteral("/usr/bin/Tolvane_AutoLauncher"));
    {
        FileSizeLimit diskFull(32);
        ASSERT_TRUE(diskFull.isApplied());
        EXPECT_FALSE(full.setEnabled(true));
    }
    EXPECT_FALSE(full.isEnabled());
}

TEST(AutostartPaths, EntryLivesInTheConfigHomesAutostartFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    struct Case {
        const char* configHome;
        QString expectedDir;
    };
    const Case cases[] = {
        { "/tmp/cfg home", QStringLiteral("/tmp/cfg home/autostart") },
        // Unset or relative values fall back to ~/.config, as the base-directory rules say.
        { "", QDir::homePath() + QStringLiteral("/.config/autostart") },
        { "relative/cfg", QDir::homePath() + QStringLiteral("/.config/autostart") },
    };
    for (const Case& c : cases) {
        qputenv("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Autostart::defaultEntryPath(),
            c.expectedDir + QStringLiteral("/com.Merrowin.Tolvane-AutoLauncher.desktop"))
            << c.configHome;
    }
    qputenv("XDG_CONFIG_HOME", saved);
}
