// The designed sizes under a real window manager (openbox under Xvfb, tests/e2e/
// window_manager.sh): an outer size the design gives includes the frame, which the window
// manager draws only once the window is shown.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "app/main.h"
#include "model/dir_list.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"

namespace tolvane {
namespace {

QSize Frame(const QWidget& w) {
    return w.frameGeometry().size() - w.geometry().size();
}

// What the X server holds: the client area (xwininfo) and the outer size, the client area with
// the frame the window manager reports drawing (_NET_FRAME_EXTENTS: left, right, top, bottom).
struct XGeometry {
    QSize Client;
    QSize Outer;
};
QString Run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}
XGeometry MeasureX(const QWidget& w) {
    const QString id = QString::number(w.winId());
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&](const char* name) {
        const QRegularExpression re(QStringLiteral("^  %1: (\\d+)$").arg(QLatin1String(name)),
                                    QRegularExpression::MultilineOption);
        return re.match(info).captured(1).toInt();
    };
    const QSize client(field("Width"), field("Height"));
    const QString extents = Run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression re(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const auto m = re.match(extents);
    const auto n = [&](int i) { return m.captured(i).toInt(); };
    return {client, client + QSize(n(1) + n(2), n(3) + n(4))};
}

// Shows `w` and waits until the window manager has framed it and it is on the screen.
void ShowFramed(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame(w).isNull(); }, 10000))
        << "no frame: is a window manager running?";
}

class WindowFrames : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.SettingsPath = SettingsPath();
        state.Settings.CdMinutes = 74;
        ResetDirList(state.DirList);
    }
    ProgramState state;
};

TEST_F(WindowFrames, MainWindowRestoredHasTheDesignedOuterSize) {
    TForm1 form(state);
    ShowFramed(form);
    EXPECT_TRUE(form.isMaximized());
    form.showNormal();
    const QSize designed(567, 400);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !form.isMaximized() && form.frameGeometry().size() == designed; }, 10000))
        << "outer " << form.frameGeometry().width() << " x " << form.frameGeometry().height()
        << ", client " << form.width() << " x " << form.height();
    EXPECT_EQ(MeasureX(form).Outer, designed) << "as the X server has it";
    // The layout follows the outer size: the file list keeps its designed 381 x 297.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ListView1->size() == QSize(381, 297); }, 5000))
        << form.ListView1->width() << " x " << form.ListView1->height();
}

TEST_F(WindowFrames, ChosenDirectoriesListFollowsTheOuterSizeOnceFramed) {
    TForm4 form(nullptr, state);
    ShowFramed(form);
    // The rule: the list's designed 420 x 219 plus what the outer size differs from the designed
    // 435 x 308, with the frame the window manager drew.
    const auto expected = [&] {
        const QSize outer = form.frameGeometry().size();
        return QSize(outer.width() + 420 - 435, outer.height() + 219 - 308);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ListView1->size() == expected(); }, 5000))
        << "list " << form.ListView1->width() << " x " << form.ListView1->height() << ", rule "
        << expected().width() << " x " << expected().height();
    EXPECT_EQ(form.ListView1->pos(), QPoint(4, 40));
    const XGeometry x = MeasureX(form);
    EXPECT_EQ(x.Outer, form.frameGeometry().size()) << "Qt's frame is the window manager's";
    EXPECT_EQ(x.Client.height(), 281) << "the designed client height stays";
}

TEST_F(WindowFrames, SettingsDialogHasItsDesignedPlaces) {
    TForm5 form(nullptr, state);
    ShowFramed(form);
    EXPECT_EQ(MeasureX(form).Client, QSize(291, 276)) << "client area, as the X server has it";
    struct Place {
        const QWidget* Control;
        QRect Designed;
    };
    const Place places[] = {
        {form.GroupBox1, {12, 16, 265, 65}},  {form.GroupBox2, {12, 88, 265, 65}},
        {form.GroupBox3, {13, 160, 265, 65}}, {form.Edit1, {140, 26, 97, 21}},
        {form.Edit2, {140, 26, 97, 21}},      {form.BitBtn3, {12, 240, 75, 25}},
        {form.BitBtn2, {108, 240, 75, 25}},   {form.BitBtn1, {204, 240, 75, 25}},
    };
    for (const Place& p : places)
        EXPECT_EQ(p.Control->geometry(), p.Designed)
            << p.Control->objectName().toStdString() << " " << p.Control->metaObject()->className();
    const QWidget* const onRow30[] = {form.Label1, form.Label2, form.RadioButton1,
                                      form.RadioButton2};
    for (const QWidget* w : onRow30)
        EXPECT_EQ(w->pos().y(), 30);
    EXPECT_EQ(form.Label1->x(), 28);
    EXPECT_EQ(form.RadioButton1->x(), 48);
    EXPECT_EQ(form.RadioButton2->x(), 168);
    // Every text shows whole, inside its group and clear of its neighbour.
    for (const auto& [label, edit] :
         {std::pair{form.Label1, form.Edit1}, {form.Label2, form.Edit2}}) {
        const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                             Qt::TextWordWrap, label->text());
        EXPECT_LE(label->x() + label->width(), edit->x()) << label->text().toStdString();
        EXPECT_LE(text.height(), label->height()) << label->text().toStdString();
        EXPECT_LE(label->geometry().bottom(), label->parentWidget()->height() - 2);
    }
    EXPECT_LE(form.RadioButton2->x() + form.RadioButton2->sizeHint().width(), 265);
}

} // namespace
} // namespace tolvane
