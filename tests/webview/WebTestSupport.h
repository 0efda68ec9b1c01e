#pragma once

// Helpers for the web tests: waiting on the event loop, a tiny HTTP server on 127.0.0.1, and the
// local fixture pages.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <functional>

namespace webtest
{

// The browser engine refuses to start as root with its sandbox on, and needs no GPU here. Set before
// main() builds the application, whatever the test runner passed on (and kept when it did pass them).
inline const bool kEngineEnvironment = [] {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    }
    return true;
}();

// Runs the event loop until `done` holds or `timeoutMs` passed; returns whether it holds. The limit only
// keeps a broken test from hanging: generous, since the engine starts slowly on a busy machine.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for `ms` whatever happens (to see that something does NOT happen).
inline void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(TOLVANE_WEBVIEW_FIXTURES "/") + name;
}

inline QUrl fixtureUrl(const QString& name)
{
    return QUrl::fromLocalFile(fixturePath(name));
}

// A minimal HTTP/1.1 server: answers each path with the status (and body) set for it, never answers
// paths marked silent, and records the request lines and User-Agent headers it saw.
class FakeHttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body = "ok";
        QByteArray contentType = "text/html";
        bool silent = false;
        // The status a HEAD request gets instead of `status`, when not 0.
        int headStatus = 0;
    };

    FakeHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }
    void setAnswer(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }

    QList<QByteArray> methods;
    QList<QByteArray> paths;
    QList<QByteArray> userAgents; // one per request, empty when it sent none

    // The User-Agent of every request for `path`.
    QList<QByteArray> userAgentsFor(const QByteArray& path) const
    {
        QList<QByteArray> agents;
        for (qsizetype i = 0; i < paths.size() && i < userAgents.size(); ++i) {
            if (paths[i] == path) {
                agents << userAgents[i];
            }
        }
        return agents;
    }

private:
    void onRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QByteArray method = requestLine.value(0);
        const QByteArray path = requestLine.value(1);
        methods << method;
        paths << path;
        QByteArray agent;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:")) {
                agent = line.mid(11).trimmed();
            }
        }
        userAgents << agent;
        const Answer answer = m_answers.value(QString::fromLatin1(path), Answer {});
        if (answer.silent) {
            return;
        }
        const int status = method == "HEAD" && answer.headStatus != 0 ? answer.headStatus : answer.status;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        response += "Content-Type: " + answer.contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        if (method != "HEAD") {
            response += answer.body;
        }
        socket->write(response);
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace webtest

#include "support/ScopedDefaults.h"

namespace webtest
{

using ScopedDefaults = ::ScopedDefaults;

} // namespace webtest

#include "WebView/SiteWebView.h"

#include "support/linked/LinkedWebEngine.h"

#include <optional>

namespace webtest
{

// Runs `start` (a load, a reload) and waits until the view's page has finished loading; whether it
// did in time.
inline bool loadAndWait(SiteWebView& view, const std::function<void()>& start, int timeoutMs = 60000)
{
    QObject guard;
    bool finished = false;
    QObject::connect(
        webtest::pageOf(view), &QWebEnginePage::loadFinished, &guard, [&finished](bool) { finished = true; });
    start();
    return waitUntil([&] { return finished; }, timeoutMs);
}

// A shown site view with `url` loaded (the engine started by showing it).
inline std::unique_ptr<SiteWebView> showAndLoad(
    const QUrl& url, WebViewSwitchType kind = WebViewSwitchType::gitlab, const QString& userAgent = QString())
{
    auto view = std::make_unique<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(800, 600));
    if (!userAgent.isEmpty()) {
        view->setCustomUserAgent(userAgent);
    }
    view->show();
    loadAndWait(*view, [&] { view->load(url); });
    return view;
}

// Runs `script` in the program's script world and waits for its value.
inline std::optional<QVariant> evaluate(SiteWebView& view, const QString& script, int timeoutMs = 60000)
{
    QObject context;
    std::optional<QVariant> result;
    view.runJavaScript(script, &context, [&result](const QVariant& value) { result = value; });
    waitUntil([&] { return result.has_value(); }, timeoutMs);
    return result;
}

} // namespace webtest
