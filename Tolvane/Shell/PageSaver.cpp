#include "PageSaver.h"

#include "Extensions/DateExtensions.h"
#include "Platform/SaveFile.h"

#include <QDir>
#include <QFileDialog>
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

QFileDialog* PageSaver::ask(
    QWidget* popover, const Request& request, const QByteArray& bytes, const QDateTime& now)
{
    QWidget* parent = popover != nullptr && popover->isVisible() ? popover : nullptr;
    auto* dialog = new QFileDialog(parent, request.title);
    dialog->setObjectName(QStringLiteral("PageSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog->setToolTip(request.message);
    dialog->setNameFilter(
        request.extension.toUpper() + QStringLiteral(" (*.") + request.extension + QStringLiteral(")"));
    dialog->setDefaultSuffix(request.extension);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    dialog->selectFile(getFileName(request.suffix, now) + QLatin1Char('.') + request.extension);
    dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    const QString errorPrefix = request.errorPrefix;
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [bytes, errorPrefix](const QString& path) {
        if (path.isEmpty()) {
            return;
        }
        QString error;
        if (!writeAtomically(path, bytes, &error)) {
            PageSaver::diagnostic(errorPrefix + error);
        }
    });
    dialog->open();
    return dialog;
}

void PageSaver::diagnostic(const QString& line)
{
    // These lines carry no source prefix: they are the save's own report.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}
