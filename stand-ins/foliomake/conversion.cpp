// Runs the reader for the input's kind, lays its content out page by page and writes the book.
#include "conversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

#include "book/book_file.h"
#include "book/book_info.h"
#include "book/book_style.h"
#include "book/cover.h"
#include "docx/docx_reader.h"
#include "book/epub_writer.h"
#include "errors.h"
#include "html/html_reader.h"
#include "input_file.h"
#include "input_kind.h"
#include "pdf/pdf_reader.h"
#include "pictures/picture_reader.h"
#include "progress.h"
#include "rtf/rtf_reader.h"
#include "text/text_reader.h"
#include "book/xhtml_page.h"

namespace foliomake {
namespace {

// Carries one document from its file to a finished book. The reader for its kind fills a
// PageContent, whose blocks and notes are copied into a single XHTML page; that page is measured
// for its page count and manifest properties and listed with the pictures. The headings become the
// table of contents, and the whole is packed in memory before it is saved. The book's information
// has to be complete before the page is built, since the page and the contents use its title.
const char kContentPage[] = "content.xhtml";

// How much a piece of content weighs in pages: its characters and its pictures; and whether it
// holds SVG or MathML, which its manifest item must declare.
struct Measure : pugi::xml_tree_walker {
    long characters = 0;
    int pictures = 0;
    bool svg = false;
    bool math = false;

    bool for_each(pugi::xml_node& node) override
    {
        // Counts the bytes that begin a UTF-8 character and passes over continuation bytes
        // (10xxxxxx): "é", stored as C3 A9, counts once.
        if (node.type() == pugi::node_pcdata)
            for (const char* c = node.value(); *c; ++c)
                characters += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
        else if (std::strcmp(node.name(), "img") == 0)
            ++pictures;
        else if (std::strcmp(node.name(), "svg") == 0)
            svg = true;
        else if (std::strcmp(node.name(), "math") == 0)
            math = true;
        // Returning false would end the whole walk, not just skip this node's children.
        return true;
    }
};

Measure MeasureOf(pugi::xml_node node)
{
    Measure measure;
    node.traverse(measure);
    return measure;
}

std::string ManifestProperties(const Measure& measure)
{
    if (measure.svg && measure.math)
        return "svg mathml";
    return measure.svg ? "svg" : measure.math ? "mathml" : "";
}

// Each reader fills content and returns from here; just an unknown kind breaks out of the switch
// to the error below it.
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
        return ReadDocx(input, {options.ignoreImages, options.ignoreLinks}, content);
    case InputKind::Rtf:
        return ReadRtf(input, options.ignoreImages, content);
    case InputKind::NeedsOffice:
        throw OfficeNeeded(input);
    case InputKind::Unknown:
        break;
    }
    throw ConversionError("cannot convert " + input + ": not a kind of document this converter reads");
}

// A heading's text as its contents entry shows it: blanks collapsed, its note numbers left out.
void CollectHeadingText(pugi::xml_node node, std::string& text)
{
    for (pugi::xml_node child : node.children()) {
        // Blanks are kept as they come, since one may be split between nodes; ContentsOf collapses
        // them once the text is whole.
        if (child.type() == pugi::node_pcdata)
            text += child.value();
        else if (std::strcmp(child.attribute("epub:type").value(), "noteref") != 0)
            CollectHeadingText(child, text);
    }
}

// The document's headings, or the book's title alone when it has none.
std::vector<ContentsEntry> ContentsOf(const PageContent& content, const std::string& bookTitle)
{
    std::vector<ContentsEntry> contents;
    for (const PageHeading& heading : content.headings()) {
        std::string text;
        CollectHeadingText(heading.element, text);
        const QString title = QString::fromStdString(text).simplified();
        // A heading without text, such as one holding a picture alone, gets no entry.
        if (!title.isEmpty())
            contents.push_back(
                {title.toStdString(), kContentPage, heading.element.attribute("id").value(), heading.level});
    }
    // Also reached when there are headings but none of them has text.
    if (contents.empty())
        contents.push_back({bookTitle, kContentPage});
    return contents;
}

std::string BaseName(const std::string& input)
{
    // Drops the last suffix alone: "a.b.docx" gives "a.b". A name such as ".txt" leaves nothing,
    // hence "book".
    const std::string name = QFileInfo(QFile::decodeName(input.c_str())).completeBaseName().toStdString();
    return name.empty() ? "book" : name;
}

}  // namespace

void Convert(const Options& options)
{
    // Asked ahead of the output folder, so that a document this converter must hand on leaves no
    // folder behind.
    if (KindOf(options.input) == InputKind::NeedsOffice)
        throw OfficeNeeded(options.input);
    // Before the output folder is made: a missing input makes none.
    const InputFile readable(options.input);
    if (!options.outputFolder.empty() && !QDir().mkpath(QFile::decodeName(options.outputFolder.c_str())))
        throw ConversionError("cannot create the folder " + options.outputFolder);

    PageContent content;
    ReadInput(options, content);

    Book book;
    book.info = CompleteInfo(options.info, {content.title(), content.language()}, BaseName(options.input));
    book.styleSheet = StyleSheet(options.layout);
    AddCover(options.cover, book);

    XhtmlPage page(book.info.title);
    for (pugi::xml_node block : content.body().children())
        page.body().append_copy(block);
    // Notes follow the text in the same body, so they are measured with it. The number is joined
    // to the copy, leaving the original in content as it was.
    for (pugi::xml_node note : content.notes().children())
        JoinNoteNumber(page.body().append_copy(note));

    // A page is kPageCharacters of text or one picture; a book of nothing has one page.
    const Measure measure = MeasureOf(page.body());
    // Text is rounded up to whole pages: kPageCharacters + 1 characters make two. Without text the
    // count is 0 if there are pictures, because they bring pages of their own, and 1 if there are
    // none.
    const int pictures = static_cast<int>(content.pictures().size());
    const int textPages =
        std::max(pictures > 0 ? 0 : 1, static_cast<int>((measure.characters + kPageCharacters - 1) / kPageCharacters));
    // The total matches the pages handed out below: textPages for the content page and one for
    // each picture.
    Progress progress(textPages + pictures);
    book.files.push_back(
        {kContentPage, "application/xhtml+xml", page.Serialize(), true, ManifestProperties(measure), textPages});
    for (const BookFile& picture : content.pictures()) {
        book.files.push_back(picture);
        book.files.back().pages = 1;
    }
    // The entries take their ids from the headings in content; the copies in the page carry the
    // same ids, so the links meet them.
    book.contents = ContentsOf(content, book.info.title);

    const std::string bytes = EpubBytes(book, [&progress](int pages) { progress.ReachPage(pages); });
    progress.Finish();
    // Saving comes last, so an error while reading or packing writes no book. A given path wins
    // over the folder, where the book is named after the input.
    if (options.bookPath.empty())
        SaveBookInFolder(bytes, options.outputFolder, BaseName(options.input));
    else
        SaveBookAs(bytes, options.bookPath);
}

}  // namespace foliomake
