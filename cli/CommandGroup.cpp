/*
 * Returns app's existing subcommand called name, or else adds it and requires exactly one
 * subcommand under it.
 */
#include "cli/Commands.h"

namespace rimo::cli {

CLI::App& commandGroup(CLI::App& app, const std::string& name, const std::string& description)
{
    for (CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == name) return *sub;
    CLI::App* group = app.add_subcommand(name, description);
    group->require_subcommand(1);
    return *group;
}

} // namespace rimo::cli
