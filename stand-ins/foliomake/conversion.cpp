// Runs the reader for the input's kind, lays its content out page by page and writes the book.
#include "conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "book_file.h"
#include "book_info.h"
#include "book_style.h"
#include "cover.h"
#include "docx_reader.h"
#include "epub_writer.h"
#include "errors.h"
#include "html_reader.h"
#include "input_kind.h"
#include "pdf_reader.h"
#include "picture_reader.h"
#include "progress.h"
#include "rtf_reader.h"
#include "text_reader.h"
#include "xhtml_page.h"

namespace foliomake {
namespace {

const char kContentPage[] = "content.xhtml";

// How much a piece of content weighs in pages: its characters and its pictures.
struct Measure : pugi::xml_tree_walker {
    long characters = 0;
    int pictures = 0;

    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata)
            for (const char* c = node.value(); *c; ++c)
                characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
        else if (std::string(node.name()) == "img")
            ++pictures;
        return true;
    }
};

Measure MeasureOf(pugi::xml_node node)
{
    Measure measure;
    measure.for_each(node);
    node.traverse(measure);
    return measure;
}

int Pages(const Measure& measure)
{
    return static_cast<int>(measure.characters / kPageCharacters) + measure.pictures;
}

void ReadInput(const Options& options, PageContent& content)
{
    const std::string& input = options.input;
    switch (KindOf(input)) {
    case InputKind::Text:
        return ReadText(input, content);
    case InputKind::Html:
        return ReadHtml(input, {options.ignoreImages, options.ignoreLinks}, content);
    case InputKind::Picture:
        return ReadPicture(input, content);
    case InputKind::Pdf:
        return ReadPdf(input, content);
    case InputKind::Docx:
        return ReadDocx(input, content);
    case InputKind::Rtf:
        return ReadRtf(input, content);
    case InputKind::NeedsOffice:
        throw OfficeNeeded(input);
    case InputKind::Unknown:
        break;
    }
    throw ConversionError("cannot convert " + input + ": not a kind of document this converter reads");
}

// Copies the content onto the book's page, reporting each page as it is filled.
void LayOut(const PageContent& content, XhtmlPage& page)
{
    const Measure whole = MeasureOf(content.body());
    Progress progress(
        std::max(1, static_cast<int>((whole.characters + kPageCharacters - 1) / kPageCharacters) + whole.pictures));
    Measure done;
    for (pugi::xml_node block : content.body().children()) {
        page.body().append_copy(block);
        const Measure measure = MeasureOf(block);
        done.characters += measure.characters;
        done.pictures += measure.pictures;
        progress.ReachPage(Pages(done));
    }
    progress.Finish();
}

std::string BaseName(const std::string& input)
{
    const std::string name = QFileInfo(QFile::decodeName(input.c_str())).completeBaseName().toStdString();
    return name.empty() ? "book" : name;
}

}  // namespace

void Convert(const Options& options)
{
    if (KindOf(options.input) == InputKind::NeedsOffice)
        throw OfficeNeeded(options.input);
    if (!QFileInfo(QFile::decodeName(options.input.c_str())).isFile())
        throw ConversionError("cannot read " + options.input + ": no such file");
    if (!options.outputFolder.empty() && !QDir().mkpath(QFile::decodeName(options.outputFolder.c_str())))
        throw ConversionError("cannot create the folder " + options.outputFolder);

    Book book;
    book.info = CompleteInfo(options.info, BaseName(options.input));
    book.styleSheet = StyleSheet(options.layout);
    AddCover(options.cover, book);

    PageContent content;
    ReadInput(options, content);
    XhtmlPage page(book.info.title);
    LayOut(content, page);
    book.files.push_back({kContentPage, "application/xhtml+xml", page.Serialize(), true, ""});
    for (const BookFile& picture : content.pictures())
        book.files.push_back(picture);
    book.contents.push_back({book.info.title, kContentPage});

    const std::string bytes = EpubBytes(book);
    if (options.bookPath.empty())
        SaveBookInFolder(bytes, options.outputFolder, BaseName(options.input));
    else
        SaveBookAs(bytes, options.bookPath);
}

}  // namespace foliomake
