// GLib's headers use "signals" as a member name, which Qt defines as a keyword: include them first.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "Platform/DesktopPicture.h"

#include "Platform/Appearance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

namespace Platform
{

namespace
{

// A wallpaper package (a folder) holds pictures per resolution; take the largest one.
std::optional<QString> pictureInPackage(const QString& folder, bool dark)
{
    // The plain folder is reached only when the dark one is missing or has no files; the first
    // folder with a file decides the result, even if that file then turns out unusable.
    QStringList subfolders;
    if (dark) {
        subfolders << QStringLiteral("contents/images_dark");
    }
    subfolders << QStringLiteral("contents/images");
    static const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)"));
    for (const QString& sub : subfolders) {
        const QDir dir(folder + QLatin1Char('/') + sub);
        if (!dir.exists()) {
            continue;
        }
        QString best;
        // Starts below 0 so that a file with no size in its name, which counts as area 0, can
        // still be chosen when there is nothing better. Of 1920x1080.png (2073600) and
        // 3840x2160.png (8294400) the second wins; on a tie the first by name stays.
        qint64 bestArea = -1;
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const auto match = sizePattern.match(file);
            const qint64 area
                = match.hasMatch() ? match.captured(1).toLongLong() * match.captured(2).toLongLong() : 0;
            if (area > bestArea) {
                bestArea = area;
                best = dir.filePath(file);
            }
        }
        if (!best.isEmpty()) {
            return DesktopPicture::localFile(best);
        }
    }
    return std::nullopt;
}

// The list's order is its priority, so a path already present keeps its earlier place. An empty
// optional adds nothing, which lets callers pass a lookup's result straight in.
void appendUnique(QStringList& list, const std::optional<QString>& path)
{
    if (path && !list.contains(*path)) {
        list << *path;
    }
}

} // namespace

std::optional<QString> DesktopPicture::localFile(const QString& addressOrPath)
{
    const QString trimmed = addressOrPath.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    QString path;
    // A plain path is not parsed as an address, so a '%' or '#' in a file name keeps its literal
    // meaning.
    if (trimmed.startsWith(QLatin1Char('/'))) {
        path = trimmed;
    } else {
        const QUrl url(trimmed, QUrl::StrictMode);
        // A relative name has no file scheme and is dropped here, as is a file address that names
        // a host.
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) {
            return std::nullopt;
        }
        path = url.toLocalFile();
    }
    const QFileInfo info(path);
    // Only regular files: a pipe or device named here must never block or be read.
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        return std::nullopt;
    }
    return info.absoluteFilePath();
}

// Reads the file line by line and joins two groups by containment number: one holds the picture,
// the other the screen. If containment 7 has lastScreen=1 and containment 9 has lastScreen=0, the
// picture of 9 comes first.
QStringList DesktopPicture::kdePictures(const QString& configHome, bool dark)
{
    QFile file(configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // Groups look like [Containments][7][Wallpaper][org.kde.image][General]; the containment's own
    // group [Containments][7] carries lastScreen, which orders the screens.
    static const QRegularExpression imageGroup(QStringLiteral(
        "^\\[Containments\\]\\[(\\d+)\\]\\[Wallpaper\\]\\[org\\.kde\\.image\\]\\[General\\]$"));
    static const QRegularExpression containmentGroup(QStringLiteral("^\\[Containments\\]\\[(\\d+)\\]$"));
    struct Containment {
        // Puts a containment with no readable lastScreen behind the ordinary screen numbers.
        int screen = 1000;
        QString image;
    };
    std::map<int, Containment> containments;
    // The containment whose group is being read, or -1 when the current group is not of that kind;
    // at most one of the two is set.
    int imageOf = -1;
    int screenOf = -1;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any group header ends the group before it. Without this reset, an Image key in some
            // unrelated group would be credited to the last containment.
            imageOf = screenOf = -1;
            if (const auto match = imageGroup.match(line); match.hasMatch()) {
                imageOf = match.captured(1).toInt();
            } else if (const auto group = containmentGroup.match(line); group.hasMatch()) {
                screenOf = group.captured(1).toInt();
            }
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and those with nothing before it. The split is at the first '=',
        // so a value may contain more of them.
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (imageOf >= 0 && key == QLatin1String("Image")) {
            // The entry is created by whichever group comes first, so the two may stand in either
            // order in the file.
            containments[imageOf].image = value;
        } else if (screenOf >= 0 && key == QLatin1String("lastScreen")) {
            bool ok = false;
            const int screen = value.toInt(&ok);
            if (ok) {
                containments[screenOf].screen = screen;
            }
        }
    }
    std::vector<Containment> ordered;
    for (const auto& [id, containment] : containments) {
        if (!containment.image.isEmpty()) {
            ordered.push_back(containment);
        }
    }
    // Stable, so containments with the same screen number stay in the map's order, lowest
    // containment number first.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Containment& a, const Containment& b) { return a.screen < b.screen; });
    QStringList result;
    for (const Containment& containment : ordered) {
        QString path = containment.image;
        // The address is turned into a path here and not left to localFile(), because it may name
        // a wallpaper package, and localFile() refuses folders.
        if (!path.startsWith(QLatin1Char('/'))) {
            const QUrl url(path, QUrl::StrictMode);
            if (!url.isValid() || !url.isLocalFile()) {
                continue;
            }
            path = url.toLocalFile();
        }
        if (QFileInfo(path).isDir()) {
            appendUnique(result, pictureInPackage(path, dark));
        } else {
            appendUnique(result, localFile(path));
        }
    }
    return result;
}

