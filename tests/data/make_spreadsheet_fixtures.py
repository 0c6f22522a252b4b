#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the data-file tests into datafiles/:
survey.xlsx (with openpyxl) and survey.ods (a minimal OpenDocument package
written by hand), each with a sheet "Notes" holding a line of text, then a
sheet "Survey" of 60 cases below a header. Run once; the files are committed.

Survey's columns: Region (text, some empty), Smoker (coded 1/2, some empty),
Weight (whole), Share (fractional), Change (negative), Code (60 categories),
an unnamed column G, Doubled (a formula with its cached result, twice
Smoker) and, in the .xlsx only, Consent (booleans). An empty row lies
between cases 20 and 21. openpyxl.xlsx is the same workbook as openpyxl
leaves it (inline strings, sheets named by paths from the archive's root),
with Doubled's values in place of its formulas, whose results openpyxl does
not store.

The small files after them hold, each on a sheet "Data", the values orcus
0.17 passes over without a word (lost_values.ods, lost_values.xlsx), and what
the reader refuses rather than read wrongly (refused_*).
"""
import os
import re
import zipfile
from xml.sax.saxutils import escape

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "datafiles")
NOTE = "Survey of 60 cases; the data are on the next sheet."
HEADER = ["Region", "Smoker", "Weight", "Share", "Change", "Code", None, "Doubled", "Consent"]
EMPTY_ROW_AFTER = 20


def cases():
    regions = ["North", "South", "East", "West"]
    for i in range(60):
        smoker = None if i % 9 == 4 else 1 + i % 2
        yield {
            "Region": None if i % 7 == 3 else regions[i % 4],
            "Smoker": smoker,
            "Weight": 1 + i % 3,
            "Share": [0.25, 1.5, 2.75][i % 3],
            "Change": [-1, -0.5, 2, 0][i % 4],
            "Code": i + 1,
            None: i % 5,
            "Doubled": None if smoker is None else smoker * 2,
            "Consent": i % 2 == 0,
        }


def sheet_rows():
    """The Survey sheet's rows after the header, None for the empty row."""
    for i, case in enumerate(cases()):
        if i == EMPTY_ROW_AFTER:
            yield None
        yield case


def write_xlsx(path, as_excel=True):
    book = openpyxl.Workbook()
    notes = book.active
    notes.title = "Notes"
    notes["A1"] = NOTE
    survey = book.create_sheet("Survey")
    survey.append(HEADER)
    row = 1
    formula_cells = {}
    for case in sheet_rows():
        row += 1
        if case is None:
            continue
        for col, name in enumerate(HEADER, start=1):
            value = case[name]
            if name == "Doubled" and as_excel:
                if value is not None:
                    survey.cell(row=row, column=col, value="=B%d*2" % row)
                    formula_cells["H%d" % row] = value
                continue
            if value is not None:
                survey.cell(row=row, column=col, value=value)
    book.save(path)
    if as_excel:
        excel_parts(path, formula_cells)


def excel_parts(path, formula_results):
    """The Excel file as Excel writes it, where openpyxl differs in ways orcus
    0.17 cannot read: formulas with their cached results (openpyxl computes
    none), texts as shared strings rather than inline, and the workbook's
    sheets at paths relative to it rather than from the archive's root."""
    with zipfile.ZipFile(path) as source:
        parts = {info.filename: source.read(info.filename).decode("utf-8") for info in source.infolist()}
    shared = []

    def shared_string(match):
        text = match.group(2)
        if text not in shared:
            shared.append(text)
        return '<c r="%s" t="s"><v>%d</v></c>' % (match.group(1), shared.index(text))

    def cached(match):
        return '<c r="%s"><f>%s</f><v>%d</v></c>' % (match.group(1), match.group(2), formula_results[match.group(1)])

    for name in [n for n in parts if n.startswith("xl/worksheets/")]:
        text = re.sub(r'<c r="([A-Z]+\d+)" t="inlineStr"><is><t>([^<]*)</t></is></c>', shared_string, parts[name])
        parts[name] = re.sub(r'<c r="(H\d+)"><f>([^<]*)</f><v\s*/?>(?:</v>)?</c>', cached, text)
    parts["xl/sharedStrings.xml"] = (
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
        % (len(shared), len(shared), "".join("<si><t>%s</t></si>" % text for text in shared)))
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        'Target="/xl/', 'Target="').replace(
        "</Relationships>",
        '<Relationship Id="rIdStrings" Target="sharedStrings.xml" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/></Relationships>')
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        "</Types>",
        '<Override PartName="/xl/sharedStrings.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, text in parts.items():
            target.writestr(name, text.encode("utf-8"))


