// Converts the date and language options and fills in what every book must have.
#include "book/book_info.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QUuid>

#include "errors.h"
#include "xml_text.h"

namespace foliomake {

std::string IsoDate(const std::string& date)
{
    const QString text = QString::fromStdString(date);
    QDate parsed = QDate::fromString(text, "M-d-yyyy");
    if (!parsed.isValid())
        parsed = QDate::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        throw UsageError("-date wants a date such as 12-31-2026, not \"" + date + "\"");
    return parsed.toString(Qt::ISODate).toStdString();
}

std::string LanguageTag(const std::string& language)
{
    static const struct {
        const char* name;
        const char* tag;
    } kNames[] = {{"English", "en"}, {"French", "fr"}, {"German", "de"},   {"Italian", "it"}, {"Portuguese", "pt"},
                  {"Spanish", "es"}, {"Korean", "ko"}, {"Japanese", "ja"}, {"Chinese", "zh"}};
    const QString text = QString::fromStdString(language).trimmed();
    for (const auto& known : kNames)
        if (text.compare(known.name, Qt::CaseInsensitive) == 0)
            return known.tag;
    const std::string tag = LanguageTagOrEmpty(text);
    if (tag.empty())
        throw UsageError("-language wants a language such as English or a tag such as en-GB, not \"" + language + "\"");
    return tag;
}

std::string LanguageTagOrEmpty(const QString& text)
{
    static const QRegularExpression kTag("^[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*$");
    const QString trimmed = text.trimmed();
    return kTag.match(trimmed).hasMatch() ? trimmed.toStdString() : std::string();
}

BookInfo CompleteInfo(BookInfo given, const DocumentInfo& document, const std::string& fileTitle)
{
    // Arguments and file names may hold any bytes; the package document takes only XML text.
    // Blanks around a value are no part of it, and a value of blanks alone is no value.
    for (std::string* field : {&given.title, &given.author, &given.date, &given.language, &given.subject,
                               &given.identifier, &given.publisher, &given.description})
        *field = QString::fromStdString(XmlText(*field)).trimmed().toStdString();
    for (const std::string& title : {document.title, fileTitle, std::string("book")})
        if (given.title.empty())
            given.title = QString::fromStdString(XmlText(title)).trimmed().toStdString();
    if (given.language.empty())
        given.language = document.language.empty() ? "en" : document.language;
    if (given.identifier.empty())
        given.identifier = "urn:uuid:" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return given;
}

}  // namespace foliomake
