// Every text whole where the user looks: the main window's status panels and the fill in its
// menu-bar corner at the designed 567 x 400, in English and Swedish, and the designed windows at
// a larger font, measured with the fonts' real widths.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <string>

#include "app/main.h"
#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/dir_list.h"
#include "model/status_texts.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/main_menu.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/Unit7.h"

namespace tolvane {
namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale Swedish(QLocale::Swedish, QLocale::Sweden);

// Where the text `text` in `font` lies when drawn from x 0 on the base line: its advance, or
// its glyphs where they reach past it.
int TextWidth(const QFont& font, const QString& text) {
    const QFontMetrics m(font);
    return std::max(m.horizontalAdvance(text), m.boundingRect(text).right() + 1);
}

QRect InWindow(const QWidget& w) {
    return {w.mapTo(w.window(), QPoint(0, 0)), w.size()};
}

class DesignedSize : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        state.SettingsPath = SettingsPath();
        ResetDirList(state.DirList);
    }
    void TearDown() override {
        InstallTranslations(QLocale::c());
        GuiTest::TearDown();
    }
    // The main window restored to its designed outer size, frame included.
    std::unique_ptr<TForm1> OpenRestored() {
        auto form = std::make_unique<TForm1>(state);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->setWindowState(Qt::WindowNoState);
        const QSize frame = form->frameGeometry().size() - form->size();
        form->resize(QSize(TForm1::DesignedWidth, TForm1::DesignedHeight) - frame);
        QCoreApplication::processEvents();
        EXPECT_EQ(form->frameGeometry().size(), QSize(567, 400));
        return form;
    }
    ProgramState state;
};

// The four panels' texts as the main window writes them, for a list, the folder on show, the
// sectors left and the files.
void WritePanels(TStatusBar& bar, Figure list, Figure folder, Figure left, Figure files) {
    bar.SetPanelText(0, ToQ(TotalSelectionText(list, StatusFormat(TotalSelectionFormat))));
    bar.SetPanelText(1, ToQ(FolderSectorsText(folder, StatusFormat(FolderSectorsFormat))));
    bar.SetPanelText(2, ToQ(FillFormat(StatusFormat(SectorsLeftFormat), NumberText(left))));
    bar.SetPanelText(3, ToQ(FileCountText(files, StatusFormat(FileCountFormat))));
}

// At 567 x 400 the three panels the design shows there are whole, in either language and with
// figures of every length a plan has: each text inside its panel's frame, each panel inside the
// window and clear of the next. A panel that would be cut is not shown.
TEST_F(DesignedSize, StatusPanelsAreWholeInBothLanguages) {
    const struct {
        Figure List, Folder, Left, Files;
    } figures[] = {
        {0, 2, 333000, 1},                    // the first start
        {461159, 28647, -128159, 8},          // a plan larger than the CD
        {4383239, 1572864, -4050239, 100000}, // 250 large folders
    };
    for (const QLocale& locale : {English, Swedish}) {
        SCOPED_TRACE(locale.name().toStdString());
        ASSERT_EQ(InstallTranslations(locale), locale == Swedish);
        auto form = OpenRestored();
        TStatusBar& bar = *form->StatusBar1;
        for (const auto& f : figures) {
            WritePanels(bar, f.List, f.Folder, f.Left, f.Files);
            QCoreApplication::processEvents();
            int right = 0;
            for (int i = 0; i < bar.PanelCount(); ++i) {
                const QLabel* panel = bar.Panel(i);
                SCOPED_TRACE(panel->text().toStdString());
                EXPECT_EQ(bar.PanelShown(i), i < 3) << "the panels the design shows at this size";
                if (!bar.PanelShown(i))
                    continue;
                EXPECT_LE(TextWidth(panel->font(), panel->text()), panel->contentsRect().width());
                EXPECT_GE(panel->contentsRect().height(), QFontMetrics(panel->font()).height());
                EXPECT_TRUE(form->rect().contains(InWindow(*panel))) << "cut at the window's edge";
                EXPECT_GE(InWindow(*panel).left(), right) << "over the panel before it";
                right = InWindow(*panel).right() + 1;
            }
        }
    }
}

