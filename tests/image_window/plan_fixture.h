#pragma once
// The main window started in a fresh folder, for the tests of what follows its list: boxes
// answered and recorded, modal forms handed to the test (and closed if it leaves them open).

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "tests/support/qstring_print.h"
#include "tests/support/temp_dir.h"
#include "toolkit/help.h"
#include "toolkit/message_dlg.h"
#include "toolkit/tform.h"

namespace tolvane::test {

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd = std::filesystem::current_path();
        base = std::filesystem::canonical(work.Path()).string();
        std::filesystem::current_path(base);
        std::filesystem::create_directory(base + "/cfg");
        state.SettingsPath = base + "/cfg/TOLVANE.INI";
        WriteFile(state.SettingsPath, "[Filer]\nAntal=3000\n[CD]\nTid=74\n[Lista]\nLika=Nej\n");
        SetMessageScript([this](const MessageRecord& m) {
            boxes.push_back(m);
            return answer ? answer(m) : (m.Buttons & mbOK ? mrOk : mrNo);
        });
        SetModalHook([this](TForm& form) {
            if (onModal)
                onModal(form);
            if (form.isVisible())
                form.reject();
        });
        SetHelpHook([this](const QString& file, int topic) { help.emplace_back(file, topic); });
    }
    void TearDown() override {
        main.reset();
        SetMessageScript({});
        SetModalHook({});
        SetHelpHook({});
        std::filesystem::current_path(oldCwd);
    }

    TForm1& Start() {
        main = std::make_unique<TForm1>(state);
        boxes.clear();
        return *main;
    }
    // Shows `folder` in the main window and adds it to the list.
    void Add(const std::string& folder) {
        main->DirectoryListBox1->SetDirectory(folder);
        main->SpeedButton1->Click();
    }
    // Makes `path` and its folders, with `size` bytes in it.
    static void MakeFile(const std::string& path, std::size_t size) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, std::string(size, 'x'));
    }

    TempDir work;
    std::filesystem::path oldCwd;
    std::string base;
    ProgramState state;
    std::unique_ptr<TForm1> main;
    std::vector<MessageRecord> boxes;
    std::vector<std::pair<QString, int>> help;
    std::function<int(const MessageRecord&)> answer;
    std::function<void(TForm&)> onModal;
};

// The colour across the middle of `w` at `across` (0 the left edge, 1 the right) as painted.
inline QColor PixelAt(QWidget& w, double across) {
    const QImage image = w.grab().toImage();
    return image.pixelColor(static_cast<int>(across * (image.width() - 1)), image.height() / 2);
}

} // namespace tolvane::test
