#pragma once
// What a command-line tool printed, for the tests that read a PDF back
// (pdfinfo, pdftotext); "<program failed>" when it could not run or failed.
#include "support/run_tool.h"

#include <QString>
#include <QStringList>

inline QString tool_output(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> command{program.toStdString()};
    for (const QString& argument : arguments)
        command.push_back(argument.toStdString());
    const std::optional<std::string> output = run_tool(command);
    if (!output)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromStdString(*output);
}