// Wide enough, the panels have their designed widths side by side, at the window's font.
TEST_F(DesignedSize, StatusPanelsHaveTheirDesignedWidthsWhereTheyFit) {
    auto form = OpenRestored();
    form->resize(1000, 400);
    QCoreApplication::processEvents();
    const int designed[] = {180, 230, 230, 150};
    int x = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(form->StatusBar1->PanelShown(i)) << i;
        const QLabel* panel = form->StatusBar1->Panel(i);
        EXPECT_EQ(panel->geometry(), QRect(x, 0, designed[i], panel->height())) << i;
        EXPECT_EQ(panel->font(), form->StatusBar1->font()) << "not narrowed";
        x += designed[i];
    }
}

// Every entry of the menu bar whole on it, none in Qt's extension for entries that do not fit, and
// the fill in its corner whole beside them, whatever it writes: as wide as its words with their
// margins, its outline clear of every glyph, and one width for all its words.
TEST_F(DesignedSize, MenuBarEntriesAndFillAreWholeInBothLanguages) {
    for (const QLocale& locale : {English, Swedish}) {
        SCOPED_TRACE(locale.name().toStdString());
        InstallTranslations(locale);
        auto form = OpenRestored();
        TMainMenu& bar = *form->MainMenu1;
        TFillGauge& fill = *form->ImageFill;
        const auto* extension = bar.findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_TRUE(extension);
        int width = 0;
        const auto shows = [&](const std::function<void(TFillGauge&)>& set) {
            set(fill);
            QCoreApplication::processEvents();
            SCOPED_TRACE(fill.Text().toStdString());
            EXPECT_FALSE(extension->isVisible()) << "entries hidden in the extension";
            for (QAction* entry : bar.actions()) {
                if (!entry->isVisible())
                    continue; // "List"
                const QRect place = bar.actionGeometry(entry);
                EXPECT_TRUE(bar.rect().contains(place)) << entry->text().toStdString();
                EXPECT_LT(place.right(), fill.x()) << entry->text().toStdString();
                EXPECT_LE(TextWidth(bar.font(), entry->text().remove(QLatin1Char('&'))),
                          place.width())
                    << entry->text().toStdString();
            }
            EXPECT_LE(TextWidth(fill.font(), fill.Text()) + 2 * TFillGauge::TextMargin,
                      fill.width());
            EXPECT_LE(QFontMetrics(fill.font()).height() + 2, fill.height());
            EXPECT_TRUE(bar.rect().contains(fill.geometry()));
            // Drawn over by no glyph: the outline is the outline's colour all round.
            const QImage image = fill.grab().toImage();
            const QRect outline = fill.Outline();
            const QColor mid = fill.palette().color(QPalette::Mid);
            int overdrawn = 0;
            for (int x = outline.left(); x <= outline.right(); ++x)
                for (int y : {outline.top(), outline.bottom()})
                    overdrawn += image.pixel(x, y) != mid.rgb();
            for (int y = outline.top(); y <= outline.bottom(); ++y)
                for (int x : {outline.left(), outline.right()})
                    overdrawn += image.pixel(x, y) != mid.rgb();
            EXPECT_EQ(overdrawn, 0) << "glyphs over the outline";
            if (width == 0)
                width = fill.width();
            EXPECT_EQ(fill.width(), width) << "another width for these words";
        };
        shows([](TFillGauge& f) { f.SetFigures(0, 333000); });
        shows([](TFillGauge& f) { f.SetFigures(2601200, 333000); }); // 781.1 %
        shows([](TFillGauge& f) { f.SetFigures(166500, 333000); });  // the words on the blue part
        shows([](TFillGauge& f) {
            f.Clear(QCoreApplication::translate("tolvane::TDiscImageForm", "counting..."));
        });
        shows([](TFillGauge& f) {
            f.Clear(QCoreApplication::translate("tolvane::TDiscImageForm", "not known"));
        });
        shows([](TFillGauge& f) {
            f.Clear(QCoreApplication::translate("tolvane::TDiscImageForm",
                                                "no tool can write this plan"),
                    QCoreApplication::translate("tolvane::TForm1", "cannot be written",
                                                "the disc image fill: no tool can write it"));
        });
    }
}

// Shown, so that the controls inside controls (a combo box's edit) have their places.
void ShowAndWait(QWidget& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
}

