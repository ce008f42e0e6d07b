// Collects the paragraphs, notes, pictures and headings a reader finds, and the document's title and
// language.
#include "page_content.h"

#include <algorithm>
#include <QStringList>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "book/book_info.h"
#include "input_file.h"
#include "xml_text.h"

namespace foliomake {

PageContent::PageContent()
    : body_(document_.append_child("body")), notes_(document_.append_child("notes"))
{
}

void PageContent::AddParagraph(const QString& text)
{
    pugi::xml_node paragraph = body_.append_child("p");
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            paragraph.append_child("br");
        paragraph.append_child(pugi::node_pcdata).set_value(XmlText(lines[i]).c_str());
    }
}

void PageContent::AddText(std::string_view utf8, ContentBudget& budget)
{
    std::string paragraph;
    const auto endParagraph = [&] {
        if (paragraph.empty())
            return;
        // The paragraph element, a text node per line and a line break between lines.
        const size_t lines = 1 + static_cast<size_t>(std::count(paragraph.begin(), paragraph.end(), '\n'));
        budget.Spend(ContentBudget::kNodeBytes * 2 * lines);
        const QString trimmed = QString::fromUtf8(paragraph.data(), static_cast<qsizetype>(paragraph.size())).trimmed();
        if (!trimmed.isEmpty())
            AddParagraph(trimmed);
        paragraph.clear();
    };
    for (size_t start = 0; start < utf8.size();) {
        const size_t end = std::min(utf8.find_first_of("\r\n\f", start), utf8.size());
        const std::string_view line = utf8.substr(start, end - start);
        if (line.find_first_not_of(" \t\f\v") == std::string_view::npos) {
            endParagraph();
        } else {
            if (!paragraph.empty())
                paragraph += '\n';
            paragraph += line;
        }
        if (end < utf8.size() && utf8[end] == '\f')
            endParagraph();
        start = utf8.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    endParagraph();
}

std::string PageContent::AddPicture(const std::string& bytes, const std::string& mediaType,
                                    const std::string& extension)
{
    // The book is built in memory: a document of many large pictures (a small .docx can unpack to
    // hundreds of them) would otherwise take all of it.
    if (picturesLeftOut_ || pictureBytes_ + bytes.size() > kLargestDocument) {
        if (!std::exchange(picturesLeftOut_, true))
            std::fprintf(stderr, "foliomake: pictures beyond %zu MB in all are left out\n", kLargestDocument / kMegabyte);
        return "";
    }
    pictureBytes_ += bytes.size();
    const std::string path = "images/picture" + std::to_string(pictures_.size() + 1) + "." + extension;
    pictures_.push_back({path, mediaType, bytes, false, ""});
    return path;
}

void PageContent::LeaveOutMetafile()
{
    if (!std::exchange(metafilesLeftOut_, true))
        std::fprintf(stderr,
                     "foliomake: EMF and WMF pictures cannot be drawn and are left out, their descriptions kept\n");
}

pugi::xml_node PageContent::AddNote(pugi::xml_node where)
{
    const std::string number = std::to_string(++noteCount_);
    // The prefix keeps these ids apart from the ones a document brings, which never start with it.
    const std::string noteId = "fm-note-" + number;
    const std::string referenceId = "fm-noteref-" + number;

    pugi::xml_node reference = where.append_child("sup").append_child("a");
    reference.append_attribute("epub:type") = "noteref";
    reference.append_attribute("id") = referenceId.c_str();
    reference.append_attribute("href") = ("#" + noteId).c_str();
    reference.text() = number.c_str();

    pugi::xml_node aside = notes_.append_child("aside");
    aside.append_attribute("epub:type") = "footnote";
    aside.append_attribute("id") = noteId.c_str();
    pugi::xml_node back = aside.append_child("p").append_child("a");
    back.append_attribute("href") = ("#" + referenceId).c_str();
    back.text() = number.c_str();
    return aside;
}

void JoinNoteNumber(pugi::xml_node aside)
{
    pugi::xml_node number = aside.first_child();
    pugi::xml_node first = number.next_sibling();
    if (std::strcmp(first.name(), "p") != 0 || first.first_attribute())
        return;
    // Notes mostly begin with a blank of their own after the number.
    const pugi::xml_node text = first.first_child();
    if (text.type() != pugi::node_pcdata || !std::isspace(static_cast<unsigned char>(*text.value())))
        number.append_child(pugi::node_pcdata).set_value(" ");
    while (pugi::xml_node child = first.first_child())
        number.append_move(child);
    aside.remove_child(first);
}

void PageContent::AddHeading(pugi::xml_node heading, int level)
{
    // Apart from the ids a document brings, as the notes' are.
    heading.append_attribute("id") = ("fm-heading-" + std::to_string(headings_.size() + 1)).c_str();
    headings_.push_back({heading, level});
}

void PageContent::SetTitle(const QString& title)
{
    title_ = QString::fromStdString(XmlText(title.simplified())).toStdString();
}

void PageContent::SetLanguage(const QString& tag)
{
    language_ = LanguageTagOrEmpty(tag);
}

}  // namespace foliomake
