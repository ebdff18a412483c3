// rimo_dataset: fills a database with a big clinic's ten years of data for
// the benchmarks. Usage: rimo_dataset CONNINFO [PATIENTS SCHEDULES]
// The database is created with the setup first when it has no schema.
#include <iostream>

#include "bench/DataSet.h"
#include "core/Prompter.h"
#include "setup/DatabaseSetup.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: rimo_dataset CONNINFO [PATIENTS SCHEDULES]\n";
        return 2;
    }
    try {
        rimo::db::Database db(argv[1]);
        db.setUnlimited(); // a million lines in one go
        rimo::ScriptedPrompter prompter;
        // The benchmarks plan with the first release's masters, so that
        // their figures stay comparable between versions.
        rimo::setup::DatabaseSetup setup(db, prompter);
        setup.setMasterSet(rimo::setup::MasterSet::Seed);
        if (!setup.Func_Execute()) {
            std::cerr << prompter.lastText() << "\n";
            return 1;
        }
        rimo::bench::DataSetSize size;
        if (argc >= 4) {
            size.patients = std::stoi(argv[2]);
            size.schedules = std::stoi(argv[3]);
        }
        rimo::bench::generateDataSet(db, size, [](const std::string& s) { std::cerr << s << std::endl; });
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
