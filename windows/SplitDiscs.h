#pragma once
// "Split over discs...": the planned folders divided over the fewest discs of the chosen medium
// that the split finds, each disc's exact image figure and the sectors it leaves, the lower
// bound beside them and whether fewer discs are possible, the folders that no disc can hold,
// and the lists NAME-1.TVL ... saved in DATA.

#include <QString>

#include <chrono>
#include <memory>
#include <string>

#include "jobs/background_job.h"

#include "model/disc_split.h"
#include "model/image_plan.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/list_view.h"
#include "toolkit/tform.h"

class QLabel;
class QListWidget;

namespace tolvane {

class TUpperCaseEdit;

class TSplitDiscsForm final : public TForm {
    Q_OBJECT
public:
    // Opens at once and splits the plan of state.DirList for state.ChosenMedium in a job (the
    // folders are read there), searching for fewer discs for up to `budget`; "counting..." shows
    // until the discs are in.
    TSplitDiscsForm(QWidget* owner, ProgramState& state,
                    std::chrono::milliseconds budget = SplitSearchBudget);

    QLabel* MediumLabel = nullptr;
    TListView* DiscsView = nullptr; // disc, folders, image sectors, sectors left
    QLabel* BoundLabel = nullptr;   // the lower bound beside the discs found
    QLabel* SearchLabel = nullptr;  // the fewest possible, or the bound where the search stopped
    QLabel* FoldersLabel = nullptr;
    QListWidget* FoldersList = nullptr; // the folders of the disc selected
    QLabel* LeftOutLabel = nullptr;
    QListWidget* LeftOutList = nullptr; // folders no disc of the medium can hold
    QLabel* UnreadableLabel = nullptr;
    QListWidget* UnreadableList = nullptr;
    QLabel* NameLabel = nullptr;
    TUpperCaseEdit* NameEdit = nullptr; // NAME of NAME-1.TVL ...
    TBitBtn* SaveButton = nullptr;
    TBitBtn* HelpButton = nullptr;
    TBitBtn* CloseButton = nullptr;

    const DiscSplit& Split() const { return split_; }
    // The split is being worked out.
    bool Splitting() const { return job_.Running(); }

    // Writes DATA/NAME-1.TVL ... (asking first where one of them exists), then offers to remove
    // the lists beyond them that an earlier split over more discs left.
    void SaveClick();
    void HelpClick();

    static constexpr int HelpTopic = 7;
    static constexpr const char* DefaultName = "DISC";

private:
    void CreateFigureControls();
    void CreateNameAndButtons();
    void CreateLayout();
    void StartSplit();
    void ShowSplit();
    // How many discs, and the fewest the images of the folders need.
    QString BoundText() const;
    // Whether no split uses fewer discs, or the most the search found needed before it stopped.
    QString SearchText() const;
    void ShowDiscFolders();

    ProgramState& state_;
    const std::chrono::milliseconds budget_;
    TDirList plan_; // the list split, as it was when the window opened
    DiscSplit split_;
    std::shared_ptr<DiscSplit> splitting_; // filled by the job's thread until it is done
    TBackgroundJob job_;
};

} // namespace tolvane
