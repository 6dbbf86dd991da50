#pragma once
// "Write image...": the plan's disc image written to a file with a tool that can write it, with
// the tool's progress, a Cancel that stops it, and the check of what it wrote (its size and its
// listing; on request every file's bytes) before the image gets its name.

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/image_job.h"
#include "toolkit/tform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace tolvane {

class CancelOnSignals;
class TJobProgress;

class TWriteImageForm final : public TForm {
    Q_OBJECT
public:
    // Reads the plan of `state` again from the disk (the wait cursor shows).
    TWriteImageForm(QWidget* owner, ProgramState& state);
    ~TWriteImageForm() override;

    QComboBox* ToolBox = nullptr;   // the tools that are installed and can write the plan
    QLabel* SizeLabel = nullptr;    // the image's sectors with the chosen tool
    QLabel* RefusedLabel = nullptr; // the tools not offered, and why
    QLineEdit* OutputEdit = nullptr;
    TBitBtn* BrowseButton = nullptr;
    QLineEdit* DiscNameEdit = nullptr;
    QCheckBox* VerifyCheck = nullptr; // "Verify contents"
    QProgressBar* ProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;
    QLabel* ResultLabel = nullptr; // the outcome, with the tool's own words on a failure
    TBitBtn* WriteButton = nullptr;
    TBitBtn* CancelButton = nullptr; // stops a write under way; else closes
    TBitBtn* HelpButton = nullptr;

    void WriteClick();
    void BrowseClick();
    bool Busy() const { return job_ && job_->Running(); }
    bool Succeeded() const { return succeeded_; }
    // The tool chosen, when one can write the plan.
    std::optional<ImageTool> ChosenTool() const;

    static constexpr int HelpTopic = 7;

    // The image file proposed: beside the export's path list in DATA.
    static std::string DefaultImagePath(const std::string& baseDir);

public Q_SLOTS:
    void reject() override;

private:
    void ShowPlan();
    void ShowTool();
    void JobProgress(int stage, double percent, qint64 secondsLeft);
    void JobFinished(bool succeeded);
    void SetBusy(bool busy);

    ProgramState& state_;
    FreshPlan plan_;
    std::unique_ptr<TJobProgress> progress_;   // owns nothing but the arrangement of its controls
    std::unique_ptr<CancelOnSignals> signals_; // while job_ runs; destroyed after it
    std::unique_ptr<TImageJob> job_;
    bool succeeded_ = false;
};

// Opens "Write image..." for the plan of `state`.
// `discName`: the disc image window's name, the field's first text.
void OpenWriteImageWindow(QWidget* owner, ProgramState& state, const std::string& discName = {});

} // namespace tolvane
