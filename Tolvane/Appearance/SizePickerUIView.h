#pragma once

#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QWidget>

class DesktopUIView;
class QButtonGroup;
class QRadioButton;

// "Window Size": a radio group for the width and one for the height. Each newly chosen preset is
// stored at once; choosing the one already selected, or being shown, writes nothing.
class SizeRadioUIView : public QWidget
{
    Q_OBJECT

public:
    SizeRadioUIView(
        AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent = nullptr);

    AppearanceWidth selectedWidth() const { return m_width; }
    AppearanceHeight selectedHeight() const { return m_height; }
    QRadioButton* widthButton(AppearanceWidth width) const;
    QRadioButton* heightButton(AppearanceHeight height) const;

    // The user's choices (what clicking a radio button does).
    void chooseWidth(AppearanceWidth width);
    void chooseHeight(AppearanceHeight height);
    // Shows other selections without storing them (after a settings import).
    void showSelection(AppearanceWidth width, AppearanceHeight height);

signals:
    void selectionChanged(AppearanceWidth width, AppearanceHeight height);

private:
    void checkButtons();

    AppearanceWidth m_width;
    AppearanceHeight m_height;
    QButtonGroup* m_widths = nullptr;
    QButtonGroup* m_heights = nullptr;
};

// The window-size section: the radio groups above the desktop preview, which follows every change.
// Both selections start from the stored sizes (a stored size that is no preset shows the preset it
// maps to and stays stored until the user picks another).
class SizePickerUIView : public QWidget
{
    Q_OBJECT

public:
    explicit SizePickerUIView(QWidget* parent = nullptr);

    SizeRadioUIView* radios() const { return m_radios; }
    DesktopUIView* desktop() const { return m_desktop; }

    // Takes the stored sizes again (after a settings import), without writing.
    void reloadFromSettings();

private:
    SizeRadioUIView* m_radios = nullptr;
    DesktopUIView* m_desktop = nullptr;
};
