// The converter's command lines: the program and its argument list that it is started with, and the
// text that the debug stream and the command-line log show for them.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "conversion/setting_tables.h"

// The options a batch passes to every conversion run.
struct OptionPart {
    QStringList arguments;  // one value per argument
    QString text;           // the quoted program and the option texts, each followed by a blank
};

struct ConverterCommand {
    QString program;
    QStringList arguments;
    QString text;  // the command line as the log shows it
};

// The options whose value slot is not a lone backtick, in order. The colours are left out for the
// original colours and the font size for the original size; each still leaves its blank in `text`.
OptionPart optionPart(const QString& appDir, const SettingTables& set,
                      const std::array<QStringList, kOptionCount>& optionArguments, bool originalColors,
                      bool originalFontSize);

// Converts `input` into `book`, the converter writing into `outputDir`.
ConverterCommand conversionCommand(const QString& appDir, const OptionPart& options, const QString& outputDir,
                                   const QString& coverPath, const QString& input, const QString& book);

// Merges the books of the work folder tempDir + "temp/" into `book`.
ConverterCommand mergeCommand(const QString& appDir, const QString& tempDir, const QString& coverPath,
                              const QString& book);
