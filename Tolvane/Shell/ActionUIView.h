#pragma once

#include "Values/RawValue.h"

#include <QString>
#include <QWidget>

#include <optional>

// The symbols the overlay can show; the raw values are symbol names.
enum class ActionCompletionType { left, right, up, down, expand, collapse };

template <> struct RawValueTraits<ActionCompletionType> {
    using Raw = QString;
    using Result = std::optional<ActionCompletionType>;
};

// The symbol name.
QString rawValue(ActionCompletionType type);
// The case named by the symbol name, or none.
template <> std::optional<ActionCompletionType> fromRawValue<ActionCompletionType>(const QString& raw);

// A 128 x 128 symbol with rounded corners, centred over its parent and kept centred and on top when
// the parent changes size or gains children; it lets every mouse event through to the page below.
class ActionUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 128;
    static constexpr int kCornerRadius = 10;

    ActionUIView(ActionCompletionType imageName, QWidget* parent);

    ActionCompletionType imageName() const { return m_imageName; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    ActionCompletionType m_imageName;
};
