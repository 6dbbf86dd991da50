#pragma once
// "Check disc...": a disc in a drive, an image file or a stdio: drive read without mounting it,
// and every file checked against the disc's checksums (or the catalog's): a report of each file
// with its result, the counts, and the ending told to a screen reader.

#include <QString>

#include "jobs/check_disc.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/list_view.h"
#include "toolkit/tform.h"

class QComboBox;
class QLabel;
class QProgressBar;

namespace tolvane {

class TAnnouncer;

class TCheckDiscForm final : public TForm {
    Q_OBJECT
public:
    TCheckDiscForm(QWidget* owner, ProgramState& state);

    QComboBox* SourceBox = nullptr; // the drives found; a file or an address may be typed
    TBitBtn* BrowseButton = nullptr;
    TBitBtn* CheckButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    QProgressBar* ProgressBar = nullptr;
    TListView* ReportView = nullptr; // file, result
    QLabel* NotesLabel = nullptr;
    QLabel* CountsLabel = nullptr; // the counts, or how the check ended
    TAnnouncer* Announcer = nullptr;
    TBitBtn* HelpButton = nullptr;
    TBitBtn* CloseButton = nullptr;

    void CheckClick();
    void CancelClick();
    void BrowseClick();
    void HelpClick();
    bool Checking() const { return job_.Running(); }
    const TCheckDiscJob& Job() const { return job_; }

    static constexpr int HelpTopic = 7;

private:
    void CreateControls();
    void CreateLayout();
    void CheckEnded();
    void EnableControls();

    ProgramState& state_;
    TCheckDiscJob job_;
};

} // namespace tolvane
