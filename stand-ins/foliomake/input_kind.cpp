// Maps file name extensions to the readers.
#include "input_kind.h"

#include <QFileInfo>
#include <QString>

namespace foliomake {

// Looks up the path's extension in a fixed table and returns the first match, without opening the
// file, so the content plays no part in the answer.
InputKind KindOf(const std::string& path)
{
    static const struct {
        const char* extension;
        InputKind kind;
    } kKinds[] = {
        {"txt", InputKind::Text},         {"text", InputKind::Text},        {"htm", InputKind::Html},
        {"html", InputKind::Html},        {"xhtml", InputKind::Html},       {"jpg", InputKind::Picture},
        {"jpeg", InputKind::Picture},     {"jpe", InputKind::Picture},      {"png", InputKind::Picture},      {"gif", InputKind::Picture},
        {"bmp", InputKind::Picture},      {"tif", InputKind::Picture},      {"tiff", InputKind::Picture},
        {"pdf", InputKind::Pdf},          {"docx", InputKind::Docx},        {"rtf", InputKind::Rtf},
        {"doc", InputKind::NeedsOffice},  {"ppt", InputKind::NeedsOffice},  {"xls", InputKind::NeedsOffice},
        {"pptx", InputKind::NeedsOffice}, {"xlsx", InputKind::NeedsOffice},
    };
    // Only what follows the last dot counts: "notes.v2.HTML" gives "HTML", which matches "html"
    // below.
    const QString extension = QFileInfo(QString::fromStdString(path)).suffix();
    for (const auto& known : kKinds)
        if (extension.compare(known.extension, Qt::CaseInsensitive) == 0)
            return known.kind;
    // A name without a dot has an empty suffix, which equals no entry and ends here too.
    return InputKind::Unknown;
}

}  // namespace foliomake
