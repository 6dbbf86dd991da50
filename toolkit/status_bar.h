#pragma once
// A status bar of text panels, addressed by index from 0, each of a given width.

#include <QStatusBar>
#include <QString>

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

    int PanelCount() const { return static_cast<int>(labels_.size()); }
    // Throws std::out_of_range for an index that names no panel.
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const;
    int PanelWidth(int index) const;

    static constexpr int Height = 19;

private:
    QLabel* Panel(int index) const;
    std::vector<QLabel*> labels_;
};

} // namespace tolvane
