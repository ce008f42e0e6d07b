// Collects the paragraphs and pictures a reader finds.
#include "page_content.h"

#include <QRegularExpression>
#include <QStringList>

#include "xml_text.h"

namespace foliomake {

PageContent::PageContent() : body_(document_.append_child("body"))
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

void PageContent::AddText(const QString& text)
{
    static const QRegularExpression kBlankLine("\\n[ \\t\\f\\v]*\\n");
    QString normalized = text;
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& paragraph : normalized.split(kBlankLine)) {
        const QString trimmed = paragraph.trimmed();
        if (!trimmed.isEmpty())
            AddParagraph(trimmed);
    }
}

std::string PageContent::AddPicture(const std::string& bytes, const std::string& mediaType,
                                    const std::string& extension)
{
    const std::string path = "images/picture" + std::to_string(pictures_.size() + 1) + "." + extension;
    pictures_.push_back({path, mediaType, bytes, false, ""});
    return path;
}

}  // namespace foliomake
