#pragma once
// A flat 25 x 25 tool button with a picture and a hint shown as its tooltip.

#include <QString>
#include <QToolButton>

#include <functional>

namespace tolvane {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent);

    // Places the button with its top-left corner at (left, top); its size stays 25 x 25.
    void SetPosition(int left, int top);

    // The hint is the tooltip (and the accessible name, so screen readers say it too).
    void SetHint(const QString& hint);
    QString Hint() const { return toolTip(); }

    // A picture from the resources (":/toolbar/add.png"). When it cannot be loaded the button
    // shows `fallbackText` instead, so it is never blank.
    void SetPicture(const QString& resource, const QString& fallbackText = {});
    bool HasPicture() const { return !icon().isNull(); }

    // Runs on every click (mouse, keyboard or Click()); a failure that escapes it is shown by the
    // general error report.
    std::function<void()> OnClick;
    void Click() { click(); }

    static constexpr int Size = 25;
};

} // namespace tolvane
