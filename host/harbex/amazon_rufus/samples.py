"""Sample Rufus result records, as the collector returns them: one
question-and-answer run and one listing diagnosis run of seven questions.
Used by the demo and by tests that need a whole record."""
import copy
import json
import pathlib

_DATA = pathlib.Path(__file__).resolve().parent / "sample_data"


def _load(name):
    return json.loads((_DATA / name).read_text(encoding="utf-8"))


_QA = _load("qa_run.json")
_DIAGNOSIS = _load("diagnosis_run.json")


def sample_qa_result():
    """A fresh copy of the question-and-answer run."""
    return copy.deepcopy(_QA)


def sample_diagnosis_result():
    """A fresh copy of the listing diagnosis run."""
    return copy.deepcopy(_DIAGNOSIS)
