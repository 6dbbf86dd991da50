#pragma once
// A status bar of text panels, addressed by index from 0, each of a given width (or wider where
// its text needs it). A window too narrow for them cuts them at its edge. Each panel's accessible
// name is its text, so a screen reader reads it and is told when it changes.

#include <QStatusBar>
#include <QString>

#include <functional>
#include <vector>

class QLabel;

namespace tolvane {

struct TStatusPanel {
    int Width;
    QString Text; // the text it shows until the program writes it
};

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels);

    int PanelCount() const;
    // Throws std::out_of_range for an index that names no panel.
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    int PanelWidth(int index) const;
    // Where the panel lies in the bar's panel strip.
    QRect PanelGeometry(int index) const;
    // The label that shows the panel; throws std::out_of_range like SetPanelText.
    QLabel* Panel(int index) const;

    // Places `widget` after the panels, in the width they leave.
    void AddAfterPanels(QWidget* widget);

    // Runs after every SetPanelText with the panel's index (what shows the list follows it).
    std::function<void(int index)> OnPanelText;

    static constexpr int Height = 19;

private:
    class PanelStrip;
    PanelStrip* strip_ = nullptr;
};

} // namespace tolvane
