#include "WebView/FileUploadChooser.h"

#include <QFileDialog>
#include <QMimeDatabase>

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
    const QString filter = nameFilter(acceptedMimeTypes);
    if (multiple) {
        return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
    }
    const QString file = QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    return file.isEmpty() ? QStringList() : QStringList { file };
}
