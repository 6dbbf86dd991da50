#pragma once
// An image control that shows one of the program's bitmap resources, loaded by name, at its
// natural size from its top-left corner. Empty until the first load.

#include <QImage>
#include <QString>
#include <QWidget>

namespace tolvane {

// The picture of bitmap resource `name` (":/bitmaps/NAME.bmp", a device-independent bitmap
// without file header). Throws std::runtime_error when there is no such resource or it does not
// decode.
QImage LoadBitmapResource(const QString& name);

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    // Replaces the picture shown with bitmap resource `name`. On failure the picture stays.
    void LoadFromResourceName(const QString& name);

    // The name last loaded (empty while nothing was loaded), and the picture shown.
    const QString& ResourceName() const { return name_; }
    const QImage& Picture() const { return picture_; }
    bool Empty() const { return picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QImage picture_;
};

} // namespace tolvane
