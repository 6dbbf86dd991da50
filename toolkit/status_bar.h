#pragma once
// A status bar of text panels, addressed by index from 0, each of a given width (or wider where
// its text needs it). No panel is ever cut: where the bar is too narrow for them, the panels give
// up the width their texts do not need, then the panels' font narrows for as many panels as the
// designed widths would have shown at this width (down to a condensed face); a panel that still
// does not fit whole is not shown. Each panel's accessible name is its text, so a screen reader
// reads it and is told when it changes.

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

// The panels' widths in a bar `room` wide, from their designed widths and the widths their texts
// need: each its designed width or its text's, whichever is wider, where all of them fit; else
// the leading panels whose texts fit, each given back what it can of its designed width in turn,
// the last of them reaching the bar's end. Shown counts the panels placed.
struct PanelFit {
    std::vector<int> Widths;
    int Shown = 0;
};
PanelFit FitPanels(const std::vector<int>& designed, const std::vector<int>& needed, int room);

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(QWidget* parent, const std::vector<TStatusPanel>& panels);

    int PanelCount() const;
    // Throws std::out_of_range for an index that names no panel.
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    // The width the panel asks for: its designed width, or its text's where that is wider.
    int PanelWidth(int index) const;
    // The width panels showing `texts` (from the first panel on) need at the narrowest font
    // they take.
    int NarrowestWidth(const std::vector<QString>& texts) const;
    // Whether the panel shows (false where the bar is too narrow for it whole).
    bool PanelShown(int index) const;
    // Where the panel lies in the bar's panel strip.
    QRect PanelGeometry(int index) const;
    // The label that shows the panel; throws std::out_of_range like SetPanelText.
    QLabel* Panel(int index) const;

    // Places `widget` after the panels, in the width they leave (none where not all fit).
    void AddAfterPanels(QWidget* widget);

    // Runs after every SetPanelText with the panel's index (what shows the list follows it).
    std::function<void(int index)> OnPanelText;

    static constexpr int Height = 19;

private:
    class PanelStrip;
    PanelStrip* strip_ = nullptr;
};

} // namespace tolvane
