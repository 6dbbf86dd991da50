#pragma once
// "Find on discs...": the files of the catalog of discs (DATA/catalog) whose paths hold the text
// typed, found as it is typed, each with its disc, the disc's date and its size. The catalog is
// read once, in a job, as the window opens; each search runs in a job too, so typing never waits
// for one.

#include <QString>

#include <cstddef>
#include <memory>
#include <string>

#include "jobs/background_job.h"
#include "jobs/catalog_search.h"
#include "model/program_state.h"
#include "toolkit/bit_btn.h"
#include "toolkit/list_view.h"
#include "toolkit/tform.h"

class QLabel;
class QLineEdit;
class QTimer;

namespace tolvane {

class TAnnouncer;

class TFindDiscsForm final : public TForm {
    Q_OBJECT
public:
    TFindDiscsForm(QWidget* owner, const ProgramState& state);
    ~TFindDiscsForm() override;

    QLabel* FindLabel = nullptr;
    QLineEdit* FindEdit = nullptr;
    TListView* MatchesView = nullptr; // disc, date, path, size
    QLabel* CountLabel = nullptr;     // how many files were found, or what is under way
    QLabel* UnreadableLabel = nullptr;
    TAnnouncer* Announcer = nullptr; // tells a screen reader the count of each search
    TBitBtn* HelpButton = nullptr;
    TBitBtn* CloseButton = nullptr;

    // The catalog is being read, or a search is under way or waiting for the typing to pause.
    bool Busy() const;
    // The text the rows on show were found for.
    const QString& ShownText() const { return shownText_; }

    void HelpClick();

    static constexpr int HelpTopic = 7;
    // The rows shown at most: the count still says how many files were found.
    static constexpr std::size_t MostRows = 10000;
    // Keystrokes within this pause make one search.
    static constexpr int TypingPauseMilliseconds = 30;

private:
    struct Found;

    void CreateControls();
    void CreateLayout();
    void CatalogRead();
    void StartSearch();
    void ShowFound(Found found);

    std::string baseDir_;
    std::shared_ptr<const CatalogTexts> catalog_; // once read
    std::shared_ptr<CatalogTexts> reading_;       // filled by the reading job
    std::shared_ptr<Found> searching_;            // filled by the search job
    QString shownText_;
    QTimer* typingPause_ = nullptr;
    TBackgroundJob readJob_;
    TBackgroundJob searchJob_;
};

} // namespace tolvane
