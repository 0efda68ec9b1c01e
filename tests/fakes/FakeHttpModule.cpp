/*
 * Records each request, then posts its answer through a zero-delay timer or parks the callback
 * until answerHeld(). The reply is copied when the timer is set, so later changes to it do not
 * reach an answer under way.
 */
#include "fakes/FakeHttpModule.h"

#include "Platform/HttpModule.h"

#include <QPointer>
#include <QTimer>

#include <utility>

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
    if (holdReplies) {
        m_held.append({ context, std::move(done) });
        return;
    }
    QTimer::singleShot(0, context, [done = std::move(done), answer = reply] { done(answer); });
}

void FakeHttpModule::answerHeld()
{
    // Requests whose context has been destroyed are dropped unanswered.
    for (const Held& held : std::exchange(m_held, {})) {
        if (held.context) {
            QTimer::singleShot(0, held.context, [done = held.done, answer = reply] { done(answer); });
        }
    }
}
