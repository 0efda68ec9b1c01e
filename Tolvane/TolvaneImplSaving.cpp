/*
 * Saves the page on show to a place the user chooses, as a PDF or as a web archive. Both commands
 * meet in saveCurrentPage, which picks the page, has it turned into bytes and hands these to
 * PageSaver::ask with the wording for the dialog. The results arrive in callbacks, after the
 * command itself has returned, so these hold guarded pointers to the page and the popover.
 */
#include "TolvaneImpl.h"

#include "PageSaver.h"
#include "Platform/Clock.h"
#include "Platform/PopoverWindow.h"
#include "Platform/PrivateTempDir.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace
{

// Put before the reason in each failure of the archive path, and also handed to PageSaver::ask as
// that path's error text.
const char* const kArchiveError = "Encountered error during webArchive: ";

} // namespace

void TolvaneImpl::handlePrintAction()
{
    // Nothing goes to a printer: true selects the PDF path.
    saveCurrentPage(true);
}

void TolvaneImpl::handleScreenCaptureAction()
{
    // Writes no picture: false selects the web archive path.
    saveCurrentPage(false);
}

void TolvaneImpl::saveCurrentPage(bool pdf)
{
    SiteWebView* site = nullptr;
    if (m_defaults.lastVisibleWebView() == WebViewSwitchType::releaseNotes) {
        // The release-notes page is saved while it is shown; its page plugs in here once it exists.
        if (m_hostedNotesView == nullptr) {
            return;
        }
    } else {
        site = m_state->currentWebView.webView.get();
    }
    // With no page, or one without an engine, the command ends silently and no dialog appears.
    if (site == nullptr || !site->hasEngine()) {
        return;
    }
    // QPointer turns null when its object is destroyed, which may happen before a callback runs.
    QPointer<SiteWebView> page(site);
    QPointer<Platform::PopoverWindow> popover(m_popover);

    if (pdf) {
        site->runJavaScript(QStringLiteral("document.documentElement.outerHTML"), this,
            [this, page, popover](const QVariant& markup) {
                // The markup itself is not used further; a string answer is merely the condition
                // for going on.
                if (markup.typeId() != QMetaType::QString) {
                    return;
                }
                // Printing starts two seconds after the script has answered. The page can go away
                // in that time, hence the test inside.
                QTimer::singleShot(2000, this, [page, popover] {
                    if (page == nullptr) {
                        return;
                    }
                    page->printToPdf([popover](const QByteArray& bytes) {
                        if (bytes.isEmpty()) {
                            PageSaver::diagnostic(QStringLiteral("PDF creation failed"));
                            return;
                        }
                        PageSaver::ask(popover,
                            { QStringLiteral("Choose Output Location"),
                                QStringLiteral("Choose a location to save the PDF"), QStringLiteral("-PDF"),
                                QStringLiteral("pdf"),
                                QStringLiteral("Encountered error during PDF save: ") },
                            bytes, Platform::Clock::now());
                    });
                });
            });
        // Keeps a PDF request from running on into the archive path below.
        return;
    }

    // The web archive is the engine's MHTML: it is written to a private folder first, then its bytes
    // go through the same dialog and atomic write as the PDF.
    auto staging = std::make_shared<Platform::PrivateTempDir>();
    if (!staging->isValid()) {
        PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + QStringLiteral("no temporary folder"));
        return;
    }
    const QString stagingPath = staging->filePath(QStringLiteral("page.mhtml"));
    // Capturing `staging` keeps the folder object alive until the callback is done with it; held
    // by this function alone, it would be gone before the engine answers.
    site->saveArchive(stagingPath, [stagingPath, staging, popover](const QString& error) {
        if (!error.isEmpty()) {
            PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + error);
            return;
        }
        QFile file(stagingPath);
        if (!file.open(QIODevice::ReadOnly)) {
            PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + file.errorString());
            return;
        }
        // Read completely into memory, so the dialog no longer depends on the staged file.
        const QByteArray bytes = file.readAll();
        PageSaver::ask(popover,
            { QStringLiteral("Choose Output Location"),
                QStringLiteral("Choose a location to save the web archive"), QString(),
                QStringLiteral("mhtml"), QString::fromLatin1(kArchiveError) },
            bytes, Platform::Clock::now());
    });
}
