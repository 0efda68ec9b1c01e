/*
 * Puts a recording field into a margin-free row, with or without a label; the public constructors
 * all delegate to the private one, which builds the widgets.
 */
#include "GlobalShortcuts/Recorder.h"

#include <QHBoxLayout>
#include <QLabel>

namespace GlobalShortcuts
{

Recorder::Recorder(const Name& name, OnChange onChange, QWidget* parent)
    : Recorder(name, std::move(onChange), false, LabelBuilder(), parent)
{
}

Recorder::Recorder(const QString& title, const Name& name, OnChange onChange, QWidget* parent)
    : Recorder(
        name, std::move(onChange), true,
        [title] {
            auto* label = new QLabel;
            label->setTextFormat(Qt::PlainText);
            label->setText(title);
            return label;
        },
        parent)
{
}

Recorder::Recorder(const Name& name, OnChange onChange, const LabelBuilder& label, QWidget* parent)
    : Recorder(name, std::move(onChange), true, label, parent)
{
}

Recorder::Recorder(
    const Name& name, OnChange onChange, bool hasLabel, const LabelBuilder& label, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_control = new RecorderCocoa(name, std::move(onChange));
    // An empty std::function would throw when called, so it is tested first. If it is empty or
    // returns null, the field stands alone and hasLabel() is false.
    if (hasLabel && label) {
        m_label = label();
    }
    if (m_label) {
        layout->addWidget(formLabel(m_label, m_control));
    } else {
        layout->addWidget(m_control);
    }
}

void Recorder::setName(const Name& name)
{
    m_name = name;
    // The control reads the stored shortcut again only when the raw value of the name differs.
    m_control->setShortcutName(name);
}

} // namespace GlobalShortcuts
