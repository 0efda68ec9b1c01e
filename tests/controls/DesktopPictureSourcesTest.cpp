/*
 * Checks how desktop picture paths are gathered from KDE and Xfce configuration files and from a
 * GNOME lookup. The fixture lays out a throwaway configuration folder with real picture files, and
 * the tests pass that folder to the parsers directly or wrap it in a Sources value for the
 * combined candidate list. Nothing is read from the configuration of the user running the tests.
 * Expected values are the paths returned when the pictures were written, so both selection and
 * order are compared.
 */
#include "Platform/DesktopPicture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using Platform::DesktopPicture;

// GoogleTest makes a new fixture for each test, so each starts with an empty folder, which
// QTemporaryDir removes again afterwards.
struct SourcesFixture : ::testing::Test {
    QTemporaryDir dir;

    // Writes a real 4 by 4 PNG, making parent folders as needed, and returns its full path for use
    // in configuration text and expectations. The picture has the same pixel size whatever its
    // name says.
    QString picture(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.save(path, "PNG");
        return path;
    }

    // Returns void because ASSERT_TRUE needs that; a failed open leaves only this helper, not the
    // calling test. The file is closed on return, so its text is on disk before a parser reads it.
    void write(const QString& relative, const QString& text)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The GNOME lookup is replaced by a lambda that gives the same answer for either value of its
    // bool argument. Left out, it answers nullopt, as if GNOME had no picture to offer.
    DesktopPicture::Sources sources(const QString& desktop, std::optional<QString> gnome = std::nullopt)
    {
        DesktopPicture::Sources s;
        s.configHome = dir.path();
        s.currentDesktop = desktop;
        s.gnome = [gnome](bool) { return gnome; };
        return s;
    }
};

TEST_F(SourcesFixture, KdeContainmentsAreOrderedByScreen)
{
    const QString second = picture(QStringLiteral("b.png"));
    const QString first = picture(QStringLiteral("a.png"));
    // Containment 4 stands first in the file but is on screen 1, while 9 is on screen 0, so file
    // order would give the wrong result. One picture is given as a file URL and the other as a
    // plain path, to cover both spellings. Containment 12 names a remote picture and must add
    // nothing.
    write(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"),
        QStringLiteral(
            "[Containments][4]\nlastScreen=1\nplugin=org.kde.plasma.folder\n\n"
            "[Containments][4][Wallpaper][org.kde.image][General]\nImage=%1\n\n"
            "[Containments][9]\nlastScreen=0\n\n"
            "[Containments][9][Wallpaper][org.kde.image][General]\nImage=%2\nFillMode=2\n\n"
            "[Containments][12][Wallpaper][org.kde.image][General]\nImage=https://example.com/remote.png\n")
            .arg(QUrl::fromLocalFile(second).toString(), first));
    EXPECT_EQ(DesktopPicture::kdePictures(dir.path(), false), (QStringList { first, second }));
}

TEST_F(SourcesFixture, KdeWallpaperPackageGivesItsLargestPictureAndDarkVariant)
{
    picture(QStringLiteral("Next/contents/images/1280x800.png"));
    const QString large = picture(QStringLiteral("Next/contents/images/3840x2160.png"));
    const QString dark = picture(QStringLiteral("Next/contents/images_dark/1920x1080.png"));
    // Image names the package folder, with a trailing slash, instead of a picture. As the pictures
    // all hold 4 by 4 pixels, only the sizes in their file names can make 3840x2160 win over
    // 1280x800.
    write(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"),
        QStringLiteral("[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1/\n")
            .arg(dir.filePath(QStringLiteral("Next"))));
    EXPECT_EQ(DesktopPicture::kdePictures(dir.path(), false), QStringList { large });
    // The dark picture wins although its name gives a smaller size than the largest light one: the
    // variant is chosen before the size.
    EXPECT_EQ(DesktopPicture::kdePictures(dir.path(), true), QStringList { dark });
}