QStringList DesktopPicture::xfcePictures(const QString& configHome)
{
    QFile file(configHome + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList result;
    QXmlStreamReader xml(&file);
    // On malformed XML the reader reports an error and atEnd() turns true, so the loop ends and
    // the pictures found up to there are kept.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("property")) {
            continue;
        }
        const auto attributes = xml.attributes();
        const auto name = attributes.value(QLatin1String("name"));
        if (name == QLatin1String("last-image") || name == QLatin1String("image-path")) {
            // A property without a value gives an empty text, which localFile() turns into
            // nothing.
            appendUnique(result, localFile(attributes.value(QLatin1String("value")).toString()));
        }
    }
    return result;
}

// Gives the setting's text as stored, without checking that it names a usable file; candidates()
// puts it through localFile().
std::optional<QString> DesktopPicture::gnomePicture(bool dark)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) {
        return std::nullopt;
    }
    // Looked up first because GSettings ends the program when asked for a schema that is not
    // installed. The source belongs to GLib and is not released here, but the schema found is ours
    // to release.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE);
    if (!schema) {
        return std::nullopt;
    }
    std::optional<QString> result;
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    auto read = [&](const char* key) -> QString {
        // Reading a key the schema lacks would end the program too, and picture-uri-dark may be
        // lacking.
        if (!g_settings_schema_has_key(schema, key)) {
            return {};
        }
        gchar* value = g_settings_get_string(settings, key);
        const QString text = QString::fromUtf8(value);
        g_free(value);
        return text;
    };
    // An empty or missing dark picture falls back to the ordinary one.
    QString uri = dark ? read("picture-uri-dark") : QString();
    if (uri.isEmpty()) {
        uri = read("picture-uri");
    }
    if (!uri.isEmpty()) {
        result = uri;
    }
    g_object_unref(settings);
    g_settings_schema_unref(schema);
    return result;
}

DesktopPicture::Sources DesktopPicture::systemSources()
{
    Sources sources;
    sources.configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    sources.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    sources.dark = Appearance::shared().isDark();
    sources.gnome = &DesktopPicture::gnomePicture;
    return sources;
}

// Each of the three sources is asked whatever the desktop; its name only decides whose pictures
// come first. A KDE session with picture A that also has a GNOME setting for B gives A, then B.
QStringList DesktopPicture::candidates(const Sources& sources)
{
    const QString desktop = sources.currentDesktop.toUpper();
    auto gnome = [&] {
        QStringList list;
        // The function may be unset, as in a default-made Sources; GNOME then adds nothing.
        if (sources.gnome) {
            if (const auto uri = sources.gnome(sources.dark)) {
                appendUnique(list, localFile(*uri));
            }
        }
        return list;
    };
    auto kde = [&] { return kdePictures(sources.configHome, sources.dark); };
    auto xfce = [&] { return xfcePictures(sources.configHome); };

    std::vector<std::function<QStringList()>> order;
    // XDG_CURRENT_DESKTOP can be a list with colons, such as ubuntu:GNOME, so the name is searched
    // for, not compared. Upper case makes "Xfce" match as well.
    if (desktop.contains(QLatin1String("KDE"))) {
        order = { kde, gnome, xfce };
    } else if (desktop.contains(QLatin1String("XFCE"))) {
        order = { xfce, gnome, kde };
    } else {
        order = { gnome, kde, xfce };
    }
    QStringList result;
    for (const auto& source : order) {
        for (const QString& path : source()) {
            appendUnique(result, path);
        }
    }
    return result;
}

QStringList DesktopPicture::candidates()
{
    return candidates(systemSources());
}

} // namespace Platform
