// The yardstick of the first frame: the least a Qt Widgets program with a main window and a
// tree list does before it paints, titled as the program's main window.

#include <QApplication>
#include <QMainWindow>
#include <QTreeWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tolvane"));
    window.setCentralWidget(new QTreeWidget(&window));
    window.show();
    return app.exec();
}
