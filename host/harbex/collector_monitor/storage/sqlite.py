"""Read-only SQLite access for the collector monitor (stand-in)."""
from __future__ import annotations

import pathlib
import sqlite3
import urllib.parse


def connect_read_only_sqlite(path) -> sqlite3.Connection:
    """Opens an existing database file read-only (``mode=ro``); rows are
    addressable by column name. A missing or unopenable file raises
    ``sqlite3.Error``."""
    resolved = pathlib.Path(path).expanduser().absolute()
    uri = "file:" + urllib.parse.quote(str(resolved)) + "?mode=ro"
    conn = sqlite3.connect(uri, uri=True, timeout=5.0)
    conn.row_factory = sqlite3.Row
    return conn


def schema_problems(conn, contracts) -> list:
    """The missing tables and columns of ``contracts`` ({table: columns}),
    as texts; empty when every one is there."""
    problems = []
    for table, columns in contracts.items():
        rows = conn.execute("SELECT name FROM pragma_table_info(?)", (table,)).fetchall()
        present = {row[0] for row in rows}
        if not present:
            problems.append(f"missing table {table}")
            continue
        for column in sorted(set(columns) - present):
            problems.append(f"missing column {table}.{column}")
    return problems
