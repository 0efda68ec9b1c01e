#pragma once

#include <QWidget>

#include <array>

class AppearancePicker;

// "SideBar": the share of the popover (percent) a side view takes, in and out of full screen. Each
// picker shows the value the layout really uses (45 and 21 while none is stored) and stores a new
// choice at once.
class AdvancedSideBarUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pickerWidth = 128;
    static constexpr int increment = 7;
    static constexpr int min = 7;
    static constexpr int max = 45;

    explicit AdvancedSideBarUIView(QWidget* parent = nullptr);

    // Min Width, FS Width, Min Height, FS Height.
    const std::array<AppearancePicker*, 4>& pickers() const { return m_pickers; }

    // Reads the four settings again (after a settings import); writes nothing.
    void reloadFromSettings();

private:
    std::array<AppearancePicker*, 4> m_pickers {};
};
