/*
 * Accepts connections on the loopback address and gathers each socket's bytes until a request head
 * is whole, then records the request and writes back the answer set for its path. It runs on Qt's
 * signals, so the test's thread must process events for anything to be answered. A path without an
 * answer of its own gets the defaults of `Answer`, status 200 with the body "ok".
 */
#include "FakeHttpServer.h"

#include <QTcpSocket>

namespace httptest
{

FakeHttpServer::FakeHttpServer()
{
    // Port 0 lets the system pick a free port, which `port()` and `url()` then report.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl FakeHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

QList<QByteArray> FakeHttpServer::userAgentsFor(const QByteArray& path) const
{
    QList<QByteArray> agents;
    // The two lists run in parallel: `onRead` adds one entry to each per request.
    for (qsizetype i = 0; i < paths.size() && i < userAgents.size(); ++i) {
        if (paths[i] == path) {
            agents << userAgents[i];
        }
    }
    return agents;
}

void FakeHttpServer::onRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    // A head may arrive in pieces; what came so far stays in the buffer until the blank line
    // follows.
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
    // The request is already recorded; the socket stays open, so the client keeps waiting.
    if (answer.silent) {
        return;
    }
    const int status = method == "HEAD" && answer.headStatus != 0 ? answer.headStatus : answer.status;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    response += "Content-Type: " + answer.contentType + "\r\n";
    // A HEAD answer announces the body's length too, though the body is left out below.
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (method != "HEAD") {
        response += answer.body;
    }
    socket->write(response);
    socket->flush();
    socket->disconnectFromHost();
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace httptest
