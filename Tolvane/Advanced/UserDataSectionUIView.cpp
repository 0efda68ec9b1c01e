/*
 * Exports the settings to a JSON file and imports them from one. File work runs on the thread pool
 * and its result is posted back to the main thread, where the widget is touched only if it still
 * exists. An import goes through importFile(), fileChecked(), a confirmation and
 * applyPendingImport(), with the checked settings waiting in m_pending until the user answers.
 * Dialogs are opened without blocking, so another import can begin in the meantime; a generation
 * number makes sure that only the newest file's result is used.
 */
#include "Advanced/UserDataSectionUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/MarkdownUIMenuButton.h"
#include "UserData/UserDefaultsHelper.h"
#include "UserData/SettingsImportNotice.h"
#include "UserData/SettingsImportRules.h"
#include "UserData/SettingsManager.h"

#include "Platform/Dialogs.h"
#include "Platform/Log.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>

namespace
{

const QString kKeyWillBeSaved
    = QStringLiteral("The file also carries an API key: it will be saved as your API key.");
const QString kKeyWillReplace
    = QStringLiteral("The file also carries an API key: it will replace the API key you have saved.");

// The system may name a documents folder that does not exist, so an empty or missing one falls
// back to the home folder.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) {
        return documents;
    }
    return QDir::homePath();
}

} // namespace

UserDataSectionUIView::UserDataSectionUIView(UserDataButtonOrientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("User Data"), this), 0, Qt::AlignHCenter);
    m_importButton = new MarkdownUIMenuButton(
        QStringLiteral("Import"),
        QStringLiteral("Update app settings with configuration from an existing json file."), true,
        [this] { showImportDialog(); }, false, this);
    m_exportButton = new MarkdownUIMenuButton(
        QStringLiteral("Export"), QStringLiteral("Save/Backup all app settings to a json file."), true,
        [this] { showExportDialog(); }, false, this);
    // The casts give both branches of the conditional the same type, which it needs since neither
    // layout class converts to the other.
    QBoxLayout* buttons = orientation == UserDataButtonOrientation::horizontal
        ? static_cast<QBoxLayout*>(new QHBoxLayout)
        : static_cast<QBoxLayout*>(new QVBoxLayout);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    column->addLayout(buttons);
}

void UserDataSectionUIView::showImportDialog()
{
    TOLVANE_LOG(QStringLiteral("choosing a settings file to import"));
    // Import and export share this pointer, so opening either chooser closes the other. It is null
    // once the dialog is gone, and deleting null does nothing.
    delete m_fileDialog.data();
    Platform::Dialogs::FileRequest request;
    request.title = QStringLiteral("Import Settings");
    request.mode = Platform::Dialogs::FileMode::open;
    request.folder = startFolder();
    request.nameFilters = QStringLiteral("JSON files (*.json);;All files (*)");
    // Answered after the chooser is gone, so the confirmation is not stacked under it.
    m_fileDialog = Platform::Dialogs::shared().chooseFile(
        request, this, [this](const QString& path) { importFile(path); });
}

void UserDataSectionUIView::showExportDialog()
{
    TOLVANE_LOG(QStringLiteral("choosing where to export the settings"));
    delete m_fileDialog.data();
    Platform::Dialogs::FileRequest request;
    request.title = QStringLiteral("Export Settings");
    request.mode = Platform::Dialogs::FileMode::save;
    request.folder = startFolder();
    request.nameFilters = QStringLiteral("JSON files (*.json)");
    request.defaultSuffix = QStringLiteral("json");
    request.suggestedName = m_importExportManager.getFileName();
    m_fileDialog = Platform::Dialogs::shared().chooseFile(
        request, this, [this](const QString& path) { exportFile(path); });
}

// Collects the settings on the calling thread, then hands a copy to a worker that only writes the
// file. exportFinished is emitted after a failure as well as a success, so a listener is not left
// waiting while this section exists.
void UserDataSectionUIView::exportFile(const QString& filePath)
{
    // The settings as they are stored now, read when the user has named the file.
    const ImportExportManager::ExportResult result = m_importExportManager.getSettingsDocument();
    if (!result.document) {
        tell(true, QStringLiteral("Export Failed"), result.error);
        emit exportFinished();
        return;
    }
    QPointer<UserDataSectionUIView> self(this);
    QThreadPool::globalInstance()->start([self, filePath, document = *result.document] {
        QString error;
        const bool written = document.writeTo(filePath, &error);
        // The result is posted to the application object and not to the section, which may be
        // destroyed while the file is written. The pointer is tested in the main thread, where
        // widgets live and die, so it cannot become null between the test and its use.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, filePath, written, error] {
                if (self == nullptr) {
                    return;
                }
                if (written) {
                    self->tell(false, QStringLiteral("Settings Exported"),
                        QStringLiteral("The settings were saved to %1.")
                            .arg(QDir::toNativeSeparators(filePath)));
                } else {
                    TOLVANE_LOG(QStringLiteral(" ") + error);
                    // The system's reason alone ("No such file or directory") does not say which file.
                    self->tell(true, QStringLiteral("Export Failed"),
                        QStringLiteral("The settings could not be saved to %1: %2")
                            .arg(QDir::toNativeSeparators(filePath), error));
                }
                emit self->exportFinished();
            },
            Qt::QueuedConnection);
    });
}

