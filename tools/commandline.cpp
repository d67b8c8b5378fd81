#include "tools/commandline.h"

#include <algorithm>
#include <utility>

namespace {

ToolCommand wrong(const QString &error)
{
    ToolCommand command;
    command.error = error;
    return command;
}

bool isOption(const QString &arg)
{
    return arg.startsWith(u'-') && arg.size() > 1;
}

ToolCommand parseBuild(const QStringList &args)
{
    if (args.isEmpty() || isOption(args[0]))
        return wrong(QStringLiteral("build needs the output file first: icd9db build OUT.mdb ..."));
    ToolCommand command;
    command.action = ToolCommand::Action::Build;
    command.build.output = args[0];
    static const QList<std::pair<QString, BuildInput::Kind>> inputs = {
        {QStringLiteral("--icd10"), BuildInput::Kind::Icd10},
        {QStringLiteral("--icd9"), BuildInput::Kind::Icd9},
        {QStringLiteral("--map"), BuildInput::Kind::Mapping},
        {QStringLiteral("--access"), BuildInput::Kind::Access},
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &option = args[i];
        if (option == u"--force") {
            command.build.force = true;
            continue;
        }
        const auto input = std::find_if(inputs.cbegin(), inputs.cend(),
                                        [&](const auto &known) { return known.first == option; });
        if (input == inputs.cend() && option != u"--edition")
            return wrong(isOption(option) ? QStringLiteral("unknown option '%1'").arg(option)
                                          : QStringLiteral("'%1' is not an option").arg(option));
        // A value that looks like an option means the value was left out.
        if (i + 1 >= args.size() || isOption(args[i + 1]))
            return wrong(QStringLiteral("%1 needs a %2").arg(option, input == inputs.cend() ? u"value" : u"file"));
        const QString &value = args[++i];
        if (input == inputs.cend())
            command.build.edition = value;
        else
            command.build.inputs.append({input->second, value});
    }
    if (command.build.inputs.isEmpty())
        return wrong(QStringLiteral("build needs at least one of --icd10, --icd9, --map or --access"));
    return command;
}

} // namespace

ToolCommand ParseToolCommand(const QStringList &args)
{
    if (args.contains(u"--help") || args.contains(u"-h") || args.value(0) == u"help") {
        ToolCommand command;
        command.action = ToolCommand::Action::Help;
        return command;
    }
    if (args.isEmpty())
        return wrong(QStringLiteral("no command given"));
    const QString &name = args[0];
    const QStringList rest = args.mid(1);
    if (name == u"build")
        return parseBuild(rest);
    if (name == u"sql") {
        if (rest.size() != 2 || isOption(rest[0]) || isOption(rest[1]))
            return wrong(QStringLiteral("sql needs two files: icd9db sql OUT.mdb SCRIPT.sql"));
        ToolCommand command;
        command.action = ToolCommand::Action::Sql;
        command.database = rest[0];
        command.script = rest[1];
        return command;
    }
    if (name == u"find") {
        if (rest.isEmpty() || rest.size() > 2)
            return wrong(QStringLiteral("find needs the database and at most one query: icd9db find DB [QUERY]"));
        ToolCommand command;
        command.action = ToolCommand::Action::Find;
        command.database = rest[0];
        command.query = rest.value(1);
        command.readQueries = rest.size() == 1;
        return command;
    }
    return wrong(QStringLiteral("unknown command '%1'").arg(name));
}

QString ToolUsage()
{
    return QStringLiteral(
        "usage:\n"
        "  icd9db build OUT.mdb [--icd10 FILE] [--icd9 FILE] [--map FILE] [--access FILE.mdb]\n"
        "                       [--edition TEXT] [--force]\n"
        "  icd9db sql OUT.mdb SCRIPT.sql\n"
        "  icd9db find DB [QUERY]   the best codes for a query in any words; without QUERY,\n"
        "                           one query a line from standard input, one line of codes each\n"
        "  icd9db --help\n"
        "\n"
        "  --icd10   NHIA ICD-10-CM table (.xlsx, or .csv in UTF-8 or Big5) or our .tsv\n"
        "  --icd9    CMS ICD-9-CM titles (CMS32_DESC_LONG_DX.txt) or our .tsv\n"
        "  --map     CMS GEM (2018_I9gem.txt) or our .tsv\n"
        "  --access  an Access icd9.mdb with the tables ICD10, ICD9 and CM\n"
        "  --edition the ICD-10-CM edition shown in the program's caption, e.g. 2023年中文版\n"
        "  --force   replace an output that is not a code database\n"
        "Each option may be repeated; the first file that gives a code decides its row.\n");
}
