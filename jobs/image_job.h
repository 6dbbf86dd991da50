#pragma once
// Writing the plan's image to a file, or burning it to the medium in a drive, and checking what
// was written. An image file is written in a private folder made beside its final name and gets
// that name only once the tool succeeded and the check passed: the size is the figure the
// plan gives for the tool, the image's listing (read with xorriso) holds exactly the plan's files
// with their sizes, and on request every file's bytes equal its source's. A burn is refused
// before it starts when the medium is not blank or has too little room; after it the medium is
// read back and checked the same way, and on request ejected.
//
// A plan whose tree holds the checksum list has its files hashed first, on a few threads; the
// list is written into the private folder and grafted at the image's root. Its verify then
// hashes each file's data from the image and checks it against the list, without reading the
// sources again. Each image written and each disc burned that passed its check is recorded in
// the catalog where the request names one; a record that cannot be written is a warning, and
// the image stays.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "jobs/hash_files.h"
#include "model/dir_list.h"
#include "model/image/tools.h"
#include "model/image/xorriso_output.h"
#include "model/image_plan.h"
#include "model/plan_reader.h"

class QDateTime;
class QElapsedTimer;

namespace tolvane {

class TToolProcess;

struct WriteRequest {
    bool Burn = false;                   // false: an image file; true: the medium in a drive
    ImageTool Tool = BurningTool().Tool; // a burn always goes through the tool that burns
    std::string Output;                  // the image file's path, or the drive's address
    std::string DiscName;                // the volume ID; empty: the tool's own
    bool Verify = false;                 // compare every file's bytes after the check
    bool Eject = false;                  // a burn: eject the medium after the check
    std::string Catalog = {};  // the catalog's folder (CatalogFolder); empty: nothing recorded
    std::string Medium = {};   // an image: the key of the medium it is for, as the record names
    std::string ListFile = {}; // the list file the plan came from; empty for a list never saved
};

// The whole seconds from `now` to the local wall-clock time `finish` a tool expects to end at;
// 0 once it is past, -1 for a time that does not exist.
qint64 SecondsUntil(const CivilTime& finish, const QDateTime& now);

class TImageJob final : public QObject {
    Q_OBJECT
public:
    // Hashing: the checksum list made before the tool runs; VerifyingSums: the image's files
    // checked against it.
    enum Stage { Measuring, Writing, Checking, Verifying, Ejecting, Hashing, VerifyingSums };

    TImageJob(const ImageFigures& plan, WriteRequest request, QObject* parent = nullptr);
    // Stops whatever runs and removes what a write left unfinished.
    ~TImageJob() override;
    TImageJob(const TImageJob&) = delete;
    TImageJob& operator=(const TImageJob&) = delete;

    // Begins; Progress and Finished follow (Finished also when it cannot begin).
    void Start();
    // Stops the tool or the comparison; Finished(false) follows.
    void Cancel();

    bool Running() const { return running_; }
    bool Succeeded() const { return succeeded_; }
    bool Cancelled() const { return cancelled_; }
    // What happened, in the user's language: the success with its figure, or the failure with
    // the tool's own words.
    const QString& Message() const { return message_; }
    // What went wrong beside a success, also at the end of Message(): the catalog could not
    // record the disc. Empty where nothing did.
    const QString& Warning() const { return warning_; }
    // The sectors the plan needs with the chosen tool.
    Figure Sectors() const;
    // The process id of the tool that runs now; 0 when none does.
    qint64 ToolPid() const;

Q_SIGNALS:
    // `percent` of the stage done; `secondsLeft` < 0 where not known.
    void Progress(int stage, double percent, qint64 secondsLeft);
    void Finished(bool succeeded);

private:
    void Begin();
    void Guard(const std::function<void()>& step);
    void Fail(const QString& message);
    void Succeed(const QString& message);
    void RunTool(const std::vector<std::string>& argv, std::function<void()> then);
    void ToolDone();
    void Measured();
    void Prepare();
    void BeginHashing();
    void Hashed();
    void WriteChecksumList();
    void BeginWriting();
    void Written();
    void SizeKnown();
    void Listed();
    void ExtentsKnown();
    HashProgress Reporter();
    void WorkProgress(double percent);
    void Compared();
    void SumsChecked();
    void RecordDisc();
    // The planned files read from their sources: all but the checksum list.
    std::vector<PlannedFile> SourceFiles() const;
    void Checked();
    void Ejected();
    void CleanUp();
    void OnToolLine(std::string_view line);
    QString ToolFailure() const;
    // That the folder an image file at `output` goes into does not exist; empty where it does.
    QString MissingFolderText(const std::string& output) const;
    // What a cancel left: nothing, or for a burn what the medium may hold now.
    QString CancelledText() const;
    std::string ReadBackAddress() const;

    ImageFigures plan_;
    WriteRequest request_;
    std::unique_ptr<TToolProcess> tool_;
    std::function<void()> next_; // what follows the tool that runs
    std::unique_ptr<QElapsedTimer> clock_;
    std::string folder_, finalName_, temporary_, pathList_;
    std::string workFolder_;    // the run's private folder, which holds temporary_ and pathList_
    std::string claimedOutput_; // the output this job holds while it runs; no other job writes it
    bool running_ = false, succeeded_ = false, cancelled_ = false;
    int stage_ = Measuring;
    QString message_;
    std::vector<StoredFile> stored_;
    std::thread worker_; // the hash or the comparison, beside the event loop
    std::atomic<bool> stopWork_{false};
    std::string workFailure_; // what the worker threw
    ImageComparison comparison_;
    std::vector<PlannedFile> hashed_; // the files of the checksum list, in its order
    FileHashes sums_;                 // their checksums, as the list gives them
    std::string listSha256_;          // the list's own
    FileHashes imageSums_;            // of stored_, as the image keeps them
    Figure writtenSectors_ = 0;       // what the check found written
    QString warning_;
};

} // namespace tolvane
