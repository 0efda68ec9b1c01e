#include "ReleaseNotes/ReleaseNotesWebView.h"

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Shortcut.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Appearance.h"
#include "Platform/BundleInfo.h"
#include "WebView/LocalPageLoader.h"
#include "Platform/Style.h"

#include <QVBoxLayout>

namespace
{

QString shortcutDescription(const GlobalShortcuts::Name& name)
{
    const std::optional<GlobalShortcuts::Shortcut> shortcut = name.shortcut();
    return shortcut ? shortcut->description() : QString();
}

} // namespace

ReleaseNotesWebView::ReleaseNotesWebView(double zoomLevel, QWidget* parent)
    : QWidget(parent)
    , m_zoomLevel(zoomLevel)
    , m_isDarkMode(Platform::Appearance::shared().isDark())
    , m_builds(ReleaseNotesContent::history(shortcutDescription(GlobalShortcuts::Name::popUpShortcut()),
          shortcutDescription(GlobalShortcuts::Name::searchBarShortcut())))
{
    setObjectName(QStringLiteral("ReleaseNotesWebView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = LocalPageLoader::makeView(this);
    layout->addWidget(m_view);
    m_loader = new LocalPageLoader(m_view);
    connect(m_loader, &LocalPageLoader::loadFinished, this, &ReleaseNotesWebView::loadFinished);
    m_loader->setZoomFactor(m_zoomLevel);
    // The desktop's own answer, not a flipped flag: two quick changes cannot leave the wrong style.
    connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this,
        &ReleaseNotesWebView::modeChanged);
}

void ReleaseNotesWebView::setZoomLevel(double zoomLevel)
{
    m_zoomLevel = zoomLevel;
    m_loader->setZoomFactor(zoomLevel);
}

void ReleaseNotesWebView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        setupView(m_isDarkMode);
    }
}

void ReleaseNotesWebView::modeChanged(bool isDarkMode)
{
    m_isDarkMode = isDarkMode;
    if (m_loaded) {
        setupView(m_isDarkMode);
    }
}

QString ReleaseNotesWebView::debugNotesText()
{
    if (m_debugNotesText.isEmpty()) {
        m_debugNotesText = ReleaseNotesContent::debugNotesText(m_builds);
    }
    return m_debugNotesText;
}

QString ReleaseNotesWebView::releaseNotesText()
{
    if (m_releaseNotesText.isEmpty()) {
        m_releaseNotesText = ReleaseNotesContent::releaseNotesText(
            Platform::BundleInfo::shortVersion(), Platform::BundleInfo::buildNumber());
    }
    return m_releaseNotesText;
}

void ReleaseNotesWebView::setupView(bool isDarkMode)
{
    const QString fragment = UserDefaultsHelper().hemingwayEnabled() ? debugNotesText() : releaseNotesText();
    m_shownHtml = ReleaseNotesContent::page(fragment, isDarkMode);
    // The page's own style colours only its body: the engine's scroll bar stayed a white strip beside
    // the dark page. It is drawn here in the page's colours, a thin rounded thumb on the page itself.
    const QString thumb
        = isDarkMode ? QStringLiteral("rgba(255, 255, 255, 0.3)") : QStringLiteral("rgba(0, 0, 0, 0.3)");
    const QString scheme
        = QStringLiteral("<style>:root { color-scheme: %1; }\n"
                         // Signs the desktop's fonts may lack (the section marks) come from the
                         // program's own font; every other character keeps the page's face.
                         "%3\n:root { font-family: serif, \"%4\"; }\n"
                         "::-webkit-scrollbar { width: 12px; background: transparent; }\n"
                         "::-webkit-scrollbar-thumb { background: %2; border-radius: 6px;"
                         " border: 3px solid transparent; background-clip: content-box; }</style>")
              .arg(isDarkMode ? QStringLiteral("dark") : QStringLiteral("light"), thumb,
                  Platform::Style::bundledFontFaceRule(), QLatin1String(Platform::Style::bundledFontFamily));
    m_loader->load(LocalPage { scheme + m_shownHtml, {}, {} });
    m_loader->setZoomFactor(m_zoomLevel);
}
