// The reads made beside the display's opening change nothing that Qt finds: an icon of the
// fallback theme is found from the theme's index as it is on the disk, also when the index
// changed after it was read early, while the early reading is kept and after it is let go.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "jobs/early_reads.h"
#include "tests/support/temp_dir.h"
#include "tests/support/temp_home.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// A theme index naming `folders` (each of 16-pixel icons), padded to `padding` comment lines
// so that a changed index differs in size, as Qt's rereading compares.
std::string ThemeIndex(const std::string& folders, int padding) {
    std::string text = "[Icon Theme]\nName=Hicolor\nDirectories=" + folders + "\n";
    for (int i = 0; i < padding; ++i)
        text += "# padding\n";
    if (!folders.empty())
        text += "\n[" + folders + "]\nSize=16\nType=Fixed\n";
    return text;
}

TEST(EarlyReads, QtFindsTheThemeIconsOnTheDisk) {
    const struct {
        const char* Name;
        bool ChangedAfterTheRead;
    } cases[] = {{"kept-as-read", false}, {"changed-after-the-read", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::TempHome home;
        const std::string theme = home.Home() + "/.icons/hicolor";
        fs::create_directories(theme + "/16x16/places");
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        const QString name = QString::fromLatin1(c.Name);
        ASSERT_TRUE(picture.save(QString::fromStdString(theme + "/16x16/places/") + name +
                                 QStringLiteral(".png")));
        // Read early without the icons' folder when the index gains it after.
        test::WriteFile(theme + "/index.theme",
                        ThemeIndex(c.ChangedAfterTheRead ? "" : "16x16/places", 0));

        EarlyReads early;
        early.Join();
        if (c.ChangedAfterTheRead)
            test::WriteFile(theme + "/index.theme", ThemeIndex("16x16/places", 3));
        // A fresh lookup in this home: the themes read before are forgotten.
        QIcon::setThemeSearchPaths({QString::fromStdString(home.Home() + "/.icons")});
        QIcon::setThemeName(QStringLiteral("hicolor"));

        const QIcon found = QIcon::fromTheme(name);
        EXPECT_FALSE(found.isNull());
        EXPECT_EQ(found.availableSizes(), QList<QSize>({QSize(16, 16)}));
        early.Release();
        EXPECT_FALSE(QIcon::fromTheme(name).pixmap(16).isNull());
    }
}

TEST(EarlyReads, EndsWithoutBeingJoined) {
    const test::TempHome home; // no icon theme at all
    { EarlyReads early; }
    EarlyReads released;
    released.Release();
    SUCCEED();
}

} // namespace
} // namespace tolvane
