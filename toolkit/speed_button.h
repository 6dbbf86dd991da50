#pragma once
// A flat 25 x 25 tool button with a picture and a hint shown as its tooltip.

#include <QColor>
#include <QImage>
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
    // shows `fallbackText` instead, so it is never blank. On a dark palette its dark lines are
    // drawn light, so that they stand out; it follows a change of the palette.
    void SetPicture(const QString& resource, const QString& fallbackText = {});
    bool HasPicture() const { return !icon().isNull(); }

    // Runs on every click (mouse, keyboard or Click()); a failure that escapes it is shown by the
    // general error report.
    std::function<void()> OnClick;
    void Click() { click(); }

    static constexpr int Size = 25;

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowPicture();
    QString picture_;
    QString fallbackText_;
};

// `image` as it is shown on a palette whose window colour is `background`: unchanged on a light
// one; on a dark one, every dark pixel takes the lightness of its opposite (hue, saturation and
// transparency kept), so dark lines turn light and light fills stay light.
QImage PictureForBackground(const QImage& image, const QColor& background);

} // namespace tolvane
