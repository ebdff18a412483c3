// prjRimoplan: the daily program. Finds the per-user folder and settings,
// asks once for the data source, keeps one running copy per user session,
// shows the main menu, opens the connection, checks the database's schema
// version, logs the user in and checks for the sibling patient system.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Startup.h"
#include "masters/NoraKanja.h"
#include "app/screens/FrmDBSetting.h"
#include "app/screens/FrmMainMenu.h"
#include "app/screens/SingleInstance.h"
#include "core/Log.h"
#include "db/Failure.h"
#include "ui/AppContext.h"
#include "ui/QtPrompter.h"
#include "ui/Style.h"

using namespace rimo;

namespace {

// Any failure that a screen does not handle itself ends in a message box
// instead of ending the program: a lost database says so in Japanese.
class RimoApplication : public QApplication {
public:
    RimoApplication(int& argc, char** argv, Prompter& prompter) : QApplication(argc, argv), prompter_(&prompter) {}
    void setPrompter(Prompter& prompter) { prompter_ = &prompter; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            // A lost database, a refused statement: said in Japanese, the
            // detail in the log.
            db::reportFailure(*prompter_, MsgKind::Error, kApplicationTitle, e);
        }
        return false;
    }

private:
    Prompter* prompter_;
};

int run(QApplication& app, Prompter& prompter)
{
    Settings settings(perUserFolder());
    log::open(settings.folder(), "prjRimoplan");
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
    if (!Func_ChkSchemaVersion(*context.db, prompter)) return 0;
    if (!menu.Proc_LogIn()) return 0;
    log::setIdentity("user=" + session.FstrUserID);
    session.Fnora = checkSiblingTable(*context.db);

    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    ScriptedPrompter startupPrompter; // replaced before anything can be shown
    RimoApplication app(argc, argv, startupPrompter);
    QApplication::setStyle(ui::createScreenStyle());
    QApplication::setFont(ui::screenFont(13));

    // Qt's own dialogs (printer, files) in Japanese as well.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    ui::QtPrompter prompter;
    app.setPrompter(prompter);
    try {
        return run(app, prompter);
    } catch (const std::exception& e) {
        // Nothing ends the program silently (a settings file that cannot be
        // written, a database failure outside a screen's own handling).
        db::reportFailure(prompter, MsgKind::Error, kApplicationTitle, e);
        return 1;
    }
}
