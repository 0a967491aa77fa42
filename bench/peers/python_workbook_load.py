#!/usr/bin/env python3
"""A peer of the workbook-load benchmark: a workbook read by Python's readers from Debian's
packages (xlrd for .xls, openpyxl for .xlsx), every cell of the first sheet taken as text.
The time is the load's own, after the reader's modules were imported.
Prints the cells read, the seconds the load took and the processor seconds it used. Usage: python_workbook_load.py <file>"""
import sys
import time

path = sys.argv[1]
# The reader's modules are loaded before the clock starts, as our program's libraries are.
if path.endswith(".xls"):
    import xlrd
else:
    import openpyxl
start, cpu_start = time.monotonic(), time.process_time()
cells = 0
if path.endswith(".xls"):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        for v in sheet.row_values(r):
            str(v)
            cells += 1
else:
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    for values in sheet.iter_rows(values_only=True):
        for v in values:
            str(v)
            cells += 1
print(cells, time.monotonic() - start, time.process_time() - cpu_start)
