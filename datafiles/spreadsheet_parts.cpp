/*
 * Reads an xlsx zip package held in archive_, loading its directory afresh on every call to
 * names() and part(). ElementsNamed collects the attributes of every element of one local name,
 * which is how the relationship parts are followed: the package's _rels/.rels leads to the
 * workbook part and its own .rels, and these lead to each sheet's part in excelSheetParts.
 * relativeWorkbookRelations rewrites the workbook's relationships, turning targets under the
 * workbook folder that start at the root into relative ones. endsInsideMarkup tells whether an XML
 * text stops partway through a tag, comment or CDATA section.
 */
#include "datafiles/spreadsheet_parts.h"

#include <orcus/sax_ns_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace {

constexpr std::string_view kRelationshipNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The attributes of every element of one local name, by their local names;
// "r:id" (in the relationships' namespace) as "r:id".
class ElementsNamed : public orcus::sax_ns_handler {
public:
    using Attributes = std::map<std::string, std::string, std::less<>>;

    explicit ElementsNamed(std::string_view name) : name_(name) {}

    using orcus::sax_ns_handler::attribute;
    // Attributes of other namespaces are dropped; one in the relationships' namespace is keyed
    // with an "r:" prefix whatever prefix the file uses.
    void attribute(const orcus::sax_ns_parser_attribute& attribute)
    {
        if (!attribute.ns)
            pending_[std::string(attribute.name)] = attribute.value;
        else if (kRelationshipNs == attribute.ns)
            pending_["r:" + std::string(attribute.name)] = attribute.value;
    }
    void start_element(const orcus::sax_ns_parser_element& element)
    {
        // Any namespace matches. The clear after the move leaves pending_ empty for the next
        // element either way.
        if (element.name == name_)
            found_.push_back(std::move(pending_));
        pending_.clear();
    }

    const std::vector<Attributes>& found() const { return found_; }

private:
    std::string_view name_;
    Attributes pending_;
    std::vector<Attributes> found_;
};

std::vector<ElementsNamed::Attributes> elementsNamed(const std::vector<unsigned char>& part, std::string_view name)
{
    const std::string_view xml = partText(part);
    orcus::xmlns_repository namespaces;
    orcus::xmlns_context context = namespaces.create_context();
    ElementsNamed handler(name);
    orcus::sax_ns_parser<ElementsNamed> parser(xml.data(), xml.size(), context, handler);
    // A broken part makes the parser throw, and that goes on to the caller.
    parser.parse();
    return handler.found();
}

// Absent and empty attributes both come back as an empty string.
std::string attributeOf(const ElementsNamed::Attributes& attributes, std::string_view name)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

}  // namespace

std::vector<std::string> SpreadsheetParts::names() const
{
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(archive_.data()), archive_.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < archive.get_file_entry_count(); ++i)
        names.emplace_back(archive.get_file_entry_name(i));
    return names;
}

// "<a b='>'" is cut off, since its '>' is inside a quoted value; "<!-- x" is cut off; "<a/>text"
// is not, as text outside markup is never checked.
bool endsInsideMarkup(std::string_view xml)
{
    constexpr std::pair<std::string_view, std::string_view> kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}};
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        bool skipped = false;
        for (const auto& [opening, closing] : kSkipped) {
            if (!rest.starts_with(opening))
                continue;
            const std::size_t end = xml.find(closing, at + opening.size());
            if (end == std::string_view::npos)
                return true;
            at = end + closing.size();
            skipped = true;
            break;
        }
        if (skipped)
            continue;
        // A tag or a declaration, to its '>' outside quoted values.
        char quote = 0;
        for (++at; at < xml.size(); ++at) {
            const char c = xml[at];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // The scan ran to the end without finding the tag's closing '>'.
        if (at == xml.size())
            return true;
    }
    return false;
}

std::optional<std::vector<unsigned char>> SpreadsheetParts::part(std::string_view name) const
{
    orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(archive_.data()), archive_.size());
    orcus::zip_archive archive(&stream);
    archive.load();
    std::vector<unsigned char> bytes;
    // Nothing when the archive reports it could not read an entry of that name.
    if (!archive.read_file_entry(name, bytes))
        return std::nullopt;
    return bytes;
}

