#include "TolvaneImpl.h"

#include "PageSaver.h"
#include "Platform/Clock.h"
#include "Platform/PopoverWindow.h"
#include "Platform/PrivateTempDir.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/SiteWebView.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace
{

const char* const kArchiveError = "Encountered error during webArchive: ";

} // namespace

void TolvaneImpl::handlePrintAction()
{
    saveCurrentPage(true);
}

void TolvaneImpl::handleScreenCaptureAction()
{
    saveCurrentPage(false);
}

void TolvaneImpl::saveCurrentPage(bool pdf)
{
    if (m_defaults.lastVisibleWebView() == WebViewSwitchType::releaseNotes) {
        // The release-notes page is saved while it is shown.
        auto* notes = qobject_cast<ReleaseNotesUIView*>(m_hostedNotesView.data());
        if (notes == nullptr || !notes->notesView()->getWebView()->hasEngine()) {
            return;
        }
        QPointer<LocalPageLoader> page(notes->notesView()->getWebView());
        savePage(
            pdf,
            [page](std::function<void(const QByteArray&)> done) {
                if (page) {
                    page->printToPdf(std::move(done));
                }
            },
            [page](const QString& path, std::function<void(const QString&)> done) {
                if (page) {
                    page->saveArchive(path, std::move(done));
                } else {
                    done(QStringLiteral("the page is gone"));
                }
            });
        return;
    }
    SiteWebView* site = m_state->currentWebView.webView.get();
    if (site == nullptr || !site->hasEngine()) {
        return;
    }
    QPointer<SiteWebView> page(site);
    auto print = [this, page](std::function<void(const QByteArray&)> done) {
        if (page == nullptr) {
            return;
        }
        // A site page is given time to finish drawing what its scripts build before it is printed.
        page->runJavaScript(QStringLiteral("document.documentElement.outerHTML"), this,
            [this, page, done = std::move(done)](const QVariant& markup) {
                if (markup.typeId() != QMetaType::QString) {
                    return;
                }
                QTimer::singleShot(2000, this, [page, done] {
                    if (page != nullptr) {
                        page->printToPdf(done);
                    }
                });
            });
    };
    auto archive = [page](const QString& path, std::function<void(const QString&)> done) {
        if (page) {
            page->saveArchive(path, std::move(done));
        } else {
            done(QStringLiteral("the page is gone"));
        }
    };
    savePage(pdf, print, archive);
}

void TolvaneImpl::savePage(bool pdf, const std::function<void(std::function<void(const QByteArray&)>)>& print,
    const std::function<void(const QString&, std::function<void(const QString&)>)>& archive)
{
    QPointer<Platform::PopoverWindow> popover(m_popover);
    if (pdf) {
        print([popover](const QByteArray& bytes) {
            if (bytes.isEmpty()) {
                PageSaver::diagnostic(QStringLiteral("PDF creation failed"));
                return;
            }
            PageSaver::ask(popover,
                { QStringLiteral("Choose Output Location"),
                    QStringLiteral("Choose a location to save the PDF"), QStringLiteral("-PDF"),
                    QStringLiteral("pdf"), QStringLiteral("Encountered error during PDF save: ") },
                bytes, Platform::Clock::now());
        });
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
    archive(stagingPath, [stagingPath, staging, popover](const QString& error) {
        if (!error.isEmpty()) {
            PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + error);
            return;
        }
        // The archive can be large: it is read off the UI thread, and the staging folder lives until
        // its bytes are read.
        QThreadPool::globalInstance()->start([stagingPath, staging, popover] {
            QFile file(stagingPath);
            QString readError;
            QByteArray bytes;
            if (!file.open(QIODevice::ReadOnly)) {
                readError = file.errorString();
            } else {
                bytes = file.readAll();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [staging, popover, readError, bytes] {
                    if (!readError.isEmpty()) {
                        PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + readError);
                        return;
                    }
                    PageSaver::ask(popover,
                        { QStringLiteral("Choose Output Location"),
                            QStringLiteral("Choose a location to save the web archive"), QString(),
                            QStringLiteral("mhtml"), QString::fromLatin1(kArchiveError) },
                        bytes, Platform::Clock::now());
                },
                Qt::QueuedConnection);
        });
    });
}
