#pragma once

#include "Platform/HttpApi.h"

#include <QList>

// A network module that sends nothing: it stands in for the real one for its lifetime, keeps every
// request it is given and answers each with `reply`, later on the main thread, as the real one does.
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

    HttpApi::Reply reply;
    QList<HttpApi::Request> requests;

private:
    HttpApi::Module* m_previous;
};
