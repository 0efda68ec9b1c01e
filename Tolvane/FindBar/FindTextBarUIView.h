#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class FindPrevNextUIView;
class FindTextFieldUIView;
class QLabel;
class QPushButton;

// The find-in-page strip over a page: the owner's page buttons, a "Not\nfound" label, the search field,
// previous and next, and Done. It keeps only the search text; the two flags it shows belong to its
// owner, who pushes their values in, and every action goes to an owner callback.
class FindTextBarUIView : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> onCommit;
        std::function<void(const QString&)> onChange;
        std::function<void()> previousClicked;
        std::function<void()> nextClicked;
        std::function<void()> onDone;
    };

    static constexpr int kPadding = 4;
    static const QString kNotFoundText;

    // `webVButtons` (may be null) is adopted and shown at the leading end.
    FindTextBarUIView(bool isPrevNextButtonDisabled, bool isNotFoundTextHidden, const QString& text,
        Callbacks callbacks, QWidget* webVButtons, QWidget* parent = nullptr);

    void setPrevNextButtonDisabled(bool disabled);
    void setNotFoundTextHidden(bool hidden);
    bool isPrevNextButtonDisabled() const { return m_isPrevNextButtonDisabled; }
    bool isNotFoundTextHidden() const { return m_isNotFoundTextHidden; }

    // The secondary colour at 30 % while previous and next are disabled, else at full strength.
    QColor optionallyDisabledColor() const;

    QString text() const;
    FindTextFieldUIView* textField() const { return m_field; }
    FindPrevNextUIView* prevNext() const { return m_prevNext; }
    QLabel* notFoundLabel() const { return m_notFound; }
    QPushButton* doneButton() const { return m_done; }
    QWidget* pageButtons() const { return m_pageButtons; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColors();
    // A bar too narrow for the whole field gives the field the room of the hidden "Not found" label
    // too; the label takes its room back when it shows.
    void fitNotFoundLabel();

    Callbacks m_callbacks;
    bool m_isPrevNextButtonDisabled;
    bool m_isNotFoundTextHidden;
    QPointer<QWidget> m_pageButtons;
    QLabel* m_notFound = nullptr;
    FindTextFieldUIView* m_field = nullptr;
    FindPrevNextUIView* m_prevNext = nullptr;
    QPushButton* m_done = nullptr;
};
