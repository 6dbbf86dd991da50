#pragma once
// What the write and the burn window show of a job under way: a bar, a line with the stage, how
// far it is and the time left, and the outcome, in the tool's own words on a failure. Also the
// disc name field both windows have.

#include <QString>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace tolvane {

// The words of a job's stage, as the progress line begins with them.
QString StageText(int stage);
// The progress line under the bar.
QString WriteProgressText(int stage, double percent, qint64 secondsLeft);

class TJobProgress {
public:
    // The controls are children of `owner`, for its layout to place.
    explicit TJobProgress(QWidget* owner);

    QProgressBar* Bar = nullptr;
    QLabel* Line = nullptr;    // WriteProgressText while the job runs
    QLabel* Outcome = nullptr; // selectable, red on a failure

    void Begin();
    void Show(int stage, double percent, qint64 secondsLeft);
    void End(bool succeeded, const QString& message);
    // No outcome, an empty bar: what the window shows is no longer what the last job did.
    void Clear();
};

// A field for the disc's name; the tools take at most 32 bytes.
QLineEdit* NewDiscNameEdit(QWidget* owner);

} // namespace tolvane
