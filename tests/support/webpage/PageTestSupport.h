#pragma once

// What the tests of generated pages in the real engine share: running a script in the page and
// waiting for its answer, waiting until the page has drawn, measuring its scroll bar, and a server that
// counts who reaches it.

#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QVariant>

class QImage;
class QWebEnginePage;
class QWidget;

namespace pagetest
{

// Runs `script` in the page's own world, as the embedder (no page policy applies to it), and returns
// its value; an invalid value when no answer came within `timeoutMs`.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs);

// Waits until the page has drawn two more frames and run its pending tasks, so whatever a click set
// off has happened (or has been refused) by the time the test looks.
void settle(QWebEnginePage* page, int timeoutMs);

// How far the handle of the page's vertical scroll bar stands from what it slides on, in a picture of
// the page: the strongest contrast of any pixel in the 12 pixels at the right edge (above where a
// horizontal bar could lie) against the colour most of that strip has.
double scrollBarHandleContrast(const QImage& picture);
// The picture of `view` once two grabs in a row agree (what the page drew has reached the widget); a
// null picture when it never stopped changing.
QImage stillPicture(QWidget* view, int timeoutMs);

// A web server on 127.0.0.1 that only counts who reaches it (and answers each with an empty image).
class CountingServer : public QObject
{
public:
    CountingServer();
    bool isListening() const { return m_server.isListening(); }
    QString base() const;
    int connections = 0;

private:
    QTcpServer m_server;
};

} // namespace pagetest
