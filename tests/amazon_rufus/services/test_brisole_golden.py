"""brisole: whole reports against reviewed Markdown files.

Each tests/fixtures/rufus/<name>.json is one Rufus result record and
<name>.md the report it must give, byte for byte. A change that alters a
report must update its file on purpose: HARBEX_UPDATE_GOLDEN=1 rewrites them
from the current build, to be reviewed before committing.
"""
import json
import os
import pathlib

import pytest

from harbex.amazon_rufus.services import brisole

FIXTURES = pathlib.Path(__file__).resolve().parents[2] / "fixtures" / "rufus"
CASES = sorted(p.stem for p in FIXTURES.glob("*.json"))


@pytest.mark.parametrize("name", CASES)
def test_report_matches_reviewed_markdown(name):
    data = json.loads((FIXTURES / f"{name}.json").read_text(encoding="utf-8"))
    snapshot = json.dumps(data, sort_keys=True)
    report = brisole.Brisole().format_data(data)
    assert json.dumps(data, sort_keys=True) == snapshot  # the record is only read
    expected = FIXTURES / f"{name}.md"
    if os.environ.get("HARBEX_UPDATE_GOLDEN") == "1":
        expected.write_bytes(report.encode("utf-8"))
    assert report == expected.read_bytes().decode("utf-8")

