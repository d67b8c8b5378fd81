/*
 * Parses the data tool's arguments into one ToolCommand without opening any file. The first word
 * picks build, sql or find. Any failure comes back as a command whose action stays Wrong, with a
 * one-line message in error. Help wins over everything else. build reads its options in
 * option-value pairs into a BuildRequest whose inputs keep the order given.
 */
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

// A lone "-" is a value, not an option.
bool isOption(const QString &arg)
{
    return arg.startsWith(u'-') && arg.size() > 1;
}

ToolCommand parseBuild(const QStringList &args)
{
    // The output file must come first, before any option.
    if (args.isEmpty() || isOption(args[0]))
        return wrong(QStringLiteral("build 要先指定輸出檔:icd9db build OUT.mdb ..."));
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
        // --force is the only option that takes no value.
        if (option == u"--force") {
            command.build.force = true;
            continue;
        }
        const auto input = std::find_if(inputs.cbegin(), inputs.cend(),
                                        [&](const auto &known) { return known.first == option; });
        // --edition is absent from inputs, so after this test a failed lookup always means
        // --edition. The steps below rely on that to tell an edition value from an input file.
        if (input == inputs.cend() && option != u"--edition")
            return wrong(isOption(option) ? QStringLiteral("不認得的選項「%1」").arg(option)
                                          : QStringLiteral("「%1」不是選項").arg(option));
        // A value that looks like an option means the value was left out.
        if (i + 1 >= args.size() || isOption(args[i + 1]))
            return wrong(QStringLiteral("%1 後面要接%2").arg(option, input == inputs.cend() ? u"一個值" : u"檔案"));
        // ++i consumes the value. A repeated --edition keeps the last one, while repeated inputs
        // all append in order.
        const QString &value = args[++i];
        if (input == inputs.cend())
            command.build.edition = value;
        else
            command.build.inputs.append({input->second, value});
    }
    if (command.build.inputs.isEmpty())
        return wrong(QStringLiteral("build 至少要有 --icd10、--icd9、--map 或 --access 其中一個"));
    return command;
}

} // namespace

ToolCommand ParseToolCommand(const QStringList &args)
{
    // Help is looked for anywhere in the list before the command is read, so "build OUT.mdb
    // --help" asks for help. value(0) gives an empty string on an empty list, so this test needs
    // no emptiness check first.
    if (args.contains(u"--help") || args.contains(u"-h") || args.value(0) == u"help") {
        ToolCommand command;
        command.action = ToolCommand::Action::Help;
        return command;
    }
    if (args.isEmpty())
        return wrong(QStringLiteral("沒有指定指令"));
    const QString &name = args[0];
    const QStringList rest = args.mid(1);
    if (name == u"build")
        return parseBuild(rest);
    if (name == u"sql") {
        if (rest.size() != 2 || isOption(rest[0]) || isOption(rest[1]))
            return wrong(QStringLiteral("sql 要接兩個檔案:icd9db sql OUT.mdb SCRIPT.sql"));
        ToolCommand command;
        command.action = ToolCommand::Action::Sql;
        command.database = rest[0];
        command.script = rest[1];
        return command;
    }
    // find takes no options: its second word is the query whatever it looks like, and without one
    // the queries are read from standard input.
    if (name == u"find") {
        if (rest.isEmpty() || rest.size() > 2)
            return wrong(QStringLiteral("find 要接資料庫,最多再接一個查詢:icd9db find DB [QUERY]"));
        ToolCommand command;
        command.action = ToolCommand::Action::Find;
        command.database = rest[0];
        command.query = rest.value(1);
        command.readQueries = rest.size() == 1;
        return command;
    }
    return wrong(QStringLiteral("不認得的指令「%1」").arg(name));
}

// The build options listed here are the ones the inputs table in parseBuild knows, plus --edition
// and --force.
QString ToolUsage()
{
    return QStringLiteral(
        "用法:\n"
        "  icd9db build OUT.mdb [--icd10 FILE] [--icd9 FILE] [--map FILE] [--access FILE.mdb]\n"
        "                       [--edition TEXT] [--force]\n"
        "  icd9db sql OUT.mdb SCRIPT.sql\n"
        "  icd9db find DB [QUERY]   列出最符合查詢(任何字詞)的代碼;沒有 QUERY 時,\n"
        "                           從標準輸入每行讀一個查詢,每個查詢答一行代碼\n"
        "  icd9db --help\n"
        "\n"
        "  --icd10   健保署 ICD-10-CM 表(.xlsx,或 UTF-8、Big5 的 .csv)或本程式的 .tsv\n"
        "  --icd9    CMS ICD-9-CM 名稱(CMS32_DESC_LONG_DX.txt)或本程式的 .tsv\n"
        "  --map     CMS GEM 對照(2018_I9gem.txt)或本程式的 .tsv\n"
        "  --access  含 ICD10、ICD9、CM 三個資料表的 Access icd9.mdb\n"
        "  --edition 程式標題列顯示的 ICD-10-CM 版本,例如 2023年中文版\n"
        "  --force   取代不是代碼資料庫的輸出檔\n"
        "每個選項都可重複;最先提供某個代碼的檔案決定它那一列。\n");
}
