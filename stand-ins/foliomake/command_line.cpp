// Reads the converter's arguments, one value per argument, into Options.
#include "command_line.h"

#include <QColor>
#include <QString>

#include "book/book_info.h"
#include "errors.h"

namespace foliomake {
namespace {

// Turns the argument list into checked Options. ParseCommandLine goes through the arguments once,
// setting flags, handing options with their values to TakeValue and collecting the rest as paths.
// Numbers, colours, dates and languages are checked or converted as they are met, while the paths
// are checked at the end, because what is wanted of them depends on -merge and -odir. Errors leave
// as UsageError.
constexpr int kLargestNumber = 999;

int Number(const std::string& option, const std::string& value, int smallest)
{
    // A failed conversion also gives 0, which may be within the range, so ok has to be asked too:
    // "12px" and "" are refused by it.
    bool ok = false;
    const int number = QString::fromStdString(value).toInt(&ok);
    if (!ok || number < smallest || number > kLargestNumber)
        throw UsageError(option + " wants a whole number from " + std::to_string(smallest) + " to " +
                         std::to_string(kLargestNumber) + ", not \"" + value + "\"");
    return number;
}

// Takes whatever QColor can read and returns its "#rrggbb" form: "red" becomes "#ff0000".
std::string ColorName(const std::string& option, const std::string& value)
{
    const QColor color(QString::fromStdString(value));
    if (!color.isValid())
        throw UsageError(option + " wants a colour such as #1a2b3c, not \"" + value + "\"");
    return color.name().toStdString();
}

// Stores one value; an option given twice keeps its later value. An empty date or language is
// stored as empty without being converted, since the converters throw for what they cannot read.
// An option without a branch here would be dropped silently.
void TakeValue(Options& options, const std::string& option, const std::string& value)
{
    BookInfo& info = options.info;
    Layout& layout = options.layout;
    if (option == "-title")
        info.title = value;
    else if (option == "-author")
        info.author = value;
    else if (option == "-date")
        info.date = value.empty() ? "" : IsoDate(value);
    else if (option == "-language")
        info.language = value.empty() ? "" : LanguageTag(value);
    else if (option == "-subject")
        info.subject = value;
    else if (option == "-identifier")
        info.identifier = value;
    else if (option == "-publisher")
        info.publisher = value;
    else if (option == "-description")
        info.description = value;
    else if (option == "-mt")
        layout.marginTop = Number(option, value, 0);
    else if (option == "-mb")
        layout.marginBottom = Number(option, value, 0);
    else if (option == "-ml")
        layout.marginLeft = Number(option, value, 0);
    else if (option == "-mr")
        layout.marginRight = Number(option, value, 0);
    else if (option == "-lspac")
        layout.lineSpacing = Number(option, value, 0);
    else if (option == "-pspac")
        layout.paragraphSpacing = Number(option, value, 0);
    else if (option == "-fontsize")
        layout.fontSize = Number(option, value, 1);
    else if (option == "-tcolor")
        layout.textColor = ColorName(option, value);
    else if (option == "-bcolor")
        layout.backgroundColor = ColorName(option, value);
    else if (option == "-odir")
        options.outputFolder = value;
    else if (option == "-cover")
        options.cover = value;
    else if (option == "-merge")
        options.mergeFolder = value;
}

// The list has to name the same options as TakeValue's branches: one missing here is reported as
// unknown, and one missing there loses its value without an error.
bool TakesValue(const std::string& option)
{
    static const char* const kOptions[] = {"-title",      "-author",    "-date",        "-language", "-subject",
                                           "-identifier", "-publisher", "-description", "-mt",       "-mb",
                                           "-ml",         "-mr",        "-lspac",       "-pspac",    "-fontsize",
                                           "-tcolor",     "-bcolor",    "-odir",        "-cover",    "-merge"};
    for (const char* known : kOptions)
        if (option == known)
            return true;
    return false;
}

// Guards the indexing at the end of ParseCommandLine: once it returns, there is exactly one path
// with -merge, and one or two without.
void CheckPaths(const Options& options, const std::vector<std::string>& paths)
{
    if (!options.mergeFolder.empty()) {
        if (!options.outputFolder.empty())
            throw UsageError("-merge writes to the merged book's path, not to -odir");
        if (paths.size() != 1)
            throw UsageError("-merge wants the merged book's path");
        return;
    }
    if (paths.empty() || paths.size() > 2)
        throw UsageError("give the input document and, optionally, the book's path");
    // One path is the input alone, so the book's place must come from -odir.
    if (paths.size() == 1 && options.outputFolder.empty())
        throw UsageError("give -odir or the book's path");
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<std::string> paths;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-igimages") {
            options.ignoreImages = true;
        } else if (argument == "-iglinks") {
            options.ignoreLinks = true;
        } else if (TakesValue(argument)) {
            // Tested before the index moves on, so an option at the very end is an error and not a
            // read past the list.
            if (i + 1 == arguments.size())
                throw UsageError(argument + " wants a value");
            // The value is taken whatever it looks like: "-title -x" gives the title "-x".
            TakeValue(options, argument, arguments[++i]);
        } else if (!argument.empty() && argument[0] == '-') {
            // A lone "-" ends up here as well, whereas an empty argument counts as a path.
            throw UsageError("unknown option " + argument);
        } else {
            paths.push_back(argument);
        }
    }
    CheckPaths(options, paths);
    // CheckPaths has made sure that paths[0] exists. With -merge the single path is the book and
    // input stays empty; otherwise the first is the input and a missing second leaves bookPath
    // empty, which sends the book to -odir.
    if (options.mergeFolder.empty()) {
        options.input = paths[0];
        options.bookPath = paths.size() == 2 ? paths[1] : "";
    } else {
        options.bookPath = paths[0];
    }
    return options;
}

const char* UsageText()
{
    return "usage: foliomake [book and layout options] [-odir FOLDER] [-cover PICTURE] INPUT [BOOK]\n"
           "       foliomake -merge FOLDER [-cover PICTURE] BOOK\n"
           "book options: -title -author -date M-d-yyyy -language -subject -identifier -publisher -description\n"
           "layout options: -mt -mb -ml -mr -lspac -pspac -fontsize NUMBER, -tcolor -bcolor #rrggbb, "
           "-igimages, -iglinks\n";
}

}  // namespace foliomake