def ods_cell(value, formula=None):
    if value is None:
        return "<table:table-cell/>"
    attributes = ' table:formula="of:=%s"' % escape(formula) if formula else ""
    if isinstance(value, bool):
        raise ValueError("the OpenDocument fixture holds no booleans")
    if isinstance(value, (int, float)):
        return ('<table:table-cell%s office:value-type="float" office:value="%s"><text:p>%s</text:p>'
                "</table:table-cell>" % (attributes, value, value))
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(value)


def write_ods(path):
    columns = HEADER[:-1]  # orcus reads no OpenDocument booleans
    rows = ["<table:table-row>%s</table:table-row>" % ods_cell(NOTE)]
    notes = '<table:table table:name="Notes">%s</table:table>' % "".join(rows)
    rows = ["<table:table-row>%s</table:table-row>" % "".join(ods_cell(name) for name in columns)]
    row = 1
    for case in sheet_rows():
        row += 1
        if case is None:
            rows.append('<table:table-row><table:table-cell table:number-columns-repeated="%d"/></table:table-row>'
                        % len(columns))
            continue
        cells = []
        for name in columns:
            formula = "[.B%d]*2" % row if name == "Doubled" and case[name] is not None else None
            cells.append(ods_cell(case[name], formula))
        cells.append('<table:table-cell table:number-columns-repeated="3"/>')
        rows.append("<table:table-row>%s</table:table-row>" % "".join(cells))
    survey = '<table:table table:name="Survey">%s</table:table>' % "".join(rows)
    write_ods_package(path, notes + survey)


def write_ods_package(path, tables, namespaces=""):
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"%s office:version="1.2">'
        "<office:body><office:spreadsheet>%s</office:spreadsheet></office:body>"
        "</office:document-content>" % (namespaces, tables))
    manifest = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
        'manifest:version="1.2">'
        '<manifest:file-entry manifest:full-path="/" '
        'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
        '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
        "</manifest:manifest>")
    with zipfile.ZipFile(path, "w") as package:
        # The media type comes first and stored, as the format asks.
        package.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                         zipfile.ZIP_STORED)
        package.writestr("content.xml", content, zipfile.ZIP_DEFLATED)
        package.writestr("META-INF/manifest.xml", manifest, zipfile.ZIP_DEFLATED)


def ods_table(name, rows):
    return '<table:table table:name="%s">%s</table:table>' % (name, "".join(rows))


def ods_row(cells, repeated=1):
    attributes = ' table:number-rows-repeated="%d"' % repeated if repeated > 1 else ""
    return "<table:table-row%s>%s</table:table-row>" % (attributes, "".join(cells))


def ods_text(text):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(text)


def ods_typed(attributes, shown):
    return "<table:table-cell %s><text:p>%s</text:p></table:table-cell>" % (attributes, escape(shown))


LOST_HEADER = ["Region", "Smoker", "Agree", "Label", "Share", "Price", "Time", "When", "Note", "Ratio"]
CALCEXT = ' xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"'
# An error as LibreOffice stores a formula's (the number 0) and as other
# writers store one (its text); both are missing values.
RATIOS = {
    "#DIV/0!": ods_typed('table:formula="of:=1/0" office:value-type="float" office:value="0" '
                         'calcext:value-type="error"', "#DIV/0!"),
    "#N/A": ods_typed('office:value-type="string" calcext:value-type="error"', "#N/A"),
    0.5: ods_typed('table:formula="of:=1/2" office:value-type="float" office:value="0.5"', "0.5"),
}


def lost_ods_row(region, smoker, agree, label, share, price, time, when, note, ratio, smoker_formula=False):
    smoker_attributes = 'office:value-type="float" office:value="%d"' % smoker
    if smoker_formula:
        smoker_attributes = 'table:formula="of:=%d" ' % smoker + smoker_attributes
    return [
        ods_text(region),
        ods_typed(smoker_attributes, str(smoker)),
        ods_typed('office:value-type="boolean" office:boolean-value="%s"' % str(agree).lower(), str(agree).upper()),
        ods_typed('table:formula="of:=&quot;%s&quot;" office:value-type="string"' % label, label),
        ods_typed('office:value-type="percentage" office:value="%s"' % share, "%d%%" % (share * 100)),
        ods_typed('office:value-type="currency" office:currency="EUR" office:value="%s"' % price, "%s EUR" % price),
        ods_typed('office:value-type="time" office:time-value="%s"' % time, time),
        ods_typed('table:formula="of:=DATEVALUE(&quot;%s&quot;)" office:value-type="date" office:date-value="%s"'
                  % (when, when), when),
        # Text without a type, as some writers leave it.
        "<table:table-cell><text:p>%s</text:p></table:table-cell>" % escape(note),
        RATIOS[ratio],
    ]


