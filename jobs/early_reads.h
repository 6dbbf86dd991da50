#pragma once
// What the main window's first frame reads from the disk that needs no display: read on a
// thread of its own while the application object opens the display, which takes the GUI
// thread some ten milliseconds. The fonts' configuration (fontconfig keeps one for the
// process, made once, which Qt's fonts then use) and the index of the icon theme every icon
// lookup ends in ("hicolor"), whose parsed keys Qt shares with its own reading of the same file
// for as long as this reading is kept.

#include <QSettings>

#include <memory>
#include <thread>

namespace tolvane {

class EarlyReads {
public:
    // Starts the reading; nothing else is touched.
    EarlyReads();
    // Waits for the reading to end.
    ~EarlyReads();
    EarlyReads(const EarlyReads&) = delete;
    EarlyReads& operator=(const EarlyReads&) = delete;

    // Waits for the reading to end: to be called once the application object exists and
    // before the first window is made.
    void Join();
    // Lets go of what was read (Qt keeps its own reading of it): once the first window is made.
    void Release();

private:
    std::unique_ptr<QSettings> iconThemeIndex_;
    std::thread thread_; // last: started once the above exists
};

} // namespace tolvane
