#pragma once
// The about dialog: the program's name and build, contact details and the distribution notice,
// framed by two waving flags that change frame every 200 ms.

#include <QColor>
#include <QString>

#include <utility>
#include <vector>

#include "toolkit/tform.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

class TImage;
class TTimer;

class TOmDlg final : public TForm {
    Q_OBJECT
public:
    explicit TOmDlg(QWidget* owner);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TTimer* Timer1 = nullptr;

    // The resource names of the next frames to show.
    QString FrameName1;
    QString FrameName2;

    void Timer1Timer();

    // The name after `name` in the cycle prefix1 .. prefix4, prefix1; any other name stays.
    static QString NextFrameName(const QString& name, const QString& prefix);

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The phases of the constructor, in order: the controls from the top down.
    void CreatePanel();
    void CreateTitleLabels();
    void CreateAddressGroups();
    void CreateDistributionGroup();
    void CreateButtonAndTimer();
    void FormCreate();
    void FormClose();
    // Each label shows its designed colour where that is readable on the palette's background
    // (a dark palette may hide it), else the palette's own text colour.
    void ApplyTextColours();

    std::vector<std::pair<QLabel*, QColor>> designedColours_;
};

} // namespace tolvane
