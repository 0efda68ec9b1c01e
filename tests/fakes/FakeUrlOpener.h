#pragma once

#include "Platform/UrlOpener.h"

#include <QList>
#include <QUrl>

// Records every address handed to the browser; refuses what the real opener refuses.
class FakeUrlOpener : public Platform::UrlOpener
{
public:
    bool open(const QUrl& url) override
    {
        attempts << url;
        if (!isWebAddress(url)) {
            return false;
        }
        opened << url;
        return true;
    }

    QList<QUrl> attempts;
    QList<QUrl> opened;
};
