#pragma once
// The disc image window: the exact figures of the image the planned folders
// make, one a line, as each burning tool writes it; a gauge of the disc it
// fills; and the export of the plan as a path list with the command lines that
// write the image from it.

#include <QString>

#include <array>
#include <string>
#include <vector>

#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/fill_gauge.h"
#include "toolkit/image_worker.h"
#include "toolkit/tform.h"

class QLabel;
class QListWidget;

namespace tolvane {

class TDiscImageForm final : public TForm {
    Q_OBJECT
public:
    // The figures come from `worker`, which the main window keeps following the
    // list.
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
    QLabel* UnreadableLabel = nullptr;
    QListWidget* UnreadableList = nullptr; // planned folders that could not be read
    TFillGauge* Gauge = nullptr;
    TBitBtn* ExportButton = nullptr;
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

private:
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
