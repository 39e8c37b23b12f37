#!/usr/bin/env python3
"""The benchmark's job written with Python's csv module, for comparison.

Reads the broker's export in code page 932, takes the five fields of the default
mapping (code 4, name 5, shares 8, unit price 10, dividend per share 35), calculates
each row's expected dividend, yield and share of the total, sorts by the expected
dividend, largest first, and writes the table as UTF-8 comma text with a byte-order
mark and CRLF line ends.

    import_calc_sort.py EXPORT OUTPUT
"""
import csv
import sys
from decimal import Decimal, InvalidOperation

CAPTIONS = ["", "銘柄No", "銘柄", "保有株数", "取得単価", "予想1株配当",
            "予想配当", "利回り", "割合", ""]
CODE, NAME, SHARES, PRICE, DIVIDEND = 4, 5, 8, 10, 35


def number(text):
    try:
        return Decimal(text.replace(",", "").strip() or "0")
    except InvalidOperation:
        return Decimal(0)


def main(export_path, output_path):
    rows = []
    with open(export_path, encoding="cp932", newline="") as export:
        lines = csv.reader(export)
        next(lines, None)
        for fields in lines:
            shares, price, dividend = (number(fields[i]) for i in (SHARES, PRICE, DIVIDEND))
            expected = dividend * shares
            rate = dividend / price * 100 if price else Decimal(0)
            rows.append([fields[CODE], fields[NAME], fields[SHARES], fields[PRICE],
                         fields[DIVIDEND], expected, rate])
    total = sum(row[5] for row in rows) or Decimal(1)
    rows.sort(key=lambda row: row[5], reverse=True)
    with open(output_path, "w", encoding="utf-8-sig", newline="") as out:
        writer = csv.writer(out, lineterminator="\r\n")
        writer.writerow(CAPTIONS)
        for number_, row in enumerate(rows, start=1):
            expected, rate = row[5], row[6]
            writer.writerow([number_, *row[:5], f"{expected:.1f}", f"{rate:.2f}",
                             f"{expected / total * 100:.2f}", ""])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
