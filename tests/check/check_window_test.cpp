// "Check disc..." opened from the main window's Archive menu: a check of an image with a damaged
// file, its report and counts, the ending told to a screen reader, Cancel, and F1.

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/main.h"
#include "tests/check/disc_images.h"
#include "tests/support/gui_test.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/announcer.h"
#include "windows/CheckDisc.h"

namespace tolvane {
namespace {

// The file of `data` made `bytes` long in its directory record, and the image long enough to
// hold it (the rest a hole): a check long enough to cancel.
void GrowFile(const std::string& image, const ImageFileData& data, std::uint32_t bytes) {
    const auto both = [](std::uint32_t n) {
        std::string b(8, '\0');
        for (int i = 0; i < 4; ++i)
            b[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(7 - i)] =
                static_cast<char>(n >> (8 * i));
        return b;
    };
    std::string bytesOf = test::ReadFile(image);
    const std::string record = both(static_cast<std::uint32_t>(data.Extents[0].Start)) +
                               both(static_cast<std::uint32_t>(data.Size));
    const std::size_t at = bytesOf.find(record);
    ASSERT_NE(at, std::string::npos);
    bytesOf.replace(at + 8, 8, both(bytes));
    test::WriteFile(image, bytesOf);
    std::filesystem::resize_file(image,
                                 static_cast<std::uintmax_t>(data.Extents[0].Start) * 2048 + bytes);
}

class CheckWindow : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        image = Start() + "/disc.iso";
        state.SettingsPath = SettingsPath();
        files = test::WriteSampleFiles(Start() + "/src");
        test::WriteChecksums(Start() + "/src");
        ASSERT_EQ(test::WriteIsoImage("xorriso", Start() + "/src", image), "");
        const std::optional<ImageFileData> a = test::ReportedFile(image, "a.bin");
        ASSERT_TRUE(a);
        std::string bytes = test::ReadFile(image);
        bytes[static_cast<std::size_t>(a->Extents[0].Start * 2048 + 5)] ^= 1;
        test::WriteFile(image, bytes);
    }
    static bool Ended(TCheckDiscForm& w) {
        return QTest::qWaitFor([&] { return !w.Checking(); }, 20000);
    }
    ProgramState state;
    std::vector<std::string> files;
    std::string image;
};

TEST_F(CheckWindow, ChecksAnImageAndShowsTheReport) {
    TForm1 main(state);
    bool opened = false;
    OnModal<TCheckDiscForm>([&](TCheckDiscForm& w) {
        opened = true;
        EXPECT_EQ(w.windowTitle(), "Tolvane - Check disc");
        EXPECT_FALSE(w.CancelButton->isEnabled());
        w.SourceBox->setEditText(QString::fromStdString(image));
        QTest::keyClick(&w, Qt::Key_Return); // Check is the default button
        ASSERT_TRUE(Ended(w));
        ASSERT_EQ(w.ReportView->Count(), static_cast<int>(files.size()));
        for (int i = 0; i < w.ReportView->Count(); ++i)
            EXPECT_EQ(w.ReportView->SubItem(i, 0),
                      w.ReportView->Caption(i) == "a.bin" ? "damaged" : "ok")
                << w.ReportView->Caption(i).toStdString();
        EXPECT_EQ(w.CountsLabel->text(),
                  QString("%1 ok, 1 damaged, 0 missing, 0 unlisted.").arg(files.size() - 1));
        EXPECT_TRUE(w.NotesLabel->text().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return w.Announcer->LastAnnounced() ==
                       "The disc has faults: " + w.CountsLabel->text();
            },
            2000))
            << w.Announcer->LastAnnounced().toStdString();

        // A file that is no disc: told in the window and to a screen reader.
        w.SourceBox->setEditText(QString::fromStdString(Start() + "/src/sub/b.txt"));
        w.CheckButton->click();
        ASSERT_TRUE(Ended(w));
        EXPECT_EQ(w.ReportView->Count(), 0);
        EXPECT_TRUE(w.CountsLabel->text().endsWith("There is no ISO 9660 volume on it."))
            << w.CountsLabel->text().toStdString();

        // Cancel stops the check under way (of a file of almost 4 GiB): no report.
        const std::optional<ImageFileData> big =
            test::ReportedFile(image, "with space/Große Datei.dat");
        ASSERT_TRUE(big);
        GrowFile(image, *big, 0xFFFFF000U);
        w.SourceBox->setEditText(QString::fromStdString(image));
        w.CheckButton->click();
        EXPECT_TRUE(w.CancelButton->isEnabled());
        EXPECT_FALSE(w.CheckButton->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.ProgressBar->value() > 0; }, 10000));
        w.CancelButton->click();
        ASSERT_TRUE(Ended(w));
        EXPECT_TRUE(w.Job().Cancelled());
        EXPECT_LT(w.ProgressBar->value(), 100);
        EXPECT_EQ(w.CountsLabel->text(), "The check is cancelled.");
        EXPECT_EQ(w.ReportView->Count(), 0);

        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_EQ(help.size(), 1U);
        if (!help.empty()) {
            EXPECT_EQ(help[0].Topic, TCheckDiscForm::HelpTopic);
        }
    });
    main.CheckDiscMenu->Click();
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace tolvane
