// The floor for the at-rest benchmarks: a bare Qt window and nothing else, or, with the argument
// "icone", a bare tray icon with no window and no timer, as the notifier rests.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (application.arguments().contains(QStringLiteral("icone"))) {
        QApplication::setQuitOnLastWindowClosed(false);
        QPixmap image(16, 16);
        image.fill(Qt::darkBlue);
        QSystemTrayIcon icone{QIcon(image)};
        icone.show();
        return application.exec();
    }
    QWidget fenetre;
    fenetre.resize(217, 126);
    fenetre.show();
    return application.exec();
}
