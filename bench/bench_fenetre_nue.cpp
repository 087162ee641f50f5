// The floor for the resident-memory benchmark: a bare Qt window and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.resize(217, 126);
    fenetre.show();
    return application.exec();
}
