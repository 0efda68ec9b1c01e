#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The change history of the builds and the HTML the release-notes page is made of. The fixed change
// lines go into the page as written (some carry markup on purpose); every value that comes from
// elsewhere (the shortcut descriptions, the running build's version) is HTML-escaped first.
class ReleaseNotesContent
{
public:
    struct Build {
        QString title;
        QStringList features;
        QStringList fixes;
    };

    // The 24 builds, newest first. The build-10 line names the two global shortcuts with the given
    // descriptions (empty for a shortcut that is not set).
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
