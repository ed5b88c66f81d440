#!/usr/bin/python3
"""The benchmark job done with pandas, as a data-frame user would write it:
read, a value -> row-labels dictionary over the column, a mask, write.

    pandas_job.py ENCODING|xlsx INPUT OUTPUT COLUMN VALUE...

Text tables are read with read_csv's defaults, as most scripts do (it is
faster than dtype=str, which would keep codes such as 051145 as written;
the defaults turn them into numbers), and written as CSV in utf-8-sig;
workbooks are read and written with openpyxl."""
import sys

import numpy
import pandas


def main():
    kind, source, target, column, *values = sys.argv[1:]
    if kind == "xlsx":
        frame = pandas.read_excel(source, engine="openpyxl")
    else:
        frame = pandas.read_csv(source, encoding=kind)
    groups = frame.groupby(column, sort=False, dropna=False).groups
    labels = [groups[v] for v in values if v in groups]
    mask = frame.index.isin(numpy.concatenate(labels) if labels else [])
    kept = frame[mask]
    if kind == "xlsx":
        kept.to_excel(target, index=False, engine="openpyxl")
    else:
        kept.to_csv(target, index=False, encoding="utf-8-sig")


if __name__ == "__main__":
    main()