def write_lost_values_ods(path):
    """Rows repeated as LibreOffice stores identical rows, with every kind of
    value orcus 0.17 drops or misreads, then the empty rows to the sheet's end."""
    rows = [
        ods_row(ods_text(name) for name in LOST_HEADER),
        ods_row(lost_ods_row("North", 1, True, "yes", 0.25, 9.5, "PT08H30M00S", "2024-05-01", "plain", "#DIV/0!"),
                3),
        ods_row(lost_ods_row("South", 2, False, "no", 0.5, 10, "PT12H00M00S", "2024-05-02", "other", "#N/A")),
        ods_row(lost_ods_row("East", 1, True, "yes", 0.25, 9.5, "PT08H30M00S", "2024-05-01", "plain", 0.5,
                             smoker_formula=True), 2),
        ods_row(['<table:table-cell table:number-columns-repeated="1024"/>'], 1048576 - 7),
    ]
    write_ods_package(path, ods_table("Data", rows), CALCEXT)


REFUSED_ODS = {
    # An empty cell orcus would walk through two billion times.
    "refused_wide.ods": [ods_table("Data", [ods_row([ods_text("Region")]), ods_row([ods_text("North")])]),
                         ods_table("Wide", [ods_row(['<table:table-cell table:number-columns-repeated="2147483647"/>'
                                                    ])])],
    # Region over A1:B1; orcus would name column B "Smoker".
    "refused_merged.ods": [ods_table("Data", [
        ods_row(['<table:table-cell table:number-columns-spanned="2" office:value-type="string">'
                 "<text:p>Region</text:p></table:table-cell>", "<table:covered-table-cell/>", ods_text("Smoker")]),
        ods_row([ods_text("North"), ods_text("Urban"), ods_typed('office:value-type="float" office:value="1"', "1")]),
    ])],
    # A row repeated no times: orcus would lay the next row over it.
    "refused_zero_rows.ods": [ods_table("Data", [ods_row([ods_text("Region")]),
                                                 ods_row([ods_text("North")]).replace(
                                                     "<table:table-row>",
                                                     '<table:table-row table:number-rows-repeated="0">'),
                                                 ods_row([ods_text("South")])])],
}


XLSX_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
    'officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKSHEET_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"


def write_small_xlsx(path, sheets):
    """A workbook of the sheets given as {name: rows}, each row as XML."""
    numbers = range(1, len(sheets) + 1)
    content_types = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>%s</Types>'
        % "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="%s"/>' % (n, WORKSHEET_TYPE)
                  for n in numbers))
    workbook = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>%s</sheets></workbook>'
        % "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, n, n) for n, name in zip(numbers, sheets)))
    workbook_rels = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>'
        % "".join('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                  'relationships/worksheet" Target="worksheets/sheet%d.xml"/>' % (n, n) for n in numbers))
    parts = [("[Content_Types].xml", content_types), ("_rels/.rels", XLSX_RELS), ("xl/workbook.xml", workbook),
             ("xl/_rels/workbook.xml.rels", workbook_rels)]
    for n, rows in zip(numbers, sheets.values()):
        parts.append(("xl/worksheets/sheet%d.xml" % n, (
            '<?xml version="1.0" encoding="UTF-8"?>\n'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData>'
            "</worksheet>" % "".join('<row r="%d">%s</row>' % (i + 1, row) for i, row in enumerate(rows)))))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts:
            package.writestr(name, text.encode("utf-8"))


def inline(ref, text):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(text))


