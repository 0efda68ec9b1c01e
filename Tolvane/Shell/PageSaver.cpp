#include "PageSaver.h"

#include "Extensions/DateExtensions.h"
#include "Platform/Dialogs.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QDialog>
#include <QStandardPaths>

#include <cstdio>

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
    chooser.nameFilters
        = request.extension.toUpper() + QStringLiteral(" (*.") + request.extension + QStringLiteral(")");
    chooser.defaultSuffix = request.extension;
    chooser.suggestedName = getFileName(request.suffix, now) + QLatin1Char('.') + request.extension;
    const QString errorPrefix = request.errorPrefix;
    return Platform::Dialogs::shared().chooseFile(
        chooser, popover, [bytes, errorPrefix](const QString& path) {
            if (path.isEmpty()) {
                return;
            }
            QString error;
            if (!writeAtomically(path, bytes, &error)) {
                PageSaver::diagnostic(errorPrefix + error);
            }
        });
}

void PageSaver::diagnostic(const QString& line)
{
    // These lines carry no source prefix: they are the save's own report.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
