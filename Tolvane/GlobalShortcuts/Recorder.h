#pragma once

#include "GlobalShortcuts/RecorderCocoa.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace GlobalShortcuts
{

// The recorder field of one name, alone or with a label in front of it.
class Recorder : public QWidget
{
    Q_OBJECT
public:
    using OnChange = RecorderCocoa::OnChange;
    using LabelBuilder = std::function<QWidget*()>;

    // The field alone.
    explicit Recorder(const Name& name, OnChange onChange = {}, QWidget* parent = nullptr);
    // The field with a text label showing the title as given.
    Recorder(const QString& title, const Name& name, OnChange onChange = {}, QWidget* parent = nullptr);
    // The field with a label made once by the builder.
    Recorder(const Name& name, OnChange onChange, const LabelBuilder& label, QWidget* parent = nullptr);

    const Name& name() const { return m_name; }
    // Moves the existing field to another name; the change callback stays the one it was made with.
    void setName(const Name& name);

    bool hasLabel() const { return m_label != nullptr; }
    QWidget* label() const { return m_label; }
    RecorderCocoa* control() const { return m_control; }
    // The other global shortcuts, whose combinations the field refuses.
    void setOtherShortcuts(const QList<RecorderCocoa::Holder>& others)
    {
        m_control->setOtherShortcuts(others);
    }

private:
    Recorder(const Name& name, OnChange onChange, bool hasLabel, const LabelBuilder& label, QWidget* parent);

    Name m_name;
    QWidget* m_label = nullptr;
    RecorderCocoa* m_control = nullptr;
};

} // namespace GlobalShortcuts
