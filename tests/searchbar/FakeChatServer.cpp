/*
 * Turns raw socket bytes into recorded requests and writes back canned HTTP responses. Bytes
 * collect per socket until a whole request is there; it is then recorded and the socket is
 * answered from whatever `next` holds at that moment, so a test sets `next` before the request
 * arrives. Sockets held back in silent mode wait in m_pending until answerPending sends them
 * through respond again.
 */
#include "FakeChatServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

QByteArray FakeChatServer::answer(const QString& content)
{
    QJsonObject message { { QStringLiteral("role"), QStringLiteral("assistant") },
        { QStringLiteral("content"), content } };
    QJsonObject choice { { QStringLiteral("index"), 0 }, { QStringLiteral("message"), message } };
    QJsonObject body { { QStringLiteral("id"), QStringLiteral("chatcmpl-1") },
        { QStringLiteral("choices"), QJsonArray { choice } } };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void FakeChatServer::read(QTcpSocket* socket)
{
    // A reference, so a partial request stays in the map until the next readyRead adds to it.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({ name, value });
        if (name == "content-length") {
            length = value.toLongLong();
        }
    }
    // The 4 is the blank line's "\r\n\r\n". With headerEnd 100 and a length of 20, parsing waits
    // for 124 bytes and starts over from the buffer's beginning each time.
    if (buffer.size() < headerEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    // Recorded before answering, so silent and reset requests are counted too.
    requests.append(request);
    respond(socket);
}

void FakeChatServer::respond(QTcpSocket* socket)
{
    switch (next.mode) {
    case Mode::silent:
        m_pending.append(socket);
        return;
    case Mode::reset:
        socket->abort();
        return;
    case Mode::trickling: {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(next.status) + " Status\r\n";
        for (const auto& [name, value] : next.headers) {
            head += name + ": " + value + "\r\n";
        }
        head += "Content-Length: " + QByteArray::number(next.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        auto* drip = new QTimer(socket);
        // Shared because the count must outlive this call and the lambda's own captures are const.
        auto sent = std::make_shared<qsizetype>(0);
        connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = next.body] {
            // Closes one tick after the last byte: at 100 ms, a 3-byte body ends at 300 ms and the
            // connection at 400.
            if (*sent >= body.size()) {
                drip->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        drip->start(trickleIntervalMs);
        return;
    }
    case Mode::reply:
    case Mode::truncated: {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(next.status) + " Status\r\n";
        for (const auto& [name, value] : next.headers) {
            head += name + ": " + value + "\r\n";
        }
        // A truncated 20-byte body is announced as 120, so the client sees the connection close
        // 100 bytes early.
        const qsizetype announced = next.body.size() + (next.mode == Mode::truncated ? 100 : 0);
        head += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        socket->write(next.body);
        socket->disconnectFromHost();
        return;
    }
    }
}

void FakeChatServer::answerPending(const QByteArray& body)
{
    const Reply saved = next;
    // The omitted members take their defaults, and mode reply keeps respond from queueing the
    // sockets again.
    next = { 200, body };
    for (const QPointer<QTcpSocket>& socket : std::exchange(m_pending, {})) {
        if (socket) {
            respond(socket);
        }
    }
    next = saved;
}
