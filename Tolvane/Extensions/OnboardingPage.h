#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>

// One page of a paged guide: an optional heading, the page's content and an optional explanation
// under it, drawn as one block centred vertically. Two pages are the same page when their id, title
// and description agree; the content takes no part in that.
class OnboardingPage
{
public:
    // 360 points: six tenths of the medium window width.
    static double descriptionWidth();

    // The content is made when the page's view is made, so a list of pages costs nothing until shown.
    using ContentBuilder = std::function<QWidget*()>;

    OnboardingPage(int id, const QString& title, const QString& description, ContentBuilder bodyContent);

    int id = 0;
    QString title;
    QString description;

    // Makes the page's view with its content.
    QWidget* view(QWidget* parent = nullptr) const;

    bool operator==(const OnboardingPage& other) const
    {
        return title == other.title && description == other.description && id == other.id;
    }

private:
    ContentBuilder m_bodyContent;
};

std::size_t qHash(const OnboardingPage& page, std::size_t seed = 0);
