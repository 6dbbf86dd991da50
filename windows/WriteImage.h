#pragma once
// "Write image...": the plan's disc image written to a file with a tool that can write it, with
// the tool's progress, a Cancel that stops it, and the check of what it wrote (its size and its
// listing; on request every file's bytes) before the image gets its name.

#include <optional>
#include <string>

#include "windows/JobWindow.h"

class QComboBox;

namespace tolvane {

class TWriteImageForm final : public TJobWindow {
    Q_OBJECT
public:
    // Opens at once; the plan of `state` is read again from the disk in a job.
    TWriteImageForm(QWidget* owner, ProgramState& state);

    QComboBox* ToolBox = nullptr;   // the tools that are installed and can write the plan
    QLabel* RefusedLabel = nullptr; // the tools not offered, and why
    QLineEdit* OutputEdit = nullptr;
    TBitBtn* BrowseButton = nullptr;
    TBitBtn* WriteButton = nullptr;

    void WriteClick();
    void BrowseClick();
    // The tool chosen, when one can write the plan.
    std::optional<ImageTool> ChosenTool() const;

    // The image file proposed: beside the export's path list in DATA.
    static std::string DefaultImagePath(const std::string& baseDir);

private:
    void CreateControls();
    void ShowPlan() override;
    void ShowTool();
    void ClearOutcomeOnChanges();
    void EnableControls(bool enabled) override;
    void Write(const std::string& output);
};

// Opens "Write image..." for the plan of `state`.
// `discName`: the disc image window's name, the field's first text.
void OpenWriteImageWindow(QWidget* owner, ProgramState& state, const std::string& discName = {});

} // namespace tolvane
