# Reads an .xlsx file with openpyxl (a reader that is not ours) and prints
# what each cell holds as JSON on one line, for the tests of our exports:
#   {"sheet": NAME, "frozen": "A2", "bold_header": true,
#    "rows": [[{"type": "text"|"number"|"time"|"empty", "value": ..., "format": ...}, ...], ...]}
# A time is written as "YYYY-MM-DD hh:mm:ss". Exit status 1 with the reason
# on standard error when the file cannot be read.
import json
import sys

import openpyxl


def cell_of(cell):
    value = cell.value
    if value is None:
        return {"type": "empty", "value": None}
    if isinstance(value, str):
        return {"type": "text", "value": value}
    if hasattr(value, "strftime"):
        return {"type": "time", "value": value.strftime("%Y-%m-%d %H:%M:%S"),
                "format": cell.number_format}
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return {"type": "number", "value": float(value)}
    return {"type": type(value).__name__, "value": str(value)}


def main():
    try:
        book = openpyxl.load_workbook(sys.argv[1])
    except Exception as error:  # any reason the file is not a workbook
        print("cannot read %s: %s" % (sys.argv[1], error), file=sys.stderr)
        return 1
    sheet = book.worksheets[0]
    rows = [[cell_of(c) for c in row] for row in sheet.iter_rows()]
    header_bold = all(c.font is not None and c.font.b for c in sheet[1]) if sheet.max_row else False
    print(json.dumps({"sheet": sheet.title, "frozen": sheet.freeze_panes,
                      "bold_header": header_bold, "rows": rows}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
