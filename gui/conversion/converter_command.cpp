/*
 * Builds each command in two forms: an argument list, with which the process is started, and a
 * quoted text for the log. optionPart gathers a batch's options once; conversionCommand then adds
 * the folder, cover, input and book of one run, while mergeCommand takes no options. The list
 * needs no quotes, because a path with blanks is one argument there.
 */
#include "conversion/converter_command.h"

#include "common/program_files.h"

namespace {

// Places in the option tables ep and optionArguments. The value table dat holds the two colours
// the other way round, so these numbers must not be used to pick a colour from it.
constexpr int kTextColorOption = 16;
constexpr int kBackgroundColorOption = 17;
constexpr int kFontSizeOption = 18;

QString quotedProgram(const QString& appDir)
{
    return QString("\"%1%2\" ").arg(appDir, kConverterProgram);
}

QString coverPart(const QString& coverPath)
{
    return QString("-cover \"%1\"").arg(coverPath);
}

bool leftOut(int k, bool originalColors, bool originalFontSize)
{
    return (originalColors && (k == kTextColorOption || k == kBackgroundColorOption)) ||
           (originalFontSize && k == kFontSizeOption);
}

}  // namespace

OptionPart optionPart(const QString& appDir, const SettingTables& set,
                      const std::array<QStringList, kOptionCount>& optionArguments, bool originalColors,
                      bool originalFontSize)
{
    OptionPart part{{}, quotedProgram(appDir)};
    for (int k = 0; k < kOptionCount; ++k) {
        const auto slot = static_cast<size_t>(k);
        // A slot skipped here adds no argument and no blank either.
        if (slot_bytes(set.dat[slot]) == QByteArray(1, kValueEnd))
            continue;
        if (!leftOut(k, originalColors, originalFontSize)) {
            part.arguments += optionArguments[slot];
            part.text += QString::fromUtf8(slot_bytes(set.ep[slot]));
        }
        part.text += ' ';
    }
    return part;
}

ConverterCommand conversionCommand(const QString& appDir, const OptionPart& options, const QString& outputDir,
                                   const QString& coverPath, const QString& input, const QString& book)
{
    // The one arg() call fills its places in a single pass, so a "%2" inside a path stays as it
    // is.
    return {appDir + kConverterProgram,
            options.arguments + QStringList{"-odir", outputDir, "-cover", coverPath, input, book},
            QString("%1 -odir \"%2\" %3 \"%4\" \"%5\"").arg(options.text, outputDir, coverPart(coverPath), input, book)};
}

ConverterCommand mergeCommand(const QString& appDir, const QString& tempDir, const QString& coverPath,
                              const QString& book)
{
    return {appDir + kConverterProgram,
            {"-merge", tempDir + "temp/", "-cover", coverPath, book},
            QString("%1%2 -merge \"%3temp/\" %4 \"%5\"").arg(quotedProgram(appDir), " ", tempDir, coverPart(coverPath), book)};
}
