// prjRimoplan: the daily program. Finds the per-user folder and settings,
// asks once for the data source, keeps one running copy per user session,
// shows the main menu, opens the connection, logs the user in and checks for
// the sibling patient system.
#include <QApplication>
#include <QStyleFactory>

#include "app/Startup.h"
#include "app/screens/AppContext.h"
#include "app/screens/FrmDBSetting.h"
#include "app/screens/FrmMainMenu.h"
#include "app/screens/QtPrompter.h"
#include "app/screens/SingleInstance.h"
#include "app/widgets/Style.h"

using namespace rimo;

namespace {

int run(QApplication& app, Prompter& prompter)
{
    Settings settings(perUserFolder());
    Session session;

    const bool haveSource = resolveDataSource(session, settings, [&]() -> std::optional<std::string> {
        ui::TFrmDBSetting dialog(settings, prompter);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.FSource;
    });
    if (!haveSource) return 0;

    ui::SingleInstance instance(settings.folder());
    if (!instance.claim()) return 0;

    ui::AppContext context{session, settings, prompter, nullptr};
    ui::TFrmMainMenu menu(context);
    menu.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    QObject::connect(&instance, &ui::SingleInstance::activationRequested, &menu, &ui::TFrmMainMenu::bringToFront);
    QObject::connect(&menu, &QDialog::finished, &app, &QCoreApplication::quit);
    menu.show();
    QApplication::processEvents();

    context.db = openConnection(session, settings, prompter);
    if (!context.db) return 0;
    if (!menu.Proc_LogIn()) return 0;
    session.Fnora = checkSiblingTable(*context.db);

    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(ui::screenFont(13));

    ui::QtPrompter prompter;
    try {
        return run(app, prompter);
    } catch (const std::exception& e) {
        // Nothing ends the program silently (a settings file that cannot be
        // written, a database failure outside a screen's own handling).
        prompter.message(MsgKind::Error, kApplicationTitle, e.what());
        return 1;
    }
}
