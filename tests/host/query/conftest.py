import importlib.resources
import json

import pytest

from harbex.query.services.manager import load_sample_catalogue


@pytest.fixture
def catalogue():
    return load_sample_catalogue()


@pytest.fixture
def rules():
    text = importlib.resources.files("harbex.query.services.planner.resources").joinpath(
        "intent_rules.json").read_text(encoding="utf-8")
    return json.loads(text)
