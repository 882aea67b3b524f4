#!/usr/bin/env python3
# Reads a CSV file with Python's csv module and prints its rows as JSON (a
# list of lists of fields). Bytes that are not UTF-8 pass through as the
# surrogates Python gives them.
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8", errors="surrogateescape") as f:
    rows = list(csv.reader(f, strict=True))
json.dump(rows, sys.stdout)
