/*
 * Checks image tinting, the choice of a desktop picture and the text stamp made from a date. The
 * desktop tests write PNG files and a KDE configuration into a temporary directory, then pass that
 * directory to desktopPicture as its configuration home, so the expected picture is known
 * beforehand. The stamp depends on the process-wide TZ variable, so the date tests hold a guard
 * object that sets it and puts the old value back. That guard has to exist before local dates are
 * built or formatted.
 */
#include "Extensions/DateExtensions.h"
#include "Extensions/ImageExtensions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <ctime>

namespace
{

TEST(TintedImage, KeepsCoverageTakesColourAndLeavesTheReceiver)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixelColor(0, 0, QColor(0, 0, 0, 128)); // black, half transparent
    source.setPixelColor(1, 0, QColor(0, 0, 0, 0)); // fully transparent
    // QImage shares its pixels on plain assignment. copy() makes separate ones, so a write into
    // the receiver's buffer would show in the comparison at the end.
    const QImage copy = source.copy();

    // A fixed format keeps the pixel reads independent of the format tintedImage returns. The
    // tolerances absorb rounding where a colour is scaled by alpha: 149 at alpha 128 is stored as
    // 75 when premultiplied, and scaling back is not exact in general.
    const QImage tinted = tintedImage(source, QColor(255, 149, 0)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.size(), source.size());
    const QColor half = tinted.pixelColor(0, 0);
    EXPECT_NEAR(half.alpha(), 128, 1);
    EXPECT_NEAR(half.red(), 255, 2);
    EXPECT_NEAR(half.green(), 149, 2);
    EXPECT_EQ(half.blue(), 0);
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(source, copy);
}

TEST(TintedImage, ColourAlphaBlendsOverTheOriginal)
{
    QImage source(1, 1, QImage::Format_ARGB32);
    source.fill(QColor(0, 0, 255)); // opaque blue
    // Alpha 191 mixes in about three quarters of the red: 255 * 191 / 255 = 191 red, and 255 * 64
    // / 255 = 64 blue remains. The pixel below is opaque, so the result has to stay opaque.
    const QImage tinted = tintedImage(source, QColor(255, 0, 0, 191)).convertToFormat(QImage::Format_ARGB32);
    const QColor mixed = tinted.pixelColor(0, 0);
    EXPECT_EQ(mixed.alpha(), 255);
    EXPECT_NEAR(mixed.red(), 191, 2);
    EXPECT_NEAR(mixed.blue(), 64, 2);
}

// Each test gets its own temporary directory, which holds both the pictures and the configuration
// and is removed with the fixture.
struct DesktopPictureFixture : ::testing::Test {
    QTemporaryDir dir;

