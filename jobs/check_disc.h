#pragma once
// "Check disc": a disc, an image file or a stdio: drive read without mounting it and every file
// checked against the disc's checksums (or the catalog's), on threads of its own beside the
// window or the command line, with its progress and a Cancel.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "jobs/background_job.h"
#include "model/disc_check.h"

namespace tolvane {

class TCheckDiscJob final : public QObject {
    Q_OBJECT
public:
    explicit TCheckDiscJob(QObject* parent = nullptr);
    ~TCheckDiscJob() override;
    TCheckDiscJob(const TCheckDiscJob&) = delete;
    TCheckDiscJob& operator=(const TCheckDiscJob&) = delete;

    // Checks `source` (an image file, a drive such as /dev/sr0, or stdio:FILE) with the catalog
    // in `catalogFolder` for a disc without checksums; Finished follows.
    void Start(const std::string& source, const std::string& catalogFolder);
    // Stops the check under way at its next piece; Finished follows, with no check.
    void Cancel();
    bool Running() const { return job_.Running(); }

    // After Finished: the check, where it ran to its end.
    const std::optional<DiscCheck>& Check() const { return check_; }
    // After Finished: why there is no check ("/dev/sr0: File not found."); empty when it was
    // cancelled or there is one.
    const QString& Failure() const { return failure_; }
    bool Cancelled() const { return cancelled_; }

    // The notes beside the files: no checksums, the catalog's used, lines that are none, folders
    // that could not be read.
    static QStringList Notes(const DiscCheck& check);
    // "3 ok, 1 damaged, 0 missing, 0 unlisted."
    static QString CountsText(const DiscCheck& check);
    // The verdict in the user's language.
    static QString VerdictText(FileVerdict verdict);
    // How it ended, in one text to tell a screen reader.
    QString EndingText() const;

    // Threads that hash at once (one for a drive).
    static constexpr std::size_t HashThreads = 4;

Q_SIGNALS:
    // The bytes of the files hashed so far, of `total`.
    void Progress(double percent);
    void Finished();

private:
    struct Shared;
    void ShowProgress();

    TBackgroundJob job_;
    std::shared_ptr<Shared> shared_;
    QTimer progressTimer_;
    std::string source_;
    std::optional<DiscCheck> check_;
    QString failure_;
    bool cancelled_ = false;
};

// Runs a check to its end on the application's event loop (a QCoreApplication), its progress on
// one line of `err` when `progress`; a signal (Ctrl+C, a logout, a kill) cancels it and then ends
// the program. The job itself is returned for its outcome.
void RunCheckDisc(TCheckDiscJob& job, const std::string& source, const std::string& catalogFolder,
                  bool progress, std::ostream& err);

} // namespace tolvane
