// prjRIMOupd: the setup program. One window that creates the schema, the
// missing tables and the initial masters in the database the user names.
#include <QApplication>

#include "core/Log.h"
#include "core/Settings.h"
#include "setup/FrmFstMain.h"
#include "ui/QtPrompter.h"
#include "ui/Style.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(rimo::ui::createScreenStyle());
    QApplication::setFont(rimo::ui::screenFont(13));

    rimo::log::open(rimo::perUserFolder(), "prjRIMOupd");
    rimo::ui::QtPrompter prompter;
    rimo::setup::TFrmFstMain window(prompter);
    // Closing the window (or a successful run) ends the program.
    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
