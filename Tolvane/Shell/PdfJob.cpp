#include "PdfJob.h"

#include "PageSaver.h"
#include "Platform/Clock.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

PdfJob::PdfJob(QWidget* popover)
    : m_popover(popover)
{
    // The page's own view sets the pointer's shape wherever it moves over the page, so a shape set on the
    // popover would show only over its margins: the program's pointer is set as a whole, the popover (and
    // a pop-up window of its pages) alike. The busy shape, not the waiting one: the program still answers
    // meanwhile.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    m_pointerBusy = true;
}

PdfJob::~PdfJob()
{
    finish({}, QStringLiteral("the page went away before its PDF was made"));
}

void PdfJob::finish(const QByteArray& bytes, const QString& error)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    // Given back before the chooser opens: over the chooser the program waits for the user, not the
    // other way round.
    releasePointer();
    if (bytes.isEmpty()) {
        PageSaver::diagnostic(QString::fromLatin1(kFailure)
            + (error.isEmpty() ? QStringLiteral("the engine made no PDF of the page") : error));
        return;
    }
    PageSaver::ask(m_popover,
        { QStringLiteral("Choose Output Location"), QStringLiteral("Choose a location to save the PDF"),
            QStringLiteral("-PDF"), QStringLiteral("pdf"),
            QStringLiteral("Encountered error during PDF save: ") },
        bytes, Platform::Clock::now());
}

void PdfJob::releasePointer()
{
    if (m_pointerBusy) {
        m_pointerBusy = false;
        // A job let go while the program ends may outlive the application and its pointer.
        if (QGuiApplication::instance() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
}
