#pragma once

#include "WebEngine/WebEngineApi.h"

// The module object the program gets from the module's entry: it makes the browser views and answers
// for them.
class ModuleImpl final : public WebEngineApi::Module
{
public:
    int version() const override;
    std::unique_ptr<WebEngineApi::SiteView> createSiteView(WebEngineApi::SiteHost* host, QWidget* parent,
        bool allowsScripts, bool scriptsCanOpenWindows) override;
    QWidget* createView(QWidget* parent) override;
    std::unique_ptr<WebEngineApi::LocalPageEngine> attachLocalPage(
        QWidget* view, WebEngineApi::LocalPageClient* client) override;
    bool triggerEditingAction(QWidget* widget, WebEngineApi::EditingAction action) override;
    bool siteProfileExists() const override;
};