TEST_F(SourcesFixture, XfceMonitorsInDocumentOrder)
{
    const QString one = picture(QStringLiteral("one.png"));
    const QString two = picture(QStringLiteral("two.png"));
    // The second monitor lists two.png and then one.png again. The expected list holds one.png
    // once, at the place where it was first met.
    write(QStringLiteral("xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml"),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<channel name=\"xfce4-desktop\" version=\"1.0\">"
            "<property name=\"backdrop\" type=\"empty\"><property name=\"screen0\" type=\"empty\">"
            "<property name=\"monitorHDMI-1\" type=\"empty\"><property name=\"workspace0\" type=\"empty\">"
            "<property name=\"last-image\" type=\"string\" value=\"%1\"/></property></property>"
            "<property name=\"monitoreDP-1\" type=\"empty\"><property name=\"workspace0\" type=\"empty\">"
            "<property name=\"last-image\" type=\"string\" value=\"%2\"/>"
            "<property name=\"last-image\" type=\"string\" value=\"%1\"/></property></property>"
            "</property></property></channel>")
            .arg(one, two));
    EXPECT_EQ(DesktopPicture::xfcePictures(dir.path()), (QStringList { one, two }));
}

TEST_F(SourcesFixture, BrokenConfigurationFilesGiveNothing)
{
    write(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"),
        QStringLiteral("\x01\x02 garbage [[[ = ="));
    write(QStringLiteral("xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml"),
        QStringLiteral("<channel><property name="));
    EXPECT_TRUE(DesktopPicture::kdePictures(dir.path(), false).isEmpty());
    EXPECT_TRUE(DesktopPicture::xfcePictures(dir.path()).isEmpty());
    // The combined list must be empty too: both files are unreadable as configuration and the
    // GNOME lookup has no answer.
    EXPECT_TRUE(DesktopPicture::candidates(sources(QStringLiteral("GNOME"))).isEmpty());
}

TEST_F(SourcesFixture, OnlyLocalRegularFilesAreAccepted)
{
    const QString real = picture(QStringLiteral("real.png"));
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    // A named pipe exists under a picture's name but is no regular file. Opening one for reading
    // normally waits for a writer, so accepting it could hang the caller.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString input;
        bool accepted;
    };
    // The path in real starts with a slash, so the otherhost entry becomes a well-formed file URL
    // whose path exists here; only its host rules it out.
    const Case cases[] = {
        { real, true },
        { QUrl::fromLocalFile(real).toString(), true },
        { QStringLiteral("https://example.com/wall.png"), false },
        { QStringLiteral("file://otherhost") + real, false },
        { QStringLiteral("relative/wall.png"), false },
        { dir.path(), false },
        { fifo, false },
        { dir.filePath(QStringLiteral("missing.png")), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopPicture::localFile(c.input).has_value(), c.accepted) << c.input.toStdString();
    }
}

TEST_F(SourcesFixture, CurrentDesktopComesFirst)
{
    const QString gnome = picture(QStringLiteral("gnome.png"));
    const QString kde = picture(QStringLiteral("kde.png"));
    write(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"),
        QStringLiteral("[Containments][1][Wallpaper][org.kde.image][General]\nImage=%1\n").arg(kde));
    const QString gnomeUri = QUrl::fromLocalFile(gnome).toString();
    // The desktop name may be a colon-separated list, and GNOME is found as its second part. The
    // other desktop's picture is still kept, as a later choice.
    EXPECT_EQ(DesktopPicture::candidates(sources(QStringLiteral("ubuntu:GNOME"), gnomeUri)),
        (QStringList { gnome, kde }));
    EXPECT_EQ(
        DesktopPicture::candidates(sources(QStringLiteral("KDE"), gnomeUri)), (QStringList { kde, gnome }));
    // A remote GNOME address is dropped.
    EXPECT_EQ(DesktopPicture::candidates(
                  sources(QStringLiteral("GNOME"), QStringLiteral("http://127.0.0.1/x.png"))),
        QStringList { kde });
}

} // namespace
