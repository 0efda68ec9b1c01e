/*
 * Forwards the program's requests to the classes that do the work. Views leave here as plain
 * QWidget pointers, and the methods that take one back cast it to QWebEngineView to find out
 * whether it is a browser view.
 */
#include "WebEngine/ModuleImpl.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/LocalPageEngineImpl.h"
#include "WebEngine/SiteViewImpl.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace
{

QWebEnginePage::WebAction webAction(WebEngineApi::EditingAction action)
{
    using WebEngineApi::EditingAction;
    switch (action) {
    case EditingAction::cut:
        return QWebEnginePage::Cut;
    case EditingAction::copy:
        return QWebEnginePage::Copy;
    case EditingAction::paste:
        return QWebEnginePage::Paste;
    case EditingAction::selectAll:
        return QWebEnginePage::SelectAll;
    case EditingAction::undo:
        return QWebEnginePage::Undo;
    case EditingAction::redo:
        return QWebEnginePage::Redo;
    }
    // Reached only by a value outside the enumerators; triggering this action does nothing.
    return QWebEnginePage::NoWebAction;
}

} // namespace

int ModuleImpl::version() const
{
    return WebEngineApi::kVersion;
}

std::unique_ptr<WebEngineApi::SiteView> ModuleImpl::createSiteView(
    WebEngineApi::SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows)
{
    return std::make_unique<SiteViewImpl>(host, parent, allowsScripts, scriptsCanOpenWindows);
}

QWidget* ModuleImpl::createView(QWidget* parent)
{
    return new QWebEngineView(parent);
}

std::unique_ptr<WebEngineApi::LocalPageEngine> ModuleImpl::attachLocalPage(
    QWidget* view, WebEngineApi::LocalPageClient* client)
{
    auto* engineView = qobject_cast<QWebEngineView*>(view);
    // A null pointer or another kind of widget gets no engine, so the caller must check the
    // result.
    if (engineView == nullptr) {
        return nullptr;
    }
    return std::make_unique<LocalPageEngineImpl>(engineView, client);
}

bool ModuleImpl::triggerEditingAction(QWidget* widget, WebEngineApi::EditingAction action)
{
    auto* view = qobject_cast<QWebEngineView*>(widget);
    if (view == nullptr) {
        // False tells the caller that the widget is no browser view; true says only that the
        // action was sent, not that it changed anything.
        return false;
    }
    view->page()->triggerAction(webAction(action));
    return true;
}

bool ModuleImpl::siteProfileExists() const
{
    // Asks without calling site(), which would create the profile.
    return EngineProfiles::siteExists();
}
