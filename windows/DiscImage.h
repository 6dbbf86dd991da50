#pragma once
// The disc image window: the exact figures of the image the planned folders
// make, one a line, as each burning tool writes it; a gauge of the disc it
// fills; and the export of the plan as a path list with the command lines that
// write the image from it.

#include <QString>

#include <array>
#include <string>
#include <vector>

#include "jobs/image_worker.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/tform.h"

class QGridLayout;
class QLabel;
class QListWidget;
class QShowEvent;

namespace tolvane {
class TDiscMediumPanel;
}

namespace tolvane {

class TDiscImageForm final : public TForm {
    Q_OBJECT
public:
    // The figures come from `worker`, which the main window keeps following the
    // list. The window is not modal: it stays open beside the main window.
    TDiscImageForm(QWidget* owner, ProgramState& state, TImageWorker& worker);

    // The figure lines, top to bottom.
    enum Line {
        FoldersLine,
        FilesLine,
        DataSectorsLine,
        FileSystemSectorsLine,
        GenisoimageLine,
        XorrisoLine,
        DiscSectorsLine,
        SectorsLeftLine,
        LineCount
    };
    std::array<QLabel*, LineCount> Lines{};
    std::array<QLabel*, LineCount> Notes{}; // beside a line: why a tool cannot write the plan
    QLabel* FailureLabel = nullptr;         // why the figures could not be computed
    QLabel* CheckedLabel = nullptr;         // when figures that may not follow were checked
    QLabel* UnreadableLabel = nullptr;
    QListWidget* UnreadableList = nullptr; // planned folders that could not be read
    TFillGauge* Gauge = nullptr;
    TDiscMediumPanel* MediumPanel = nullptr; // the medium and the disc's name
    TBitBtn* ExportButton = nullptr;
    TBitBtn* SplitButton = nullptr;      // "Split over discs..." (windows/SplitDiscs)
    TBitBtn* WriteImageButton = nullptr; // "Write image...": windows/WriteImage
    TBitBtn* BurnButton = nullptr;       // "Burn...": windows/Burn
    TBitBtn* HelpButton = nullptr;
    TBitBtn* CloseButton = nullptr;

    QString LineText(Line line) const;
    QString NoteText(Line line) const;

    // Writes every line from the list and the worker's figures (asking the worker
    // to follow the list first).
    void ShowFigures();
    void ExportClick();
    void HelpClick();

    static constexpr int HelpTopic = 7;
Q_SIGNALS:
    // The user chose another medium (ProgramState::ChosenMedium); the main window's fill follows.
    void MediumChanged();

public:
    // What "Export for burning..." proposes for the path list.
    static constexpr const char* DefaultPathListName = "IMAGE.LST";

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGridLayout* CreateFigureLines();
    void CreateReports();     // the failure, the time checked, the unreadable folders, the gauge
    void CreateMediumPanel(); // the medium and the disc's name
    void CreateButtons();
    void LayOut(QGridLayout* lines);
    void FollowWorker(); // the figures follow the worker and the chosen medium
    // The tree of the plan of `shown`, read from the disk again; where it differs from the
    // figures on show, the worker counts again.
    ImageFigures ReadPlanForExport(const ImageFigures& shown);
    void WriteImageLines(const ImageFigures* figures);
    void WriteUnreadable(const ImageFigures* figures);

    ProgramState& state_;
    TImageWorker& worker_;
    bool showing_ = false;
};

// The image file the export names beside the path list `name`: its name up to
// the last "." with
// ".ISO" (never the path list's own name).
std::string ImageFileNameFor(const std::string& pathListName);

} // namespace tolvane
