#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;

// One save of a page as PDF, from the key to the save chooser. While it lives the pointer shows that the
// program is at work: making the PDF of a large page takes long, and a chooser that comes up by itself a
// minute after a key that seemed to do nothing looks like a fault. However the job ends, the pointer is
// given back; an end without a PDF is reported, also when whoever was to make it drops the job without a
// word (a page that went away, an engine that never answered), which the job sees as its last owner
// letting it go.
class PdfJob
{
public:
    explicit PdfJob(QWidget* popover);
    ~PdfJob();
    PdfJob(const PdfJob&) = delete;
    PdfJob& operator=(const PdfJob&) = delete;

    // The PDF is made (`bytes`), or could not be, for the reason in `error`: the pointer is given back,
    // and the bytes go to the save chooser on the popover or the failure is reported. Only the first
    // call counts.
    void finish(const QByteArray& bytes, const QString& error = QString());

    // The start of the line that reports a PDF that could not be made.
    static constexpr const char* kFailure = "PDF creation failed: ";

private:
    void releasePointer();

    QPointer<QWidget> m_popover;
    bool m_pointerBusy = false;
    bool m_finished = false;
};
