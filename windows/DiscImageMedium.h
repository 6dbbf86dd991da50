#pragma once
// The part of the disc image window that says which disc the plan goes onto: the medium its
// figures are measured against (remembered in the settings file), what the plan is too big by,
// and the disc's name with what each volume descriptor will hold.

#include <QWidget>

#include <optional>
#include <string>

#include "model/figures.h"
#include "model/program_state.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tolvane {

class TDiscMediumPanel final : public QWidget {
    Q_OBJECT
public:
    TDiscMediumPanel(QWidget* owner, ProgramState& state);

    QLabel* MediumLabel = nullptr;
    QComboBox* MediumCombo = nullptr; // the fixed media in the order of FixedMedia, then a drive's
    QLabel* TooBigLabel = nullptr;    // by how much the plan exceeds the medium
    QLabel* DiscNameLabel = nullptr;
    QLineEdit* DiscNameEdit = nullptr;  // empty: the default name, shown as its placeholder
    QLabel* DescriptorsLabel = nullptr; // what the primary and Joliet descriptors will hold

    // The medium's capacity in sectors.
    Figure Capacity() const;
    // The image's root folder, which gives the default name.
    void SetImageBase(const std::string& base);
    // Says by how many sectors and MB `sectors` (exact, or an upper bound) exceed `capacity`;
    // nothing when they fit or are not `known`.
    void ShowFill(bool known, Figure sectors, bool exact, Figure capacity);

    // Shows ProgramState::ChosenMedium in the combo box; a drive's blank (from "Burn...") becomes
    // its last entry, which stays there to go back to.
    void FollowChosenMedium();

    // What the command lines carry with -V; empty for no -V.
    std::string VolumeId() const;
    // Keeps the typed name beside the path list `pathList`, for the next export.
    void KeepNameWith(const std::string& pathList) const;

Q_SIGNALS:
    // The user chose another medium; ProgramState::ChosenMedium holds it.
    void MediumChosen();

private:
    void MediumComboChange(int index);
    void WriteDescriptors();

    ProgramState& state_;
    std::string imageBase_;
    std::optional<Medium> drive_; // the last drive's blank shown
};

} // namespace tolvane
