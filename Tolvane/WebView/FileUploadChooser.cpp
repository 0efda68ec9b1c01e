#include "WebView/FileUploadChooser.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>

namespace
{

FileUploadChooser* g_override = nullptr;

// Turns the input's accept list (MIME types such as "image/png" or "image/*", or suffixes such as
// ".pdf") into one name filter of the dialog, followed by "All files".
QString nameFilter(const QStringList& accepted)
{
    QStringList patterns;
    const QMimeDatabase mimes;
    for (const QString& entry : accepted) {
        if (entry.startsWith(QLatin1Char('.'))) {
            patterns << QLatin1Char('*') + entry;
        } else if (entry.endsWith(QLatin1String("/*"))) {
            const QString group = entry.left(entry.size() - 1);
            for (const QMimeType& type : mimes.allMimeTypes()) {
                if (type.name().startsWith(group)) {
                    patterns << type.globPatterns();
                }
            }
        } else {
            patterns << mimes.mimeTypeForName(entry).globPatterns();
        }
    }
    patterns.removeDuplicates();
    const QString all = QObject::tr("All files (*)");
    if (patterns.isEmpty()) {
        return all;
    }
    return QObject::tr("Accepted files (%1)").arg(patterns.join(QLatin1Char(' '))) + QLatin1String(";;")
        + all;
}

} // namespace

FileUploadChooser& FileUploadChooser::shared()
{
    if (g_override != nullptr) {
        return *g_override;
    }
    static DialogFileUploadChooser real;
    return real;
}

void FileUploadChooser::setSharedForTesting(FileUploadChooser* chooser)
{
    g_override = chooser;
}

QStringList DialogFileUploadChooser::chooseFiles(
    QWidget* parent, bool multiple, const QStringList& acceptedMimeTypes)
{
    // The browser engine wants the answer before it goes on, so the choice is waited for here; but the
    // dialog blocks only the window of the page that asked. An application-modal dialog (what the
    // static QFileDialog functions show) would also stop the tray icon, its menu and the hot keys.
    QPointer<QFileDialog> dialog = new QFileDialog(parent != nullptr ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The user's files, not wherever the program happened to be started from.
    dialog->setDirectory(QDir::homePath());
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilter(acceptedMimeTypes).split(QStringLiteral(";;")));
    QStringList chosen;
    QEventLoop wait;
    QObject::connect(
        dialog, &QFileDialog::filesSelected, &wait, [&chosen](const QStringList& files) { chosen = files; });
    QObject::connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
    // The page's window going away takes the dialog with it: the choice is then cancelled.
    QObject::connect(dialog, &QObject::destroyed, &wait, &QEventLoop::quit);
    dialog->open();
    wait.exec();
    if (dialog) {
        dialog->close();
    }
    return chosen;
}
