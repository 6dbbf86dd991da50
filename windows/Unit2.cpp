#include "windows/Unit2.h"

#include "jobs/names.h"

namespace tolvane {

TForm2::TForm2(QWidget* owner, ProgramState& state, const QString& folderOnShow)
    : TForm(owner), state_(state) {
    setWindowTitle(tr("Change drive"));
    SetFixedDialogFrame(181, 90);
    // No close box: OK is the way out (the window system may still close it).
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    SetEscapeCancels(false); // nothing to cancel: OK is the only way out

    DriveComboBox1 = new TDriveComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(18, 17, 145, DriveComboBox1->sizeHint().height());
    DriveComboBox1->ShowVolumeOf(folderOnShow);

    BitBtn1 = new QPushButton(tr("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(53, 49, 75, 24);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm2::BitBtn1Click() {
    state_.ChosenDrive = FromQ(DriveComboBox1->Drive());
    SetModalResult(mrOk);
}

} // namespace tolvane
