#include "fakes/FakeHttpModule.h"

#include "Platform/HttpModule.h"

#include <QPointer>
#include <QTimer>

FakeHttpModule::FakeHttpModule()
    : m_previous(HttpModule::isLoaded() ? HttpModule::module() : nullptr)
{
    HttpModule::setModuleForTesting(this);
}

FakeHttpModule::~FakeHttpModule()
{
    HttpModule::setModuleForTesting(m_previous);
}

void FakeHttpModule::send(
    const HttpApi::Request& request, QObject* context, std::function<void(const HttpApi::Reply&)> done)
{
    requests.append(request);
    QTimer::singleShot(0, context, [done = std::move(done), answer = reply] { done(answer); });
}
