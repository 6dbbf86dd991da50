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
#include "jobs/plan_read.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/tform.h"

class QCheckBox;
class QEvent;
class QGridLayout;
class QLabel;
class QListWidget;
class QResizeEvent;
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
    std::array<QLabel*, LineCount> Notes{}; // under a line: why a tool cannot write the plan
    QLabel* FailureLabel = nullptr;         // why the figures could not be computed
    QLabel* CheckedLabel = nullptr;         // when figures that may not follow were checked
    QLabel* UnreadableLabel = nullptr;
    QListWidget* UnreadableList = nullptr; // planned folders that could not be read
    TFillGauge* Gauge = nullptr;
    TDiscMediumPanel* MediumPanel = nullptr; // the medium and the disc's name
    QCheckBox* ChecksumsCheck = nullptr;     // "Checksums on the disc": SHA256SUMS at its root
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
    // The export reads the plan again; its dialogs follow once the plan is in.
    bool ExportReading() const { return exportRead_.Running(); }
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
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QGridLayout* CreateFigureLines();
    void CreateReports();     // the failure, the time checked, the unreadable folders, the gauge
    void CreateMediumPanel(); // the medium and the disc's name
    void CreateChecksumsCheck();
    // The choice taken: the figures count the list from now on, and the settings keep it.
    void ChecksumsClick();
    void CreateButtons();
    void LayOut(QGridLayout* lines);
    void FollowWorker(); // the figures follow the worker and the chosen medium
    // The plan of the export is read again (exportRead_); where it differs from the figures
    // that were on show, the worker counts again. Then the dialogs.
    void ExportPlanRead();
    static bool SameFigures(const ImageSize& now, const ImageSize& shown);
    void ExportPlan(const ImageTree& tree, const ImageSize& size);
    void WriteImageLines(const ImageFigures* figures);
    void WriteReports(const ImageFigures* figures); // why figures fail, when they were checked
    void WriteLine(Line line, const QString& caption, const QString& value);
    void WriteToolLines(const ImageSize* size, const QString& pending);
    void WriteSectorLines(const ImageSize* size, const LargestFigure& image, Figure disc,
                          const QString& pending);
    void EnableImageButtons();
    // At least as tall as the lines need at the window's width (a reason breaks into lines).
    void FitHeight();
    void WriteUnreadable(const ImageFigures* figures);

    ProgramState& state_;
    TImageWorker& worker_;
    bool showing_ = false;
    bool exportable_ = false; // the figures on show are complete and some tool can write them
    TPlanRead exportRead_;
    std::vector<std::string> exportFolders_; // the plan the export reads
    ImageSize exportShown_;                  // its figures on show as the export began
};

// The image file the export names beside the path list `name`: its name up to
// the last "." with
// ".ISO" (never the path list's own name).
std::string ImageFileNameFor(const std::string& pathListName);

} // namespace tolvane
