/*
 * Builds the widget for one guide page out of its heading, its content and its explanation,
 * leaving out whichever part is empty. Each call of view() makes a fresh widget tree and runs the
 * content builder again; the page object itself stays unchanged. Hashing uses the same three
 * fields as equality.
 */
#include "Extensions/OnboardingPage.h"

#include "Platform/Style.h"
#include "UserData/AppearanceWidth.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

double OnboardingPage::descriptionWidth()
{
    return rawValue(AppearanceWidth::medium) * 0.6;
}

OnboardingPage::OnboardingPage(
    int id, const QString& title, const QString& description, ContentBuilder bodyContent)
    : id(id)
    , title(title)
    , description(description)
    , m_bodyContent(std::move(bodyContent))
{
}

QWidget* OnboardingPage::view(QWidget* parent) const
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("OnboardingPage%1").arg(id));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which centres the block.
    stack->addStretch(1);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, page);
        heading->setObjectName(QStringLiteral("OnboardingPageTitle"));
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(Platform::Style::font(Platform::Style::TextStyle::title));
        heading->setAlignment(Qt::AlignHCenter);
        heading->setContentsMargins(0, 0, 0, 16);
        stack->addWidget(heading, 0, Qt::AlignHCenter);
    }
    // A missing builder and a builder that returns null both give a page without content.
    if (QWidget* content = m_bodyContent ? m_bodyContent() : nullptr) {
        // The page now owns the content, so the builder must return a new widget each time; a
        // reused one would be pulled out of the earlier page.
        content->setParent(page);
        stack->addWidget(content, 0, Qt::AlignHCenter);
        if (!description.isEmpty()) {
            // Adds to the layout's spacing of 8, so content and description stand 24 apart.
            stack->addSpacing(16);
        }
    }
    if (!description.isEmpty()) {
        auto* text = new QLabel(description, page);
        text->setObjectName(QStringLiteral("OnboardingPageDescription"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setFont(Platform::Style::font(Platform::Style::TextStyle::body));
        // Font and width both decide where lines wrap, so they are set before the height is
        // measured.
        text->setFixedWidth(qRound(descriptionWidth()));
        // Layouts ask a wrapping label for its height at their own width, wider than this fixed one,
        // and would then cut off its last line.
        text->setMinimumHeight(text->heightForWidth(text->width()));
        stack->addWidget(text, 0, Qt::AlignHCenter);
    }
    stack->addStretch(1);
    return page;
}

std::size_t qHash(const OnboardingPage& page, std::size_t seed)
{
    // Equal pages must hash alike, so a field may be added here only if operator== compares it
    // too.
    return qHashMulti(seed, page.id, page.title, page.description);
}
