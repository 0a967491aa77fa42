#!/usr/bin/env python3
"""Writes the workbooks of the workbook-load benchmark with Python's writers from Debian's
packages: a .xls of the 97 format by xlwt (65,536 rows) and a .xlsx by openpyxl (200,000 rows),
four columns each: a text of its own, an integer, a fraction and a text shared by many rows.
Usage: make_workbooks.py <folder> <xls rows> <xlsx rows>"""
import os
import sys

folder, xls_rows, xlsx_rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
CITIES = ["東京", "大阪", "名古屋", "札幌", "福岡"]


def row(i):
    return ["行%d" % i, i, i * 0.125 + 0.5, CITIES[i % len(CITIES)]]


import xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("データ")
for i in range(xls_rows):
    for j, v in enumerate(row(i)):
        sheet.write(i, j, v)
book.save(os.path.join(folder, "rows.xls"))

import openpyxl
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("データ")
for i in range(xlsx_rows):
    sheet.append(row(i))
book.save(os.path.join(folder, "rows.xlsx"))