// Each text of a dialog's labels, group titles, buttons, edits and combo boxes whole in its
// control, and each control inside its parent.
void ExpectTextsWhole(const QWidget& dialog) {
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || w->parentWidget()->inherits("QComboBox"))
            continue;
        const QFontMetrics m = w->fontMetrics();
        QString text;
        bool whole = true;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            text = label->text();
            const QRect room = label->contentsRect();
            const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
            const QRect needs = m.boundingRect(QRect(0, 0, room.width(), 10000), flags, text);
            whole = needs.width() <= room.width() && needs.height() <= room.height();
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            text = box->title();
            whole = TextWidth(box->font(), text) + 16 <= box->width();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            text = button->text().remove(QLatin1Char('&'));
            whole = TextWidth(button->font(), text) <= button->width() - 8 &&
                    m.height() <= button->height() - 4;
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            const QWidget* edit = combo->lineEdit();
            for (int i = 0; i < combo->count() && whole; ++i) {
                text = combo->itemText(i);
                whole = TextWidth(combo->font(), text) <= edit->width() - 4 &&
                        m.height() <= edit->height();
            }
        } else if (qobject_cast<const QLineEdit*>(w)) {
            text = "<edit>";
            whole = m.height() + 4 <= w->height();
        } else {
            continue;
        }
        EXPECT_TRUE(whole) << text.toStdString() << " in " << w->width() << " x " << w->height();
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << text.toStdString() << " outside its parent";
    }
}

// The designed windows at the desktop's font keep their designed sizes; at a font half as large
// again (as QT_FONT_DPI=144 gives), set before they open, they grow until every text is whole:
// the settings dialog, the save and load dialogs and the main window's list header.
TEST_F(DesignedSize, WindowsGrowForALargerFontOnly) {
    const QFont desktop = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
    QFont larger = desktop;
    larger.setPointSizeF(desktop.pointSizeF() * 1.5);
    for (const QLocale& locale : {English, Swedish}) {
        InstallTranslations(locale);
        for (const QFont& font : {desktop, larger}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + font.toString().toStdString());
            QApplication::setFont(font);
            const bool grows = font == larger;
            {
                TForm5 settings(nullptr, state);
                ShowAndWait(settings);
                ExpectTextsWhole(settings);
                EXPECT_EQ(settings.size() == QSize(291, 276), !grows) << settings.width();
                EXPECT_EQ(settings.minimumSize(), settings.maximumSize()) << "a fixed size";
            }
            for (const bool save : {true, false}) {
                std::unique_ptr<TListFileDialog> dialog;
                if (save)
                    dialog = std::make_unique<TForm6>(nullptr, state);
                else
                    dialog = std::make_unique<TForm7>(nullptr, state);
                ShowAndWait(*dialog);
                ExpectTextsWhole(*dialog);
                EXPECT_EQ(dialog->size() == QSize(337, 251), !grows) << dialog->width();
            }
            auto form = std::make_unique<TForm1>(state);
            EXPECT_EQ(form->RestoredSize() == QSize(567, 400), !grows)
                << form->RestoredSize().width() << " x " << form->RestoredSize().height();
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            form->setWindowState(Qt::WindowNoState);
            form->resize(form->RestoredSize() - (form->frameGeometry().size() - form->size()));
            QCoreApplication::processEvents();
            EXPECT_TRUE(grows ? form->ListView1->height() >= 297 : form->ListView1->height() == 297)
                << "the list is not squeezed: " << form->ListView1->height();
            // The panels the design shows at its width, with the figures it opened with and with
            // those of a plan larger than the disc.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(form->StatusBar1->PanelShown(i)) << i;
            WritePanels(*form->StatusBar1, 461159, 28647, -128159, 8);
            QCoreApplication::processEvents();
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(form->StatusBar1->PanelShown(i)) << i;
            const QHeaderView* header = form->ListView1->header();
            for (int c = 0; c < header->count(); ++c) {
                SCOPED_TRACE(form->ListView1->ColumnCaption(c).toStdString());
                EXPECT_LE(header->sectionSizeHint(c), header->sectionSize(c));
                EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c),
                          header->viewport()->width())
                    << "cut at the list's edge";
                // A Swedish caption may widen its column, within the list's designed width.
                const int designed[] = {150, 100, 100};
                EXPECT_TRUE(grows || locale == Swedish || header->sectionSize(c) == designed[c])
                    << header->sectionSize(c);
            }
        }
    }
}

} // namespace
} // namespace tolvane
