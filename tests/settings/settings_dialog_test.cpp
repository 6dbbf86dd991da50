// The settings dialog's OK: a text is taken only when the settings file gives it back as the
// value that was checked.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>

#include <string>
#include <vector>

#include "model/program_state.h"
#include "tests/support/temp_dir.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tform.h"
#include "windows/Unit5.h"

namespace tolvane {
namespace {

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        state.SettingsPath = dir / "TOLVANE.INI";
        SetMessageScript([this](const MessageRecord& m) {
            boxes.push_back(m.Text.toStdString());
            return mrOk;
        });
    }
    void TearDown() override {
        SetMessageScript({});
        SetModalHook({});
    }

    // Types the two texts and presses OK; true when the dialog closed with OK.
    bool Confirm(const QString& files, const QString& minutes) {
        bool closed = false;
        SetModalHook([&](TForm& f) {
            auto& d = dynamic_cast<TForm5&>(f);
            d.Edit1->setText(files);
            d.Edit2->setText(minutes);
            d.BitBtn1->click();
            closed = !d.isVisible();
            if (!closed)
                d.BitBtn2->click();
        });
        const int result = OpenModal<TForm5>(nullptr, state);
        SetModalHook({});
        return closed && result == mrOk;
    }

    test::TempDir dir;
    ProgramState state;
    std::vector<std::string> boxes;
};

TEST_F(SettingsDialog, RefusesATextTheFileWouldGiveBackAsAnotherValue) {
    struct Case {
        const char* files;
        const char* minutes;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"00000000750", "74", {"Invalid number of files"}}, // would come back as 7 files
        {"750", "00074", {"Invalid size of CD"}},           // would come back as 7 minutes
        {"0000000750", "00074", {"Invalid number of files", "Invalid size of CD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.files) + " / " + c.minutes);
        boxes.clear();
        EXPECT_FALSE(Confirm(QString::fromLatin1(c.files), QString::fromLatin1(c.minutes)));
        EXPECT_EQ(boxes, c.warnings);
        EXPECT_FALSE(test::FileExists(state.SettingsPath)) << "nothing is written";
    }
}

TEST_F(SettingsDialog, ATextThatReadsBackIsSavedAndComesBackAtTheNextStart) {
    EXPECT_TRUE(Confirm(QStringLiteral("000000750"), QStringLiteral("0063")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.Settings.MaxFiles, 750);
    EXPECT_EQ(state.Settings.CdMinutes, 63);
    TSettings next;
    LoadSettings(state.SettingsPath, next);
    EXPECT_EQ(next.MaxFiles, 750);
    EXPECT_EQ(next.CdMinutes, 63);
}

} // namespace
} // namespace tolvane
