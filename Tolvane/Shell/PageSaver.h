#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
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

    // What puts the bytes at the chosen path: writeAtomically, or a stand-in a test installs (an empty
    // one puts writeAtomically back), set on the UI thread. It runs off the UI thread.
    using Writer = std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;
    static void setWriter(Writer writer);

    // Opens the save dialog for `bytes` on the shown `popover` and returns it (the dialog deletes itself;
    // a fake chooser may return none). The chosen file is written on a worker thread: a slow disk or
    // a network folder never holds up the tray, the pages or the hot keys. A popover closed before the bytes
    // were ready gets no dialog and nothing is saved: the user has left the page, and a chooser coming up by
    // itself seconds later, with Return ready to save, would write a file they never asked for.
    static QPointer<QDialog> ask(
        QWidget* popover, const Request& request, const QByteArray& bytes, const QDateTime& now);

    // One line on standard error.
    static void diagnostic(const QString& line);
};