    // PNG is lossless, so tests may compare the colours exactly after the picture is read back.
    QString writePicture(const QString& name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    // Gives the images to screens in list order: ids count from 1 and screens from 0, so two
    // images become containment 1 on screen 0 and containment 2 on screen 1. The file closes when
    // the function returns, so the text is on disk before a test asks for the picture.
    void writeKde(const QStringList& images)
    {
        QFile file(dir.filePath(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        int id = 1;
        for (const QString& image : images) {
            // Each arg() fills all places of the lowest marker left, so the id lands in both
            // section headers at once. The image goes in last because a URL may contain text such
            // as %20, which a later arg() would take for a marker.
            file.write(QStringLiteral("[Containments][%1]\nlastScreen=%2\n\n[Containments][%1][Wallpaper]["
                                      "org.kde.image][General]\nImage=%3\n\n")
                           .arg(id)
                           .arg(id - 1)
                           .arg(image)
                           .toUtf8());
            ++id;
        }
    }

    Platform::DesktopPicture::Sources sources(bool dark = false)
    {
        Platform::DesktopPicture::Sources s;
        s.configHome = dir.path();
        s.currentDesktop = QStringLiteral("KDE");
        s.dark = dark;
        return s;
    }
};

TEST_F(DesktopPictureFixture, ReadablePictureComesBackAtItsOwnSizeWhateverSizeIsAsked)
{
    const QString path = writePicture(QStringLiteral("wall.png"), QSize(64, 36), Qt::red);
    // Written as a file URL here, while the other tests write plain paths, so both forms are
    // covered.
    writeKde({ QUrl::fromLocalFile(path).toString() });
    for (const QSize asked : { QSize(0, 0), QSize(300, 200) }) {
        const QImage picture = desktopPicture(asked, sources());
        EXPECT_EQ(picture.size(), QSize(64, 36));
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::red));
    }
}

TEST_F(DesktopPictureFixture, UnreadableMainScreenFallsToTheNextScreen)
{
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the buffered text, so the reader meets a file with invalid content and not
    // an empty one.
    file.close();
    const QString second = writePicture(QStringLiteral("second.png"), QSize(32, 18), Qt::green);
    writeKde({ broken, second });
    EXPECT_EQ(desktopPicture(QSize(), sources()).pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(DesktopPictureFixture, NothingReadableGivesTheBundledPictureOfTheAppearance)
{
    writeKde({ dir.filePath(QStringLiteral("missing.png")) });
    const QImage light = desktopPicture(QSize(), sources(false));
    const QImage dark = desktopPicture(QSize(), sources(true));
    EXPECT_EQ(light, bundledDesktopPicture(false));
    EXPECT_EQ(dark, bundledDesktopPicture(true));
    EXPECT_FALSE(light.isNull());
    // Tests for 16:9 without division: 1920 * 9 and 1080 * 16 are both 17280.
    EXPECT_EQ(light.width() * 9, light.height() * 16);
    EXPECT_LT(dark.pixelColor(dark.width() / 2, dark.height() / 2).lightness(),
        light.pixelColor(light.width() / 2, light.height() / 2).lightness());
}

// The stamp is taken in the system time zone of the moment; POSIX zone strings need no zone database.
struct ZoneScope {
    // Initialised before the constructor body runs, so it holds the value from before the change.
    QByteArray saved = qgetenv("TZ");
    explicit ZoneScope(const char* zone)
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone may leave the former zone
        // in use.
        tzset();
    }
    ~ZoneScope()
    {
        // A null array means the variable was not set, which differs from set but empty, so it is
        // removed and not set to an empty text.
        if (saved.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", saved);
        }
        tzset();
    }
};

TEST(FileDescription, StampsMonthDayYearHourMinute)
{
    ZoneScope zone("UTC0");
    struct Case {
        QDateTime date;
        QString stamp;
    };
    // The cases pin down the 24-hour clock (21:05 gives 2105), seconds cut off without rounding
    // (23:59:59 gives 2359) and the two-digit year (2000 gives 00).
    const Case cases[] = {
        { QDateTime(QDate(2026, 3, 4), QTime(9, 5)), QStringLiteral("03-04-26_0905") },
        { QDateTime(QDate(2026, 3, 4), QTime(21, 5)), QStringLiteral("03-04-26_2105") },
        { QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), QStringLiteral("12-31-26_2359") },
        { QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QStringLiteral("01-01-00_0000") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileDescription(c.date), c.stamp);
    }
    // Two moments within one minute share a stamp, so it cannot tell them apart.
    EXPECT_EQ(fileDescription(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 1))),
        fileDescription(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 58))));
}

TEST(FileDescription, FollowsTheTimeZoneOfTheMoment)
{
    const QDateTime instant(QDate(2026, 3, 4), QTime(21, 5), QTimeZone::utc());
    QString inUtc;
    QString inTokyo;
    {
        ZoneScope zone("UTC0");
        inUtc = fileDescription(instant);
    }
    {
        // POSIX zone strings count westwards, so -9 means nine hours ahead of UTC. 21:05 plus nine
        // hours is 06:05 on the next day, which moves the date as well. The first guard has
        // already left its block, so the two settings do not nest.
        ZoneScope zone("JST-9");
        inTokyo = fileDescription(instant);
    }
    EXPECT_EQ(inUtc, QStringLiteral("03-04-26_2105"));
    EXPECT_EQ(inTokyo, QStringLiteral("03-05-26_0605"));
}

TEST(FileDescription, FormattingHelperUsesOnlyTheGivenDate)
{
    ZoneScope zone("UTC0");
    const QDateTime date(QDate(2026, 7, 9), QTime(8, 30));
    EXPECT_EQ(dateFormattedStringWithFormat(QStringLiteral("yyyy/MM/dd HH:mm"), date),
        QStringLiteral("2026/07/09 08:30"));
}

} // namespace
