#include "Platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>

namespace Platform
{

namespace
{

// A reference to the static pointer, so that the setter can write through it. The object is not
// owned here: whoever installs one keeps it alive until null is put back.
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

// A top-level widget that was never shown has a null window handle, so a null `window` would match
// it; the caller rules null out first.
QWidget* widgetOf(QWindow* window)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            return top;
        }
    }
    return nullptr;
}

} // namespace

bool Dialogs::ownsKeysOf(QWindow* window)
{
    if (window == nullptr) {
        return false;
    }
    QWidget* top = widgetOf(window);
    // A window with no widget behind it can only be judged by its own modality.
    if (top == nullptr) {
        return window->modality() != Qt::NonModal;
    }
    if (top->windowType() == Qt::Popup) {
        // A pop-up types for the window it was opened from, which keeps the activation meanwhile; a
        // completion list has no parent to say which that is.
        top = top->parentWidget() != nullptr ? top->parentWidget()->window() : QApplication::activeWindow();
        if (top == nullptr) {
            return false;
        }
    }
    // A dialog counts even when it is not modal, and so does a modal window that is not a QDialog.
    return qobject_cast<QDialog*>(top) != nullptr || top->isModal();
}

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
    // Set before exec(), which makes a box without a modality block the whole application.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

QPointer<QDialog> Dialogs::chooseFile(
    const FileRequest& request, QWidget* parent, std::function<void(const QString& path)> chosen)
{
    auto* dialog = new QFileDialog(parent, request.title, request.folder, request.nameFilters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!request.message.isEmpty()) {
        dialog->setToolTip(request.message);
    }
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
    // Cancelling emits no fileSelected, so nothing is queued then. The inner lambda copies the
    // callback and the path, because the chooser and the connection's own lambda may be deleted
    // before the queued call runs.
    QObject::connect(dialog, &QFileDialog::fileSelected, context,
        [context, chosen = std::move(chosen)](const QString& path) {
            QMetaObject::invokeMethod(
                context, [chosen, path] { chosen(path); }, Qt::QueuedConnection);
        });
    dialog->open();
    return dialog;
}

} // namespace Platform
