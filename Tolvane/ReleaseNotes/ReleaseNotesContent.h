#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The change history of the builds and the HTML the release-notes page is made of. Every change line
// is text and shows as written: its markup characters are escaped when it becomes a list row, as are
// the running build's version and build number in its heading.
class ReleaseNotesContent
{
public:
    struct Build {
        QString title;
        QStringList features;
        QStringList fixes;
    };

    // The 24 builds, newest first, as plain text. The build-10 line names the two global shortcuts with
    // the given descriptions (empty for a shortcut that is not set).
    static QList<Build> history(const QString& popUpShortcut, const QString& searchBarShortcut);

    static QString getListHtmlRow(const QString& line);
    static QString getBulletedHtmlSection(const QString& title, const QStringList& lines);
    static QString getReleaseFeatures(const QStringList& lines);
    static QString getReleaseFixes(const QStringList& lines);
    static QString getReleaseNotes(
        const QString& title, const QStringList& features, const QStringList& fixes);

    // Every build's section, newest first, joined by single blanks.
    static QString debugNotesText(const QList<Build>& builds);
    // The running build's heading alone: "<short version> (<build>) :-)".
    static QString releaseNotesText(const QString& shortVersion, const QString& buildNumber);

    static QString darkHead();
    static QString lightHead();
    static QString page(const QString& fragment, bool isDarkMode);
};
