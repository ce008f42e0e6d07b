// Asks pdfinfo for the title and the page count first: the count sets how long pdftotext may take,
// since a small PDF can repeat a drawing on its pages enough to keep it busy for minutes.
#include "pdf/pdf_reader.h"

#include <QFile>
#include <QFileInfo>

#include "errors.h"
#include "input_file.h"
#include "pdf/pdf_language.h"
#include "pdf/poppler_run.h"

namespace foliomake {
namespace {

// pdftotext reads hundreds of pages of text a second; the bound leaves it hundreds of times that
// for pages full of drawings. pdfinfo reads no page's content: the fixed part is its bound.
constexpr long long kFixedSeconds = 5;
constexpr long long kSecondsPerPage = 1;
// pdfinfo prints a few lines: the document's information and its page count.
constexpr size_t kLargestInfo = kMegabyte;

struct PdfInfo {
    QString title;
    long long pages = 0;
};

PdfInfo ReadInfo(const QString& input, const std::string& path)
{
    const PopplerRun run =
        RunPoppler("pdfinfo", {"-enc", "UTF-8", input}, std::chrono::seconds(kFixedSeconds), kLargestInfo);
    if (run.ending == PopplerRun::OutOfTime)
        throw ConversionError("cannot read the PDF document " + path + ": its structure took more than " +
                              std::to_string(kFixedSeconds) + " seconds to read");
    if (run.ending == PopplerRun::OutOfRoom)
        throw ConversionError("cannot read the PDF document " + path + ": its information is larger than " +
                              std::to_string(kLargestInfo / kMegabyte) + " MB");
    if (run.ending != PopplerRun::Finished)
        throw ConversionError("cannot read the PDF document " + path);
    // The title comes first and the page count after every text of the document, so that a title
    // holding a line "Pages:" cannot stand for the count.
    PdfInfo info;
    bool titled = false;
    for (const QString& line :
         QString::fromUtf8(run.output.data(), static_cast<qsizetype>(run.output.size())).split('\n')) {
        if (!titled && line.startsWith("Title:")) {
            info.title = line.mid(6);
            titled = true;
        } else if (line.startsWith("Pages:")) {
            info.pages = line.mid(6).trimmed().toLongLong();
        }
    }
    return info;
}

}  // namespace

void ReadPdf(const std::string& path, PageContent& content)
{
    // The tools would wait on a FIFO or read a device for ever.
    const InputFile readable(path);
    // An absolute path never starts with "-", so no tool can take the file for an option.
    const QString input = QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath();
    const PdfInfo info = ReadInfo(input, path);
    const long long seconds = kFixedSeconds + kSecondsPerPage * info.pages;
    const PopplerRun text =
        RunPoppler("pdftotext", {"-q", "-enc", "UTF-8", input, "-"}, std::chrono::seconds(seconds), kLargestDocument);
    if (text.ending == PopplerRun::OutOfTime)
        throw ConversionError("cannot read the PDF document " + path + ": reading its " + std::to_string(info.pages) +
                              (info.pages == 1 ? " page" : " pages") + " took more than " + std::to_string(seconds) +
                              " seconds");
    if (text.ending == PopplerRun::OutOfRoom)
        throw ConversionError("cannot read the PDF document " + path + ": its text is larger than " +
                              std::to_string(kLargestDocument / kMegabyte) + " MB");
    if (text.ending != PopplerRun::Finished)
        throw ConversionError("cannot read the PDF document " + path);
    content.SetTitle(info.title);
    content.SetLanguage(QString::fromStdString(PdfLanguage(readable)));
    ContentBudget budget("the PDF document " + path);
    content.AddText(text.output, budget);
}

}  // namespace foliomake
