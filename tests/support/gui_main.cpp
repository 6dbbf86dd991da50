// main() of the GUI tests: one application object on the offscreen platform for all tests.

#include <gtest/gtest.h>

#include "toolkit/tapplication.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    tolvane::TApplication app(argc, argv);
    app.SetTitle(QStringLiteral("Tolvane"));
    return RUN_ALL_TESTS();
}
