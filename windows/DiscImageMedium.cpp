#include "windows/DiscImageMedium.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include "jobs/names.h"
#include "jobs/translation.h"
#include "model/disc_name.h"
#include "model/media.h"
#include "model/settings.h"
#include "model/status_texts.h"
#include "platform/directories.h"
#include "platform/program_paths.h"
#include "toolkit/accessible_name.h"
#include "toolkit/tapplication.h"
#include "windows/DiscImage.h"

namespace tolvane {

namespace {

QLabel* PlainLabel(QWidget* owner) {
    auto* label = new QLabel(owner);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TDiscMediumPanel::TDiscMediumPanel(QWidget* owner, ProgramState& state)
    : QWidget(owner), state_(state) {
    MediumLabel = new QLabel(tr("&Medium :"), this);
    MediumCombo = new QComboBox(this);
    for (const MediumInfo& m : FixedMedia)
        MediumCombo->addItem(Translated("Media", m.Caption));
    SetAccessibleName(MediumCombo, tr("Medium"));
    MediumLabel->setBuddy(MediumCombo);
    FollowChosenMedium();
    connect(MediumCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded([this, index] { MediumComboChange(index); }); });

    TooBigLabel = PlainLabel(this);
    TooBigLabel->setStyleSheet(QStringLiteral("color: #d02121"));
    TooBigLabel->hide();

    DiscNameLabel = new QLabel(tr("Disc &name :"), this);
    DiscNameEdit = new QLineEdit(this);
    DiscNameEdit->setMaxLength(static_cast<int>(MaxTypedDiscName));
    SetAccessibleName(DiscNameEdit, tr("Disc name"));
    DiscNameLabel->setBuddy(DiscNameEdit);
    // The name typed for the export the window proposes comes back.
    DiscNameEdit->setText(ToQ(ReadDiscNameFile(DiscNameFileFor(
        JoinPath(DataFolder(state_.BaseDir), TDiscImageForm::DefaultPathListName)))));
    connect(DiscNameEdit, &QLineEdit::textChanged, this, [this] { WriteDescriptors(); });
    DescriptorsLabel = PlainLabel(this);
    DescriptorsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->addWidget(MediumLabel, 0, 0);
    grid->addWidget(MediumCombo, 0, 1);
    grid->addWidget(TooBigLabel, 1, 0, 1, 2);
    grid->addWidget(DiscNameLabel, 2, 0);
    grid->addWidget(DiscNameEdit, 2, 1);
    grid->addWidget(DescriptorsLabel, 3, 0, 1, 2);
    WriteDescriptors();
}

Figure TDiscMediumPanel::Capacity() const {
    return state_.ChosenMedium.Capacity(state_.Settings.CdMinutes);
}

void TDiscMediumPanel::FollowChosenMedium() {
    const QSignalBlocker quiet(MediumCombo);
    const int driveRow = static_cast<int>(FixedMedia.size());
    if (state_.ChosenMedium.Kind == MediumKind::Drive) {
        drive_ = state_.ChosenMedium;
        const QString caption =
            tr("Blank medium in %1 (%2 sectors)")
                .arg(ToQ(drive_->DriveName), ToQ(NumberText(drive_->DriveSectors)));
        if (MediumCombo->count() == driveRow)
            MediumCombo->addItem(caption);
        else
            MediumCombo->setItemText(driveRow, caption);
        MediumCombo->setCurrentIndex(driveRow);
        return;
    }
    for (std::size_t i = 0; i < FixedMedia.size(); ++i)
        if (FixedMedia[i].Kind == state_.ChosenMedium.Kind)
            MediumCombo->setCurrentIndex(static_cast<int>(i));
}

void TDiscMediumPanel::MediumComboChange(int index) {
    if (index == static_cast<int>(FixedMedia.size()) && drive_) {
        // Back to the drive's blank; it is not kept in the settings file.
        state_.ChosenMedium = *drive_;
        Q_EMIT MediumChosen();
        return;
    }
    if (index < 0 || index >= static_cast<int>(FixedMedia.size()))
        return;
    const MediumKind kind = FixedMedia[static_cast<std::size_t>(index)].Kind;
    if (kind == state_.ChosenMedium.Kind)
        return;
    Medium chosen;
    chosen.Kind = kind;
    state_.ChosenMedium = chosen;
    Q_EMIT MediumChosen();
    // The choice holds for the figures whatever happens to the file.
    WriteChosenMedium(state_.SettingsPath, state_.ChosenMedium);
}

void TDiscMediumPanel::ShowFill(bool known, Figure sectors, bool exact, Figure capacity) {
    const bool tooBig = known && sectors > capacity;
    if (tooBig) {
        const Figure excess = CheckedSub(sectors, capacity);
        const QString mb =
            QLocale().toString(static_cast<double>(TenthsOfMegabytes(excess)) / 10, 'f', 1);
        const QString number = ToQ(NumberText(excess));
        TooBigLabel->setText(
            exact ? tr("The plan is %1 sectors (%2 MB) too big for this medium.").arg(number, mb)
                  : tr("The plan may be up to %1 sectors (%2 MB) too big for this medium.")
                        .arg(number, mb));
    }
    TooBigLabel->setVisible(tooBig);
}

void TDiscMediumPanel::SetImageBase(const std::string& base) {
    if (base == imageBase_)
        return;
    imageBase_ = base;
    WriteDescriptors();
}

std::string TDiscMediumPanel::VolumeId() const {
    return DiscNameFor(FromQ(DiscNameEdit->text()), imageBase_);
}

void TDiscMediumPanel::KeepNameWith(const std::string& pathList) const {
    WriteDiscNameFile(DiscNameFileFor(pathList), FromQ(DiscNameEdit->text()));
}

void TDiscMediumPanel::WriteDescriptors() {
    DiscNameEdit->setPlaceholderText(ToQ(DefaultDiscName(imageBase_)));
    const std::string id = VolumeId();
    if (id.empty()) {
        DescriptorsLabel->setText(tr("No letter or digit of this name fits a disc name: "
                                     "genisoimage names the disc CDROM, xorriso ISOIMAGE."));
        return;
    }
    // A fitted name is written alike by both tools.
    const WrittenVolumeIds written = VolumeIdsWritten(ImageTool::Genisoimage, id);
    DescriptorsLabel->setText(tr("ISO 9660 volume ID: %1 (A-Z, 0-9 and _, at most 32)\n"
                                 "Joliet volume ID: %2 (at most 16 characters)")
                                  .arg(ToQ(written.Primary), ToQ(written.Joliet)));
}

} // namespace tolvane
