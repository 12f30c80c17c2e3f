// main.cpp
//
// Start-up of Zeruzi: the one place that sees every layer.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zeruzi"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Zeruzi"));
  window.show();
  return app.exec();
}