namespace {

struct WorkbookPlace {
    std::string part;       // xl/workbook.xml
    std::string folder;     // xl/
    std::string relations;  // xl/_rels/workbook.xml.rels
};

std::optional<WorkbookPlace> workbookPlace(const SpreadsheetParts& parts)
{
    const auto packageRelations = parts.part("_rels/.rels");
    if (!packageRelations)
        return std::nullopt;
    // The first relationship whose Type ends in "/officeDocument" names the workbook.
    for (const auto& relation : elementsNamed(*packageRelations, "Relationship")) {
        if (!attributeOf(relation, "Type").ends_with("/officeDocument"))
            continue;
        WorkbookPlace place;
        place.part = attributeOf(relation, "Target");
        const std::size_t slash = place.part.rfind('/');
        place.folder = slash == std::string::npos ? std::string() : place.part.substr(0, slash + 1);
        // "xl/workbook.xml" gives the folder "xl/" and "xl/_rels/workbook.xml.rels"; a target
        // without a slash gives an empty folder and "_rels/workbook.xml.rels".
        place.relations = place.folder + "_rels/" + place.part.substr(place.folder.size()) + ".rels";
        return place;
    }
    return std::nullopt;
}

// For values written between double quotes, so an apostrophe needs no escape.
std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

// Sheets come in the workbook's order; a sheet whose r:id matches no relationship is still listed,
// with an empty part.
std::vector<ExcelSheetPart> excelSheetParts(const SpreadsheetParts& parts)
{
    const auto workbook = workbookPlace(parts);
    if (!workbook)
        return {};
    const auto workbookPart = parts.part(workbook->part);
    const auto workbookRelations = parts.part(workbook->relations);
    if (!workbookPart || !workbookRelations)
        return {};
    std::map<std::string, std::string, std::less<>> targets;
    for (const auto& relation : elementsNamed(*workbookRelations, "Relationship"))
        targets.emplace(attributeOf(relation, "Id"), attributeOf(relation, "Target"));

    std::vector<ExcelSheetPart> sheets;
    for (const auto& sheet : elementsNamed(*workbookPart, "sheet")) {
        ExcelSheetPart found;
        found.sheet = attributeOf(sheet, "name");
        const auto target = targets.find(attributeOf(sheet, "r:id"));
        if (target != targets.end()) {
            found.fromRoot = target->second.starts_with('/');
            // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml";
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" under the folder "xl/".
            found.part = found.fromRoot ? target->second.substr(1) : workbook->folder + target->second;
        }
        sheets.push_back(std::move(found));
    }
    return sheets;
}

std::optional<RewrittenPart> relativeWorkbookRelations(const SpreadsheetParts& parts)
{
    const auto workbook = workbookPlace(parts);
    if (!workbook)
        return std::nullopt;
    const auto relations = parts.part(workbook->relations);
    if (!relations)
        return std::nullopt;
    // With the folder "xl/", the target "/xl/worksheets/sheet1.xml" is rewritten as
    // "worksheets/sheet1.xml"; external targets keep their text.
    const std::string rootFolder = "/" + workbook->folder;
    bool rewritten = false;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& relation : elementsNamed(*relations, "Relationship")) {
        std::string target = attributeOf(relation, "Target");
        if (target.starts_with(rootFolder) && attributeOf(relation, "TargetMode") != "External") {
            target.erase(0, rootFolder.size());
            rewritten = true;
        }
        text += "<Relationship";
        // Every kept attribute is written back, in the map's sorted order of names, with only
        // Target changed.
        for (const auto& [name, value] : relation)
            text += " " + name + "=\"" + escaped(name == "Target" ? target : value) + "\"";
        text += "/>";
    }
    text += "</Relationships>";
    // Nothing when no target changed, so the caller can keep the part as it is.
    if (!rewritten)
        return std::nullopt;
    return RewrittenPart{workbook->relations, std::move(text)};
}
