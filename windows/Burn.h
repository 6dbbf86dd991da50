#pragma once
// "Burn...": the plan burned through xorriso to the medium in a drive. It lists the drives
// xorriso finds (a typed address, "stdio:" pseudo-drives too), shows the medium in the chosen
// one (its type, whether it is blank, its free sectors, which become the chosen medium), burns
// with xorriso's progress and a Cancel, reads the medium back to check it, and on request ejects
// it after the check.

#include <QString>

#include <memory>
#include <string>

#include "model/program_state.h"
#include "model/tool_output.h"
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

class TBurnForm final : public TForm {
    Q_OBJECT
public:
    // Reads the plan of `state` again and looks for drives (the wait cursor shows).
    TBurnForm(QWidget* owner, ProgramState& state);
    ~TBurnForm() override;

    QComboBox* DriveBox = nullptr;   // the drives found; an address may be typed
    TBitBtn* FindButton = nullptr;   // looks for drives again
    TBitBtn* MediumButton = nullptr; // reads the medium in the drive
    QLabel* MediumLabel = nullptr;   // its type, blank or not, free sectors
    QLabel* SizeLabel = nullptr;     // the plan's sectors with xorriso
    QLineEdit* DiscNameEdit = nullptr;
    QCheckBox* VerifyCheck = nullptr;
    QCheckBox* EjectCheck = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;
    QLabel* ResultLabel = nullptr;
    TBitBtn* BurnButton = nullptr;
    TBitBtn* CancelButton = nullptr;
    TBitBtn* HelpButton = nullptr;

    void FindDrives();
    void ReadMedium();
    void BurnClick();
    bool Busy() const { return job_ && job_->Running(); }
    bool Succeeded() const { return succeeded_; }
    // Whether the chosen medium (ProgramState::ChosenMedium) was set from a drive.
    bool MediumChosen() const { return mediumChosen_; }
    std::string Drive() const;

    static constexpr int HelpTopic = 7;

public Q_SLOTS:
    void reject() override;

private:
    void ShowSize();
    void UpdateBurnButton();
    void JobProgress(int stage, double percent, qint64 secondsLeft);
    void JobFinished(bool succeeded);
    void SetBusy(bool busy);

    ProgramState& state_;
    FreshPlan plan_;
    std::optional<MediumReport> medium_;
    std::string mediumDrive_;
    std::unique_ptr<TJobProgress> progress_;   // owns nothing but the arrangement of its controls
    std::unique_ptr<CancelOnSignals> signals_; // while job_ runs; destroyed after it
    std::unique_ptr<TImageJob> job_;
    bool succeeded_ = false, mediumChosen_ = false;
};

// Opens "Burn..." for the plan of `state`; true when the chosen medium changed.
// `discName`: the disc image window's name, the field's first text.
bool OpenBurnWindow(QWidget* owner, ProgramState& state, const std::string& discName = {});

} // namespace tolvane
