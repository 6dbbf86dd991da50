#pragma once
// The about dialog: the program's name and build, contact details and the distribution notice,
// framed by two waving flags that change frame every 200 ms.

#include <QString>

#include "toolkit/tform.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

class TImage;
class TTimer;

class TOmDlg : public TForm {
    Q_OBJECT
public:
    explicit TOmDlg(QWidget* owner);

    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QGroupBox* GroupBox1;
    QLabel* Label3;
    QGroupBox* GroupBox3;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    TImage* Image2;
    TImage* Image1;
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
    TTimer* Timer1;

    // The resource names of the next frames to show.
    QString FrameName1;
    QString FrameName2;

    void Timer1Timer();

    // The name after `name` in the cycle prefix1 .. prefix4, prefix1; any other name stays.
    static QString NextFrameName(const QString& name, const QString& prefix);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormClose();
};

} // namespace tolvane
