#include "Platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace Platform
{

namespace
{

Dialogs*& installed()
{
    static Dialogs* dialogs = nullptr;
    return dialogs;
}

QMessageBox::Icon boxIcon(Dialogs::AlertStyle style)
{
    switch (style) {
    case Dialogs::AlertStyle::information:
        return QMessageBox::Information;
    case Dialogs::AlertStyle::warning:
        return QMessageBox::Warning;
    case Dialogs::AlertStyle::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

} // namespace

Dialogs& Dialogs::shared()
{
    static Dialogs real;
    return installed() != nullptr ? *installed() : real;
}

void Dialogs::setSharedForTesting(Dialogs* dialogs)
{
    installed() = dialogs;
}

void Dialogs::alert(const Alert& alert, QWidget* parent)
{
    QMessageBox box(boxIcon(alert.style), QApplication::applicationDisplayName(), alert.text, QMessageBox::Ok,
        parent ? parent->window() : nullptr);
    if (!alert.details.isEmpty()) {
        box.setInformativeText(alert.details);
    }
    if (!alert.icon.isNull()) {
        box.setIconPixmap(alert.icon.pixmap(64, 64));
    }
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

QPointer<QDialog> Dialogs::chooseFile(
    const FileRequest& request, QWidget* parent, std::function<void(const QString& path)> chosen)
{
    auto* dialog = new QFileDialog(parent, request.title, request.folder, request.nameFilters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (request.mode == FileMode::save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.defaultSuffix.isEmpty()) {
            dialog->setDefaultSuffix(request.defaultSuffix);
        }
        if (!request.suggestedName.isEmpty()) {
            dialog->selectFile(request.suggestedName);
        }
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // The context is the parent, so the answer never reaches a view that is gone; queued, so it comes
    // after the chooser has closed and whatever it opens is not stacked under the chooser.
    QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : qApp;
    QObject::connect(dialog, &QFileDialog::fileSelected, context,
        [context, chosen = std::move(chosen)](const QString& path) {
            QMetaObject::invokeMethod(
                context, [chosen, path] { chosen(path); }, Qt::QueuedConnection);
        });
    dialog->open();
    return dialog;
}

} // namespace Platform
