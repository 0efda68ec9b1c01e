#pragma once

#include "Platform/HttpApi.h"

#include <QList>
#include <QPointer>

#include <functional>

// A network module that sends nothing: it stands in for the real one for its lifetime, keeps every
// request it is given and answers each with `reply`, later on the main thread, as the real one does;
// or, while `holdReplies` is set, only when the test calls answerHeld(), as a slow server would.
// The requests may hold an API key: never print them.
class FakeHttpModule : public HttpApi::Module
{
public:
    FakeHttpModule();
    ~FakeHttpModule() override;
    FakeHttpModule(const FakeHttpModule&) = delete;
    FakeHttpModule& operator=(const FakeHttpModule&) = delete;

    int version() const override { return HttpApi::kVersion; }
    void send(const HttpApi::Request& request, QObject* context,
        std::function<void(const HttpApi::Reply&)> done) override;

    // Answers every request held so far with `reply` as it is now.
    void answerHeld();
    int heldCount() const { return int(m_held.size()); }

    HttpApi::Reply reply;
    QList<HttpApi::Request> requests;
    bool holdReplies = false;

private:
    struct Held {
        QPointer<QObject> context;
        std::function<void(const HttpApi::Reply&)> done;
    };
    HttpApi::Module* m_previous;
    QList<Held> m_held;
};
