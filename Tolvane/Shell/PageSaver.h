#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

// Puts a saved page (PDF or web archive bytes) where the user chooses: a save dialog proposing the
// product word, the suffix and a date stamp, then a write that never leaves a half-written file at
// the chosen place, not even over a file that was there.
class PageSaver
{
public:
    struct Request {
        QString title;
        QString message;
        QString suffix; // "-PDF", or empty
        QString extension; // "pdf" or "mhtml"
        QString errorPrefix; // the diagnostic line's start when the write fails
    };

    // "Tolvane<suffix> (MM-dd-yy_HHmm)" for `now` in local time.
    static QString getFileName(const QString& suffix, const QDateTime& now);

    // Writes through a temporary file in the target's folder that is renamed over the target only
    // when complete. On failure the target is as before and `error` says why.
    static bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error);

    // Opens the save dialog for `bytes`. With a shown `popover` the dialog belongs to it; when the
    // popover has closed meanwhile it opens as a normal dialog of its own. The dialog deletes itself.
    static QFileDialog* ask(
        QWidget* popover, const Request& request, const QByteArray& bytes, const QDateTime& now);

    // One line on standard error.
    static void diagnostic(const QString& line);
};
