#include "windows/JobProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

#include "jobs/image_job.h"
#include "toolkit/progress_bar.h"

namespace tolvane {

namespace {

// The bar counts tenths of a percent.
constexpr int BarSteps = 1000;

QLabel* PlainLabel(QWidget* owner) {
    auto* label = new QLabel(owner);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

QString StageText(int stage) {
    switch (stage) {
    case TImageJob::Measuring:
        return QCoreApplication::translate("tolvane::TWriteImageForm", "Reading the medium...");
    case TImageJob::Writing:
        return QCoreApplication::translate("tolvane::TWriteImageForm", "Writing");
    case TImageJob::Checking:
        return QCoreApplication::translate("tolvane::TWriteImageForm",
                                           "Checking the size and the listing...");
    case TImageJob::Verifying:
        return QCoreApplication::translate("tolvane::TWriteImageForm",
                                           "Comparing every file with its source");
    case TImageJob::Hashing:
        return QCoreApplication::translate("tolvane::TWriteImageForm",
                                           "Hashing every file for the checksum list");
    case TImageJob::VerifyingSums:
        return QCoreApplication::translate("tolvane::TWriteImageForm",
                                           "Checking every file against the checksum list");
    default:
        return QCoreApplication::translate("tolvane::TWriteImageForm", "Ejecting the medium...");
    }
}

QString WriteProgressText(int stage, double percent, qint64 secondsLeft) {
    QString what = StageText(stage);
    if (stage == TImageJob::Measuring || stage == TImageJob::Checking ||
        stage == TImageJob::Ejecting)
        return what;
    const QString done = QString::number(percent, 'f', 1);
    if (secondsLeft < 0)
        return QCoreApplication::translate("tolvane::TWriteImageForm", "%1: %2% done")
            .arg(what, done);
    const QString left = QStringLiteral("%1:%2")
                             .arg(secondsLeft / 60)
                             .arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("tolvane::TWriteImageForm", "%1: %2% done, %3 left")
        .arg(what, done, left);
}

TJobProgress::TJobProgress(QWidget* owner)
    : Bar(new TProgressBar(owner)), Line(PlainLabel(owner)), Outcome(PlainLabel(owner)) {
    Bar->setRange(0, BarSteps);
    Bar->setValue(0);
    Bar->setTextVisible(false);
    Bar->setAccessibleName(QCoreApplication::translate("tolvane::TWriteImageForm", "Progress"));
    Outcome->setWordWrap(true);
    Outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Outcome->setFocusPolicy(Qt::NoFocus);
}

void TJobProgress::Begin() {
    Outcome->clear();
    Outcome->setStyleSheet(QString());
}

void TJobProgress::Show(int stage, double percent, qint64 secondsLeft) {
    Bar->setValue(static_cast<int>(std::lround(percent * BarSteps / 100)));
    Line->setText(WriteProgressText(stage, percent, secondsLeft));
}

void TJobProgress::End(bool succeeded, const QString& message) {
    Outcome->setText(message);
    Outcome->setStyleSheet(succeeded ? QString() : QStringLiteral("color: #d02121"));
    Line->clear();
    Bar->setValue(succeeded ? BarSteps : 0);
}

void TJobProgress::Clear() {
    Begin();
    Line->clear();
    Bar->setValue(0);
}

QLineEdit* NewDiscNameEdit(QWidget* owner) {
    auto* edit = new QLineEdit(owner);
    edit->setAccessibleName(QCoreApplication::translate("tolvane::TWriteImageForm", "Disc name"));
    edit->setMaxLength(32);
    return edit;
}

} // namespace tolvane
