// The about dialog: the eight flag bitmaps, the animation's first ticks, how it ends, and its
// colours on a dark palette.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/gui_test.h"
#include "toolkit/timage.h"
#include "toolkit/ttimer.h"
#include "windows/OmDialog.h"

namespace tolvane {
namespace {

const char* const FrameNames[] = {"FINLAND1", "FINLAND2", "FINLAND3", "FINLAND4",
                                  "EC1",      "EC2",      "EC3",      "EC4"};

QByteArray Resource(const QString& name) {
    QFile f(QStringLiteral(":/bitmaps/%1.bmp").arg(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

std::uint32_t U32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
std::uint16_t U16(const QByteArray& b, int at) {
    std::uint16_t v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

// Palette index of pixel (x, y), y counted from the top; rows are stored bottom-up.
int PixelIndex(const QByteArray& b, int x, int y) {
    const auto byte = static_cast<unsigned char>(b[104 + (24 - y) * 28 + x / 2]);
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

constexpr int Silver = 7;

TEST(FlagBitmaps, EachIsTheExact804ByteHeaderlessBitmap) {
    // Blue, green, red, reserved.
    const std::array<std::array<unsigned char, 4>, 16> palette{{
        {0, 0, 0, 0},
        {0, 0, 128, 0},
        {0, 128, 0, 0},
        {0, 128, 128, 0},
        {128, 0, 0, 0},
        {128, 0, 128, 0},
        {128, 128, 0, 0},
        {192, 192, 192, 0},
        {128, 128, 128, 0},
        {0, 0, 255, 0},
        {0, 255, 0, 0},
        {0, 255, 255, 0},
        {255, 0, 0, 0},
        {255, 0, 255, 0},
        {255, 255, 0, 0},
        {255, 255, 255, 0},
    }};
    for (const char* name : FrameNames) {
        SCOPED_TRACE(name);
        const QByteArray b = Resource(QString::fromLatin1(name));
        ASSERT_EQ(b.size(), 804);
        EXPECT_EQ(U32(b, 0), 40u);
        EXPECT_EQ(U32(b, 4), 50u);
        EXPECT_EQ(U32(b, 8), 25u);
        EXPECT_EQ(U16(b, 12), 1u);
        EXPECT_EQ(U16(b, 14), 4u);
        EXPECT_EQ(U32(b, 16), 0u);
        EXPECT_EQ(U32(b, 20), 700u);
        EXPECT_EQ(U32(b, 24), 0u);
        EXPECT_EQ(U32(b, 28), 0u);
        EXPECT_EQ(U32(b, 32), 0u);
        EXPECT_EQ(U32(b, 36), 0u);
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(static_cast<unsigned char>(b[40 + 4 * i + c]), palette[i][c])
                    << "palette entry " << i;
        // The flag stands on a silver ground.
        for (auto [x, y] : {std::pair{0, 0}, {49, 0}, {0, 24}, {49, 24}})
            EXPECT_EQ(PixelIndex(b, x, y), Silver) << x << "," << y;
    }
}

bool HasColour(const QByteArray& b, int index) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x)
            if (PixelIndex(b, x, y) == index)
                return true;
    return false;
}

TEST(FlagBitmaps, FlatFramesAreTheSameAndThePosesDiffer) {
    for (const QString& prefix : {QStringLiteral("FINLAND"), QStringLiteral("EC")}) {
        SCOPED_TRACE(prefix.toStdString());
        const QByteArray f1 = Resource(prefix + "1"), f2 = Resource(prefix + "2"),
                         f3 = Resource(prefix + "3"), f4 = Resource(prefix + "4");
        EXPECT_EQ(f1, f3);
        EXPECT_NE(f1, f2);
        EXPECT_NE(f1, f4);
        EXPECT_NE(f2, f4);
    }
    // White cloth with a blue cross; dark blue cloth with yellow stars.
    const QByteArray finland = Resource(QStringLiteral("FINLAND1"));
    EXPECT_TRUE(HasColour(finland, 15));
    EXPECT_TRUE(HasColour(finland, 12));
    const QByteArray ec = Resource(QStringLiteral("EC1"));
    EXPECT_TRUE(HasColour(ec, 4));
    EXPECT_TRUE(HasColour(ec, 11));
}

TEST(FlagBitmaps, SecondPoseOutlineIsTheFirstTurnedUpsideDown) {
    const QByteArray f2 = Resource(QStringLiteral("FINLAND2"));
    const QByteArray f4 = Resource(QStringLiteral("FINLAND4"));
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x)
            EXPECT_EQ(PixelIndex(f4, x, y) != Silver, PixelIndex(f2, x, 24 - y) != Silver)
                << x << "," << y;
}

TEST(FlagBitmaps, ImageDecodesEveryPixelWithThePalette) {
    for (const char* name : FrameNames) {
        SCOPED_TRACE(name);
        const QByteArray b = Resource(QString::fromLatin1(name));
        const QImage picture = LoadBitmapResource(QString::fromLatin1(name));
        ASSERT_EQ(picture.size(), QSize(50, 25));
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 50; ++x) {
                const int i = PixelIndex(b, x, y);
                const QRgb want = qRgb(static_cast<unsigned char>(b[40 + 4 * i + 2]),
                                       static_cast<unsigned char>(b[40 + 4 * i + 1]),
                                       static_cast<unsigned char>(b[40 + 4 * i]));
                ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFFu, want & 0xFFFFFFu) << x << "," << y;
            }
    }
    EXPECT_THROW(LoadBitmapResource(QStringLiteral("NOSUCH")), std::runtime_error);
}

class AboutDialog : public test::GuiTest {
protected:
    // Runs `drive` inside the about dialog's modal loop; returns the dialog's result.
    int RunAbout(const std::function<void(TOmDlg&)>& drive) {
        OnModal<TOmDlg>(drive);
        return OpenModal<TOmDlg>(nullptr);
    }
};

TEST_F(AboutDialog, FirstTicksShowTheFramesInTurn) {
    bool ran = false;
    const int result = RunAbout([&](TOmDlg& dlg) {
        ran = true;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About Tolvane"));
        EXPECT_EQ(dlg.size(), QSize(257, 378));
        EXPECT_TRUE(dlg.Image1->Empty());
        EXPECT_TRUE(dlg.Image2->Empty());
        EXPECT_TRUE(dlg.Timer1->Enabled());
        EXPECT_EQ(dlg.Timer1->Interval(), 200);

        // Tick 1 comes from the timer itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.Image1->Empty(); }, 5000));
        const char* const expected[][2] = {{"FINLAND1", "EC3"},
                                           {"FINLAND2", "EC4"},
                                           {"FINLAND3", "EC1"},
                                           {"FINLAND4", "EC2"},
                                           {"FINLAND1", "EC3"}};
        for (int tick = 1; tick <= 5; ++tick) {
            SCOPED_TRACE(tick);
            if (tick > 1)
                dlg.Timer1Timer();
            EXPECT_EQ(dlg.Image1->ResourceName(), QString::fromLatin1(expected[tick - 1][0]));
            EXPECT_EQ(dlg.Image2->ResourceName(), QString::fromLatin1(expected[tick - 1][1]));
            EXPECT_EQ(dlg.Image1->Picture(), LoadBitmapResource(dlg.Image1->ResourceName()));
            EXPECT_TRUE(dlg.Timer1->Enabled());
        }

        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(dlg.BitBtn1, Qt::Key_Escape);
        EXPECT_TRUE(dlg.isVisible()) << "Escape ended the dialog";

        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.Timer1->Enabled());
        EXPECT_TRUE(dlg.FrameName1.isEmpty());
        EXPECT_TRUE(dlg.FrameName2.isEmpty());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, mrOk);
}

TEST_F(AboutDialog, CloseBoxEndsItAndEachOpeningStartsAfresh) {
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        bool ran = false;
        const int result = RunAbout([&](TOmDlg& dlg) {
            ran = true;
            EXPECT_EQ(dlg.FrameName1, QStringLiteral("FINLAND1"));
            EXPECT_EQ(dlg.FrameName2, QStringLiteral("EC3"));
            dlg.Timer1Timer();
            dlg.close();
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_FALSE(dlg.Timer1->Enabled());
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(result, mrCancel);
    }
}

TEST_F(AboutDialog, FrameCycleLeavesUnknownNamesAlone) {
    EXPECT_EQ(TOmDlg::NextFrameName(QStringLiteral("EC4"), QStringLiteral("EC")),
              QStringLiteral("EC1"));
    EXPECT_EQ(TOmDlg::NextFrameName(QStringLiteral("EC5"), QStringLiteral("EC")),
              QStringLiteral("EC5"));
    EXPECT_EQ(TOmDlg::NextFrameName(QStringLiteral("FINLAND1"), QStringLiteral("EC")),
              QStringLiteral("FINLAND1"));
}

QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

QPalette PaletteOf(const QColor& ground, const QColor& text) {
    QPalette p(ground);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    return p;
}

// The designed colours stay on the palette they were made for; on a palette where one cannot
// be read the label takes the palette's text colour. The palette is the application's, set
// before the dialog opens or while it is open.
TEST_F(AboutDialog, DesignedColoursGiveWayToThePaletteWhereTheyCannotBeRead) {
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    const QColor red = Qt::red, purple(0x80, 0x00, 0x80), black = Qt::black, white = Qt::white;
    struct Case {
        const char* What;
        QPalette Palette;
        QColor Title, Copyright, Mail; // Label1, Label2, Label3
    };
    const std::vector<Case> cases = {
        {"the default palette", light, red, purple, black},
        {"dark: the large red title still reads", PaletteOf(QColor(0x35, 0x35, 0x35), white), red,
         white, white},
        {"mid grey", PaletteOf(QColor(0x60, 0x60, 0x60), white), white, white, white},
    };
    const auto expectColours = [](const TOmDlg& dlg, const Case& c) {
        EXPECT_EQ(TextColour(dlg.Label1), c.Title);
        EXPECT_EQ(TextColour(dlg.Label2), c.Copyright);
        EXPECT_EQ(TextColour(dlg.Label3), c.Mail);
        EXPECT_EQ(TextColour(dlg.Label4), c.Palette.color(QPalette::WindowText));
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QApplication::setPalette(c.Palette);
        TOmDlg dlg(nullptr);
        expectColours(dlg, c);
    }
    QApplication::setPalette(light);
    TOmDlg dlg(nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    for (const Case& c : {cases[1], cases[2], cases[0]}) {
        SCOPED_TRACE(std::string("while open: ") + c.What);
        QApplication::setPalette(c.Palette);
        QCoreApplication::processEvents();
        expectColours(dlg, c);
    }
}

} // namespace
} // namespace tolvane
