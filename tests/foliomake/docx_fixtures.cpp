/*
 * Builds small Word packages from fragments of WordprocessingML, runs foliomake on them and
 * gathers the resulting book for the tests. Helpers such as Paragraph and TextRun return markup
 * that tests join into a DocxFixture. WriteDocx turns the fixture into named parts, collects their
 * relationships and hands everything to WriteZip, which streams the entries through libzip.
 * ConvertDocx ties this together: write, convert, read back. Fragments are inserted as they are,
 * so text and attribute values must already be valid XML.
 */
#include "docx_fixtures.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <stdexcept>
#include <utility>

#include "foliomake_run.h"
#include "words_kept.h"

namespace {

// Starts with a blank because it is placed straight after the root element's name. Fragments can
// use these prefixes without declaring them, and a fragment with a prefix not listed here needs it
// added, as WordPart declares no others.
const char kNamespaces[] = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                           " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
                           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
                           " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
                           " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
                           " xmlns:v=\"urn:schemas-microsoft-com:vml\""
                           " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
                           " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
                           " mc:Ignorable=\"w14\"";

// A plain array, so the next piece is wrapped in std::string where it is joined; two character
// pointers cannot be added.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Ends in a slash because the relationship's type is appended directly, as in
// ".../relationships/styles".
const char kOfficeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The root is given without its prefix: "styles" becomes a w:styles element around the content.
std::string WordPart(const char* root, const std::string& content)
{
    return kDeclaration + std::string("<w:") + root + kNamespaces + ">" + content + "</w:" + root + ">";
}

// Each relationship comes with the base of its type address, because the core properties use
// another base than the office parts. TargetMode is written for external targets only.
std::string RelationshipsPart(const std::vector<std::pair<std::string, DocxRelationship>>& relationships)
{
    std::string xml =
        kDeclaration + std::string("<Relationships "
                                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (const auto& [base, relationship] : relationships)
        xml += "<Relationship Id=\"" + relationship.id + "\" Type=\"" + base + relationship.type + "\" Target=\"" +
               relationship.target + "\"" + (relationship.external ? " TargetMode=\"External\"" : "") + "/>";
    return xml + "</Relationships>";
}

// Puts _rels between the folder and the file name: "content/main.xml" gives
// "content/_rels/main.xml.rels", and "main.xml" without a folder gives "_rels/main.xml.rels".
std::string RelationshipsPartOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// An entry's bytes for libzip: its text, then blanks made as they are read.
struct EntrySource {
    // Keeps a pointer to the text, not a copy, so the string must live until the archive is
    // closed.
    EntrySource(const std::string& entryText, size_t entryBlanks) : text(&entryText), blanks(entryBlanks)
    {
        zip_error_init(&error);
    }
    ~EntrySource() { zip_error_fini(&error); }
    // libzip holds the address of this object, and a copy would neither be the one it reads from
    // nor own its error state.
    EntrySource(const EntrySource&) = delete;
    EntrySource& operator=(const EntrySource&) = delete;

    const std::string* text;
    // The blanks exist only as a count, so an entry can be very large once unpacked without taking
    // up that memory here.
    size_t blanks;
    // Position in the text and blanks taken together, carried over from one read to the next.
    size_t at = 0;
    zip_error_t error;

    size_t size() const { return text->size() + blanks; }

    // The callback through which libzip drives the source. A negative result signals failure, and
    // the details are then fetched with ZIP_SOURCE_ERROR.
    static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        EntrySource& source = *static_cast<EntrySource*>(self);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // Reopening starts from the beginning; otherwise a second pass would find the entry
            // already used up.
            source.at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Once everything is read the count is 0, which libzip takes as the end. The explicit
            // size_t lets std::min accept two integer types that may differ.
            const size_t count = std::min<size_t>(length, source.size() - source.at);
            auto* bytes = static_cast<char*>(data);
            // With a text of 3 bytes and 2 blanks, positions 0 to 2 come from the text and 3 and 4
            // are spaces.
            for (size_t i = 0; i < count; ++i, ++source.at)
                bytes[i] = source.at < source.text->size() ? (*source.text)[source.at] : ' ';
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = source.size();
            // libzip trusts only the fields flagged as valid, so the size counts for nothing
            // without this bit.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            // The list has to end in -1, and a command handled in this switch but not named here
            // would not be announced to libzip.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        // Nothing to release: the list in WriteZip owns the object, not libzip.
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

void WriteZip(const std::string& path, const std::map<std::string, std::string>& entries,
              const std::map<std::string, size_t>& blankTails)
{
    int error = 0;
    // Truncating drops the entries of an existing file, which would otherwise stay in the new
    // archive.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot write " + path);
    // libzip reads the sources when the archive is closed.
    std::list<EntrySource> sources;
    // The loop binds by reference, so bytes is the string in the caller's map and outlives the
    // archive; a copy made per turn would be gone before libzip reads it.
    for (const auto& [name, bytes] : entries) {
        const auto tail = blankTails.find(name);
        // A std::list never moves its elements, so the address passed below stays valid as more
        // are added. Entries without a blank tail get 0 blanks.
        sources.emplace_back(bytes, tail == blankTails.end() ? 0 : tail->second);
        zip_source_t* source = zip_source_function(archive, &EntrySource::Command, &sources.back());
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns a source only after it was added successfully, so a failed one is
            // freed here. A null source is accepted by zip_source_free.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot write " + path);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

// Adds the optional parts first, then the main part, and writes the relationships last, when the
// list of them is complete.
void WriteDocx(const std::string& path, const DocxFixture& fixture)
{
    // Starts from the media, so a part generated later replaces a media entry of the same name.
    std::map<std::string, std::string> entries = fixture.media;
    // Keeps the trailing slash. Without a slash in the path, rfind gives npos, adding 1 wraps to
    // 0, and the folder is empty.
    const std::string folder = fixture.mainPart.substr(0, fixture.mainPart.rfind('/') + 1);
    std::vector<std::pair<std::string, DocxRelationship>> relationships;
    for (const DocxRelationship& relationship : fixture.relationships)
        relationships.emplace_back(kOfficeRelationships, relationship);
    // An empty part gets neither an entry nor a relationship, as in a document that never had it.
    const auto addPart = [&](const char* root, const std::string& content, const char* type, const std::string& name) {
        if (content.empty())
            return;
        entries[folder + name] = WordPart(root, content);
        // Ids are built from the type, such as "rstyles", so a fixture's own relationships must
        // not use those. The target is a bare name because the part lies beside the main one.
        relationships.emplace_back(kOfficeRelationships, DocxRelationship{std::string("r") + type, type, name});
    };
    addPart("styles", fixture.styles, "styles", "styles.xml");
    addPart("numbering", fixture.numbering, "numbering", "numbering.xml");
    // Word keeps its separator lines as notes with the ids -1 and 0. They are included so that the
    // converter has to pass over them; a fixture's own notes need other ids.
    const std::string separators =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
        "<w:continuationSeparator/></w:r></w:p></w:footnote>";
    addPart("footnotes", fixture.footnotes.empty() ? "" : separators + fixture.footnotes, "footnotes", "footnotes.xml");
    // Makes the endnote version by renaming the elements. The loop ends because "endnote" does not
    // contain "footnote"; 8 is the length of the word replaced.
    std::string endSeparators = separators;
    for (size_t at; (at = endSeparators.find("footnote")) != std::string::npos;)
        endSeparators.replace(at, 8, "endnote");
    addPart("endnotes", fixture.endnotes.empty() ? "" : endSeparators + fixture.endnotes, "endnotes", "endnotes.xml");
    // The section properties must be the last child of the body, so the fixture's content goes
    // before them.
    entries[fixture.mainPart] = WordPart("document", "<w:body>" + fixture.body + "<w:sectPr/></w:body>");
    entries[RelationshipsPartOf(fixture.mainPart)] = RelationshipsPart(relationships);

    std::vector<std::pair<std::string, DocxRelationship>> packageRelationships = {
        {kOfficeRelationships, {"rId1", "officeDocument", fixture.mainPart}}};
    // Without core properties both the part and its relationship are left out.
    if (!fixture.coreProperties.empty()) {
        entries["docProps/core.xml"] =
            kDeclaration +
            std::string("<cp:coreProperties "
                        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">") +
            fixture.coreProperties + "</cp:coreProperties>";
        packageRelationships.emplace_back("http://schemas.openxmlformats.org/package/2006/relationships/metadata/",
                                          DocxRelationship{"rId2", "core-properties", "docProps/core.xml"});
    }
    entries["_rels/.rels"] = RelationshipsPart(packageRelationships);
    // Types go by file extension, and the main part alone is overridden by name, so its type is
    // right wherever mainPart puts it. Part names here begin with a slash, unlike the entry names
    // in the archive.
    entries["[Content_Types].xml"] =
        kDeclaration +
        std::string(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
            "<Override PartName=\"/") +
        fixture.mainPart +
        "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    WriteZip(path, entries, fixture.blankTails);
}

// Writes exactly the given entries and adds nothing, which allows packages that are incomplete on
// purpose.
void WriteZipEntries(const std::string& path, const std::map<std::string, std::string>& entries)
{
    WriteZip(path, entries, {});
}

// The properties element must come first in the paragraph, and it is left out when there are none.
// The content has to be runs or other markup, not bare text.
std::string Paragraph(const std::string& content, const std::string& properties)
{
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + content + "</w:p>";
}

std::string StyledParagraph(const std::string& style, const std::string& content)
{
    return Paragraph(content, "<w:pStyle w:val=\"" + style + "\"/>");
}

// Without xml:space="preserve", blanks at the edges of a run do not count, and a run holding a
// single space would be lost.
std::string TextRun(const std::string& text, const std::string& properties)
{
    return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") + "<w:t xml:space=\"preserve\">" +
           text + "</w:t></w:r>";
}

// The id must match one of the fixture's relationships, which leads to the picture's bytes. The
// description is what the tests expect as the alt text.
std::string InlinePicture(const std::string& relationshipId, const std::string& description)
{
    return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
           "<wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"1\" name=\"Picture 1\" descr=\"" +
           description +
           "\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
           "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"picture\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"" +
           relationshipId +
           "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic>"
           "</wp:inline></w:drawing></w:r>";
}

// Takes the options by value because the two paths are appended to them. A failed run is recorded
// as a test failure and returned with page, text and book unfilled, so callers check the exit code
// before going on.
DocxBook ConvertDocx(const TempFolder& folder, const std::string& name, const DocxFixture& fixture,
                     std::vector<std::string> options)
{
    WriteDocx(folder / name, fixture);
    DocxBook converted;
    // Swaps the extension: "guide.docx" is converted to "guide.epub" in the same folder.
    converted.path = folder / (name.substr(0, name.rfind('.')) + ".epub");
    options.push_back(folder / name);
    options.push_back(converted.path);
    converted.run = RunFoliomake(options);
    EXPECT_EQ(converted.run.exitCode, 0) << converted.run.errors;
    if (converted.run.exitCode != 0)
        return converted;
    converted.book = ReadEpubBook(converted.path);
    const std::vector<std::string> pages = converted.book.SpinePages();
    // The page is the first one in the spine; if the book lacks it, page stays empty and the
    // caller's searches fail instead of at() throwing.
    if (!pages.empty() && converted.book.entries.count(pages.front()))
        converted.page = converted.book.entries.at(pages.front());
    converted.text = ReadingText(converted.book);
    return converted;
}
