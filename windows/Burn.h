#pragma once
// "Burn...": the plan burned to the blank medium in a drive with xorriso, with its progress, a
// Cancel that stops it, and the check of the burned session (its size and its listing; on
// request every file's bytes). The drives are looked for and the medium read through xorriso,
// each as a question that runs beside the window.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/image/xorriso_output.h"
#include "windows/JobWindow.h"

class QComboBox;

namespace tolvane {

class TToolProcess;

class TBurnForm final : public TJobWindow {
    Q_OBJECT
public:
    // Opens at once; the plan of `state` is read again and the drives looked for in jobs.
    TBurnForm(QWidget* owner, ProgramState& state);
    ~TBurnForm() override;

    QComboBox* DriveBox = nullptr;      // the drives found; an address may be typed
    TBitBtn* FindButton = nullptr;      // looks for drives again
    TBitBtn* MediumButton = nullptr;    // reads the medium in the drive
    QLabel* MediumLabel = nullptr;      // its type, blank or not, free sectors
    QLabel* NotBurnableLabel = nullptr; // why Burn is not possible with the medium read
    QCheckBox* EjectCheck = nullptr;
    TBitBtn* BurnButton = nullptr;

    void FindDrives();
    void ReadMedium();
    void BurnClick();
    // Whether the chosen medium (ProgramState::ChosenMedium) was set from a drive.
    bool MediumChosen() const { return mediumChosen_; }
    std::string Drive() const;

private:
    void CreateControls();
    void ShowPlan() override;
    void EnableControls(bool enabled) override;
    void JobEnded() override;
    // Asks xorriso `argv`; `then` takes what it said. One question at a time.
    void Ask(const std::vector<std::string>& argv,
             std::function<void(int exitCode, const std::string& said)> then);
    void DrivesFound(const std::string& said, const QString& typed);
    void MediumRead(int exitCode, const std::string& said, const std::string& drive);
    // Why the medium read cannot take the plan; empty where it can.
    QString WhyMediumNotBurnable() const;
    void AnnounceMedium();

    std::unique_ptr<TToolProcess> question_;
    std::optional<MediumReport> medium_;
    std::string mediumDrive_;
    bool mediumChosen_ = false;
};

// Opens "Burn..." for the plan of `state`; returns whether the chosen medium was set from a
// drive. `discName`: the disc image window's name, the field's first text.
bool OpenBurnWindow(QWidget* owner, ProgramState& state, const std::string& discName = {});

} // namespace tolvane
