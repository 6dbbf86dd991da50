#pragma once
// The disc image window over the main window of PlanTest.

#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "tests/image_window/plan_fixture.h"
#include "windows/DiscImage.h"

namespace tolvane::test {

// Clicks "Export for burning..." and waits until the plan it reads is in and the dialogs that
// follow are done.
inline void ClickExport(TDiscImageForm& w) {
    w.ExportButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.ExportReading(); }, 10000));
}

class ImageWindowTest : public PlanTest {
protected:
    std::unique_ptr<TDiscImageForm> OpenWindow() {
        return std::make_unique<TDiscImageForm>(main.get(), state, *main->ImageWorker);
    }
    // Waits until the window shows figures (or a failure) in place of "counting...".
    static bool Counted(TDiscImageForm& w) {
        return QTest::qWaitFor(
            [&] { return !w.LineText(TDiscImageForm::FilesLine).contains("counting..."); }, 10000);
    }
    static QStringList Lines(const TDiscImageForm& w) {
        QStringList lines;
        for (int i = 0; i < TDiscImageForm::LineCount; ++i)
            lines << w.LineText(static_cast<TDiscImageForm::Line>(i));
        return lines;
    }
};

} // namespace tolvane::test
