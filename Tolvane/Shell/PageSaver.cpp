/*
 * Asks where a page's bytes should go and writes them there off the UI thread. A request passes
 * from the popover check to the file chooser, whose callback hands the path, the bytes and the
 * current writer to the global thread pool. A failed write comes back as a queued call that prints
 * one line; a successful one reports nothing.
 */
#include "PageSaver.h"

#include "Extensions/DateExtensions.h"
#include "Platform/Dialogs.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QCoreApplication>
#include <QDialog>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdio>

namespace
{

// Set and read on the UI thread only; the worker gets its own copy.
PageSaver::Writer installedWriter;

PageSaver::Writer currentWriter()
{
    return installedWriter ? installedWriter : PageSaver::Writer(&PageSaver::writeAtomically);
}

} // namespace

void PageSaver::setWriter(Writer writer)
{
    installedWriter = std::move(writer);
}

QString PageSaver::getFileName(const QString& suffix, const QDateTime& now)
{
    return QStringLiteral("Tolvane") + suffix + QStringLiteral(" (") + fileDescription(now)
        + QStringLiteral(")");
}

bool PageSaver::writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // All or nothing: a short write on a full disk must never leave a cut-off file counted as saved.
    return Platform::saveFile(path, bytes, error);
}

QPointer<QDialog> PageSaver::ask(
    QWidget* popover, const Request& request, const QByteArray& bytes, const QDateTime& now)
{
    if (popover == nullptr || !popover->isVisible()) {
        TOLVANE_LOG(QStringLiteral("the popover closed before the page was ready to save: nothing is saved"));
        return {};
    }
    Platform::Dialogs::FileRequest chooser;
    chooser.title = request.title;
    chooser.message = request.message;
    chooser.mode = Platform::Dialogs::FileMode::save;
    chooser.folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // The extension "pdf" gives the filter "PDF (*.pdf)".
    chooser.nameFilters
        = request.extension.toUpper() + QStringLiteral(" (*.") + request.extension + QStringLiteral(")");
    chooser.defaultSuffix = request.extension;
    chooser.suggestedName = getFileName(request.suffix, now) + QLatin1Char('.') + request.extension;
    // Copied because the callback can run after this call has returned, when the caller's request
    // may be gone.
    const QString errorPrefix = request.errorPrefix;
    return Platform::Dialogs::shared().chooseFile(
        chooser, popover, [bytes, errorPrefix](const QString& path) {
            // An empty path ends the save with no write and no diagnostic.
            if (path.isEmpty()) {
                return;
            }
            // The writer is fetched while the task is being built, before the worker starts, so
            // the worker never reads the shared variable and a later setWriter does not affect
            // this write.
            QThreadPool::globalInstance()->start([write = currentWriter(), path, bytes, errorPrefix] {
                QString error;
                if (!write(path, bytes, &error)) {
                    // Queued to the application object so the line is printed on its thread; the
                    // text is captured by value because `error` ends with the task.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [line = errorPrefix + error] { PageSaver::diagnostic(line); }, Qt::QueuedConnection);
                }
            });
        });
}

void PageSaver::diagnostic(const QString& line)
{
    // These lines carry no source prefix: they are the save's own report.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