def write_lost_values_xlsx(path):
    """Inline strings (one of rich-text runs with a phonetic reading), formula
    booleans (one shared), a text typed "str" outside a formula and dates
    typed "d": the values orcus 0.17 drops."""
    rows = [
        "".join(inline("%s1" % column, name) for column, name in zip("ABCDE", ["Region", "Agree", "Label", "When",
                                                                              "Code"])),
        '<c r="A2" t="inlineStr"><is><r><t>No</t></r><r><t>rth</t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></is></c>'
        '<c r="B2" t="b"><f>TRUE()</f><v>1</v></c><c r="C2" t="str"><v>yes</v></c>'
        '<c r="D2" t="d"><v>2024-05-01T00:00:00</v></c><c r="E2"><v>1</v></c>',
        inline("A3", "South") + '<c r="B3" t="b"><f t="shared" ref="B3:B4" si="0">NOT(B2)</f><v>0</v></c>'
        '<c r="C3" t="str"><f>"no"</f><v>no</v></c><c r="D3" t="d"><v>2024-05-02T13:45:00</v></c>'
        '<c r="E3"><v>2</v></c>',
        inline("A4", "East") + '<c r="B4" t="b"><f t="shared" si="0"/><v>1</v></c><c r="E4"><v>3</v></c>',
    ]
    write_small_xlsx(path, {"Data": rows})


REFUSED_XLSX = {
    "refused_array.xlsx": {"Data": [inline("A1", "Region") + inline("B1", "Twice"),
                                    inline("A2", "North") + '<c r="B2"><f t="array" ref="B2:B3">A2:A3&amp;A2:A3</f>'
                                    "<v>NorthNorth</v></c>",
                                    inline("A3", "South") + '<c r="B3"><v>SouthSouth</v></c>']},
    # orcus would set aside a result for each of the sheet's cells.
    "refused_array_range.xlsx": {"Data": [inline("A1", "Region"), inline("A2", "North")],
                                 "Other": ['<c r="A1"><f t="array" ref="A1:XFD1048576">1</f><v>1</v></c>']},
    "refused_no_result.xlsx": {"Data": [inline("A1", "Smoker") + inline("B1", "Doubled"),
                                        '<c r="A2"><v>1</v></c><c r="B2"><f>A2*2</f><v></v></c>']},
}


def cut_part(path, part, after):
    """Cuts the archive's part short just after the text `after`, as a broken
    deflate stream leaves it."""
    with zipfile.ZipFile(path) as source:
        parts = [(info.filename, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in parts:
            if name == part:
                data = data[:data.index(after.encode("utf-8")) + len(after)]
            target.writestr(name, data)


def write_cut_files(out):
    """A sheet cut inside a quoted value, which orcus's parser reads past; one
    cut after a row, which orcus reads as it is; a text of none of the
    file's shared strings."""
    path = os.path.join(out, "refused_cut_markup.ods")
    write_lost_values_ods(path)
    cut_part(path, "content.xml", 'table:formula="of:=&quot;ye')
    path = os.path.join(out, "refused_cut_rows.xlsx")
    write_small_xlsx(path, {"Data": [inline("A1", "Region"), inline("A2", "North"), inline("A3", "South")]})
    cut_part(path, "xl/worksheets/sheet1.xml", "</row>")
    path = os.path.join(out, "refused_shared_string.xlsx")
    write_small_xlsx(path, {"Data": [inline("A1", "Region"), '<c r="A2" t="s"><v>5</v></c>']})
    return ["refused_cut_markup.ods", "refused_cut_rows.xlsx", "refused_shared_string.xlsx"]


def fixed_dates(path):
    """Rewrites a zip with a fixed time on every entry, so reruns give the same bytes."""
    with zipfile.ZipFile(path) as source:
        parts = [(info, source.read(info.filename)) for info in source.infolist()]
    with zipfile.ZipFile(path, "w") as target:
        for info, data in parts:
            fixed = zipfile.ZipInfo(info.filename, date_time=(2026, 1, 1, 0, 0, 0))
            fixed.compress_type = info.compress_type
            target.writestr(fixed, data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    writers = (("survey.xlsx", write_xlsx), ("survey.ods", write_ods),
               ("openpyxl.xlsx", lambda path: write_xlsx(path, as_excel=False)))
    writers += (("lost_values.ods", write_lost_values_ods), ("lost_values.xlsx", write_lost_values_xlsx))
    writers += tuple((name, lambda path, tables=tables: write_ods_package(path, "".join(tables)))
                     for name, tables in REFUSED_ODS.items())
    writers += tuple((name, lambda path, sheets=sheets: write_small_xlsx(path, sheets))
                     for name, sheets in REFUSED_XLSX.items())
    for name, write in writers:
        path = os.path.join(OUT, name)
        write(path)
        fixed_dates(path)
        print(path, os.path.getsize(path), "bytes")
    for name in write_cut_files(OUT):
        path = os.path.join(OUT, name)
        fixed_dates(path)
        print(path, os.path.getsize(path), "bytes")