void UserDataSectionUIView::importFile(const QString& filePath)
{
    m_jsonUrl = filePath;
    // Drops settings still waiting from an earlier file, so they cannot be applied while this one
    // is being checked.
    m_pending.reset();
    // Numbers the checks so that a late one can be told apart. If file A gets 1 and file B gets 2,
    // A's result finds 2 in m_checkGeneration and is dropped, even when it arrives after B's.
    const quint64 generation = ++m_checkGeneration;
    ++m_checking;
    QPointer<UserDataSectionUIView> self(this);
    // Reading and decoding up to 16 MiB, or finding out that the file is none to read, never holds up
    // the tray, the pages or the hot keys.
    QThreadPool::globalInstance()->start([self, filePath, generation] {
        // The worker uses a manager and a result of its own and touches no member of the section.
        // The settings are copied into the posted function, as this local is gone by the time it
        // runs.
        std::optional<TolvaneSettings> read;
        const ImportExportManager::ImportResult result = ImportExportManager().importJsonFrom(
            filePath, [&read](const TolvaneSettings& settings) { read = settings; });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, filePath, generation, result, read] {
                if (self == nullptr) {
                    return;
                }
                // Counted down for outdated checks too, before the generation is compared: with
                // two files in progress the count goes from 2 to 1 to 0 whichever ends first.
                --self->m_checking;
                if (generation == self->m_checkGeneration) {
                    self->fileChecked(filePath, result, read);
                }
                emit self->importChecked();
            },
            Qt::QueuedConnection);
    });
}

// Runs in the main thread with the outcome of the newest check. It either reports why there is
// nothing to import or keeps the settings in m_pending and asks; no setting is changed here.
void UserDataSectionUIView::fileChecked(const QString& filePath,
    const ImportExportManager::ImportResult& result, const std::optional<TolvaneSettings>& read)
{
    m_jsonUrl = filePath;
    if (!result.imported || !read) {
        tell(true, QStringLiteral("Import Failed"), result.error);
        return;
    }
    // Tested in the prepared form, the same one that is kept and applied, so a file left with
    // nothing after preparation never reaches the question.
    if (SettingsImportRules::carriesNothing(SettingsImportRules::prepared(*read))) {
        tell(true, QStringLiteral("Nothing Imported"),
            QStringLiteral("Nothing was imported: the file holds no setting Tolvane knows."));
        return;
    }
    m_pending = SettingsImportRules::prepared(*read);

    // A question still open for an earlier file goes away, since m_pending now holds the settings
    // of this one.
    delete m_confirmation.data();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Import New Settings?"),
        QStringLiteral("Are you sure? This will replace your current settings."), QMessageBox::NoButton,
        this);
    if (m_pending->searchKey) {
        // Whether a key is stored is the keyring's to say, and it may take a while: the question shows
        // at once without claiming a key would be replaced, and names the replacement once the keyring
        // told of a stored key.
        box->setInformativeText(kKeyWillBeSaved);
        UserDefaultsHelper::readSearchKey(box, [box](const Platform::CredentialResult& result) {
            // With no answer, no secret or an empty one, the first wording stays, as no stored key
            // is known that would be replaced.
            if (result.answered() && result.secret && !result.secret->isEmpty()) {
                box->setInformativeText(kKeyWillReplace);
            }
        });
    }
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    QPushButton* import = box->addButton(QStringLiteral("Import"), QMessageBox::DestructiveRole);
    // Cancel is both the default and the Escape button, so pressing Enter or Esc straight away
    // replaces nothing.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, import](QAbstractButton* clicked) {
        if (clicked == import) {
            // Queued so that the import starts after the click has been handled, and its message
            // is not opened from inside the question's own signal.
            QMetaObject::invokeMethod(
                this, [this] { applyPendingImport(); }, Qt::QueuedConnection);
        } else {
            m_pending.reset();
        }
    });
    m_confirmation = box;
    box->open();
}

void UserDataSectionUIView::applyPendingImport()
{
    // A new importFile() between the click and this queued call may have emptied m_pending; then
    // there is nothing to apply.
    if (!m_pending) {
        return;
    }
    // Copied out and cleared first, so a second call cannot apply the same file twice.
    const TolvaneSettings settings = *m_pending;
    m_pending.reset();
    // The settings are written at once; a key in the file waits for the keyring, which may take a
    // while or not answer at all: the outcome is told once it has (or its deadline passed).
    m_isStoringImport = true;
    // The return value says whether the settings were accepted, while the callback tells how
    // storing ended. The callback picks its title from m_importRefused, which is set from that
    // return value below, so it counts on being called after this call has returned.
    const bool taken
        = SettingsManager().setUserDefaultSettings(settings, this, [this](bool stored, const QString& error) {
              m_isStoringImport = false;
              if (stored) {
                  tell(false, QStringLiteral("Settings Imported"),
                      QStringLiteral("The settings were imported."));
              } else {
                  tell(true,
                      m_importRefused ? QStringLiteral("Import Failed") : QStringLiteral("Import Incomplete"),
                      error);
              }
          });
    // Refused whole: nothing changed, so nothing follows it.
    m_importRefused = !taken;
    if (!taken) {
        return;
    }
    TOLVANE_LOG(QStringLiteral("settings imported: ") + settings.description());
    // Announced as soon as the settings are written, without waiting for the callback, which may
    // still be held up by the key.
    emit SettingsImportNotice::shared().imported();
}

// Keeps the text and its kind in members, then shows them in a box that does not block. Only one
// message is open at a time: a newer one replaces the last, and m_message turns null when the box
// is closed and deletes itself.
void UserDataSectionUIView::tell(bool isError, const QString& title, const QString& text)
{
    m_lastMessageText = text;
    m_lastMessageWasError = isError;
    delete m_message.data();
    auto* box = new QMessageBox(
        isError ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    box->open();
}
