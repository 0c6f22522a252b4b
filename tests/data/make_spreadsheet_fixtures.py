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
leaves it, which orcus 0.17 cannot read.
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
            if name == "Doubled":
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
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2">'
        "<office:body><office:spreadsheet>%s%s</office:spreadsheet></office:body>"
        "</office:document-content>" % (notes, survey))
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
    for name, write in writers:
        path = os.path.join(OUT, name)
        write(path)
        fixed_dates(path)
        print(path, os.path.getsize(path), "bytes")
