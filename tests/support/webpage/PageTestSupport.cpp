#include "PageTestSupport.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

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
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

void settle(QWebEnginePage* page, int timeoutMs)
{
    evaluate(page,
        QStringLiteral("window.__settled = false; requestAnimationFrame(() => requestAnimationFrame("
                       "() => setTimeout(() => { window.__settled = true; }, 20)));"),
        timeoutMs);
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
