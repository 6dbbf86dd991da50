#include "toolkit/timage.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <stdexcept>

namespace tolvane {

namespace {

constexpr int FileHeaderSize = 14;

// The resource's bytes with a BITMAPFILEHEADER in front, which is what a .bmp file holds.
QByteArray WithFileHeader(const QByteArray& dib) {
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    const quint16 bitsPerPixel = qFromLittleEndian<quint16>(dib.constData() + 14);
    const quint32 coloursUsed = qFromLittleEndian<quint32>(dib.constData() + 32);
    const quint32 paletteEntries =
        coloursUsed != 0 ? coloursUsed : (bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0u);
    const quint32 pixelOffset = FileHeaderSize + headerSize + 4 * paletteEntries;

    QByteArray file(FileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(static_cast<quint32>(FileHeaderSize + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(pixelOffset, file.data() + 10);
    return file + dib;
}

} // namespace

QImage LoadBitmapResource(const QString& name) {
    QFile resource(QStringLiteral(":/bitmaps/%1.bmp").arg(name));
    if (!resource.open(QIODevice::ReadOnly))
        throw std::runtime_error("Bitmap resource " + name.toStdString() + " not found");
    QImage picture;
    if (!picture.loadFromData(WithFileHeader(resource.readAll()), "BMP"))
        throw std::runtime_error("Bitmap resource " + name.toStdString() + " is damaged");
    return picture;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::LoadFromResourceName(const QString& name) {
    picture_ = LoadBitmapResource(name);
    name_ = name;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

} // namespace tolvane
