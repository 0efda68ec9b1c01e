/*
 * Lets a test treat the asynchronous web engine as if it answered at once: a script's value, a
 * settled page or an unchanging picture is waited for while events keep running. `settle` is built
 * on `evaluate`, and the scroll bar measurement works on a finished picture such as `stillPicture`
 * returns.
 */
#include "PageTestSupport.h"

#include "Platform/Contrast.h"

#include <QColor>
#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <algorithm>

namespace pagetest
{

QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    // Whichever comes first, the answer or the timer, ends the loop; after a timeout `result` is
    // still invalid.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

double scrollBarHandleContrast(const QImage& picture)
{
    // A picture of 800 by 600 gives columns 788 to 799 and rows 0 to 583.
    const QRect strip = QRect(picture.width() - 12, 0, 12, picture.height() - 16).intersected(picture.rect());
    if (strip.isEmpty()) {
        return 1.0;
    }
    QHash<QRgb, int> counts;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            ++counts[picture.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb behind = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            behind = it.key();
        }
    }
    // A colour against itself has ratio 1, so a strip of one colour gives 1.0.
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        strongest = std::max(strongest,
            double(Platform::Style::contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(behind))));
    }
    return strongest;
}

QImage stillPicture(QWidget* view, int timeoutMs)
{
    QImage last;
    QImage now;
    const bool still = QTest::qWaitFor(
        [&] {
            // The first grab has nothing to be compared with, so at least two are taken.
            now = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const bool same = !last.isNull() && now == last;
            last = now;
            return same;
        },
        timeoutMs);
    return still ? now : QImage();
}

void settle(QWebEnginePage* page, int timeoutMs)
{
    evaluate(page,
        QStringLiteral("window.__settled = false; requestAnimationFrame(() => requestAnimationFrame("
                       "() => setTimeout(() => { window.__settled = true; }, 20)));"),
        timeoutMs);
    // The first script returns before its callbacks run, so the flag is polled. It was set to
    // false first, so a true left by an earlier call does not count.
    for (int round = 0;
         round < 500 && !evaluate(page, QStringLiteral("window.__settled === true"), timeoutMs).toBool();
         ++round) {
        QTest::qWait(10);
    }
}

CountingServer::CountingServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++connections;
            // The answer goes out without reading the request: connections are counted, not
            // requests.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: "
                          "0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString CountingServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

} // namespace pagetest
