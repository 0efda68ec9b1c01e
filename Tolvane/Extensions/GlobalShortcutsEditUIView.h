#pragma once

#include <QWidget>

namespace GlobalShortcuts
{
class Recorder;
}

// The row of recorders for the application's two global shortcuts: "PopUp:" and, while the hidden
// features are on, "SearchBar:". A recorded shortcut is stored and takes effect at once; the hidden
// recorder keeps its place so the row looks the same either way.
class GlobalShortcutsEditUIView : public QWidget
{
    Q_OBJECT
public:
    explicit GlobalShortcutsEditUIView(QWidget* parent = nullptr);

    GlobalShortcuts::Recorder* popUpRecorder() const { return m_popUp; }
    GlobalShortcuts::Recorder* searchBarRecorder() const { return m_searchBar; }

    // Reads the hidden-features setting again; done each time the view is shown.
    void updateContent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    GlobalShortcuts::Recorder* m_popUp;
    GlobalShortcuts::Recorder* m_searchBar;
};
