#pragma once

#include "Values/EasterEggItem.h"

#include <QList>
#include <QWidget>

class EasterEggFeatureLabelUIView;
class QLabel;
class QVBoxLayout;

// The list of hidden-feature rows under a heading: the chat site's row alone ("URL"), or, while the
// hidden features are on, the six sites and the API key ("Additional Views Enabled :-)"). It keeps
// which row is chosen, so at most one row is open for editing; a click on a row chooses it, a click on
// the chosen row lets it go. The list stores nothing itself: each row saves its own value.
class EasterEggEnabledUIView : public QWidget
{
    Q_OBJECT

public:
    EasterEggEnabledUIView(bool isEditable, bool isHemingwayEnabled, int currentPage = 0,
        const QString& inputedText = QString(), QWidget* parent = nullptr);

    static const QList<EasterEggItem>& basicItems();
    static const QList<EasterEggItem>& enhancedItems();

    bool isEditable() const { return m_isEditable; }
    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    int currentPage() const { return m_currentPage; }
    const QList<EasterEggFeatureLabelUIView*>& rows() const { return m_rows; }
    QLabel* heading() const { return m_heading; }

    // The owner's hidden-features flag changed: the heading and the rows follow at once.
    void setHemingwayEnabled(bool enabled);
    void setCurrentPage(int page);
    // A click on row `id`.
    void tap(int id);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void colourHeading();

    bool m_isEditable;
    bool m_isHemingwayEnabled;
    int m_currentPage;
    QString m_inputedText;
    QLabel* m_heading = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<EasterEggFeatureLabelUIView*> m_rows;
};
